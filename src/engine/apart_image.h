#pragma once

#include <QImage>
#include <QSize>

// Large pictures made again and again (a table's print at each change) with
// their pixels mapped apart from the heap: when the last copy goes the
// memory goes back to the system at once, where the heap would keep a hole
// of the picture's size that later, smaller blocks rarely fill.
class ApartImage {
public:
    ApartImage() = delete;

    // A clear image of size in format (32 bits a pixel), its pixels mapped
    // apart where the system allows; else an ordinary image, cleared.
    static QImage make(QSize size, QImage::Format format);
    // Turns an ARGB32_Premultiplied image into RGBA8888_Premultiplied (the
    // layout uploads take) in its own pixels: Qt's own conversion copies an
    // image whose pixels it did not allocate.
    static void to_rgba_in_place(QImage& image);
};
