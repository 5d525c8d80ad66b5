/*
 * Fits the camera to the view and projects table points to view pixels. A new size reaches the
 * drawing side first and then refits the camera. Outlines and hit tests both rest on screen_of, so
 * they agree on where a zone lies. Before a camera is attached, points project to the origin and
 * no zone is hit.
 */
#include "games/dice/bowl/dice_bowl_stage.h"

#include <QPolygonF>

#include <algorithm>

#include "engine/gl/camera3d.h"
#include "games/dice/motion/dice_roll_plan.h"
#include "games/dice/stage/felt_art.h"

DiceBowlStage::DiceBowlStage(StageCameraFit::EnvelopeSource envelope) : _fit(envelope, nullptr) {}

DiceBowlStage::~DiceBowlStage() = default;

void DiceBowlStage::_attach_camera(Camera3D* camera) {
    _fit.set_camera(camera);
    _fit._place_camera();
}

void DiceBowlStage::set_size(QSize size) {
    if (size == _fit.size) return;
    _fit.size = size;
    _on_size_changed();
    _fit._place_camera();
}

QPointF DiceBowlStage::screen_of(const Vec3& p) const {
    const Camera3D* cam = _fit.camera();
    if (!cam) return {};
    return cam->screen_of(_fit.size, QVector3D(float(p.x), float(p.y), float(p.z)));
}

QList<QPointF> DiceBowlStage::zone_outline(int i) const {
    // An index outside 0 to 5 gives the nearest zone, so -1 outlines zone 0.
    const Vec3 c = DiceRollPlan::ZONES[size_t(std::clamp(i, 0, 5))];
    const double hx = DiceRollPlan::ZONE_W / 2 - ZONE_INSET, hz = DiceRollPlan::ZONE_D / 2 - ZONE_INSET;
    return {screen_of(c + Vec3{-hx, 0, -hz}), screen_of(c + Vec3{hx, 0, -hz}), screen_of(c + Vec3{hx, 0, hz}),
            screen_of(c + Vec3{-hx, 0, hz})};
}

int DiceBowlStage::zone_at(const QPointF& px) const {
    if (!camera()) return -1;
    for (int i = 0; i < 6; ++i)
        if (QPolygonF(zone_outline(i)).containsPoint(px, Qt::OddEvenFill)) return i;
    return -1;
}

QPointF DiceBowlStage::felt_px(double x, double z) {
    return FeltArt::felt_px(x, z);
}

DiceBowlStage::DieShadow DiceBowlStage::shadow_for(const Vec3& origin, double edge, double rest_y) {
    // A die in the air casts a larger, fainter shadow that drifts toward the near right.
    const double h = std::max(0.0, origin.y - rest_y);
    // Raised 2 above rest, a die of edge 1 gets a shadow shifted by 0.42 in x and 0.3 in z, of
    // size 2.75 and alpha about 0.48.
    return {edge > SHADOW_MIN_EDGE, Vec3{origin.x + 0.1 + 0.16 * h, 0.012, origin.z + 0.1 + 0.1 * h},
            (1.75 + 0.5 * h) * edge, 1 / (1 + 0.55 * h)};
}
