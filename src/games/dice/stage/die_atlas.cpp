/*
 * Draws six shaded cells, each a stack of shrinking, brightening squares with an optional frame
 * and then the caller's symbol on top. image() prepares a canvas of the right size and hands it to
 * paint(), which also works on a canvas the caller supplies.
 */
#include "games/dice/stage/die_atlas.h"

#include "ui/ui_kit.h"

#include <QPainter>

namespace {
const QColor FRAME = QColor::fromRgbF(0.72f, 0.52f, 0.22f, 0.28f);
constexpr double FRAME_INSET = 0.1;  // of the cell
constexpr double FRAME_W = 3.0;
}  // namespace

void DieAtlas::paint(QPainter& p, const Style& style, const SymbolPainter& symbol) {
    const QColor edge = UiKit::darkened(style.ivory, style.edge_darken);
    const QColor middle = UiKit::lightened(style.ivory, style.centre_lighten);
    p.save();
    for (int i = 0; i < 6; ++i) {
        const QRectF r((i % COLS) * style.cell, (i / COLS) * style.cell, style.cell, style.cell);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r, edge);
        // Larger squares go first, so each step leaves a thin rim of itself showing. With the
        // default style, fill 0 is inset 6.4 px at 1/16 of the blend and fill 15 is inset 92.8 px
        // at the full middle colour.
        for (int k = 0; k < style.steps; ++k) {
            const double m = style.cell * (style.step0 + style.step * k);
            const double t = (k + 1.0) / style.steps;
            const QColor c = QColor::fromRgbF(float(edge.redF() + (middle.redF() - edge.redF()) * t),
                                              float(edge.greenF() + (middle.greenF() - edge.greenF()) * t),
                                              float(edge.blueF() + (middle.blueF() - edge.blueF()) * t));
            p.fillRect(r.adjusted(m, m, -m, -m), c);
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        if (style.frame) {
            const double m = style.cell * FRAME_INSET;
            p.setPen(QPen(FRAME, FRAME_W));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(m, m, -m, -m));
        }
        if (symbol) {
            const double m = style.cell * style.symbol_inset;
            symbol(p, i, r.adjusted(m, m, -m, -m));
        }
    }
    p.restore();
}

QImage DieAtlas::image(const Style& style, const SymbolPainter& symbol) {
    QImage image(size_of(style), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before painting.
    image.fill(UiKit::darkened(style.ivory, style.edge_darken));
    QPainter p(&image);
    paint(p, style, symbol);
    return image;
}
