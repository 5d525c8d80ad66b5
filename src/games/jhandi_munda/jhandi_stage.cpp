#include "games/jhandi_munda/jhandi_stage.h"

#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/shared/motion_envelope.h"

Vec3 JhandiStage::chip_point(int i) {
    return JhandiRoll::ZONES[size_t(std::clamp(i, 0, 5))] + Vec3{CHIP_DX, 0, CHIP_DZ};
}

const QList<Vec3>& JhandiStage::motion_envelope() {
    // Process-wide, main thread only: the first fit computes it.
    static const QList<Vec3> kept = [] {
        MotionEnvelope env;
        for (int seed = 1; seed <= ENVELOPE_SEEDS; ++seed) {
            for (int k = 0; k <= 60; ++k) {
                const Xform cup = JhandiCup::pose(seed, k * JhandiCup::TOTAL_S / 60);
                if (shown(cup))
                    for (const Vec3& p : JhandiCup::outline_points(cup)) env.offer(MotionEnvelope::SHAKER, p);
            }
        }
        const double h = JhandiRoll::DIE / 2 * ENVELOPE_CORNER;
        const Vec3 corners[] = {{-h, -h, -h}, {h, h, h},  {-h, h, h}, {h, -h, -h},
                                {h, h, -h},   {-h, -h, h}, {h, -h, h}, {-h, h, -h}};
        for (int seed = 1; seed <= ENVELOPE_ROLLS; ++seed) {
            QList<int> faces;
            for (int i = 0; i < JhandiRoll::COUNT; ++i) faces.append((7 * seed + i * (seed % 5 + 1)) % 6);
            const JhandiRoll plan(faces, seed);
            for (int k = 0; k < 40; ++k) {
                for (int i = 0; i < JhandiRoll::COUNT; ++i) {
                    const Xform pose = k < 30 ? plan.pose(i, k * JhandiRoll::FLIGHT_S / 29)
                                              : plan.slide_pose(i, (k - 30) * JhandiRoll::SLIDE_S / 9);
                    for (const Vec3& c : corners) env.offer(MotionEnvelope::DICE, pose.apply(c));
                }
            }
        }
        return env.points();
    }();
    return kept;
}
