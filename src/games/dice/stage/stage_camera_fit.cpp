/*
 * Finds the camera elevation, tilt and field of view that make the table fill the space left on
 * screen. _place_camera() bisects the elevation, and for each trial _fit() rebuilds _pose,
 * searches the tilt, writes the camera and reports how much width and height the table takes. The
 * helpers measure points against the current _pose, so it has to be set before they are called.
 * Elevation and field of view are in degrees, pitch and tilt in radians.
 */
#include "games/dice/stage/stage_camera_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/gl/camera3d.h"
#include "games/dice/table/dice_table_body.h"

namespace {

constexpr double DEG = std::numbers::pi / 180;

}  // namespace

QList<Vec3> StageCameraFit::table_points() {
    const double lift = 2 * DiceTableBody::RAIL_R;
    QList<Vec3> out;
    for (const QPointF& p : DiceTableBody::_outline(lift, 8)) out.append({p.x(), lift, p.y()});
    return out;
}

StageCameraFit::StageCameraFit(EnvelopeSource envelope, Camera3D* camera) : _envelope(envelope), _camera(camera) {}

Vec3 StageCameraFit::_to_camera(const Vec3& p) const {
    const Vec3 d = p - _pose.pos;
    return {d.dot(_pose.x), d.dot(_pose.y), d.dot(_pose.z)};
}

void StageCameraFit::_tilt(double angle) {
    // Up about the camera's own x axis: the optical axis (-z) turns toward +y.
    const double c = std::cos(angle), s = std::sin(angle);
    // Both new axes come from the old pair, so neither is stored until both are known.
    const Vec3 y = _pose.y * c + _pose.z * s;
    const Vec3 z = _pose.z * c - _pose.y * s;
    _pose.y = y;
    _pose.z = z;
}

void StageCameraFit::_write_camera() const {
    if (!_camera) return;
    auto qv = [](const Vec3& v) { return QVector3D(float(v.x), float(v.y), float(v.z)); };
    _camera->set_basis(qv(_pose.x), qv(_pose.y), qv(_pose.z), qv(_pose.pos));
    _camera->set_fov_degrees(_pose.fov);
}

StageCameraFit::Range StageCameraFit::_pitch_range(const QList<Vec3>& points) const {
    Range r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const Vec3& p : points) {
        const Vec3 l = _to_camera(p);
        const double pitch = std::atan2(l.y, -l.z);
        r.lowest = std::min(r.lowest, pitch);
        r.highest = std::max(r.highest, pitch);
    }
    // Without points the infinities would reach the tangents in _fit().
    if (points.isEmpty()) r = {0, 0};
    return r;
}

// The tangent of half the vertical field of view at which the widest point just touches the side
// edge: x = 3 at depth 10 with aspect 1.5 needs 0.2. Points must lie in front of the camera, where
// -l.z is positive.
double StageCameraFit::_need_x(const QList<Vec3>& points, double aspect) const {
    double need = 0;
    for (const Vec3& p : points) {
        const Vec3 l = _to_camera(p);
        need = std::max(need, std::abs(l.x) / (-l.z * aspect));
    }
    return need;
}

StageCameraFit::Fill StageCameraFit::_fit(double elev) {
    // 1. On the sphere round the aim point, looking at it, +y up.
    const double e = elev * DEG;
    _pose.pos = CAM_TARGET + Vec3{0, std::sin(e), std::cos(e)} * CAM_DIST;
    _pose.z = (_pose.pos - CAM_TARGET).normalized({0, 0, 1});
    _pose.x = Vec3{0, 1, 0}.cross(_pose.z).normalized({1, 0, 0});
    _pose.y = _pose.z.cross(_pose.x);

    // 2. A height of 0 counts as one pixel.
    const double h = std::max(1, size.height());
    const double aspect = size.width() / h;
    // Doubled because the view is 2 units high, from -1 to 1: a ratio of 0.1 takes 0.2 of them.
    const double cover = std::clamp(cover_top / h, 0.0, MAX_COVER) * 2;

    // 3, 4. Centre the table's vertical extent on the optical axis.
    const QList<Vec3> table = table_points();
    const QList<Vec3>& envelope = _envelope();
    for (int i = 0; i < 2; ++i) {
        const Range r = _pitch_range(table);
        _tilt((r.lowest + r.highest) / 2);
    }
    const Pose base = _pose;

    // 5, 6. The extra tilt that needs the smallest field of view.
    const double margin = 1 - TABLE_FILL;
    const Range tv = _pitch_range(table);
    const Range ev = _pitch_range(envelope);
    double best_need = std::numeric_limits<double>::infinity(), best_d = 0, centre = 0, span = SEARCH_SPAN;
    for (int pass = 0; pass < SEARCH_PASSES; ++pass) {
        for (int k = 0; k <= 2 * SEARCH_STEPS; ++k) {
            const double d = centre + span * (k - SEARCH_STEPS) / SEARCH_STEPS;
            // Tilting by d lowers every pitch by exactly d, so the ranges measured once at base
            // serve all candidates; the sideways need depends on depth and is measured anew.
            double need = std::max({std::tan(tv.highest - d) / (1 - cover - margin),
                                    -std::tan(tv.lowest - d) / (1 - margin),
                                    std::max(std::tan(ev.highest - d), -std::tan(ev.lowest - d)) / ENV_FILL});
            _pose = base;
            _tilt(d);
            need = std::max({need, _need_x(table, aspect) / TABLE_FILL, _need_x(envelope, aspect) / ENV_FILL});
            if (need < best_need) {
                best_need = need;
                best_d = d;
            }
        }
        centre = best_d;
        // The next pass spans one old step to either side of the best tilt.
        span /= SEARCH_STEPS;
    }

    // 7. Leave the camera at the best tilt, its field of view within limits.
    _pose = base;
    _tilt(best_d);
    // A need of 0.25 gives about 28 degrees before the limits.
    _pose.fov = std::clamp(2 * std::atan(best_need) / DEG, FOV_MIN, FOV_MAX);
    _write_camera();

    // 8. How much of the free width and height the table takes.
    const Range t2 = _pitch_range(table);
    return {_need_x(table, aspect) / best_need, (std::tan(t2.highest) - std::tan(t2.lowest)) / best_need / (2 - cover)};
}

void StageCameraFit::_place_camera() {
    if (!_camera) return;
    double lo = ELEV_MIN, hi = ELEV_MAX;
    for (int i = 0; i < BISECTIONS; ++i) {
        const double mid = (lo + hi) / 2;
        const Fill f = _fit(mid);
        // A lower, flatter view shortens the table on the screen.
        if (f.width < f.height)
            hi = mid;
        else
            lo = mid;
    }
    elevation = (lo + hi) / 2;
    // The last trial left the pose at a midpoint, not at the final elevation, so the fit runs once
    // more.
    _fit(elevation);
}
