/*
 * Fits the flat layout to a view once, in the constructor, and then answers questions from the
 * stored sizes and the pair of transforms, which nothing changes later. A tap goes from screen to
 * layout coordinates in spot_at, then through inside_at for bets on grid lines, and falls back to
 * the box under the point. The other way round, a bet's numbers are turned into a layout
 * rectangle, which is projected for chips and outlines. The two directions use the same band
 * widths, so a change to a zone has to be made in both.
 */
#include "games/roulette/roulette_table_geometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// The rail is clamped, so height does not shrink in step with width and one scaling can miss. A
// 1400 px wide layout with 488 px available first drops to about 1292 px, which still stands 489
// px high; the second pass brings it to about 1289.
constexpr int FIT_PASSES = 2;
constexpr double HALF = 0.5;

using Spot = RouletteLayout::Spot;

// The number in grid cell (col, row): row 0 is the far side.
int n_at(int col, int row) { return 3 * col + 3 - row; }

Spot inside(const QString& type, QList<int> numbers) { return {type, RouletteLayout::selection_for(std::move(numbers))}; }

}  // namespace

// The lower limits on the available size keep the cells wider than zero even for the default 0 x 0
// view, so the divisions by cw and ch in the hit test stay finite.
RouletteTableGeometry::RouletteTableGeometry(QSizeF view, double edge) : _view(view), _edge(edge) {
    const double avail_w = std::max(view.width(), MIN_W);
    const double avail_h = std::max(view.height() - edge, MIN_H);
    const auto rail_of = [](double lw) { return std::clamp(RAIL_SHARE * lw, RAIL_MIN, RAIL_MAX); };
    double lw = avail_w;
    for (int pass = 0; pass < FIT_PASSES; ++pass) {
        const double rail = rail_of(lw);
        const double c = (lw - 2 * rail) * GRID_SHARE / COLUMNS;
        const double trial = 2 * rail + ROWS * c * CELL_RATIO + 2 * c * CELL_RATIO * ROW_RATIO;
        if (FORESHORTEN * trial <= avail_h) break;
        lw = lw * avail_h / (FORESHORTEN * trial);
    }
    Geom& g = _g;
    g.lw = lw;
    g.rail = rail_of(lw);
    const double w = lw - 2 * g.rail;
    g.zero_w = SIDE_SHARE * w;
    g.col_w = SIDE_SHARE * w;
    // The cells take what the two side columns leave, while the fitting loop above uses
    // GRID_SHARE. Both give the same cell only while GRID_SHARE + 2 * SIDE_SHARE is 1, as with
    // 0.85 + 2 * 0.075.
    g.cw = (w - g.zero_w - g.col_w) / COLUMNS;
    g.ch = CELL_RATIO * g.cw;
    g.row_h = ROW_RATIO * g.ch;
    g.grid_h = ROWS * g.ch;
    g.lh = 2 * g.rail + g.grid_h + 2 * g.row_h;
    g.x0 = g.y0 = g.rail;

    const double hs = FORESHORTEN * g.lh;
    const double bottom = view.height() - edge;
    const double top = bottom - hs;
    const double left = (view.width() - lw) / 2;
    const double inset = PERSPECTIVE * lw;
    // The near edge keeps the full layout width and the far edge loses the inset at both ends, so
    // at 0.07 it is 86% as wide.
    _quad = QPolygonF{QPointF(left + inset, top), QPointF(left + lw - inset, top), QPointF(left + lw, bottom),
                      QPointF(left, bottom)};
    // The corners must run in the same order as in _quad, since quadToQuad pairs them by index.
    const QPolygonF flat{QPointF(0, 0), QPointF(lw, 0), QPointF(lw, g.lh), QPointF(0, g.lh)};
    // If no projection exists, the identity stands in, and inverted() likewise yields the identity
    // for a matrix without an inverse, so both mappings stay defined.
    if (!QTransform::quadToQuad(flat, _quad, _to_screen)) _to_screen = QTransform();
    bool invertible = false;
    _to_layout = _to_screen.inverted(&invertible);
}

double RouletteTableGeometry::edge_slope() const {
    const double height = _quad[3].y() - _quad[0].y();
    return (_quad[0].x() - _quad[3].x()) / std::max(1.0, height);
}

// Projects a step of one layout pixel to the right and measures it. The result is 0.86 along the
// far edge and grows to 1 at the near edge.
double RouletteTableGeometry::local_scale(const QPointF& layout) const {
    return QLineF(to_screen(layout), to_screen(layout + QPointF(1, 0))).length();
}

