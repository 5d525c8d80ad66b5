#pragma once

#include "core/dice_bowl.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// A dice-bowl roll as one small plaque of symbol tiles: the history balls,
// the flying token and the result medal carry a roll number, and this draws
// the roll it stands for. Tiles follow symbol order, not die order, so two
// rolls that differ only in order look the same.
class DicePlaque {
public:
    DicePlaque() = delete;

    // Draws symbol `face` into `cell`; `detailed` when the tile is large
    // enough for the full drawing.
    using SymbolDrawer = std::function<void(QPainter& p, int face, const QRectF& cell, bool detailed)>;

    struct Style {
        QColor fill;
        QColor border;
        double pad = 0.07;          // of d
        bool grid = false;          // three columns, two rows; else two over one
        bool mark_winners = false;  // outline the tiles whose face wins
        double inset = 0.06;        // of the tile side
        double detail_above = 0.0;  // tile side from which the drawing is detailed
    };

    static const Style BAU;
    static const Style JHANDI;
    static constexpr double GAP = 0.03;  // of d
    static inline const QColor TILE = QColor::fromRgbF(0.98f, 0.95f, 0.88f);
    static inline const QColor WINNER = QColor(0xffd34d);

    static double tile_side(const Style& s, double d);
    // The tile cells of a plaque of side d centred at c, in sorted-face order.
    static QList<QRectF> cells(const Style& s, const DiceBowl::Game& g, QPointF c, double d);
    static void paint(QPainter& p, QPointF c, double d, int n, const DiceBowl::Game& g, const Style& s,
                      const SymbolDrawer& draw_symbol);
};
