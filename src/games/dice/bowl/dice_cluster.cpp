/*
 * Turns rolled faces into resting poses. cluster_places gives each die its group size and place,
 * offsets() turns that pair into a displacement on the felt, and poses() adds it to the symbol's
 * zone centre, with scale() applied to dice and die spacing alike.
 */
#include "games/dice/bowl/dice_cluster.h"

#include <algorithm>

#include "games/dice/motion/dice_roll_plan.h"

QList<QPointF> DiceCluster::offsets(int n, bool full) const {
    const double s = scale(n, full);
    QList<QPointF> out;
    auto row = [&](int m, double z) {
        for (int k = 0; k < m; ++k) out.append({(k - (m - 1) / 2.0) * dx * s, z});
    };
    if (n <= 3) {
        row(n, one_row_dz);
    } else {
        const double c = full ? 0.0 : two_row_dz;
        // With n = 5, places 0 to 2 fill the far row and 3 and 4 the near one, each row centred by
        // itself.
        row(3, c - 0.5 * dz * s);
        row(n - 3, c + 0.5 * dz * s);
    }
    return out;
}

QList<Xform> DiceCluster::poses(const QList<int>& faces, const QList<Vec3>& from, bool full) const {
    const QList<DiceRollPlan::ClusterPlace> places = DiceRollPlan::cluster_places(faces, from);
    QList<Xform> out;
    for (int i = 0; i < faces.size(); ++i) {
        const int f = std::clamp(faces[i], 0, 5);
        const int n = places[i].group_size;
        const double s = scale(n, full);
        const QPointF o = offsets(n, full)[places[i].place];
        const Vec3& zone = DiceRollPlan::ZONES[size_t(f)];
        const double sign = zone.x > 0 ? 1.0 : (zone.x < 0 ? -1.0 : 0.0);
        out.append({basis_for(f, 0) * s, {zone.x - sign * outer_shift + o.x(), rest_y * s, zone.z + band_dz + o.y()}});
    }
    return out;
}