std::optional<Spot> RouletteTableGeometry::spot_at(const QPointF& screen) const {
    if (!_quad.containsPoint(screen, Qt::OddEvenFill)) return std::nullopt;
    const QPointF l = to_layout(screen);
    const Geom& g = _g;
    const double x = l.x() - g.x0, y = l.y() - g.y0;
    const double grid_right = g.zero_w + COLUMNS * g.cw;
    if (x < 0 || y < 0 || x > grid_right + g.col_w || y > g.grid_h + 2 * g.row_h) return std::nullopt;
    // The line bands overlap the number cells, so they have to be asked first. Between two inner
    // lines this leaves the middle 56% of a cell's width or height for the straight bet.
    if (auto bet = inside_at(x, y)) return bet;
    if (y < g.grid_h) {
        if (x < g.zero_w) {
            if (!RouletteLayout::american()) return Spot{RouletteLayout::STRAIGHT, QStringLiteral("0")};
            // The two zeros share the column half and half, and their split is the band around the
            // border between them, 0.22 of a cell to either side.
            if (std::abs(y - g.grid_h / 2) < INSIDE_BAND * g.ch) return inside(RouletteLayout::SPLIT, {0, RouletteLayout::DOUBLE_ZERO});
            return Spot{RouletteLayout::STRAIGHT, y < g.grid_h / 2 ? QStringLiteral("00") : QStringLiteral("0")};
        }
        // The clamp catches a point that rounding puts just past the last row. Rows count from the
        // far side but columns of numbers from the near one, so row 0 gives column 3.
        const int row = std::clamp(int(std::floor(y / g.ch)), 0, ROWS - 1);
        if (x >= grid_right) return Spot{RouletteLayout::COLUMN, QString::number(ROWS - row)};
        const int col = std::clamp(int(std::floor((x - g.zero_w) / g.cw)), 0, COLUMNS - 1);
        return Spot{RouletteLayout::STRAIGHT, QString::number(n_at(col, row))};
    }
    if (x < g.zero_w || x >= grid_right) return std::nullopt;
    const int col = std::clamp(int(std::floor((x - g.zero_w) / g.cw)), 0, COLUMNS - 1);
    // Four grid columns make a dozen and two make an even-money box: column 7 gives dozen 2, and
    // column 5 gives entry 2 of EVEN_ORDER, "red".
    if (y < g.grid_h + g.row_h) return Spot{RouletteLayout::DOZEN, QString::number(col / 4 + 1)};
    return Spot{EVEN_ORDER[std::clamp(col / 2, 0, 5)], QString()};
}

// Reduces the point to the vertical line c and the horizontal line r whose bands it lies in, with
// -1 for neither. One line alone means a split or a street, or a bet with the zeros; a crossing
// means a bet on more numbers.
std::optional<Spot> RouletteTableGeometry::inside_at(double x, double y) const {
    const Geom& g = _g;
    constexpr int ZZ = RouletteLayout::DOUBLE_ZERO;
    // The reach extends one band into the zero column and one band below the grid, where the zero
    // bets, streets and lines are taken.
    if (x < g.zero_w - INSIDE_BAND * g.cw || x > g.zero_w + COLUMNS * g.cw || y < 0 ||
        y > g.grid_h + INSIDE_BAND * g.ch)
        return std::nullopt;
    const double fx = (x - g.zero_w) / g.cw;
    const int col = int(std::floor(fx));
    const double u = fx - col;
    // At fx = 2.9, col is 2 and u is 0.9, so c is 3, the line between columns 2 and 3. Left of the
    // grid, fx = -0.1 floors to -1 and gives c = 0, which truncation would not.
    int c = u < INSIDE_BAND ? col : u > 1 - INSIDE_BAND ? col + 1 : -1;
    if (c == COLUMNS) c = -1;
    const double fy = y / g.ch;
    const int row = int(std::floor(fy));
    const double v = fy - row;
    int r = v < INSIDE_BAND ? row : v > 1 - INSIDE_BAND ? row + 1 : -1;
    if (r == 0) r = -1;
    const bool us = RouletteLayout::american();

    if (c < 0 && r < 0) return std::nullopt;
    if (c < 0) {
        // A point exactly on the grid's right edge has col 12 and no line, so it must be turned
        // away here.
        if (col < 0 || col >= COLUMNS) return std::nullopt;
        if (r == ROWS) return inside(RouletteLayout::STREET, {3 * col + 1, 3 * col + 2, 3 * col + 3});
        return inside(RouletteLayout::SPLIT, {n_at(col, r - 1), n_at(col, r)});
    }
    if (r < 0) {
        if (row < 0 || row >= ROWS) return std::nullopt;
        if (c >= 1) return inside(RouletteLayout::SPLIT, {n_at(c - 1, row), n_at(c, row)});
        if (!us) return inside(RouletteLayout::SPLIT, {0, n_at(0, row)});
        // With two zeros, 00 borders 3 and the far half of 2, while 0 borders 1 and the near half
        // of 2. Along the edge of 2, v below 0.36 is 2-00, above 0.64 is 0-2, and between them is
        // the trio.
        if (row == 0) return inside(RouletteLayout::SPLIT, {3, ZZ});
        if (row == 2) return inside(RouletteLayout::SPLIT, {0, 1});
        if (v < HALF - MID_TRIO) return inside(RouletteLayout::SPLIT, {2, ZZ});
        if (v > HALF + MID_TRIO) return inside(RouletteLayout::SPLIT, {0, 2});
        return inside(RouletteLayout::TRIO, {0, 2, ZZ});
    }
    if (r == ROWS) {
        if (c == 0) return us ? inside(RouletteLayout::TOPLINE, {0, 1, 2, 3, ZZ}) : inside(RouletteLayout::BASKET, {0, 1, 2, 3});
        QList<int> six;
        // Line c joins the streets on both sides of it: c = 1 covers 1 to 6.
        for (int n = 3 * (c - 1) + 1; n <= 3 * (c - 1) + 6; ++n) six << n;
        return inside(RouletteLayout::LINE, six);
    }
    if (c == 0) {
        if (r == 1) return us ? inside(RouletteLayout::TRIO, {2, 3, ZZ}) : inside(RouletteLayout::TRIO, {0, 2, 3});
        return inside(RouletteLayout::TRIO, {0, 1, 2});
    }
    // The four cells around the crossing: c = 1 and r = 1 give 3, 6, 2 and 5.
    return inside(RouletteLayout::CORNER, {n_at(c - 1, r - 1), n_at(c, r - 1), n_at(c - 1, r), n_at(c, r)});
}

