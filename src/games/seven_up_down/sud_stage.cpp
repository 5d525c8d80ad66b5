/*
 * Converts between the table's design plane and the 3D world, finds a camera that frames the
 * table, and works out where dice, cup and shadows go. fit() searches for an elevation by calling
 * fit_at(), and the resulting record feeds project() and felt_at() through the same pinhole. The
 * setters store what they are given, placed where needed, and then call a virtual hook, so a
 * drawing subclass finds the new values already in place.
 */
#include "games/seven_up_down/sud_stage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/gl/pinhole.h"
#include "games/dice/table/dice_table_body.h"
#include "ui/components/die_3d.h"

namespace {

constexpr double DEG = std::numbers::pi / 180;
constexpr double DESCENT_MIN = 0.0001;

// The camera while the fit turns it: pitches are angles above its optical axis.
struct FitCamera {
    Vec3 pos, x, y, z;

    // A point in camera axes; one in front of the camera has negative z.
    Vec3 local(const Vec3& p) const {
        const Vec3 d = p - pos;
        return {d.dot(x), d.dot(y), d.dot(z)};
    }
    // About its own x axis; a positive angle raises the view.
    void turn(double a) {
        const double c = std::cos(a), s = std::sin(a);
        // The new y is kept aside because z still needs the old one. After a turn by a, every
        // pitch is lower by a.
        const Vec3 ny = y * c + z * s;
        z = z * c - y * s;
        y = ny;
    }
    std::pair<double, double> pitches(const QList<Vec3>& points) const {
        if (points.isEmpty()) return {0, 0};
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const Vec3& p : points) {
            const Vec3 l = local(p);
            const double a = std::atan2(l.y, -l.z);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        return {lo, hi};
    }
    // The smallest half-height tangent at which all points fit across. A point at x = 3, z = -10
    // with aspect 2 needs 3 / (10 * 2) = 0.15. Points must lie in front of the camera.
    double need_x(const QList<Vec3>& points, double aspect) const {
        double need = 0;
        for (const Vec3& p : points) {
            const Vec3 l = local(p);
            need = std::max(need, std::abs(l.x) / (-l.z * aspect));
        }
        return need;
    }
};

SudStage::Camera fit_at(double elevation, double aspect, const QList<Vec3>& table, const QList<Vec3>& env) {
    const double e = elevation * DEG;
    const Vec3 d{0, std::sin(e), std::cos(e)};
    FitCamera c;
    c.pos = SudStage::CAM_TARGET + d * SudStage::CAM_DIST;
    c.z = d;
    // World up crossed with the view axis keeps the camera level.
    c.x = Vec3{0, 1, 0}.cross(c.z).normalized({1, 0, 0});
    c.y = c.z.cross(c.x);
    // Centre the table vertically; the second pass takes up rounding.
    for (int i = 0; i < 2; ++i) {
        const auto [lo, hi] = c.pitches(table);
        c.turn((lo + hi) / 2);
    }
    const auto [t_lo, t_hi] = c.pitches(table);
    const auto [e_lo, e_hi] = c.pitches(env);
    const double half = (t_hi - t_lo) / 2 / SudStage::TABLE_FILL;
    // The vertical range starts as the padded table and widens only where the envelope reaches
    // beyond it; turning to its middle then spends the frame evenly above and below.
    const double a = env.isEmpty() ? -half : std::min(-half, e_lo / SudStage::ENV_FILL);
    const double b = env.isEmpty() ? half : std::max(half, e_hi / SudStage::ENV_FILL);
    c.turn((a + b) / 2);
    const double tx = c.need_x(table, aspect);
    // The tightest of three demands decides: the vertical range, the table's width or the
    // envelope's width.
    const double need = std::max({std::tan((b - a) / 2), tx / SudStage::TABLE_FILL,
                                  c.need_x(env, aspect) / SudStage::ENV_FILL});
    SudStage::Camera out;
    out.pos = c.pos;
    out.basis = Mat3::from_columns(c.x, c.y, c.z);
    out.t = need;
    out.aspect = aspect;
    out.elevation = elevation;
    // The table's part of the frame across and up, which fit() compares to choose the elevation.
    out.share = {tx / need, std::tan((t_hi - t_lo) / 2) / need};
    return out;
}

QVector3D qv(const Vec3& v) { return {float(v.x), float(v.y), float(v.z)}; }

}  // namespace

