#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include "games/dice/motion/xform.h"

// Where a dice-bowl roll's dice rest in their symbols' zones: each symbol's
// dice side by side in one row, or above three in a far row of three and a
// near row. A game tells apart only its numbers and its die's orientations.
struct DiceCluster {
    double dx = 0;          // from die to die along a row
    double dz = 0;          // from the far row to the near one
    double one_row_dz = 0;  // a lone row's offset toward the player
    double band_dz = 0;     // the zones' band of clusters, from the zone centre
    double rest_y = 0;      // a resting die's centre above the felt
    double outer_shift = 0; // the side columns' clusters, drawn toward the middle
    double small = 1.0;     // the scale of a cluster of four or more dice
    double two_row_dz = 0;  // a small two-row cluster's offset toward the player
    Mat3 (*basis_for)(int face, double yaw) = nullptr;

    // 1 for up to three dice, else `small`; `full` keeps every cluster at 1.
    double scale(int n, bool full = false) const { return full || n <= 3 ? 1.0 : small; }
    // The n places of a cluster, from its centre.
    QList<QPointF> offsets(int n, bool full = false) const;
    // Each die's rest pose, face up in its symbol's zone; with one from point
    // per die, the rows keep the dice's order left to right.
    QList<Xform> poses(const QList<int>& faces, const QList<Vec3>& from = {}, bool full = false) const;
};
