/*
 * Paints a die's six faces side by side in an atlas, each with a shaded ivory ground, an optional
 * frame and a symbol drawn by the caller. paint() works on any painter; image() wraps it to give a
 * ready picture.
 */
#include "games/shared/die_atlas.h"

#include "ui/ui_kit.h"

#include <QPainter>

namespace {
const QColor FRAME = QColor::fromRgbF(0.72f, 0.52f, 0.22f, 0.28f);
constexpr double FRAME_INSET = 0.1;  // of CELL
constexpr double FRAME_W = 3.0;
constexpr double STEP0 = 0.02, STEP = 0.018;  // of CELL: how far fill k is shrunk
}  // namespace

void DieAtlas::paint(QPainter& p, const Style& style, const SymbolPainter& symbol) {
    const QColor edge = UiKit::darkened(style.ivory, style.edge_darken);
    const QColor middle = UiKit::lightened(style.ivory, style.centre_lighten);
    p.save();
    for (int i = 0; i < 6; ++i) {
        const QRectF r = cell_rect(i);
        // Switched off again for each cell, as the previous face left it on; the fills need hard
        // edges.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r, edge);
        // Each smaller rectangle covers the middle of the last, stepping the colour inward until t
        // reaches 1. More than 27 steps would push the inset past half a cell.
        for (int k = 0; k < GRADIENT_STEPS; ++k) {
            const double m = CELL * (STEP0 + STEP * k);
            const double t = (k + 1.0) / GRADIENT_STEPS;
            const QColor c = QColor::fromRgbF(float(edge.redF() + (middle.redF() - edge.redF()) * t),
                                              float(edge.greenF() + (middle.greenF() - edge.greenF()) * t),
                                              float(edge.blueF() + (middle.blueF() - edge.blueF()) * t));
            p.fillRect(r.adjusted(m, m, -m, -m), c);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        if (style.frame) {
            const double m = CELL * FRAME_INSET;
            p.setPen(QPen(FRAME, FRAME_W));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(m, m, -m, -m));
        }
        if (symbol) {
            const double m = CELL * style.symbol_inset;
            // The painter is saved once for all six faces, so a symbol must undo any transform or
            // clip it sets.
            symbol(p, i, r.adjusted(m, m, -m, -m));
        }
    }
    p.restore();
}

QImage DieAtlas::image(const Style& style, const SymbolPainter& symbol) {
    QImage image(SIZE, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; this covers those outside the cells.
    image.fill(UiKit::darkened(style.ivory, style.edge_darken));
    QPainter p(&image);
    paint(p, style, symbol);
    return image;
}
