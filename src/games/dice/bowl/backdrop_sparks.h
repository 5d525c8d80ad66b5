#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

#include "engine/seeded_rng.h"

// The warm sparks rising from the bottom of a dice-bowl backdrop: a fixed
// pool of particles reborn one after another from an emission rectangle,
// drifting up within a spread, fading in and out, added onto what is under
// them. Already full on the first frame; only the particles' own rectangles
// are repainted.
class BackdropSparks : public QWidget {
    Q_OBJECT
public:
    static constexpr int AMOUNT = 30;
    static constexpr double LIFETIME = 6.0;
    static constexpr double SPREAD_DEG = 25.0;
    static constexpr double GRAVITY = 6.0;  // px/s², upward
    static constexpr double SPEED_MIN = 12.0, SPEED_MAX = 30.0;
    static constexpr double SCALE_MIN = 0.15, SCALE_MAX = 0.4;
    static constexpr int DOT = 64;
    static constexpr double PEAK_AT = 0.3;  // of the life, where alpha is highest
    static constexpr double PEAK_ALPHA = 0.8;
    static constexpr quint64 SEED = 0x5ba4c5;

    explicit BackdropSparks(QWidget* parent = nullptr);

    // Emission rectangle: centre and half extents, in the widget's pixels.
    void set_emission(QPointF centre, QPointF half_extents);
    // Off: nothing is born, moves or is drawn.
    void set_emitting(bool on);
    bool emitting() const { return _emitting; }

    void step(double dt);

    struct Spark {
        QPointF start, velocity;
        double scale = 0;
        double age = 0;
    };
    const std::array<Spark, AMOUNT>& sparks() const { return _sparks; }
    QPointF position(const Spark& s) const;
    // Colour and alpha at a fraction of the life.
    static QColor color_at(double life_fraction);
    static const QImage& dot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _spawn(Spark& s, double age);
    QRectF _rect_of(const Spark& s) const;

    std::array<Spark, AMOUNT> _sparks;
    SeededRng _rng{SEED};
    QPointF _centre, _half{1, 1};
    bool _emitting = true;
};
