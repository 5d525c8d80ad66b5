/*
 * Paints a translucent track and, for a positive value, a fill from the left edge with a pale
 * strip across its upper part.
 */
#include "ui/components/gullak_bar.h"

#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>

GullakBar::GullakBar(QWidget* parent) : QWidget(parent) {
    setMinimumSize(MIN_W, MIN_H);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF GullakBar::fill_rect() const {
    if (value <= 0) return {};
    // At 112 by 10, a value of 0.02 gives 2.24, so the height wins and the fill is 10 wide.
    return QRectF(0, 0, std::max<double>(height(), width() * value), height());
}

void GullakBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    UiKit::box(QColor::fromRgbF(1, 1, 1, 0.08f), RADIUS, QColor::fromRgbF(0, 0, 0, 0.4f), 1, 0).paint(p, QRectF(rect()));
    const QRectF fill = fill_rect();
    if (fill.isEmpty()) return;
    UiKit::box(hot ? HOT : FILL, RADIUS).paint(p, fill);
    p.fillRect(QRectF(2, 1, fill.width() - 4, 0.35 * height()), QColor::fromRgbF(1, 1, 1, 0.35f));
}
