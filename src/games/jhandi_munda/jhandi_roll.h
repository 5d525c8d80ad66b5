/*
 * Sets the sizes, offsets and timing of the six-dice roll, which the shared roll template, the
 * stage and the felt painting build on. Falls, gaps and cluster spacing are multiples of DIE and
 * scale with it, while the zone offsets are fixed numbers and do not.
 */
#pragma once

#include "games/dice/bowl/dice_bowl_roll_of.h"
#include "games/dice/bowl/dice_cluster.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"

// The plan of one Jhandi Munda roll: six dice poured out of the cup onto the
// server's faces, then slid into their symbols' zones (shrunk when a symbol
// shows on four or more).
class JhandiRoll : public DiceBowlRollOf<JhandiRoll, JhandiDieMesh> {
public:
    static constexpr int COUNT = 6;
    static constexpr double DIE = 0.75;
    // Height of the centre of a die lying flat at y = 0: 0.375.
    static constexpr double REST_Y = DIE / 2;
    static constexpr double FLIGHT_S = 2.4;
    static constexpr std::array<double, 4> CONTACTS{0.28, 0.53, 0.7, 0.82};
    static constexpr std::array<double, 4> AMPS{0, 0.75 * DIE, 0.3 * DIE, 0.1 * DIE};
    static constexpr double LAND_K = 0.5;
    static constexpr Vec3 LAND_C{0, 0, 0.2};
    static constexpr double START_R = 0.42;
    static constexpr double POP_FROM = 0.9;
    // 1.45 edges is more than a face's diagonal of about 1.41, so two flat dice with centres this
    // far apart cannot touch, however they are turned.
    static constexpr double MIN_GAP = 1.45 * DIE;
    static constexpr double PILL_DZ = -1.16;
    // Measured along z from a zone's centre, like BAND_DZ; the felt painting adds both to the
    // zone's z.
    static constexpr double LABEL_DZ = -0.86;
    static constexpr double STRIP_DZ = 1.175;
    static constexpr double BAND_DZ = 0.165;

    // 0.8025 between centres leaves about 0.05 between neighbouring dice of full size.
    static constexpr double CLUSTER_DX = 1.07 * DIE;
    static constexpr double CLUSTER_DZ = 1.1 * DIE;
    static constexpr double ONE_ROW_DZ = 0.5;
    static constexpr double CLUSTER_SMALL = 0.68;
    static constexpr double TWO_ROW_DZ = 0.315;
    static constexpr double SLIDE_S = 0.6;
    static constexpr double SLIDE_STAGGER = 0.0;
    static constexpr double SLIDE_GAP = 1.05 * DIE;
    static constexpr DiceCluster CLUSTER{.dx = CLUSTER_DX,
                                         .dz = CLUSTER_DZ,
                                         .one_row_dz = ONE_ROW_DZ,
                                         .band_dz = BAND_DZ,
                                         .rest_y = REST_Y,
                                         .small = CLUSTER_SMALL,
                                         .two_row_dz = TWO_ROW_DZ,
                                         .basis_for = &JhandiDieMesh::basis_for};

    // The pour pose sets where the dice start and the mouth point their spots are ranked around,
    // so it should match the pose in which the cup is shown pouring.
    explicit JhandiRoll(const QList<int>& faces, qint64 seed, const Xform& pour = JhandiCup::pour_pose());
};
