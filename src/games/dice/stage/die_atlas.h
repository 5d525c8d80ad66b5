#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

// The face atlas of a symbol die: six ivory cells of CELL pixels in three
// columns and two rows, face i in cell (i mod 3, i div 3), each brightening
// toward its middle under its symbol. The die material samples it as albedo.
class DieAtlas {
public:
    DieAtlas() = delete;

    static constexpr int CELL = 320;
    static constexpr int COLS = 3;
    static constexpr int ROWS = 2;
    static constexpr QSize SIZE{CELL * COLS, CELL * ROWS};
    static constexpr int GRADIENT_STEPS = 16;

    struct Style {
        QColor ivory;
        double edge_darken = 0.04;    // the cell's rim: ivory darkened by this
        double centre_lighten = 0.1;  // the cell's middle: ivory lightened by this
        bool frame = false;           // a thin gold line inside the cell
        double symbol_inset = 0.12;   // of the cell, on every side
        int cell = CELL;              // pixels per cell side
        int steps = GRADIENT_STEPS;   // fills from rim to middle
        double step0 = 0.02, step = 0.018;  // of the cell: how far fill k is shrunk, step0 + step * k
    };
    using SymbolPainter = std::function<void(QPainter&, int face, const QRectF& rect)>;

    static constexpr QRect cell_rect(int face) {
        return {(face % COLS) * CELL, (face / COLS) * CELL, CELL, CELL};
    }

    // Paints the six cells on a canvas of size_of(style) pixels.
    static void paint(QPainter& p, const Style& style, const SymbolPainter& symbol);
    static constexpr QSize size_of(const Style& style) { return {style.cell * COLS, style.cell * ROWS}; }
    // The atlas as an opaque picture of size_of(style).
    static QImage image(const Style& style, const SymbolPainter& symbol);
};
