/*
 * Places chip stacks relative to the zone centres and samples bowl, plate and dice positions into
 * the point list for the camera fit. The list is kept after its first computation, so later calls
 * cost nothing more.
 */
#include "games/bau_cua_ca_cop/bau_stage.h"

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/dice/bowl/dice_bowl_envelope.h"

Vec3 BauStage::chip_position(int i) {
    // Clamping maps a bad index to the nearest zone: -1 gives zone 0 and 9 gives zone 5.
    return BauRoll::ZONES[size_t(std::clamp(i, 0, 5))] + Vec3{CHIP_DX, 0, CHIP_DZ};
}

const QList<Vec3>& BauStage::motion_envelope() {
    // Process-wide, main thread only: the first fit computes it.
    static const QList<Vec3> kept = dice_bowl_envelope<BauRoll>(
        ENVELOPE_SEEDS, BauBowl::TOTAL_S,
        [](MotionEnvelope& env, qint64 seed, double t) {
            offer_shaker(env, BauBowl::pose(seed, t), BauBowl::outline_points);
            offer_shaker(env, BauBowl::plate_pose(seed, t), BauBowl::plate_outline);
        },
        ENVELOPE_ROLLS, ENVELOPE_CORNER);
    return kept;
}
