/*
 * Turns a spot's name into its cell in design space, and that cell into a rounded outline. A name
 * that is no spot gives an empty rectangle, which outline passes on as an empty list.
 */
#include "games/lucky_dice/lucky_table_cells.h"

#include <algorithm>

#include "core/lucky_dice_rules.h"
#include "games/kit/pieces/rounded_rect_points.h"
#include "games/lucky_dice/lucky_table_geometry.h"

QRectF LuckyTableCells::spot_design_rect(const QString& spot) {
    using G = LuckyTableGeometry;
    if (!LuckyDiceRules::is_spot(spot)) return {};
    const LuckyDiceRules::Spot s = LuckyDiceRules::parse_spot(spot);
    if (s.type == LuckyDiceRules::TOTAL_TYPE) {
        const int n = s.selection.toInt();
        // Total 10 is 7 cells in, so its cell starts at 70 + 7 * 91.25 = 708.75 before the inset.
        const QRectF cell(G::TOTAL_ROW.left() + (n - LuckyDiceRules::MIN_TOTAL) * TOTAL_W, G::TOTAL_ROW.top(), TOTAL_W,
                          G::TOTAL_ROW.height());
        return cell.adjusted(TOTAL_INSET, TOTAL_INSET, -TOTAL_INSET, -TOTAL_INSET);
    }
    // Relies on is_spot letting through no other type: one not found would give index 4, a cell
    // right of the row.
    const auto it = std::find_if(G::EVEN_ORDER.begin(), G::EVEN_ORDER.end(),
                                 [&](const char* id) { return s.type == QLatin1String(id); });
    const int i = int(it - G::EVEN_ORDER.begin());
    const QRectF cell(G::EVEN_ROW.left() + EVEN_W * i, G::EVEN_ROW.top(), EVEN_W, G::EVEN_ROW.height());
    return cell.adjusted(EVEN_INSET, EVEN_INSET, -EVEN_INSET, -EVEN_INSET);
}

QList<QPointF> LuckyTableCells::outline(const QString& spot) {
    const QRectF r = spot_design_rect(spot);
    if (r.isEmpty()) return {};
    // Four steps make the 5 points of an arc. A total's cell is 83.25 by 142, so its radius is
    // 9.99.
    return rounded_rect_points(r, CORNER * std::min(r.width(), r.height()), ARC_POINTS - 1);
}

QRectF LuckyTableCells::inscribed(const QPolygonF& quad) {
    if (quad.size() != 4) return {};
    // Each side takes the inner of its two corners; sides that cross give size 0, not a negative
    // one.
    const double top = std::max(quad[0].y(), quad[1].y());
    const double bottom = std::min(quad[2].y(), quad[3].y());
    const double left = std::max(quad[0].x(), quad[3].x());
    const double right = std::min(quad[1].x(), quad[2].x());
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}
