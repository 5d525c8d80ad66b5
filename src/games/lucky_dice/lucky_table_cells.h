#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// The 20 bet cells of the Lucky 3 Dice felt in design space: two rows, the
// even-money cells SMALL, ODD, EVEN, BIG over the sixteen totals 3..18, with
// gaps between them that belong to no spot.
class LuckyTableCells {
public:
    LuckyTableCells() = delete;

    static constexpr double TOTAL_W = 91.25;
    static constexpr double TOTAL_INSET = 4;
    static constexpr double EVEN_W = 365;
    static constexpr double EVEN_INSET = 6;
    static constexpr double CORNER = 0.12;  // of the cell's shorter side
    static constexpr int ARC_POINTS = 5;

    // The spot's cell; empty for anything but the 20 spots.
    static QRectF spot_design_rect(const QString& spot);
    // The cell as a rounded rectangle of 4 quarter arcs of ARC_POINTS points,
    // bottom-right, bottom-left, top-left, top-right; empty for an empty cell.
    static QList<QPointF> outline(const QString& spot);
    // The upright rectangle inside a quad given top-left, top-right,
    // bottom-right, bottom-left; the empty rectangle for anything else.
    static QRectF inscribed(const QPolygonF& quad);
};
