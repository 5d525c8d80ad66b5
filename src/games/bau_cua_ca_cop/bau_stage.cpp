#include "games/bau_cua_ca_cop/bau_stage.h"

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/shared/motion_envelope.h"

Vec3 BauStage::chip_position(int i) {
    return BauRoll::ZONES[size_t(std::clamp(i, 0, 5))] + Vec3{CHIP_DX, 0, CHIP_DZ};
}

const QList<Vec3>& BauStage::motion_envelope() {
    // Process-wide, main thread only: the first fit computes it.
    static const QList<Vec3> kept = [] {
        MotionEnvelope env;
        for (int seed = 1; seed <= ENVELOPE_SEEDS; ++seed) {
            for (int k = 0; k <= 60; ++k) {
                const double t = k * BauBowl::TOTAL_S / 60;
                const Xform bowl = BauBowl::pose(seed, t);
                if (shown(bowl))
                    for (const Vec3& p : BauBowl::outline_points(bowl)) env.offer(MotionEnvelope::SHAKER, p);
                const Xform plate = BauBowl::plate_pose(seed, t);
                if (shown(plate))
                    for (const Vec3& p : BauBowl::plate_outline(plate)) env.offer(MotionEnvelope::SHAKER, p);
            }
        }
        const double h = BauRoll::DIE / 2 * ENVELOPE_CORNER;
        const Vec3 corners[] = {{-h, -h, -h}, {h, h, h},  {-h, h, h}, {h, -h, -h},
                                {h, h, -h},   {-h, -h, h}, {h, -h, h}, {-h, h, -h}};
        for (int seed = 1; seed <= ENVELOPE_ROLLS; ++seed) {
            QList<int> faces;
            for (int i = 0; i < BauRoll::COUNT; ++i) faces.append((7 * seed + i * (seed % 5 + 1)) % 6);
            const BauRoll plan(faces, seed);
            for (int k = 0; k < 40; ++k) {
                for (int i = 0; i < BauRoll::COUNT; ++i) {
                    const Xform pose = k < 30 ? plan.pose(i, k * BauRoll::FLIGHT_S / 29)
                                              : plan.slide_pose(i, (k - 30) * BauRoll::SLIDE_S / 9);
                    for (const Vec3& c : corners) env.offer(MotionEnvelope::DICE, pose.apply(c));
                }
            }
        }
        return env.points();
    }();
    return kept;
}
