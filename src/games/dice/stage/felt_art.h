#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include "games/dice/motion/dice_roll_plan.h"

class QPainter;
class SeededRng;

// What the painted felts of the dice-bowl tables share: the picture's size
// and its mapping from table points, the lighter-centred ground, the fine
// speckle and the zone labels.
class FeltArt {
public:
    FeltArt() = delete;

    static constexpr QSize SIZE{1536, 896};
    static constexpr double TABLE_W = DiceRollPlan::TABLE_W;
    static constexpr double TABLE_D = DiceRollPlan::TABLE_D;
    // Pixels per table unit for lengths that are not positions.
    static constexpr double PX = SIZE.width() / TABLE_W;
    static constexpr int VIGNETTE_STEPS = 40;
    static constexpr int SPECKS = 4000;
    static constexpr int CIRCLE_POINTS = 96;

    // The pixel of the picture under table point (x, z): row 0 is the far side.
    static constexpr QPointF felt_px(double x, double z) {
        return {(x / TABLE_W + 0.5) * SIZE.width(), (z / TABLE_D + 0.5) * SIZE.height()};
    }

    // Fills the canvas with ground, then nested ellipses blending toward
    // centre, so the felt is lighter in the middle.
    static void ground(QPainter& p, const QColor& ground, const QColor& centre);
    // SPECKS tiny squares, alternately dark and light, both faint.
    static void speckle(QPainter& p, SeededRng& rng, const QColor& dark, const QColor& light);
    // Text centred in the box [left, left + width] on the baseline y, its
    // outline stroked first.
    static void label(QPainter& p, const QString& text, QFont font, int px, double left, double width,
                      double baseline, const QColor& fill, const QColor& outline, double outline_w);
    static QPolygonF circle(QPointF c, double r, int points = CIRCLE_POINTS);
    // An opaque picture of SIZE to paint on.
    static QImage blank();
};
