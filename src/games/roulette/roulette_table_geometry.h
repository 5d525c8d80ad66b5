#pragma once

#include "core/roulette_layout.h"

#include <QPair>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>

// Where everything lies on the roulette betting table: the flat layout (the
// zero column, the 12 x 3 grid, the "2 TO 1" boxes, the dozens and the even
// money row) fitted to a view, its perspective trapezoid, and which bet a
// point of the view falls on. The variant is RouletteLayout's current one,
// read at every use. A value: the table makes one per size and margin.
class RouletteTableGeometry {
public:
    using Spot = RouletteLayout::Spot;

    static constexpr double CELL_RATIO = 1.36;    // cell height / width
    static constexpr double ROW_RATIO = 0.72;     // dozen and even-money rows / cell height
    static constexpr double PERSPECTIVE = 0.07;   // top corner inset / layout width
    static constexpr double FORESHORTEN = 0.86;   // trapezoid height / layout height
    static constexpr double INSIDE_BAND = 0.22;   // half-width of a grid line's band, in cells
    static constexpr double MID_TRIO = 0.14;      // half-height of 0-2-00 on the edge of 2, in cells
    static constexpr double GRID_SHARE = 0.85;    // the grid's share of the betting width
    static constexpr double SIDE_SHARE = 0.075;   // zero column and "2 TO 1" boxes each
    static constexpr double RAIL_SHARE = 0.018;
    static constexpr double RAIL_MIN = 6.0;
    static constexpr double RAIL_MAX = 14.0;
    static constexpr double MIN_W = 40.0;
    static constexpr double MIN_H = 30.0;
    static constexpr double ZERO_SPLIT_START = 0.12;  // 0-00's zone starts this far into the zero column
    static constexpr double CHIP_SHARE = 0.86;
    static constexpr double CHIP_MIN = 18.0;
    static constexpr double CHIP_MAX = 54.0;
    static constexpr double CHIP_DROP = 0.18;  // a stack's foot stands nearer than its zone's centre
    static constexpr int COLUMNS = 12;
    static constexpr int ROWS = 3;
    static inline const std::array<QString, 6> EVEN_ORDER{QStringLiteral("low"),   QStringLiteral("even"),
                                                          QStringLiteral("red"),   QStringLiteral("black"),
                                                          QStringLiteral("odd"),   QStringLiteral("high")};

    // The layout record, in layout px.
    struct Geom {
        double lw = 0, lh = 0, x0 = 0, y0 = 0, rail = 0, zero_w = 0, col_w = 0, cw = 0, ch = 0, grid_h = 0,
               row_h = 0;
    };

    RouletteTableGeometry() : RouletteTableGeometry(QSizeF(0, 0), 0) {}
    // A view of size w x h with a margin of edge px below the layout.
    RouletteTableGeometry(QSizeF view, double edge);

    const Geom& geom() const { return _g; }
    QSizeF view() const { return _view; }
    double edge() const { return _edge; }

    // Top-left, top-right, bottom-right, bottom-left, in view coordinates.
    const QPolygonF& felt_quad() const { return _quad; }
    // How far the sides lean inward per px of height.
    double edge_slope() const;
    QPointF to_screen(const QPointF& layout) const { return _to_screen.map(layout); }
    QPointF to_layout(const QPointF& screen) const { return _to_layout.map(screen); }
    // Layout (0, 0, lw, lh) onto the trapezoid.
    const QTransform& projection() const { return _to_screen; }
    // Screen px per layout px along x at a layout point.
    double local_scale(const QPointF& layout) const;

    // The bet under a view point, nothing off the table, on the rail or in a blank corner.
    std::optional<Spot> spot_at(const QPointF& screen) const;
    // The inside bet at a point relative to the betting area's corner, if any.
    std::optional<Spot> inside_at(double x, double y) const;
    // The spot's zone in absolute layout coordinates; an empty rectangle at
    // the origin for a type the table does not know.
    QRectF spot_rect(const QString& bet_type, const QString& selection) const;
    QRectF spot_rect(const QString& spot) const;
    // The zone shrunk by by px on every side, its corners projected.
    QPolygonF inset_quad(const QString& spot, double by) const;
    // The projected centre of the spot's zone.
    QPointF spot_center(const QString& spot) const;
    double chip_width(const QString& spot) const;
    QPointF chip_anchor(const QString& spot, double w) const;

private:
    QRectF _inside_rect(const QString& bet_type, const QString& selection) const;
    QRectF _relative_rect(const QString& bet_type, const QString& selection) const;
    // Bands and spans of the grid lines, relative to the betting area.
    QPair<double, double> _vband(int c) const;
    QPair<double, double> _hband(int r) const;
    QPair<double, double> _col_span(int col) const;
    QPair<double, double> _row_span(int row) const;

    QSizeF _view;
    double _edge = 0;
    Geom _g;
    QPolygonF _quad;
    QTransform _to_screen;
    QTransform _to_layout;
};
