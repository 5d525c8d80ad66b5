/*
 * Builds the table's parts from one rounded outline, grown by a different amount for each. Growing
 * moves only the arcs' radius, so the outlines stay parallel and the parts fit round each other;
 * the felt is filled as a fan, while rail, trim and apron are swept along their paths by the stage
 * meshes.
 */
#include "games/dice/table/dice_table_body.h"

#include <cmath>
#include <numbers>

#include "games/dice/meshes/stage_meshes.h"

QList<QPointF> DiceTableBody::_outline(double grow, int per_corner) {
    return outline({-TABLE_W / 2, -TABLE_D / 2, TABLE_W, TABLE_D}, CORNER, grow, per_corner);
}

QList<QPointF> DiceTableBody::outline(const QRectF& rect, double corner, double grow, int per_corner) {
    // For the felt, hw = 5.1 - 0.55 = 4.55 and r = 0.57, so the first point is (5.12, 2.45).
    const double hw = rect.width() / 2 - corner, hd = rect.height() / 2 - corner, r = corner + grow;
    const QPointF mid = rect.center();
    constexpr double pi = std::numbers::pi;
    const struct {
        QPointF centre;
        double start;
    } corners[] = {{{hw, hd}, 0}, {{-hw, hd}, pi / 2}, {{-hw, -hd}, pi}, {{hw, -hd}, 3 * pi / 2}};
    QList<QPointF> out;
    out.reserve(4 * (per_corner + 1));
    for (const auto& c : corners) {
        // Both arc ends are kept because the straight sides are just the gaps between neighbouring
        // corners; per_corner must be above 0, as it divides.
        for (int k = 0; k <= per_corner; ++k) {
            const double a = c.start + (pi / 2) * k / per_corner;
            out.append(mid + c.centre + QPointF(std::cos(a), std::sin(a)) * r);
        }
    }
    return out;
}

std::shared_ptr<Mesh> DiceTableBody::_felt_mesh() {
    // The picture is mapped to the ungrown table, so the extra 0.02 of felt runs slightly past
    // 0..1.
    return fan(_outline(FELT_GROW, PER_CORNER), {-TABLE_W / 2, -TABLE_D / 2, TABLE_W, TABLE_D});
}

// The outline must surround the origin, since every triangle starts there, and uv_rect needs a
// nonzero width and height.
std::shared_ptr<Mesh> DiceTableBody::fan(const QList<QPointF>& path, const QRectF& uv_rect, double y) {
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    const QVector3D up(0, 1, 0);
    auto uv = [&](QPointF p) {
        return QVector2D(float((p.x() - uv_rect.x()) / uv_rect.width()), float((p.y() - uv_rect.y()) / uv_rect.height()));
    };
    const float h = float(y);
    const int n = int(path.size());
    // The outline runs clockwise seen from above, so (centre, k, k + 1) faces up.
    for (int k = 0; k < n; ++k) {
        const QPointF a = path[k], b = path[(k + 1) % n];
        s.add_vertex({0, h, 0}, up, uv({0, 0}));
        s.add_vertex({float(a.x()), h, float(a.y())}, up, uv(a));
        s.add_vertex({float(b.x()), h, float(b.y())}, up, uv(b));
    }
    mesh->generate_tangents();
    return mesh;
}

std::shared_ptr<Mesh> DiceTableBody::rail() {
    // Growing the path by the tube's own radius puts the rail's inner side on the table's edge.
    return StageMeshes::_tube(_outline(RAIL_R, PER_CORNER), RAIL_R, RAIL_Y, RAIL_SIDES);
}

std::shared_ptr<Mesh> DiceTableBody::trim() {
    return StageMeshes::_tube(_outline(FELT_GROW, PER_CORNER), TRIM_R, TRIM_Y, TRIM_SIDES);
}

std::shared_ptr<Mesh> DiceTableBody::apron() {
    // Grown by 0.384, the skirt hangs between the rail's centre line at 0.24 and its outer side at
    // 0.48.
    return StageMeshes::_band(_outline(APRON_GROW, PER_CORNER), APRON_TOP, APRON_BOTTOM);
}
