#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// Text the way the game tokens print it: centred on a point by its measured
// width, baseline 0.36 × the pixel size below the point, an optional outline
// stroked under the fill.
class OutlinedText {
public:
    OutlinedText() = delete;

    static constexpr double BASELINE = 0.36;

    static void draw(QPainter& p, QPointF center, const QFont& font, const QString& text, const QColor& fill,
                     const QColor& outline = Qt::transparent, double outline_px = 0.0);
};
