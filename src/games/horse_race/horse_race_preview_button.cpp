/*
 * Paints a rounded button whose colours follow three states: dimmed, pressed and hovered. fill and
 * ink apply the dimming, and paintEvent shades the box on top of that, with pressed taking
 * precedence over hover. Each change of the dimmed or hovered flag asks for a repaint.
 */
#include "games/horse_race/horse_race_preview_button.h"

#include "ui/ui_kit.h"

#include <QPainter>

namespace {
QColor times(const QColor& c, const QColor& k) {
    return QColor::fromRgbF(c.redF() * k.redF(), c.greenF() * k.greenF(), c.blueF() * k.blueF(), c.alphaF());
}
}  // namespace

HorseRacePreviewButton::HorseRacePreviewButton(const QString& text, const QColor& fill, const QColor& ink, QSize size,
                                               QWidget* parent)
    : QAbstractButton(parent), _fill(fill), _ink(ink) {
    setText(text);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFont(UiKit::sized(UiKit::bold_font(), FONT_PX));
}

void HorseRacePreviewButton::set_dimmed(bool on) {
    // A pick sets the flag on all buttons, so the unchanged ones skip their repaint here.
    if (on == _dimmed) return;
    _dimmed = on;
    update();
}

QColor HorseRacePreviewButton::fill() const { return _dimmed ? times(_fill, DIM) : _fill; }

QColor HorseRacePreviewButton::ink() const { return _dimmed ? times(_ink, DIM) : _ink; }

void HorseRacePreviewButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HorseRacePreviewButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HorseRacePreviewButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor box = fill();
    QColor border = QColor::fromRgbF(1, 1, 1, 0.14f);
    double border_w = 1.0;
    if (isDown()) {
        box = UiKit::darkened(box, 0.18);
        border = UiKit::GOLD;
        border_w = 2.0;
    } else if (_hovered && isEnabled()) {
        box = UiKit::lightened(box, 0.12);
        border = UiKit::GOLD;
    }
    p.setPen(QPen(border, border_w));
    p.setBrush(box);
    // A pen is centred on its path, so a 2 px border is inset by 1 to stay inside the widget.
    const double inset = border_w / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), CORNER, CORNER);
    p.setPen(ink());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