SudStage::SudStage() {
    for (DiePlacement& d : _dice) d = place_die({0, 0}, 0, Mat3::identity(), 1, false);
}

SudStage::~SudStage() = default;

Vec3 SudStage::world_of(const QPointF& design) {
    return {(design.x() - CENTRE.x()) / EDGE, 0, (design.y() - CENTRE.y()) / EDGE};
}

QPointF SudStage::design_of(const Vec3& world) {
    return {world.x * EDGE + CENTRE.x(), world.z * EDGE + CENTRE.y()};
}

QList<QPointF> SudStage::outline(const QRectF& r, double radius, double grow, int per_corner) {
    const Vec3 a = world_of(r.topLeft());
    return DiceTableBody::outline({a.x, a.z, r.width() / EDGE, r.height() / EDGE}, radius / EDGE, grow,
                                  std::max(1, per_corner));
}

const QList<Vec3>& SudStage::table_points() {
    static const QList<Vec3> points = [] {
        QList<Vec3> out;
        for (const QPointF& p : outline(FELT_D, FELT_CORNER, 2 * RAIL_R, OUTLINE_CORNER_POINTS)) {
            // Outline points are world (x, z), so p.y() goes into the third coordinate.
            out.append({p.x(), 1.45 * RAIL_R, p.y()});
            out.append({p.x(), 0, p.y()});
        }
        return out;
    }();
    return points;
}

SudStage::Camera SudStage::fit(QSize view, const QList<Vec3>& envelope) {
    // A view of zero height must not divide by zero.
    const double aspect = double(view.width()) / std::max(1, view.height());
    const QList<Vec3>& table = table_points();
    double lo = ELEV_MIN, hi = ELEV_MAX;
    // Twelve halvings narrow the 30 degree range to under 0.01 degrees. If no elevation in it
    // balances the shares, the search closes in on one end.
    for (int i = 0; i < BISECTIONS; ++i) {
        const double mid = (lo + hi) / 2;
        // Filling more of the height than of the width: look from lower down.
        const Camera f = fit_at(mid, aspect, table, envelope);
        if (f.share.x() < f.share.y())
            hi = mid;
        else
            lo = mid;
    }
    return fit_at((lo + hi) / 2, aspect, table, envelope);
}

Pinhole SudStage::pinhole_of(const Camera& cam, QSize view) {
    Pinhole p;
    p.pos = qv(cam.pos);
    p.x = qv(cam.basis.c0);
    p.y = qv(cam.basis.c1);
    p.z = qv(cam.basis.c2);
    p.t = float(cam.t);
    // Taken from the view in pixels, not from the record's own aspect.
    p.aspect = Pinhole::aspect_of(view);
    return p;
}

QPointF SudStage::project(const Camera& cam, QSize view, const Vec3& p) {
    return pinhole_of(cam, view).project(view, qv(p));
}

QPointF SudStage::felt_at(const Camera& cam, QSize view, const QPointF& px) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    if (cam.empty()) return {INF, INF};
    const QVector3D r = pinhole_of(cam, view).ray(view, px);
    // A level or rising ray never meets the felt, and a nearly level one would divide by almost
    // zero.
    if (r.y() > -DESCENT_MIN) return {INF, INF};
    // Solves pos.y + k * r.y = 0: a camera 11 up with r.y = -0.5 gives k = 22.
    const double k = -cam.pos.y / double(r.y());
    return design_of(cam.pos + Vec3{r.x(), r.y(), r.z()} * k);
}

double SudStage::support(const Mat3& R) {
    double h = 0;
    // Four corners are enough, as each opposite corner has the same distance from the centre
    // plane. Halving turns the ±1 corners into those of a unit cube.
    for (const Vec3& c : {Vec3{1, 1, 1}, Vec3{1, 1, -1}, Vec3{1, -1, 1}, Vec3{-1, 1, 1}})
        h = std::max(h, std::abs((R * c).y / 2));
    return h;
}

Mat3 SudStage::orthonormal(const Mat3& R) {
    const Vec3 x = R.c0.normalized({1, 0, 0});
    Vec3 y = (R.c1 - x * R.c1.dot(x)).normalized();
    // If the first two columns are parallel, any perpendicular will do; the helper axis is picked
    // so that it is not parallel to x.
    if (y == Vec3{}) y = x.cross(std::abs(x.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}).normalized();
    // The third column of R is ignored and rebuilt, so the result is always right-handed.
    return Mat3::from_columns(x, y, x.cross(y));
}

