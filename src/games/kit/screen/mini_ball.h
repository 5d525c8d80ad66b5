#pragma once

#include "ui/paint_cache.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// A round result token in its game's style (its palette): the balls of the
// history strip, the token that flies into it and the banner's medal. It only
// draws and lets the pointer through.
//
// The widget is larger than the ball by OVERHANG × the diameter on every
// side, so that the ring glow and the shadow are not clipped; the ball's
// diameter is what callers lay out by.
class MiniBall : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(MiniBall* ball, QPainter& p, QPointF center, double diameter)>;

    static constexpr double OVERHANG = 0.3;
    static inline const QStringList BUILT_IN{"kadam",       "roulette", "wheel12",  "sud",    "lucky",
                                             "andar_bahar", "ball12",   "animal12", "card12", "titli"};

    // Painters of palettes set by tests and tools, consulted before the games'
    // own (GameModule::paint_token) and the built-in names; the ball's shadow
    // and ring are drawn before the painter runs.
    static QHash<QString, Painter> custom_palettes;

    explicit MiniBall(int number = 1, double diameter = 44.0, bool ring = false, QWidget* parent = nullptr);

    int number = 1;
    bool ring = false;
    bool show_number = true;
    QString palette = QStringLiteral("kadam");
    // Turn of the whole token about its centre, radians clockwise.
    double spin = 0.0;

    void set_number(int n);
    double diameter() const { return _diameter; }
    // Resizes the widget for a ball of diameter d, keeping its centre.
    void set_diameter(double d);
    QPointF ball_center() const;
    // Moves the widget so the ball's centre is at c (parent coordinates).
    void place_center(QPointF c);

    static int side_for(double diameter);

    // The whole token (shadow, ring, body, text) at c with diameter d.
    void paint_token(QPainter& p, QPointF c, double d);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _paint_body(QPainter& p, QPointF c, double d);

    double _diameter;
    // The token as last painted; the history strip repaints it every frame.
    PaintCache _cache;
};
