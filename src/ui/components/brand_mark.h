#pragma once

#include "ui/paint_cache.h"

#include <QWidget>

// The app's emblem: a halo, a gold rim, a turning arc with its pip around a
// fixed gold arc. It fills the square its caller gives it.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    static constexpr double TURN_SPEED = 1.4;  // radians per second
    static constexpr double PIP_RADIUS = 6.0;

    explicit BrandMark(QWidget* parent = nullptr);

    double angle() const { return _angle; }
    void set_angle(double a);
    bool animate = true;
    // One frame of turning; with reduced motion the arc stands still.
    void advance(double dt);

    static void draw(QPainter& p, QRectF rect, double angle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Only the arc and its pip turn: the halo and rim under them are kept,
    // and so is the fixed arc inside them where the turning arc never
    // reaches it.
    static void _draw_under(QPainter& p, QPointF c, double r);
    static void _draw_turning(QPainter& p, QPointF c, double r, double a);
    static void _draw_inner(QPainter& p, QPointF c, double r);

    double _angle = 0.0;
    PaintCache _under;
    PaintCache _inner;
};
