/*
 * Walks four quarter arcs, one per corner, into a single list of outline points.
 */
#include "games/kit/pieces/rounded_rect_points.h"

#include <algorithm>
#include <cmath>
#include <numbers>

QList<QPointF> rounded_rect_points(const QRectF& r, double radius, int segs) {
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    const QPointF centres[4] = {{r.right() - rad, r.bottom() - rad},
                                {r.left() + rad, r.bottom() - rad},
                                {r.left() + rad, r.top() + rad},
                                {r.right() - rad, r.top() + rad}};
    segs = std::max(segs, 0);
    QList<QPointF> out;
    out.reserve(4 * (segs + 1));
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k <= segs; ++k) {
            // With y pointing down, growing angles run clockwise. For segs 2 the first corner
            // gives 0, 45 and 90 degrees; segs 0 gives one point per corner and avoids dividing by
            // zero.
            const double a = std::numbers::pi / 2 * (i + (segs > 0 ? double(k) / segs : 0.0));
            out.append(centres[i] + QPointF(std::cos(a), std::sin(a)) * rad);
        }
    }
    return out;
}
