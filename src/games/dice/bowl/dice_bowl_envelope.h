#pragma once

#include <QList>

#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/motion/motion_envelope.h"

// The points a dice-bowl camera keeps in view: what shaker(env, seed, t)
// offers at 61 times of each of `seeds` whole draw cycles of total_s, and the
// corners of every die, `corner` half edges out, through 30 flight and 10
// slide samples of `rolls` sample rolls of RollT.
template <class RollT, class ShakerT>
QList<Vec3> dice_bowl_envelope(int seeds, double total_s, ShakerT shaker, int rolls, double corner) {
    MotionEnvelope env;
    for (int seed = 1; seed <= seeds; ++seed)
        for (int k = 0; k <= 60; ++k) shaker(env, seed, k * total_s / 60);
    const double h = RollT::DIE / 2 * corner;
    const Vec3 corners[] = {{-h, -h, -h}, {h, h, h},  {-h, h, h}, {h, -h, -h},
                            {h, h, -h},   {-h, -h, h}, {h, -h, h}, {-h, h, -h}};
    for (int seed = 1; seed <= rolls; ++seed) {
        QList<int> faces;
        for (int i = 0; i < RollT::COUNT; ++i) faces.append((7 * seed + i * (seed % 5 + 1)) % 6);
        const RollT plan(faces, seed);
        for (int k = 0; k < 40; ++k) {
            for (int i = 0; i < RollT::COUNT; ++i) {
                const Xform pose = k < 30 ? plan.pose(i, k * RollT::FLIGHT_S / 29)
                                          : plan.slide_pose(i, (k - 30) * RollT::SLIDE_S / 9);
                for (const Vec3& c : corners) env.offer(MotionEnvelope::DICE, pose.apply(c));
            }
        }
    }
    return env.points();
}

// Offers a shaker part's outline at pose xf when the part is shown there.
template <class OutlineT>
void offer_shaker(MotionEnvelope& env, const Xform& xf, OutlineT outline) {
    if (DiceBowlStage::shown(xf))
        for (const Vec3& p : outline(xf)) env.offer(MotionEnvelope::SHAKER, p);
}