QPair<double, double> RouletteTableGeometry::_vband(int c) const {
    const double at = _g.zero_w + c * _g.cw, b = INSIDE_BAND * _g.cw;
    return {at - b, at + b};
}

QPair<double, double> RouletteTableGeometry::_hband(int r) const {
    const double at = r * _g.ch, b = INSIDE_BAND * _g.ch;
    return {at - b, at + b};
}

QPair<double, double> RouletteTableGeometry::_col_span(int col) const {
    const double b = INSIDE_BAND * _g.cw;
    // The grid's right edge has no band, so the last column's span runs right up to it. The first
    // row's span reaches the far edge for the same reason.
    const double right = col == COLUMNS - 1 ? _g.zero_w + COLUMNS * _g.cw : _g.zero_w + (col + 1) * _g.cw - b;
    return {_g.zero_w + col * _g.cw + b, right};
}

QPair<double, double> RouletteTableGeometry::_row_span(int row) const {
    const double b = INSIDE_BAND * _g.ch;
    return {row == 0 ? 0.0 : row * _g.ch + b, (row + 1) * _g.ch - b};
}

QRectF RouletteTableGeometry::_inside_rect(const QString& bet_type, const QString& selection) const {
    constexpr int ZZ = RouletteLayout::DOUBLE_ZERO;
    QList<int> numbers = RouletteLayout::covers(bet_type, selection);
    if (numbers.isEmpty() || numbers.contains(-1)) return {};
    // Sorting puts 0 first and 00 last, which the tests on first() and last() below depend on.
    std::sort(numbers.begin(), numbers.end());
    int smallest = 0;
    for (const int n : numbers)
        if (n != 0) {
            smallest = n;
            break;
        }
    const QPoint p = RouletteLayout::grid_position(smallest);
    const auto rect = [](QPair<double, double> xs, QPair<double, double> ys) {
        return QRectF(QPointF(xs.first, ys.first), QPointF(xs.second, ys.second));
    };
    const double by = INSIDE_BAND * _g.ch, ch = _g.ch;
    const bool has_zero = numbers.first() == 0;
    const bool has_zz = numbers.last() == ZZ;
    if (bet_type == RouletteLayout::SPLIT && numbers.size() == 2) {
        const int a = numbers[0], b = numbers[1];
        if (a == 0 && b == ZZ)
            return rect({ZERO_SPLIT_START * _g.zero_w, _g.zero_w - INSIDE_BAND * _g.cw}, {_g.grid_h / 2 - by, _g.grid_h / 2 + by});
        if (b == ZZ && a == 3) return rect(_vband(0), {0, ch - by});
        if (b == ZZ && a == 2) return rect(_vband(0), {ch + by, (1.5 - MID_TRIO) * ch});
        if (a == 0 && b == 2 && RouletteLayout::american()) return rect(_vband(0), {(1.5 + MID_TRIO) * ch, 2 * ch - by});
        // Pairs with 0 must be settled before the difference tests, or 0-3 would pass for
        // neighbours across a column line and 0-1 for neighbours within a column.
        if (a == 0) return rect(_vband(0), _row_span(p.y()));
        if (b == a + 3) return rect(_vband(p.x() + 1), _row_span(p.y()));
        if (b == a + 1) return rect(_col_span(p.x()), _hband(p.y()));
        return {};
    }
    if (bet_type == RouletteLayout::STREET && p.x() >= 0) return rect(_col_span(p.x()), _hband(ROWS));
    if (bet_type == RouletteLayout::LINE && p.x() >= 0) return rect(_vband(p.x() + 1), _hband(ROWS));
    if (bet_type == RouletteLayout::CORNER && p.x() >= 0) return rect(_vband(p.x() + 1), _hband(p.y()));
    if (bet_type == RouletteLayout::TRIO && has_zero && has_zz && numbers.contains(2) && !numbers.contains(3))
        return rect(_vband(0), {(1.5 - MID_TRIO) * ch, (1.5 + MID_TRIO) * ch});
    if (bet_type == RouletteLayout::TRIO && has_zz) return rect(_vband(0), _hband(1));
    if (bet_type == RouletteLayout::TRIO && numbers.contains(1)) return rect(_vband(0), _hband(2));
    if (bet_type == RouletteLayout::TRIO) return rect(_vband(0), _hband(1));
    if (bet_type == RouletteLayout::BASKET || bet_type == RouletteLayout::TOPLINE) return rect(_vband(0), _hband(ROWS));
    return {};
}

