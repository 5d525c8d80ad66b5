/*
 * Turns the plate's pouring pose into the shared roll's Setup. The Setup must be complete before
 * build() receives it at the end.
 */
#include "games/bau_cua_ca_cop/bau_roll.h"

BauRoll::BauRoll(const QList<int>& faces, qint64 seed, const Xform& pour, double pop_in) : pop(pop_in) {
    Setup s = _setup(faces, QStringLiteral("bau-jump:%1").arg(seed));
    s.clamp_landing = true;
    s.first_fall_linear = 0.35;
    s.delay_gap = BauBowl::POUR_GAP;
    s.delay_jitter = 0.02;
    s.start_scale = pop;

    // The pour point lies ahead of the plate's lip, on the felt.
    Vec3 fwd = pour.basis * Vec3{0, 0, 1};
    // Dropping the height keeps the pour reach horizontal however far the plate is tilted.
    fwd.y = 0;
    fwd = fwd.normalized();
    const Vec3 lip = pour.apply({0, BauBowl::PLATE_H, BauBowl::LIP_Z});
    s.pour_point = Vec3{lip.x, 0, lip.z} + fwd * POUR_REACH;

    const Vec3 right = (pour.basis * Vec3{1, 0, 0}).normalized();
    s.slot_key = [right](const Vec3& spot) { return spot.dot(right); };
    for (int slot = 0; slot < COUNT; ++slot) {
        // The three slots sit at -1, 0 and 1 times 0.42 of the mouth radius, centred on the lip.
        const double along = (slot - (COUNT - 1) / 2.0) * BauBowl::R_MOUTH * 0.42;
        s.start_by_slot.append(pour.apply({along, BauBowl::PLATE_H, BauBowl::LIP_Z}) + Vec3{0, REST_Y * pop, 0});
    }
    build(faces, seed, s);
}
