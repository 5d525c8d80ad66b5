#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;
class QPainterPath;

// The moving light band across gold buttons. It is a painter-side material
// with the two parameters the buttons set: rect_size and strength.
class SheenMaterial {
public:
    // Seconds for the band to cross the button and rest before the next pass.
    static constexpr double PERIOD_S = 2.8;

    QSizeF rect_size;
    double strength = 0.0;
    // Which parameters were set at least once (a new material has none).
    bool strength_set = false;

    void set_strength(double s) {
        strength = s;
        strength_set = true;
    }
    // Paints the band inside shape at time t (seconds).
    void paint(QPainter& p, const QPainterPath& shape, double t) const;
    // Whether paint draws anything at time t: the band rests out of sight
    // for most of each period.
    bool shows(double t) const;
    // The columns (the full height of rect_size) the band lights at time t;
    // empty while it rests.
    QRectF band_rect(double t) const;
};
