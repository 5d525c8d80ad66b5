#pragma once

#include <QImage>

// Reduces a drawn sheet to one palette of at most 256 colours with alpha
// (median cut), so its PNG is a fraction of the full-colour size. The art is
// flat-shaded, so its few colours and their edge blends survive.
class SheetPalette {
public:
    SheetPalette() = delete;
    static QImage reduce(const QImage& image, int colours = 256);
};
