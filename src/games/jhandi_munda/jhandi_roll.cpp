#include "games/jhandi_munda/jhandi_roll.h"

#include <cmath>
#include <numbers>

JhandiRoll::JhandiRoll(const QList<int>& faces, qint64 seed, const Xform& pour) {
    Setup s;
    s.count = COUNT;
    s.die = DIE;
    s.rest_y = REST_Y;
    s.flight_s = FLIGHT_S;
    s.contacts = CONTACTS;
    s.land_k = LAND_K;
    s.clamp_landing = false;  // only the spread keeps the spots on the felt
    s.first_fall_linear = 0.3;
    s.delay_gap = 0.06;
    s.delay_jitter = 0.01;
    s.start_scale = POP_FROM;
    s.min_gap = MIN_GAP;
    s.slide_s = SLIDE_S;
    s.slide_stagger = SLIDE_STAGGER;
    s.slide_gap = SLIDE_GAP;
    s.radius = JhandiDieMesh::RADIUS;
    s.seed_text = QStringLiteral("jhandi-jump:%1").arg(seed);
    s.targets = cluster_poses(faces, {}, true);
    s.pour_point = LAND_C;

    const Vec3 mouth = pour.apply({0, JhandiCup::HEIGHT, 0});
    s.slot_key = [mouth](const Vec3& spot) { return std::atan2(spot.z - mouth.z, spot.x - mouth.x); };
    for (int slot = 0; slot < COUNT; ++slot) {
        const double a = 2 * std::numbers::pi * slot / COUNT;
        const double r = START_R * 0.66;
        s.start_by_slot.append(pour.apply({std::cos(a) * r, JhandiCup::HEIGHT - 0.5, std::sin(a) * r}));
    }
    s.cluster_for = [&faces](const QList<Vec3>& spots) { return cluster_poses(faces, spots); };
    s.basis_for = [](int face, double yaw) { return JhandiDieMesh::basis_for(face, yaw); };
    build(faces, seed, s);
}
