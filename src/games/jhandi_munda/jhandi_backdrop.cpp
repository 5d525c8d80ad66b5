#include "games/jhandi_munda/jhandi_backdrop.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {
constexpr double TOP_Y = 6.0;    // layout units: where the string meets the sides
constexpr double SAG = 0.085;    // of the height, at the middle
constexpr double FLAG_H = 38.0;  // layout units
const QColor CORD = QColor(0x2a0406);

double string_y(double x, double w, double h) {
    const double t = x / w - 0.5;
    return TOP_Y + SAG * h * (1.0 - 4.0 * t * t);
}
}  // namespace

JhandiBackdrop::JhandiBackdrop(QWidget* parent) : DiceBowlBackdrop(parent) {}

void JhandiBackdrop::_paint_decorations(QPainter& p, QSizeF size) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF cord;
    for (int k = 0; k <= 64; ++k) cord << QPointF(w * k / 64.0, string_y(w * k / 64.0, w, h));
    p.setPen(QPen(CORD, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(cord);
    const double step = w / FLAGS;
    for (int i = 0; i < FLAGS; ++i) {
        const double x0 = step * (i + 0.1), x1 = step * (i + 0.9), xm = (x0 + x1) / 2;
        const QPointF a(x0, string_y(x0, w, h)), b(x1, string_y(x1, w, h));
        // Hangs straight down from the middle of its edge on the cord.
        const QPointF tip(xm, (a.y() + b.y()) / 2 + FLAG_H);
        const QColor c = FLAG_COLORS[i % 6];
        QPolygonF flag;
        flag << a << b << tip;
        p.setPen(QPen(c.darker(150), 1.2));
        p.setBrush(c);
        p.drawPolygon(flag);
        // The cloth turns a little from the light down its right half.
        QPolygonF shade;
        shade << QPointF(xm, (a.y() + b.y()) / 2) << b << tip;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.16f));
        p.drawPolygon(shade);
        // A hem along the cord.
        p.setPen(QPen(c.lighter(135), 2.0));
        p.drawLine(a + QPointF(0, 2.5), b + QPointF(0, 2.5));
    }
    p.restore();
}
