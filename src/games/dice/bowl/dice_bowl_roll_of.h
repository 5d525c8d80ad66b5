#pragma once

#include "games/dice/motion/dice_roll_plan.h"

// A dice-bowl game's roll plan over its own numbers: R (the game's roll
// class, deriving from this with itself) gives COUNT, DIE, REST_Y, FLIGHT_S,
// CONTACTS, LAND_K, MIN_GAP, SLIDE_S, SLIDE_STAGGER, SLIDE_GAP and CLUSTER;
// MeshT is its symbol die. R's constructor adds how its shaker pours.
template <class R, class MeshT>
class DiceBowlRollOf : public DiceRollPlan {
public:
    static double cluster_scale(int n) { return R::CLUSTER.scale(n); }
    static QList<QPointF> cluster_offsets(int n, bool full = false) { return R::CLUSTER.offsets(n, full); }
    // `full` keeps every cluster at full size, as the dice land before they slide.
    static QList<Xform> cluster_poses(const QList<int>& faces, const QList<Vec3>& from = {}, bool full = false) {
        return R::CLUSTER.poses(faces, from, full);
    }

protected:
    DiceBowlRollOf() = default;

    // Everything of the setup that R's numbers fix, for these faces.
    static Setup _setup(const QList<int>& faces, const QString& seed_text) {
        Setup s;
        s.count = R::COUNT;
        s.die = R::DIE;
        s.rest_y = R::REST_Y;
        s.flight_s = R::FLIGHT_S;
        s.contacts = R::CONTACTS;
        s.land_k = R::LAND_K;
        s.min_gap = R::MIN_GAP;
        s.slide_s = R::SLIDE_S;
        s.slide_stagger = R::SLIDE_STAGGER;
        s.slide_gap = R::SLIDE_GAP;
        s.radius = MeshT::RADIUS;
        s.seed_text = seed_text;
        s.targets = cluster_poses(faces, {}, true);
        s.cluster_for = [faces](const QList<Vec3>& spots) { return cluster_poses(faces, spots); };
        s.basis_for = [](int face, double yaw) { return MeshT::basis_for(face, yaw); };
        return s;
    }
};