QRectF RouletteTableGeometry::_relative_rect(const QString& bet_type, const QString& selection) const {
    const Geom& g = _g;
    const double grid_right = g.zero_w + COLUMNS * g.cw;
    if (bet_type == RouletteLayout::STRAIGHT) {
        const int n = RouletteLayout::num(selection);
        if (n < 0) return {};
        if (n == 0 && !RouletteLayout::american()) return QRectF(0, 0, g.zero_w, g.grid_h);
        if (n == 0) return QRectF(0, g.grid_h / 2, g.zero_w, g.grid_h / 2);
        if (n == RouletteLayout::DOUBLE_ZERO) return QRectF(0, 0, g.zero_w, g.grid_h / 2);
        const QPoint p = RouletteLayout::grid_position(n);
        return QRectF(g.zero_w + p.x() * g.cw, p.y() * g.ch, g.cw, g.ch);
    }
    if (bet_type == RouletteLayout::COLUMN || bet_type == RouletteLayout::DOZEN) {
        // A selection that is not a single character becomes 0 and is refused by the range check.
        const int k = selection.size() == 1 ? selection.toInt() : 0;
        if (k < 1 || k > 3) return {};
        if (bet_type == RouletteLayout::COLUMN) return QRectF(grid_right, (3 - k) * g.ch, g.col_w, g.ch);
        return QRectF(g.zero_w + 4 * (k - 1) * g.cw, g.grid_h, 4 * g.cw, g.row_h);
    }
    const auto even = std::find(EVEN_ORDER.begin(), EVEN_ORDER.end(), bet_type);
    if (even != EVEN_ORDER.end()) {
        const int i = int(even - EVEN_ORDER.begin());
        return QRectF(g.zero_w + 2 * i * g.cw, g.grid_h + g.row_h, 2 * g.cw, g.row_h);
    }
    return _inside_rect(bet_type, selection);
}

QRectF RouletteTableGeometry::spot_rect(const QString& bet_type, const QString& selection) const {
    const QRectF r = _relative_rect(bet_type, selection);
    // An unknown bet must stay at the origin; shifting it by the rail would make it look like a
    // place on the table.
    if (r.isNull()) return {};
    return r.translated(_g.x0, _g.y0);
}

QRectF RouletteTableGeometry::spot_rect(const QString& spot) const {
    const Spot s = RouletteLayout::parse_spot(spot);
    return spot_rect(s.type, s.selection);
}

// Shrinks the zone before projecting it, so the margin narrows with distance just as the print
// does.
QPolygonF RouletteTableGeometry::inset_quad(const QString& spot, double by) const {
    const QRectF r = spot_rect(spot).adjusted(by, by, -by, -by);
    return QPolygonF{to_screen(r.topLeft()), to_screen(r.topRight()), to_screen(r.bottomRight()),
                     to_screen(r.bottomLeft())};
}

QPointF RouletteTableGeometry::spot_center(const QString& spot) const { return to_screen(spot_rect(spot).center()); }

double RouletteTableGeometry::chip_width(const QString& spot) const {
    // Scales with the spot's nearness before the limits apply: a 40 px cell width at scale 0.95
    // gives 0.86 * 40 * 0.95, about 32.7 px.
    const double base = CHIP_SHARE * std::min(_g.cw, _g.ch) * local_scale(spot_rect(spot).center());
    return std::clamp(base, CHIP_MIN, CHIP_MAX);
}

QPointF RouletteTableGeometry::chip_anchor(const QString& spot, double w) const {
    return spot_center(spot) + QPointF(0, CHIP_DROP * w);
}
