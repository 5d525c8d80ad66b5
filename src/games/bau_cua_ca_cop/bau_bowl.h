/*
 * Holds the measures, places and step lengths of the shaker, from which both its poses and its
 * meshes are built, so a changed size moves the two together. Times are in seconds, and the
 * helpers below add the steps up into the moments at which one phase hands over to the next. The
 * full show takes a t from the start of the shake, while lift_set() and park_pour_set() count from
 * their own beginning.
 */
#pragma once

#include <QList>

#include "games/dice/motion/xform.h"

// Bau Cua Ca Cop's shaker, a lacquered bowl turned over onto a plate: its
// dimensions and every keyframed pose as a pure function of time. Table
// space: +x right, +y up, +z toward the player, felt at y = 0.
class BauBowl {
public:
    // Both poses of one instant, computed together so that the bowl matches the plate it was
    // placed on.
    struct Pair {
        Xform bowl;
        Xform plate;
        bool operator==(const Pair&) const = default;
    };

    static constexpr double R_MOUTH = 1.28;
    static constexpr double R_FOOT = 0.55;
    static constexpr double FOOT_H = 0.14;
    static constexpr double HEIGHT = 1.05;
    static constexpr double WALL = 0.07;
    // Wider than the mouth by 0.24, which leaves a visible border around the closed bowl.
    static constexpr double R_PLATE = 1.52;
    static constexpr double PLATE_H = 0.09;
    static constexpr double LIP_Z = R_MOUTH * 0.82;

    static constexpr Vec3 CENTRE{0, 0, 0};
    static constexpr Vec3 PARK{-5.3, 0.37, 3.2};
    static constexpr double PARK_SCALE = 0.3;
    // Height of the plate's underside during the air shake; the bowl's mouth is PLATE_H higher, at
    // 0.84.
    static constexpr double AIR_Y = 0.75;
    static constexpr double AIR_DZ = 0.6;
    static constexpr Vec3 POUR_POS{0, 0.9, -0.7};
    static constexpr double TIP = 0.5;
    static constexpr double OPEN = 0.5;
    static constexpr double PARK_POUR_RISE = 0.55;
    static constexpr double PARK_POUR_SCALE = 0.55;

    static constexpr double RISE_S = 0.6;
    static constexpr double AIR_S = 1.2;
    static constexpr double DROP_S = 0.35;
    static constexpr double TABLE_LOOP_S = 0.55;
    // Two rounds of TABLE_LOOP_S. The lift begins with the plate level at CENTRE, so the shake has
    // to be back there when this time is up.
    static constexpr double TABLE_S = 1.1;
    // This and the next three lengths drive both lift_set() and park_pour_set(), so a change
    // shifts both pours.
    static constexpr double LIFT_S = 0.3;
    static constexpr double TIP_S = 0.25;
    static constexpr double OPEN_S = 0.2;
    static constexpr double HOLD_S = 0.75;
    static constexpr double GLIDE_S = 0.65;
    static constexpr double FAST_S = 0.3;
    static constexpr double PARK_RETURN_S = 0.45;
    static constexpr double POUR_GAP = 0.25;
    // Equals lift_start() + lift_total(), 3.25 + 2.15 = 5.4; a step added to the sequence has to
    // be added here too.
    static constexpr double TOTAL_S = RISE_S + AIR_S + DROP_S + TABLE_S + LIFT_S + TIP_S + OPEN_S + HOLD_S + GLIDE_S;

    static constexpr double table_start() { return RISE_S + AIR_S + DROP_S; }
    static constexpr double lift_start() { return table_start() + TABLE_S; }
    // Counted from the start of either pour: 0.3 + 0.25 + 0.2 = 0.75, when the bowl has reached
    // its full opening and the hold begins.
    static constexpr double pour_start() { return LIFT_S + TIP_S + OPEN_S; }
    static constexpr double lift_total(double glide = GLIDE_S) { return pour_start() + HOLD_S + glide; }
    static constexpr double park_pour_total() { return pour_start() + HOLD_S + PARK_RETURN_S; }

    static Xform at(const Vec3& mouth, double tilt_x = 0, double tilt_z = 0, double size = 1);
    static Xform set_pose(const Vec3& pos, double yaw = 0, double tip = 0, double scale = 1);
    static Xform bowl_on(const Xform& plate, double open = 0);
    static Xform park_pose();
    static Xform plate_park_pose();
    static Xform lock_pose(qint64 seed, double t);
    static Xform plate_lock_pose(qint64 seed, double t);
    static Pair lift_set(double t, double glide = GLIDE_S);
    static Xform lift_pose(qint64 seed, double t, double glide = GLIDE_S);
    static Xform plate_lift_pose(qint64 seed, double t, double glide = GLIDE_S);
    static Xform pour_plate_pose();
    static Xform park_pour_plate_pose();
    static Pair park_pour_set(double t);
    static Pair toward_park(const Xform& bowl, const Xform& plate, double k);
    static Xform pose(qint64 seed, double t);
    static Xform plate_pose(qint64 seed, double t);
    static QList<Vec3> outline_points(const Xform& xf);
    static QList<Vec3> plate_outline(const Xform& xf);

    // The yaw that turns the plate's pour side toward the felt's centre from the park.
    static double park_pour_yaw();

private:
    static Xform _plate_under(const Xform& bowl);
    static double _phase(qint64 seed);
};
