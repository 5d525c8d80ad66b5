/*
 * Gathers the sizes and offsets that the roll, the felt picture and the 3D stage share, so that
 * dice, artwork and zones stay aligned. Most die spacings are multiples of DIE and rescale with
 * it, while the zone offsets are absolute and need checking by hand when the die size changes.
 */
#pragma once

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/dice/bowl/dice_bowl_roll_of.h"
#include "games/dice/bowl/dice_cluster.h"

// The plan of one Bau Cua Ca Cop roll: three dice poured off the plate's lip
// onto the server's faces, then slid into their symbols' zones.
class BauRoll : public DiceBowlRollOf<BauRoll, BauDieMesh> {
public:
    static constexpr int COUNT = 3;
    static constexpr double DIE = 0.76;
    // Half the edge, 0.38, is the centre height of a die lying flat on the felt at y = 0.
    static constexpr double REST_Y = DIE / 2;
    static constexpr double FLIGHT_S = 1.9;
    static constexpr std::array<double, 4> CONTACTS{0.32, 0.55, 0.71, 0.82};
    static constexpr std::array<double, 4> AMPS{0, 0.75 * DIE, 0.3 * DIE, 0.1 * DIE};
    static constexpr double LAND_K = 0.35;
    static constexpr double POUR_REACH = 1.3;
    static constexpr double MIN_GAP = 1.45 * DIE;
    static constexpr double PILL_DZ = -1.16;
    static constexpr double PILL_PX = 32.0;
    static constexpr double MED_DZ = -0.12;
    static constexpr double MED_R = 0.86;
    static constexpr double LABEL_DZ = 0.96;
    static constexpr double STRIP_DZ = 1.23;
    // Tied to the medallion's offset, so moving the medallion moves the band with it.
    static constexpr double BAND_DZ = MED_DZ;

    // Centres 0.798 apart leave 0.038 between two aligned dice of edge 0.76.
    static constexpr double CLUSTER_DX = 1.05 * DIE;
    static constexpr double CLUSTER_DZ = 1.1 * DIE;
    static constexpr double ONE_ROW_DZ = 0.5;
    static constexpr double OUTER_SHIFT = 0.16;
    static constexpr double SLIDE_S = 0.65;
    static constexpr double SLIDE_STAGGER = 0.0;
    static constexpr double SLIDE_GAP = 1.04 * DIE;
    static constexpr DiceCluster CLUSTER{.dx = CLUSTER_DX,
                                         .dz = CLUSTER_DZ,
                                         .one_row_dz = ONE_ROW_DZ,
                                         .band_dz = BAND_DZ,
                                         .rest_y = REST_Y,
                                         .outer_shift = OUTER_SHIFT,
                                         .basis_for = &BauDieMesh::basis_for};

    explicit BauRoll(const QList<int>& faces, qint64 seed, const Xform& pour = BauBowl::pour_plate_pose(),
                     double pop = 0.9);

    // The constructor's pop argument replaces this initial value.
    double pop = 0.9;
};
