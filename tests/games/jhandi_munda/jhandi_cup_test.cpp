/*
 * Checks the cup's motion as pure functions of a seed and a time, with no table or stage involved.
 * The lock poses carry the cup from the park to the table and shake it there in loops, the lift
 * poses raise, pour and bring it home, and pose strings both into one cycle. The tests hold the
 * places where one stretch hands over to the next, the exact poses at the ends, and the outline
 * points that the floor check relies on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "games/dice/motion/pose_expect.h"
#include "games/jhandi_munda/jhandi_cup.h"

namespace {
// Zero and a large value are included because the joins and end poses must hold whatever the seed
// is.
const qint64 SEEDS[] = {0, 1, 7, 4242, 987654321};
}

TEST(JhandiCup, EveryLoopBoundaryOfTheLockIsTheLiftsFirstPose) {
    const Xform first = JhandiCup::lift_pose(0, 0);
    EXPECT_TRUE(poses_near(first, JhandiCup::at(JhandiCup::CENTRE)));
    for (qint64 seed : SEEDS) {
        for (int n = 0; n < 6; ++n) {
            // A lift may follow any whole number of shaking loops, so at each boundary the seeded
            // shake has to be back at the centre pose. If it were not, the cup would jump when the
            // lift takes over.
            const double t = JhandiCup::table_start() + n * JhandiCup::TABLE_LOOP_S;
            EXPECT_TRUE(poses_near(JhandiCup::lock_pose(seed, t), first)) << "seed " << seed << " boundary " << n;
        }
    }
}

TEST(JhandiCup, StepsJoinWithoutAJump) {
    struct Case {
        const char* name;
        std::function<Xform(double)> at;
        double t;
    };
    // The lambdas fix the seed, which gives seeded and unseeded motions one signature. Each time
    // is a border between two stretches of a motion.
    const Case cases[] = {
        {"lock rise", [](double t) { return JhandiCup::lock_pose(7, t); }, JhandiCup::RISE_S},
        {"lock air", [](double t) { return JhandiCup::lock_pose(7, t); }, JhandiCup::RISE_S + JhandiCup::AIR_S},
        {"lock drop", [](double t) { return JhandiCup::lock_pose(7, t); }, JhandiCup::table_start()},
        {"lock loop", [](double t) { return JhandiCup::lock_pose(7, t); }, JhandiCup::table_start() + 0.55},
        {"lift up", [](double t) { return JhandiCup::lift_pose(7, t); }, JhandiCup::LIFT_S},
        {"lift tip", [](double t) { return JhandiCup::lift_pose(7, t); }, JhandiCup::pour_start()},
        {"lift hold", [](double t) { return JhandiCup::lift_pose(7, t); }, JhandiCup::pour_start() + JhandiCup::POUR_HOLD},
        {"lift end", [](double t) { return JhandiCup::lift_pose(7, t); }, 2.05},
        {"park pour rise", [](double t) { return JhandiCup::park_pour_at(t); }, JhandiCup::LIFT_S},
        {"park pour tip", [](double t) { return JhandiCup::park_pour_at(t); }, JhandiCup::pour_start()},
        {"park pour hold", [](double t) { return JhandiCup::park_pour_at(t); }, 1.2},
        {"park pour end", [](double t) { return JhandiCup::park_pour_at(t); }, 1.7},
        {"cycle lift", [](double t) { return JhandiCup::pose(7, t); }, JhandiCup::lift_start()},
        {"cycle end", [](double t) { return JhandiCup::pose(7, t); }, JhandiCup::TOTAL_S},
    };
    constexpr double EPS_T = 1e-7;
    // The two samples are 2e-7 s apart, so ordinary motion moves the cup far less than the
    // tolerance of 1e-5, while a step between two formulas shows up in full.
    for (const Case& c : cases) EXPECT_TRUE(poses_near(c.at(c.t - EPS_T), c.at(c.t + EPS_T), 1e-5)) << c.name;
}

TEST(JhandiCup, StartsAndEndsInThePark) {
    const Xform park = JhandiCup::park_pose();
    for (qint64 seed : SEEDS) {
        // Times before the cycle and after its end give the park pose exactly, not just nearly.
        for (double t : {-1.0, 0.0, 5.5, 8.0}) EXPECT_EQ(JhandiCup::pose(seed, t), park) << t;
        EXPECT_EQ(JhandiCup::lock_pose(seed, 0), park);
        // The pose at 0 could be a special case, so a moment just after it is checked as well; the
        // rise must begin from the park.
        EXPECT_TRUE(poses_near(JhandiCup::lock_pose(seed, 1e-7), park, 1e-5));
    }
    EXPECT_EQ(JhandiCup::lift_pose(0, 2.05), park);
    EXPECT_EQ(JhandiCup::park_pour_at(0), park);
    EXPECT_EQ(JhandiCup::park_pour_at(1.7), park);
    EXPECT_EQ(JhandiCup::return_pose(JhandiCup::pour_pose(), 0.35), park);
    EXPECT_EQ(JhandiCup::pose(0, 0), park);
}

TEST(JhandiCup, PourPoses) {
    EXPECT_TRUE(poses_near(JhandiCup::lift_pose(0, 0.6), JhandiCup::pour_pose()));
    EXPECT_TRUE(poses_near(JhandiCup::park_pour_at(0.6), JhandiCup::park_pour_pose()));
    // Tipped toward the player, 25.3 degrees below the horizontal.
    const Vec3 axis = JhandiCup::pour_pose().basis * Vec3{0, 1, 0};  // base to mouth
    // The second column of the basis is the cup's axis. With sin 25.3° = 0.427 and cos 25.3° =
    // 0.904 it points down and along +z.
    EXPECT_TRUE(points_near(axis, {0, -0.427, 0.904}, 1e-3));
    const Vec3 park_axis = JhandiCup::park_pour_pose().basis * Vec3{0, 1, 0};
    // The same tilt turned toward -x: the cup parks beyond the right end, so it pours back over
    // the table.
    EXPECT_TRUE(points_near(park_axis, {-0.904, -0.427, 0}, 1e-3));
    // A return starts mouth down at the mouth of the pose it leaves.
    const Xform back = JhandiCup::return_pose(JhandiCup::pour_pose(), 0);
    EXPECT_TRUE(points_near(back.apply({0, JhandiCup::HEIGHT, 0}), JhandiCup::POUR_MOUTH));
    EXPECT_TRUE(points_near(back.basis * Vec3{0, 1, 0}, {0, -1, 0}));
}

TEST(JhandiCup, ShakeIsSeededAndStaysAboveTheFelt) {
    EXPECT_EQ(JhandiCup::lock_pose(4242, 1.5), JhandiCup::lock_pose(4242, 1.5));
    // Guards against a shake that ignores its seed, which the equality above would not notice.
    EXPECT_GT(pose_distance(JhandiCup::lock_pose(1, 1.5), JhandiCup::lock_pose(2, 1.5)), 1e-3);
    for (qint64 seed : SEEDS) {
        // Sampled every 0.01 s from the moment the cup is down. The bound of -1e-9 forgives
        // rounding when the rim rests on the felt at y = 0.
        for (double t = JhandiCup::table_start(); t < 7; t += 0.01) {
            for (const Vec3& p : JhandiCup::outline_points(JhandiCup::lock_pose(seed, t)))
                ASSERT_GE(p.y, -1e-9) << "seed " << seed << " t " << t;
        }
    }
}

TEST(JhandiCup, Outline) {
    const QList<Vec3> id = JhandiCup::outline_points(Xform{});
    // Twelve pairs, 30 degrees apart: even indices lie on the mouth circle (radius 1.04, y = 1),
    // odd ones on the base circle (radius 0.84, y = 0). Index 2 is 1.04 x cos 30° = 0.9007 and
    // 1.04 x sin 30° = 0.52.
    ASSERT_EQ(id.size(), 24);
    EXPECT_TRUE(points_near(id[0], {1.04, 1.0, 0}));
    EXPECT_TRUE(points_near(id[1], {0.84, 0, 0}));
    EXPECT_TRUE(points_near(id[2], {0.9007, 1.0, 0.52}, 1e-4));
    const Xform park = JhandiCup::park_pose();
    const QList<Vec3> parked = JhandiCup::outline_points(park);
    for (int k = 0; k < 24; ++k) {
        const Vec3& p = parked[k];
        const double r = std::hypot(p.x - JhandiCup::PARK.x, p.z - JhandiCup::PARK.z);
        // The parked cup stands mouth down, so the even mouth points are the low ones at 0.48 and
        // the base is one cup height above them.
        EXPECT_NEAR(p.y, k % 2 == 0 ? 0.48 : 1.48, 1e-9);
        EXPECT_NEAR(r, k % 2 == 0 ? 1.04 : 0.84, 1e-9);
    }
    // A non-uniform transform scales the outline with it.
    const Xform squashed{Mat3::from_columns({2, 0, 0}, {0, 0.5, 0}, {0, 0, 1}), {}};
    EXPECT_TRUE(points_near(JhandiCup::outline_points(squashed)[0], {2.08, 0.5, 0}));
}
