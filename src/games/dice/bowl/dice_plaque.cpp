/*
 * Draws a roll number as a square plaque of symbol tiles. paint() decodes the number, sorts the
 * faces and pairs face k with cell k from cells(), which takes its tile size from tile_side(), as
 * paint() does for outlines and corners. Padding, gaps, borders and corners are fractions of the
 * plaque's or a tile's side, so the picture scales with d.
 */
#include "games/dice/bowl/dice_plaque.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

const DicePlaque::Style DicePlaque::BAU{QColor(0x4a080c), QColor(0xe3b04b), 0.07, false, false, 0.06, 0.0};
const DicePlaque::Style DicePlaque::JHANDI{QColor(0x3d0f1a), QColor(0xe9b84a), 0.08, true, true, 0.08, 18.0};

namespace {
constexpr double BORDER = 0.04;        // of d
constexpr double CORNER = 0.16;        // of d
constexpr double TILE_CORNER = 0.18;   // of the tile side
constexpr double WINNER_WIDTH = 0.1;   // of the tile side
}  // namespace

double DicePlaque::tile_side(const Style& s, double d) {
    const double pad = s.pad * d, gap = GAP * d;
    const double two = (d - 2 * pad - gap) / 2;
    // The grid has to fit three tiles across and two down, so the tighter direction decides:
    // JHANDI at d = 100 gives min(26, 40.5) = 26.
    return s.grid ? std::min((d - 2 * pad - 2 * gap) / 3, two) : two;
}

QList<QRectF> DicePlaque::cells(const Style& s, const DiceBowl::Game& g, QPointF c, double d) {
    const double t = tile_side(s, d), gap = GAP * d;
    QList<QRectF> out;
    if (s.grid) {
        const double w = 3 * t + 2 * gap, h = 2 * t + gap;
        const QPointF origin = c - QPointF(w / 2, h / 2);
        for (int k = 0; k < g.dice; ++k)
            out.append(QRectF(origin + QPointF((k % 3) * (t + gap), (k / 3) * (t + gap)), QSizeF(t, t)));
        return out;
    }
    out = {QRectF(c + QPointF(-t - gap / 2, -t - gap / 2), QSizeF(t, t)),
           QRectF(c + QPointF(gap / 2, -t - gap / 2), QSizeF(t, t)),
           QRectF(c + QPointF(-t / 2, gap / 2), QSizeF(t, t))};
    return out.mid(0, g.dice);
}

void DicePlaque::paint(QPainter& p, QPointF c, double d, int n, const DiceBowl::Game& g, const Style& s,
                       const SymbolDrawer& draw_symbol) {
    QList<int> faces = DiceBowl::decode(g, n);
    std::sort(faces.begin(), faces.end());
    const QList<int> winners = s.mark_winners ? DiceBowl::winning_faces(g, faces) : QList<int>();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF plaque(c.x() - d / 2, c.y() - d / 2, d, d);
    const double radius = std::floor(CORNER * d);
    // At d = 24 the floor gives 0, which Qt draws as a cosmetic pen that ignores the painter's
    // scale, so the width is kept at 1 or more.
    p.setPen(QPen(s.border, std::max(1.0, std::floor(BORDER * d))));
    p.setBrush(s.fill);
    p.drawRoundedRect(plaque, radius, radius);
    const double t = tile_side(s, d);
    const QList<QRectF> tiles = cells(s, g, c, d);
    for (int k = 0; k < faces.size() && k < tiles.size(); ++k) {
        const QRectF& cell = tiles[k];
        const bool wins = winners.contains(faces[k]);
        // Pen and brush are set anew for each tile, since draw_symbol gets the same painter and
        // may change them.
        p.setPen(wins ? QPen(WINNER, std::max(1.0, std::floor(WINNER_WIDTH * t))) : QPen(Qt::NoPen));
        p.setBrush(TILE);
        const double r = std::floor(TILE_CORNER * t);
        p.drawRoundedRect(cell, r, r);
        const double in = s.inset * t;
        if (draw_symbol) draw_symbol(p, faces[k], cell.adjusted(in, in, -in, -in), t > s.detail_above);
    }
    p.restore();
}
