#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>

#include "engine/gl/mesh.h"

// The small card table the dice-bowl stages stand on, as geometry: a felt
// top shaped as a rectangle with circular corners, a rail tube round it, a
// thin trim where felt and rail meet and an apron skirt under the rail.
// Table frame: +x right, +y up, +z toward the player, felt at y = 0.
class DiceTableBody {
public:
    DiceTableBody() = delete;

    static constexpr double TABLE_W = 10.2;
    static constexpr double TABLE_D = 6.0;
    static constexpr double CORNER = 0.55;
    static constexpr double RAIL_R = 0.24;
    static constexpr int PER_CORNER = 10;

    static constexpr double FELT_GROW = 0.02;
    static constexpr double RAIL_Y = 0.55 * RAIL_R;
    static constexpr int RAIL_SIDES = 10;
    static constexpr double TRIM_R = 0.05;
    static constexpr double TRIM_Y = 0.04;
    static constexpr int TRIM_SIDES = 6;
    static constexpr double APRON_GROW = 1.6 * RAIL_R;
    static constexpr double APRON_TOP = 0.05;
    static constexpr double APRON_BOTTOM = -0.75;

    // The table's outline grown by grow: 4 * (per_corner + 1) points (x, z),
    // starting on the +x side and running toward +z (clockwise seen from
    // above with the far side up); both ends of every corner arc included.
    static QList<QPointF> _outline(double grow, int per_corner);
    // The same for any rectangle of the x-z plane (x, y of rect are x, z) and corner radius.
    static QList<QPointF> outline(const QRectF& rect, double corner, double grow, int per_corner);

    // The felt fan (44 triangles, facing up), textured so that the felt
    // picture's pixel (u * w, v * h) lies over (x, z) with
    // u = x / TABLE_W + 0.5, v = z / TABLE_D + 0.5.
    static std::shared_ptr<Mesh> _felt_mesh();
    // A fan from the origin over a closed outline that runs as _outline's
    // does, facing up at height y, textured so that uv_rect maps onto 0..1.
    static std::shared_ptr<Mesh> fan(const QList<QPointF>& path, const QRectF& uv_rect, double y = 0);
    static std::shared_ptr<Mesh> rail();
    static std::shared_ptr<Mesh> trim();
    static std::shared_ptr<Mesh> apron();
};
