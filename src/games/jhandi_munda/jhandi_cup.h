/*
 * Defines the key points and stage lengths from which the cup's poses are worked out. The main
 * clock runs through rise, air, drop, table, lift, tip, hold and glide, and starts and ends at the
 * parked pose. Other code can ask for any moment in any order, because no call depends on an
 * earlier one.
 */
#pragma once

#include <QList>

#include "games/dice/meshes/leather_cup.h"
#include "games/dice/motion/xform.h"

// Jhandi Munda's leather dice cup: every keyframed pose as a pure function of
// time. The cup's shape (HEIGHT, R_MOUTH, outline_points) lives in the shared
// LeatherCup so the dice-table games can reach it; these names forward to it.
class JhandiCup {
public:
    static constexpr double R_MOUTH = LeatherCup::R_MOUTH;
    static constexpr double R_BASE = LeatherCup::R_BASE;
    static constexpr double HEIGHT = LeatherCup::HEIGHT;
    static constexpr double WALL = LeatherCup::WALL;

    static constexpr Vec3 CENTRE{0, 0, 0};
    static constexpr Vec3 PARK{5.98, 0.48, -1.1};
    static constexpr double AIR_Y = 0.8;
    static constexpr double AIR_DZ = 0.6;
    static constexpr Vec3 POUR_MOUTH{0, 1.05, -0.7};
    // In radians, about 65 degrees.
    static constexpr double TIP = 1.13;
    // Height of an arc's middle above the straight path when arc() gets h = 1.
    static constexpr double ARC_H = 1.1;
    static constexpr double RISE_S = 0.8;
    static constexpr double AIR_S = 1.2;
    static constexpr double DROP_S = 0.35;
    static constexpr double TABLE_LOOP_S = 0.55;
    static constexpr double TABLE_S = 1.1;
    static constexpr double LIFT_S = 0.35;
    static constexpr double TIP_S = 0.25;
    static constexpr double POUR_HOLD = 0.6;
    static constexpr double GLIDE_S = 0.85;
    static constexpr double RETURN_S = 0.35;
    static constexpr double PARK_POUR_RAISE = 0.45;
    static constexpr double PARK_POUR_DOWN_S = 0.5;
    // Adds up to 5.5 s. RETURN_S and PARK_POUR_DOWN_S are left out because they belong to
    // return_pose() and park_pour_at(), which run on their own clocks.
    static constexpr double TOTAL_S = RISE_S + AIR_S + DROP_S + TABLE_S + LIFT_S + TIP_S + POUR_HOLD + GLIDE_S;

    static constexpr double table_start() { return RISE_S + AIR_S + DROP_S; }
    // 2.35 + 1.1 = 3.45 s on pose()'s clock, the zero of lift_pose()'s time.
    static constexpr double lift_start() { return table_start() + TABLE_S; }
    // Counted from the start of the lift: 0.6 s there is 4.05 s on pose()'s clock.
    static constexpr double pour_start() { return LIFT_S + TIP_S; }

    static Xform at(const Vec3& mouth, double tilt_x = 0, double tilt_z = 0, double size = 1);
    static Xform park_pose();
    static Xform pose(qint64 seed, double t);
    static Xform lock_pose(qint64 seed, double t);
    static Xform lift_pose(qint64 seed, double t);
    static Xform pour_pose();
    static Xform park_pour_pose();
    static Xform park_pour_at(double t);
    static Xform return_pose(const Xform& from, double t);
    static QList<Vec3> outline_points(const Xform& xf) { return LeatherCup::outline_points(xf); }

private:
    static double _phase(qint64 seed);
};
