#include "games/bau_cua_ca_cop/bau_roll.h"

#include "games/bau_cua_ca_cop/bau_die_mesh.h"

BauRoll::BauRoll(const QList<int>& faces, qint64 seed, const Xform& pour, double pop_in) : pop(pop_in) {
    Setup s;
    s.count = COUNT;
    s.die = DIE;
    s.rest_y = REST_Y;
    s.flight_s = FLIGHT_S;
    s.contacts = CONTACTS;
    s.land_k = LAND_K;
    s.clamp_landing = true;
    s.first_fall_linear = 0.35;
    s.delay_gap = BauBowl::POUR_GAP;
    s.delay_jitter = 0.02;
    s.start_scale = pop;
    s.min_gap = MIN_GAP;
    s.slide_s = SLIDE_S;
    s.slide_stagger = SLIDE_STAGGER;
    s.slide_gap = SLIDE_GAP;
    s.radius = BauDieMesh::RADIUS;
    s.seed_text = QStringLiteral("bau-jump:%1").arg(seed);
    s.targets = cluster_poses(faces);

    // The pour point lies ahead of the plate's lip, on the felt.
    Vec3 fwd = pour.basis * Vec3{0, 0, 1};
    fwd.y = 0;
    fwd = fwd.normalized();
    const Vec3 lip = pour.apply({0, BauBowl::PLATE_H, BauBowl::LIP_Z});
    s.pour_point = Vec3{lip.x, 0, lip.z} + fwd * POUR_REACH;

    const Vec3 right = (pour.basis * Vec3{1, 0, 0}).normalized();
    s.slot_key = [right](const Vec3& spot) { return spot.dot(right); };
    for (int slot = 0; slot < COUNT; ++slot) {
        const double along = (slot - (COUNT - 1) / 2.0) * BauBowl::R_MOUTH * 0.42;
        s.start_by_slot.append(pour.apply({along, BauBowl::PLATE_H, BauBowl::LIP_Z}) + Vec3{0, REST_Y * pop, 0});
    }
    s.cluster_for = [&faces](const QList<Vec3>& spots) { return cluster_poses(faces, spots); };
    s.basis_for = [](int face, double yaw) { return BauDieMesh::basis_for(face, yaw); };
    build(faces, seed, s);
}

QList<QPointF> BauRoll::cluster_offsets(int n) {
    QList<QPointF> out;
    auto row = [&](int m, double z) {
        for (int k = 0; k < m; ++k) out.append({(k - (m - 1) / 2.0) * CLUSTER_DX, z});
    };
    if (n <= 3) {
        row(n, ONE_ROW_DZ);
    } else {
        row(3, -0.5 * CLUSTER_DZ);
        row(n - 3, 0.5 * CLUSTER_DZ);
    }
    return out;
}

QList<Xform> BauRoll::cluster_poses(const QList<int>& faces, const QList<Vec3>& from) {
    const QList<ClusterPlace> places = cluster_places(faces, from);
    QList<Xform> poses;
    for (int i = 0; i < faces.size(); ++i) {
        const int f = std::clamp(faces[i], 0, 5);
        const QPointF o = cluster_offsets(places[i].group_size)[places[i].place];
        const Vec3& zone = ZONES[f];
        const double sign = zone.x > 0 ? 1.0 : (zone.x < 0 ? -1.0 : 0.0);
        poses.append({BauDieMesh::basis_for(f, 0),
                      {zone.x - sign * OUTER_SHIFT + o.x(), REST_Y, zone.z + BAND_DZ + o.y()}});
    }
    return poses;
}
