/*
 * Styles the closed field and its list with one style sheet, which leaves the arrow empty, and
 * draws a chevron in its place in paintEvent.
 */
#include "ui/kit_drop_down.h"

#include "ui/ui_kit.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

KitDropDown::KitDropDown(int font_size, QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(HEIGHT);
    setFont(UiKit::default_font(font_size));
    // A plain list view takes the style sheet's item colours.
    setView(new QListView);
    const StyleBox box = UiKit::box(QColor(0x0b1130), 14, UiKit::LINE, 2, 18);
    // One arg() call fills every place in a single pass, so text put in is not searched for
    // further places; %2 colours both the field and the list.
    setStyleSheet(QStringLiteral("QComboBox { %1 padding-top: 10px; padding-bottom: 10px; color: %2; }"
                                 "QComboBox::drop-down { border: none; width: 56px; }"
                                 "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
                                 "QComboBox QAbstractItemView { background: %3; color: %2; padding: 6px; "
                                 "selection-background-color: %4; border: 1px solid %5; outline: none; }")
                      .arg(box.qss(), StyleBox::css_color(UiKit::TEXT), StyleBox::css_color(UiKit::PANEL_2),
                           StyleBox::css_color(UiKit::at(UiKit::GOLD, 35)), StyleBox::css_color(UiKit::LINE)));
}

void KitDropDown::paintEvent(QPaintEvent* event) {
    // The base class paints first, or its field would cover the chevron.
    QComboBox::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The chevron reaches 7 px to each side of this point, so it covers 23 to 37 px from the right
    // edge, within the 56 px set aside for the drop-down.
    const double cx = width() - 30.0;
    const double cy = height() / 2.0;
    const double half = CHEVRON / 2.0;
    QPainterPath chevron;
    chevron.moveTo(cx - half, cy - half / 2);
    chevron.lineTo(cx, cy + half / 2);
    chevron.lineTo(cx + half, cy - half / 2);
    p.setPen(QPen(isEnabled() ? UiKit::GOLD_2 : UiKit::MUTED, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}
