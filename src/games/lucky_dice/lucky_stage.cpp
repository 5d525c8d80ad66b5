/*
 * Holds the part of the stage that needs no renderer: geometry helpers, and the record of dice,
 * shake and camera that a concrete stage updates through the _keep_ methods. A die's shadow is
 * worked out when the die is kept, so the getters only read it back.
 */
#include "games/lucky_dice/lucky_stage.h"

#include <algorithm>

#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/table/dice_table_body.h"
#include "ui/components/die_3d.h"

LuckyStage::~LuckyStage() = default;

QList<QPointF> LuckyStage::outline(const QRectF& rect, double grow, int per_corner) {
    return DiceTableBody::outline(rect, CORNER, grow, per_corner);
}

QList<Vec3> LuckyStage::rail_points() {
    QList<Vec3> out;
    // The tube is 2 * RAIL_R across, so growing the felt by that much reaches its outer edge; 6
    // steps give 7 points on each of 4 corners.
    for (const QPointF& p : outline(LuckyTableGeometry::felt_world_rect(), 2 * RAIL_R, 6))
        out.append({p.x(), LuckyTableGeometry::FELT_Y + RAIL_R, p.y()});
    return out;
}

LuckyStage::DieShadow LuckyStage::shadow_for(const Vec3& p, const Mat3& r, bool show) {
    const double s = r.size();
    // h is the gap under the die. Resting at y 0.5 with scale 1 gives h 0, size 1.45, alpha 1; at
    // y 1.5, h is 1, the size 1.9 and alpha about 0.56, so a lifted die's shadow drifts, widens
    // and fades.
    const double h = std::max(0.0, p.y - 0.5 * s);
    DieShadow d;
    d.visible = show && s > SHADOW_MIN_SCALE;
    d.position = {p.x + 0.12 + 0.18 * h, 0.006, p.z + 0.1 + 0.1 * h};
    d.size = (1.45 + 0.45 * h) * s;
    d.alpha = 1 / (1 + 0.8 * h);
    return d;
}

int LuckyStage::top_value(const Mat3& r) { return Die3D::top_value(StageMeshes::matrix_of({r, {}})); }

Mat3 LuckyStage::basis_for(int v, double yaw) {
    const QMatrix4x4 m = Die3D::basis_for(v, yaw);
    return Mat3::from_columns({m(0, 0), m(1, 0), m(2, 0)}, {m(0, 1), m(1, 1), m(2, 1)}, {m(0, 2), m(1, 2), m(2, 2)});
}

bool LuckyStage::_keep_die(int i, const Vec3& position, const Mat3& orientation, bool show) {
    // A stray index is ignored, never written past the list.
    if (i < 0 || i >= DICE) return false;
    _dice[size_t(i)] = {position, orientation, show, shadow_for(position, orientation, show)};
    return true;
}

bool LuckyStage::_keep_shake(const Vec3& offset) {
    if (offset == _shake) return false;
    _shake = offset;
    return true;
}

void LuckyStage::_keep_camera(const Xform& camera_to_world, double fov_degrees) {
    _camera = camera_to_world;
    _fov = fov_degrees;
}

const LuckyStage::DieState& LuckyStage::_die_at(int i) const {
    static const DieState none;
    return i < 0 || i >= DICE ? none : _dice[size_t(i)];
}

QList<int> LuckyStage::dice_faces() const {
    QList<int> out;
    for (int i = 0; i < DICE; ++i) out.append(top_value(die_orientation(i)));
    return out;
}
