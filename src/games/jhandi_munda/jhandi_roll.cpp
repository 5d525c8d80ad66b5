#include "games/jhandi_munda/jhandi_roll.h"

#include <cmath>
#include <numbers>

#include "games/jhandi_munda/jhandi_die_mesh.h"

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

QList<QPointF> JhandiRoll::cluster_offsets(int n, bool full) {
    const double s = full ? 1.0 : cluster_scale(n);
    QList<QPointF> out;
    auto row = [&](int m, double z) {
        for (int k = 0; k < m; ++k) out.append({(k - (m - 1) / 2.0) * CLUSTER_DX * s, z});
    };
    if (n <= 3) {
        row(n, ONE_ROW_DZ);
    } else {
        const double c = full ? 0.0 : TWO_ROW_DZ;
        row(3, c - 0.5 * CLUSTER_DZ * s);
        row(n - 3, c + 0.5 * CLUSTER_DZ * s);
    }
    return out;
}

QList<Xform> JhandiRoll::cluster_poses(const QList<int>& faces, const QList<Vec3>& from, bool full) {
    const QList<ClusterPlace> places = cluster_places(faces, from);
    QList<Xform> poses;
    for (int i = 0; i < faces.size(); ++i) {
        const int f = std::clamp(faces[i], 0, 5);
        const int n = places[i].group_size;
        const double s = full ? 1.0 : cluster_scale(n);
        const QPointF o = cluster_offsets(n, full)[places[i].place];
        const Vec3& zone = ZONES[f];
        poses.append({JhandiDieMesh::basis_for(f, 0) * s, {zone.x + o.x(), REST_Y * s, zone.z + BAND_DZ + o.y()}});
    }
    return poses;
}