SudStage::DiePlacement SudStage::place_die(const QPointF& pos, double height, const Mat3& R, double k, bool show) {
    const Mat3 r = orthonormal(R);
    const double lift = height / EDGE;
    Vec3 w = world_of(pos);
    // The centre's height, so that the lowest corner touches the felt at height 0. A flat,
    // full-size die at height 52 has its centre at 0.5 + 0.5 = 1.
    w.y = support(r) * k + lift;
    DiePlacement out;
    out.pose = {r * k, w};
    out.shown = show;
    out.shadow.visible = show && k > SHADOW_MIN_SCALE;
    // A higher die's shadow moves further off, grows and fades: one edge up, alpha is 1 / 1.7,
    // about 0.59. It lies slightly above the cup's shadow, so the two quads never share a plane.
    out.shadow.position = {w.x + 0.06 + 0.12 * lift, 0.012, w.z + 0.08 + 0.08 * lift};
    out.shadow.sx = out.shadow.sz = (1.6 + 0.4 * lift) * k;
    out.shadow.alpha = 1 / (1 + 0.7 * lift);
    return out;
}

int SudStage::top_value(const Mat3& R) {
    const Mat3 r = orthonormal(R);
    QMatrix4x4 m;
    for (int c = 0; c < 3; ++c) {
        const Vec3& v = c == 0 ? r.c0 : c == 1 ? r.c1 : r.c2;
        m.setColumn(c, QVector4D(float(v.x), float(v.y), float(v.z), 0));
    }
    return Die3D::top_value(m);
}

Vec3 SudStage::cup_mouth(const Xform& xf) { return xf.apply({0, LeatherCup::HEIGHT, 0}); }

SudStage::CupPlacement SudStage::place_cup(const Xform& xf, double lift) {
    CupPlacement out;
    out.shown = xf.basis.size() > SHOWN_SCALE;
    const Vec3 m = cup_mouth(xf);
    // The mouth's diameter in world units, 2 * 1.04 * 0.6934, about 1.44.
    const double w = 2 * LeatherCup::R_MOUTH * CUP_SCALE.x;
    const double grow = 1 + 0.15 * lift;
    out.shadow.visible = out.shown;
    out.shadow.position = {m.x + 0.08, 0.01, m.z + 0.12};
    out.shadow.sx = 1.45 * w * grow;
    out.shadow.sz = 1.05 * w * grow;
    out.shadow.alpha = 1 / (1 + 1.2 * lift);
    return out;
}

void SudStage::set_size(QSize size) {
    // At least one pixel each way, so later divisions by the size hold.
    size = size.expandedTo({1, 1});
    if (size == _size) return;
    _size = size;
    _on_size_changed();
}

void SudStage::use_camera(const Camera& cam) {
    if (cam.empty()) return;
    _camera = cam;
    _on_camera();
}

void SudStage::set_textures(std::shared_ptr<Texture> felt, std::shared_ptr<Texture> plaque) {
    _felt_texture = std::move(felt);
    _plaque_texture = std::move(plaque);
    _on_textures();
}

void SudStage::set_die(int i, const QPointF& pos, double height, const Mat3& R, double k, bool show) {
    if (i < 0 || i >= DICE) return;
    _dice[size_t(i)] = place_die(pos, height, R, k, show);
    _on_die(i);
}

QList<int> SudStage::dice_faces() const {
    QList<int> out;
    // The stored basis includes the die's scale, which top_value() removes.
    for (const DiePlacement& d : _dice) out.append(top_value(d.pose.basis));
    return out;
}

void SudStage::set_cup(const Xform& xf, double lift) {
    _cup = xf;
    _cup_lift = lift;
    _on_cup();
}

void SudStage::set_chips(const QString& key, const QPointF& pos, qint64 cents, double alpha) {
    auto it = _chips.find(key);
    if (it == _chips.end()) {
        // Only a new key is dropped here. A known stack told 0 or less is kept with 0 cents, and
        // its hook still runs so that a drawing stage can react.
        if (cents <= 0) return;
        it = _chips.insert(key, {});
    }
    *it = {pos, std::max<qint64>(0, cents), alpha};
    _on_chips(key);
}
