#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// Drawing images multiplied by a colour, the way the game views tint their
// textures, and the shared soft glow stretched into a rectangle and tinted.
class TintPaint {
public:
    TintPaint() = delete;

    static constexpr int CACHE_LIMIT = 128;

    // The glow of Fx::glow() stretched over rect, multiplied by color (its
    // alpha included). Without the effect service, the same gradient.
    static void glow(QPainter& p, const QRectF& rect, const QColor& color);
    // The image stretched over rect, its colours multiplied by tint and its
    // alpha by the tint's alpha. Nothing for a null image.
    static void image(QPainter& p, const QRectF& rect, const QImage& img, const QColor& tint = Qt::white);
    // The image multiplied by an opaque colour, premultiplied (cached per
    // image and colour; white gives the image itself, premultiplied).
    static QImage tinted(const QImage& img, const QColor& rgb);
};
