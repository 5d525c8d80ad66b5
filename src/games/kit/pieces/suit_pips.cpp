/*
 * Composes a suit symbol from discs and polygons in one path, placed relative to the centre, and
 * fills that path once without a pen.
 */
#include "games/kit/pieces/suit_pips.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

QColor SuitPips::color(const QString& s) {
    if (s == QLatin1String("H") || s == QLatin1String("D")) return QColor(0xc1121f);
    return QColor(0x161616);
}

void SuitPips::draw(QPainter& p, const QString& s, QPointF c, double size, const QColor& color) {
    // Unit for the round suits: at size 100 it is 27, and the heart runs from 1.35 q above the
    // centre to 1.95 q below it.
    const double q = 0.27 * size;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto disc = [&](double x, double y, double r) { path.addEllipse(c + QPointF(x, y), r, r); };
    auto poly = [&](std::initializer_list<QPointF> pts) {
        QPolygonF g;
        for (const QPointF& pt : pts) g << c + pt;
        g << g.first();
        path.addPolygon(g);
    };
    if (s == QLatin1String("H")) {
        disc(-0.92 * q, -0.35 * q, q);
        disc(0.92 * q, -0.35 * q, q);
        // The upper corners at 1.86 q stay inside the discs, which reach about 1.89 q at that
        // height, so neither sticks out.
        poly({{-1.86 * q, -0.1 * q}, {1.86 * q, -0.1 * q}, {0, 1.95 * q}});
    } else if (s == QLatin1String("D")) {
        poly({{0, -0.5 * size}, {0.36 * size, 0}, {0, 0.5 * size}, {-0.36 * size, 0}});
    } else if (s == QLatin1String("S")) {
        disc(-0.92 * q, 0.3 * q, q);
        disc(0.92 * q, 0.3 * q, q);
        poly({{-1.86 * q, 0.05 * q}, {1.86 * q, 0.05 * q}, {0, -2.0 * q}});
        poly({{0, 0.6 * q}, {0.75 * q, 1.9 * q}, {-0.75 * q, 1.9 * q}});
    } else if (s == QLatin1String("C")) {
        disc(0, -0.95 * q, 0.95 * q);
        disc(-1.0 * q, 0.35 * q, 0.95 * q);
        disc(1.0 * q, 0.35 * q, 0.95 * q);
        // Covers the gap between the three leaves, none of which reaches this point.
        disc(0, 0.1 * q, 0.55 * q);
        poly({{0, 0.4 * q}, {0.7 * q, 1.95 * q}, {-0.7 * q, 1.95 * q}});
    } else {
        // Leaves before the painter is touched.
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color.alpha() == 0 ? SuitPips::color(s) : color);
    p.drawPath(path);
    p.restore();
}
