/*
 * Fills in the settings for one pour and hands them to build(), which must come last because it
 * takes the finished setup.
 */
#include "games/jhandi_munda/jhandi_roll.h"

#include <cmath>
#include <numbers>

JhandiRoll::JhandiRoll(const QList<int>& faces, qint64 seed, const Xform& pour) {
    Setup s = _setup(faces, QStringLiteral("jhandi-jump:%1").arg(seed));
    s.clamp_landing = false;  // only the spread keeps the spots on the felt
    s.first_fall_linear = 0.3;
    s.delay_gap = 0.06;
    s.delay_jitter = 0.01;
    s.start_scale = POP_FROM;
    s.pour_point = LAND_C;

    const Vec3 mouth = pour.apply({0, JhandiCup::HEIGHT, 0});
    // Ranks landing spots by their angle around the cup's mouth, seen from above.
    s.slot_key = [mouth](const Vec3& spot) { return std::atan2(spot.z - mouth.z, spot.x - mouth.x); };
    for (int slot = 0; slot < COUNT; ++slot) {
        // Six start points 60 degrees apart on a circle of radius 0.277, half a unit inside the
        // mouth, carried along by the pour pose.
        const double a = 2 * std::numbers::pi * slot / COUNT;
        const double r = START_R * 0.66;
        s.start_by_slot.append(pour.apply({std::cos(a) * r, JhandiCup::HEIGHT - 0.5, std::sin(a) * r}));
    }
    build(faces, seed, s);
}
