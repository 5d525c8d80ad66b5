/*
 * Builds the felt, rail, trim and apron from one rounded-rectangle outline, each grown by its own
 * amount so that they stay concentric.
 */
#include "games/shared/dice_table_body.h"

#include <cmath>
#include <numbers>

#include "games/shared/stage_meshes.h"

// Growing changes the corner radius and leaves the corner centres in place, so the straight sides
// move out by the same distance. Those sides are just the gaps between one corner's last point and
// the next one's first. With per_corner 8 the path has 36 points; the first is not repeated, so
// users must close the loop.
QList<QPointF> DiceTableBody::_outline(double grow, int per_corner) {
    const double hw = TABLE_W / 2 - CORNER, hd = TABLE_D / 2 - CORNER, r = CORNER + grow;
    constexpr double pi = std::numbers::pi;
    const struct {
        QPointF centre;
        double start;
    } corners[] = {{{hw, hd}, 0}, {{-hw, hd}, pi / 2}, {{-hw, -hd}, pi}, {{hw, -hd}, 3 * pi / 2}};
    QList<QPointF> out;
    out.reserve(4 * (per_corner + 1));
    for (const auto& c : corners) {
        for (int k = 0; k <= per_corner; ++k) {
            const double a = c.start + (pi / 2) * k / per_corner;
            out.append(c.centre + QPointF(std::cos(a), std::sin(a)) * r);
        }
    }
    return out;
}

std::shared_ptr<Mesh> DiceTableBody::_felt_mesh() {
    const QList<QPointF> path = _outline(FELT_GROW, PER_CORNER);
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    const QVector3D up(0, 1, 0);
    // Scaled by the nominal table size, so points grown past it map slightly outside 0..1.
    auto uv = [](QPointF p) { return QVector2D(float(p.x() / TABLE_W + 0.5), float(p.y() / TABLE_D + 0.5)); };
    const int n = int(path.size());
    // The outline runs clockwise seen from above, so (centre, k, k + 1) faces up.
    for (int k = 0; k < n; ++k) {
        // The modulo joins the last point back to the first and closes the fan.
        const QPointF a = path[k], b = path[(k + 1) % n];
        s.add_vertex({0, 0, 0}, up, uv({0, 0}));
        s.add_vertex({float(a.x()), 0, float(a.y())}, up, uv(a));
        s.add_vertex({float(b.x()), 0, float(b.y())}, up, uv(b));
    }
    mesh->generate_tangents();
    return mesh;
}

std::shared_ptr<Mesh> DiceTableBody::rail() {
    return StageMeshes::_tube(_outline(RAIL_R, PER_CORNER), RAIL_R, RAIL_Y, RAIL_SIDES);
}

std::shared_ptr<Mesh> DiceTableBody::trim() {
    return StageMeshes::_tube(_outline(FELT_GROW, PER_CORNER), TRIM_R, TRIM_Y, TRIM_SIDES);
}

std::shared_ptr<Mesh> DiceTableBody::apron() {
    return StageMeshes::_band(_outline(APRON_GROW, PER_CORNER), APRON_TOP, APRON_BOTTOM);
}
