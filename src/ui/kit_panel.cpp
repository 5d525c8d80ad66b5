/*
 * Paints the style box through a cache keyed by size alone, so any other change to the box has to
 * go through set_style, which clears it.
 */
#include "ui/kit_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

// The layout must exist before set_style runs, since that writes the margins into it.
KitPanel::KitPanel(const StyleBox& style, QWidget* parent) : QFrame(parent), _layout(new QVBoxLayout(this)) {
    _layout->setSpacing(0);
    set_style(style);
}

void KitPanel::set_style(const StyleBox& style) {
    _style = style;
    _cache.clear();
    const QMarginsF m = style.content_margins();
    // Layout margins are whole pixels: 12.5 becomes 13.
    _layout->setContentsMargins(int(std::lround(m.left())), int(std::lround(m.top())), int(std::lround(m.right())),
                                int(std::lround(m.bottom())));
    update();
}

void KitPanel::add(QWidget* child, int stretch, Qt::Alignment align) { _layout->addWidget(child, stretch, align); }

void KitPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString key = QStringLiteral("%1x%2").arg(width()).arg(height());
    _cache.draw(p, rect(), key, [this](QPainter& q) { _style.paint(q, QRectF(rect())); });
}
