#include "games/lucky_dice/lucky_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "games/shared/stage_meshes.h"
#include "ui/components/die_3d.h"

LuckyStage::~LuckyStage() = default;

QList<QPointF> LuckyStage::outline(const QRectF& rect, double grow, int per_corner) {
    const QPointF c = rect.center();
    const double hw = rect.width() / 2 - CORNER, hd = rect.height() / 2 - CORNER, r = CORNER + grow;
    const std::array<QPointF, 4> corners{QPointF(hw, hd), QPointF(-hw, hd), QPointF(-hw, -hd), QPointF(hw, -hd)};
    QList<QPointF> out;
    out.reserve(4 * (per_corner + 1));
    for (int k = 0; k < 4; ++k) {
        const double start = k * std::numbers::pi / 2;
        for (int j = 0; j <= per_corner; ++j) {
            const double a = start + (std::numbers::pi / 2) * j / per_corner;
            out.append(c + corners[size_t(k)] + QPointF(std::cos(a), std::sin(a)) * r);
        }
    }
    return out;
}

QList<Vec3> LuckyStage::rail_points() {
    QList<Vec3> out;
    for (const QPointF& p : outline(LuckyTableGeometry::felt_world_rect(), 2 * RAIL_R, 6))
        out.append({p.x(), LuckyTableGeometry::FELT_Y + RAIL_R, p.y()});
    return out;
}

LuckyStage::DieShadow LuckyStage::shadow_for(const Vec3& p, const Mat3& r, bool show) {
    const double s = r.size();
    const double h = std::max(0.0, p.y - 0.5 * s);
    DieShadow d;
    d.visible = show && s > SHADOW_MIN_SCALE;
    d.position = {p.x + 0.12 + 0.18 * h, 0.006, p.z + 0.1 + 0.1 * h};
    d.size = (1.45 + 0.45 * h) * s;
    d.alpha = 1 / (1 + 0.8 * h);
    return d;
}

int LuckyStage::top_value(const Mat3& r) { return Die3D::top_value(StageMeshes::matrix_of({r, {}})); }

QList<int> LuckyStage::dice_faces() const {
    QList<int> out;
    for (int i = 0; i < DICE; ++i) out.append(top_value(die_orientation(i)));
    return out;
}
