/*
 * Places each zone's chip stack and fits, once per process, the motion envelope that the stage's
 * constructor hands to its base as a function pointer.
 */
#include "games/jhandi_munda/jhandi_stage.h"

#include "games/dice/bowl/dice_bowl_envelope.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_roll.h"

Vec3 JhandiStage::chip_point(int i) {
    // An index outside 0..5 is clamped, so 7 gives zone 5's point.
    return JhandiRoll::ZONES[size_t(std::clamp(i, 0, 5))] + Vec3{CHIP_DX, 0, CHIP_DZ};
}

const QList<Vec3>& JhandiStage::motion_envelope() {
    // Process-wide, main thread only: the first fit computes it.
    static const QList<Vec3> kept = dice_bowl_envelope<JhandiRoll>(
        ENVELOPE_SEEDS, JhandiCup::TOTAL_S,
        [](MotionEnvelope& env, qint64 seed, double t) {
            offer_shaker(env, JhandiCup::pose(seed, t), JhandiCup::outline_points);
        },
        ENVELOPE_ROLLS, ENVELOPE_CORNER);
    return kept;
}
