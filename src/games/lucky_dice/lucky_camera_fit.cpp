/*
 * Finds the camera elevation from which the table fills the most of the view. fit steps through
 * the elevations; for each, at places a camera, tilts it to centre the points and widens it until
 * table and envelope fit, and score measures the table alone. The winner's need, the tangent of
 * half the vertical view angle, is what project later scales by.
 */
#include "games/lucky_dice/lucky_camera_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "games/lucky_dice/lucky_table_geometry.h"

namespace {

constexpr double DEG = std::numbers::pi / 180;
using G = LuckyTableGeometry;

}  // namespace

// A need of 1 gives 90 degrees.
double LuckyCameraFit::Camera::fov_degrees() const { return 2 * std::atan(need) / DEG; }

LuckyCameraFit::Camera LuckyCameraFit::default_camera() {
    Camera cam;
    _invert(cam);
    return cam;
}

Vec3 LuckyCameraFit::aim() {
    const QRectF felt = G::felt_world_rect();
    // The felt rectangle's y is the world's z.
    return {0, G::FELT_Y, felt.center().y()};
}

void LuckyCameraFit::_invert(Camera& cam) {
    // The basis is orthonormal, so its transpose is its inverse. Has to run after every change to
    // to_world, or the two transforms disagree.
    const Mat3 t = cam.to_world.basis.transposed();
    cam.to_camera = {t, -(t * cam.to_world.origin)};
}

LuckyCameraFit::Camera LuckyCameraFit::_looking(const Vec3& pos, const Vec3& target) {
    // The camera looks along its -z; the world's up stays up.
    const Vec3 z = (pos - target).normalized({0, 0, 1});
    const Vec3 x = Vec3{0, 1, 0}.cross(z).normalized({1, 0, 0});
    // Already of unit length, as z and x are perpendicular unit vectors.
    const Vec3 y = z.cross(x);
    Camera cam;
    cam.to_world = {Mat3::from_columns(x, y, z), pos};
    _invert(cam);
    return cam;
}

void LuckyCameraFit::_tilt(Camera& cam, double angle) {
    // About the camera's own x axis: a positive angle turns the view up.
    Mat3& b = cam.to_world.basis;
    const double c = std::cos(angle), s = std::sin(angle);
    // Both new axes are worked out from the old columns before either is overwritten.
    const Vec3 y = b.c1 * c + b.c2 * s;
    const Vec3 z = b.c2 * c - b.c1 * s;
    b.c1 = y;
    b.c2 = z;
    _invert(cam);
}

LuckyCameraFit::Camera LuckyCameraFit::at(double elevation, double aspect, const QList<Vec3>& table,
                                          const QList<Vec3>& envelope) {
    const double e = elevation * DEG;
    const Vec3 target = aim();
    // Elevation 0 puts the camera level with the felt on the +z side, 90 straight above it.
    Camera cam = _looking(target + Vec3{0, std::sin(e), std::cos(e)} * CAM_DIST, target);
    cam.elevation = elevation;
    QList<Vec3> points = table;
    points += envelope;
    for (int pass = 0; pass < CENTRE_PASSES; ++pass) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const Vec3& p : points) {
            const Vec3 l = cam.to_camera.apply(p);
            // Angle above the view axis. Tilting by the middle of the extremes balances them: -10
            // and 20 degrees call for a tilt of 5 and become -15 and 15.
            const double a = std::atan2(l.y, -l.z);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        // Without points lo and hi are still opposite infinities, whose sum is NaN and would ruin
        // the basis.
        if (points.isEmpty()) break;
        _tilt(cam, (lo + hi) / 2);
    }
    double ny = 0, nx = 0;
    for (const Vec3& p : points) {
        const Vec3 l = cam.to_camera.apply(p);
        // Keeps the depth positive, so a point beside or behind the camera demands a huge view
        // instead of flipping sign.
        const double z = std::max(1e-9, -l.z);
        ny = std::max(ny, std::abs(l.y / z));
        nx = std::max(nx, std::abs(l.x / z));
    }
    // The width counts in vertical terms: at aspect 2, nx 0.6 and ny 0.25 give 0.3, so the width
    // decides. Dividing by FILL puts the outermost point at that fraction of the half view.
    cam.need = std::max(ny, nx / std::max(1e-9, aspect)) / FILL;
    // No points, or all of them on the axis, would leave 0, which score and project divide by.
    if (cam.need <= 0) cam.need = DEFAULT_NEED;
    return cam;
}

double LuckyCameraFit::score(const Camera& cam, double aspect, const QList<Vec3>& table) {
    if (table.isEmpty()) return 0;
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const Vec3& p : table) {
        const Vec3 l = cam.to_camera.apply(p);
        const double z = std::max(1e-9, -l.z);
        const double x = l.x / z / (cam.need * aspect), y = l.y / z / cam.need;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Area of the bounding box in view units, where the full view is 2 by 2 and scores 4.
    return (x1 - x0) * (y1 - y0);
}

LuckyCameraFit::Camera LuckyCameraFit::fit(double aspect, const QList<Vec3>& table, const QList<Vec3>& envelope) {
    Camera best;
    // Below any score, so the first elevation is taken even when the table is empty and scores 0.
    double best_score = -1;
    // The slack keeps rounding in the repeated addition from skipping ELEV_MAX.
    for (double e = ELEV_MIN; e <= ELEV_MAX + 1e-9; e += ELEV_STEP) {
        const Camera cam = at(e, aspect, table, envelope);
        const double s = score(cam, aspect, table);
        // Strictly better only: a tie keeps the lower elevation.
        if (s > best_score) {
            best_score = s;
            best = cam;
        }
    }
    return best;
}

QPointF LuckyCameraFit::project(const Camera& cam, const QSizeF& size, const Vec3& p) {
    const Vec3 l = cam.to_camera.apply(p);
    const double z = std::max(0.001, -l.z);
    const double aspect = size.width() / std::max(1.0, size.height());
    // y is flipped because pixels run downwards; a point on the view axis lands in the middle of
    // size.
    return {(l.x / z / (cam.need * aspect) + 1) / 2 * size.width(), (1 - l.y / z / cam.need) / 2 * size.height()};
}
