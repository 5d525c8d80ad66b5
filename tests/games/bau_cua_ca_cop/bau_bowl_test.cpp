/*
 * Checks the motion of the bowl and its plate as functions of time: the seeded shake, the lift
 * that opens the bowl, the smaller pour at the park, and the glide home. Bowl and plate are
 * compared as a pair, since a step is right only if both land together. Most of the risk lies
 * where one step hands over to the next, so poses are compared at those times and just either side
 * of them. Exact equality is used where the park pose itself must come back, and a tolerance where
 * poses are computed by different routes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/dice/motion/pose_expect.h"

namespace {
using Pair = BauBowl::Pair;

// Properties of the shake are checked for each of these, zero included, since the seed changes the
// path but must not change where it starts or joins.
const qint64 SEEDS[] = {0, 1, 7, 4242, 987654321};

::testing::AssertionResult pairs_near(const Pair& a, const Pair& b, double eps = 1e-9) {
    // The failing half's own message is passed on with a label, so a report tells whether the bowl
    // or the plate was off.
    if (auto r = poses_near(a.bowl, b.bowl, eps); !r) return r << " (bowl)";
    if (auto r = poses_near(a.plate, b.plate, eps); !r) return r << " (plate)";
    return ::testing::AssertionSuccess();
}

Pair park_pair() { return {BauBowl::park_pose(), BauBowl::plate_park_pose()}; }
// Both halves must get the same seed and time; otherwise the pair would mix two different shakes.
Pair lock_pair(qint64 seed, double t) { return {BauBowl::lock_pose(seed, t), BauBowl::plate_lock_pose(seed, t)}; }
}  // namespace

// The lift can therefore follow the shake at any loop boundary, whatever the seed. Six boundaries
// cover loops of both alternating directions.
TEST(BauBowl, EveryLoopBoundaryOfTheLockIsTheLiftsFirstPose) {
    const Pair first = BauBowl::lift_set(0);
    EXPECT_TRUE(pairs_near(first, {BauBowl::bowl_on(BauBowl::set_pose(BauBowl::CENTRE)), BauBowl::set_pose(BauBowl::CENTRE)}));
    for (qint64 seed : SEEDS) {
        for (int n = 0; n < 6; ++n) {
            const double t = BauBowl::table_start() + n * BauBowl::TABLE_LOOP_S;
            EXPECT_TRUE(pairs_near(lock_pair(seed, t), first)) << "seed " << seed << " boundary " << n;
        }
    }
}

TEST(BauBowl, StepsJoinWithoutAJump) {
    struct Case {
        const char* name;
        std::function<Pair(double)> at;
        double t;
    };
    // The glide length goes both to the pose and to the total; with different values the sampled
    // time would not be the end of the glide.
    const double fast = BauBowl::FAST_S;
    const Case cases[] = {
        {"lock rise", [](double t) { return lock_pair(7, t); }, BauBowl::RISE_S},
        {"lock air", [](double t) { return lock_pair(7, t); }, BauBowl::RISE_S + BauBowl::AIR_S},
        {"lock drop", [](double t) { return lock_pair(7, t); }, BauBowl::table_start()},
        {"lock loop", [](double t) { return lock_pair(7, t); }, BauBowl::table_start() + BauBowl::TABLE_LOOP_S},
        {"lift up", [](double t) { return BauBowl::lift_set(t); }, BauBowl::LIFT_S},
        {"lift tip", [](double t) { return BauBowl::lift_set(t); }, BauBowl::LIFT_S + BauBowl::TIP_S},
        {"lift open", [](double t) { return BauBowl::lift_set(t); }, BauBowl::pour_start()},
        {"lift hold", [](double t) { return BauBowl::lift_set(t); }, BauBowl::pour_start() + BauBowl::HOLD_S},
        {"lift end", [](double t) { return BauBowl::lift_set(t); }, BauBowl::lift_total()},
        {"fast lift end", [fast](double t) { return BauBowl::lift_set(t, fast); }, BauBowl::lift_total(fast)},
        {"park pour rise", [](double t) { return BauBowl::park_pour_set(t); }, BauBowl::LIFT_S},
        {"park pour tip", [](double t) { return BauBowl::park_pour_set(t); }, BauBowl::LIFT_S + BauBowl::TIP_S},
        {"park pour open", [](double t) { return BauBowl::park_pour_set(t); }, BauBowl::pour_start()},
        {"park pour hold", [](double t) { return BauBowl::park_pour_set(t); }, BauBowl::pour_start() + BauBowl::HOLD_S},
        {"park pour end", [](double t) { return BauBowl::park_pour_set(t); }, BauBowl::park_pour_total()},
        {"cycle lift", [](double t) { return Pair{BauBowl::pose(7, t), BauBowl::plate_pose(7, t)}; }, BauBowl::lift_start()},
    };
    // The samples are 2e-7 s apart and may differ by 1e-5, so smooth motion of up to about 50
    // units a second passes while a visible jump fails.
    constexpr double EPS_T = 1e-7;
    for (const Case& c : cases) EXPECT_TRUE(pairs_near(c.at(c.t - EPS_T), c.at(c.t + EPS_T), 1e-5)) << c.name;
}

TEST(BauBowl, StartsAndEndsInThePark) {
    for (qint64 seed : SEEDS) {
        // At or before time zero the result is exactly the park pair; the sample at 1e-7 then
        // shows that the first moving pose leaves it without a jump.
        EXPECT_EQ(lock_pair(seed, 0), park_pair());
        EXPECT_EQ(lock_pair(seed, -1), park_pair());
        EXPECT_TRUE(pairs_near(lock_pair(seed, 1e-7), park_pair(), 1e-5));
        EXPECT_EQ((Pair{BauBowl::pose(seed, BauBowl::TOTAL_S), BauBowl::plate_pose(seed, BauBowl::TOTAL_S)}), park_pair());
        // Time 9 is past the 5.4 s cycle, so late callers keep getting the park pose.
        EXPECT_EQ((Pair{BauBowl::pose(seed, 9), BauBowl::plate_pose(seed, 9)}), park_pair());
    }
    for (double glide : {BauBowl::GLIDE_S, BauBowl::FAST_S}) {
        // The steps before the glide take 1.5 s whatever the glide's length, so the fast lift ends
        // at 1.5 + 0.3 = 1.8 s.
        EXPECT_EQ(BauBowl::lift_set(1.5 + glide, glide), park_pair());
        EXPECT_EQ(BauBowl::lift_set(4, glide), park_pair());
    }
    EXPECT_EQ(BauBowl::park_pour_set(0), park_pair());
    EXPECT_EQ(BauBowl::park_pour_set(BauBowl::park_pour_total()), park_pair());
    EXPECT_DOUBLE_EQ(BauBowl::TOTAL_S, 5.4);
    EXPECT_DOUBLE_EQ(BauBowl::lift_total(BauBowl::FAST_S), 1.8);
}

TEST(BauBowl, PourPoses) {
    const Pair open = BauBowl::lift_set(0.75);
    const Xform tipped = BauBowl::set_pose(BauBowl::POUR_POS, 0, 0.5);
    EXPECT_TRUE(pairs_near(open, {BauBowl::bowl_on(tipped, BauBowl::OPEN), tipped}));
    // Open, the bowl's mouth point swings up and toward the far side of the hinge.
    EXPECT_GT(open.bowl.apply({0, BauBowl::HEIGHT, 0}).y, tipped.apply({0, BauBowl::PLATE_H, 0}).y);

    const Pair park_pour = BauBowl::park_pour_set(0.55);
    EXPECT_TRUE(points_near(park_pour.plate.origin, {-5.3, 0.92, 3.2}));
    EXPECT_NEAR(park_pour.plate.basis.size(), 0.55, 1e-12);
    // The yaw is atan2(5.3, -3.2), about 2.114 rad: the turn about y that points +z from x -5.3, z
    // 3.2 toward the origin.
    EXPECT_NEAR(BauBowl::park_pour_yaw(), 2.114, 1e-3);
    EXPECT_TRUE(poses_near(park_pour.plate, BauBowl::set_pose({-5.3, 0.92, 3.2}, BauBowl::park_pour_yaw(), 0.5, 0.55)));
    // The pour side faces the felt's centre.
    const Vec3 fwd = park_pour.plate.basis * Vec3{0, 0, 1};
    // The plate is tipped and scaled to 0.55, so height is dropped and the length restored before
    // comparing directions; a dot product above 0.99 means within about 8 degrees.
    const Vec3 flat = Vec3{fwd.x, 0, fwd.z}.normalized();
    EXPECT_GT(flat.dot((BauBowl::CENTRE - BauBowl::PARK).normalized()), 0.99);
}

TEST(BauBowl, ShakeIsSeededAndLoopsAlternate) {
    EXPECT_EQ(BauBowl::lock_pose(4242, 1.2), BauBowl::lock_pose(4242, 1.2));
    EXPECT_GT(pose_distance(BauBowl::lock_pose(1, 1.2), BauBowl::lock_pose(2, 1.2)), 1e-3);
    // The same point of two consecutive loops sweeps the mouth to opposite sides.
    const double into = 0.3 * BauBowl::TABLE_LOOP_S;
    const Vec3 mouth{0, BauBowl::HEIGHT, 0};
    for (qint64 seed : SEEDS) {
        const double x0 = BauBowl::lock_pose(seed, BauBowl::table_start() + into).apply(mouth).x;
        const double x1 =
            BauBowl::lock_pose(seed, BauBowl::table_start() + BauBowl::TABLE_LOOP_S + into).apply(mouth).x;
        // The two loops mirror each other in x about zero, which holds only while the shake is
        // centred on x = 0.
        EXPECT_NEAR(x0, -x1, 1e-9) << seed;
    }
}

TEST(BauBowl, ThePlateNeverDipsIntoTheFelt) {
    for (qint64 seed : SEEDS) {
        // Sampling runs through several loops in 0.01 s steps. The felt is the plane y = 0, and
        // the small negative allowance is for rounding when the plate rests on it.
        for (double t = BauBowl::table_start(); t < 7; t += 0.01) {
            for (const Vec3& p : BauBowl::plate_outline(BauBowl::plate_lock_pose(seed, t)))
                ASSERT_GE(p.y, -1e-9) << "seed " << seed << " t " << t;
        }
    }
}

TEST(BauBowl, GlideHome) {
    const Xform bowl = BauBowl::lock_pose(7, 1.0);
    const Xform plate = BauBowl::plate_lock_pose(7, 1.0);
    EXPECT_TRUE(pairs_near(BauBowl::toward_park(bowl, plate, 0), {bowl, plate}));
    // The end must be the park pose exactly, not merely close, because the lift's last pose is
    // compared with it by equality.
    EXPECT_EQ(BauBowl::toward_park(bowl, plate, 1), park_pair());
    const Pair half = BauBowl::toward_park(bowl, plate, 0.5);
    // Size is blended linearly from the full-size bowl: with a parked size of 0.3, halfway is (1 +
    // 0.3) / 2 = 0.65.
    EXPECT_NEAR(half.bowl.basis.size(), (1 + BauBowl::PARK_SCALE) / 2, 1e-12);
}

TEST(BauBowl, Outlines) {
    const QList<Vec3> points = BauBowl::outline_points(BauBowl::park_pose());
    ASSERT_EQ(points.size(), 24);
    const Vec3 mouth{-5.3, 0.397, 3.2};
    // Distance is measured flat, ignoring height: no outline point may lie outside the parked
    // mouth's circle, 0.3 * 1.28 = 0.384 in radius.
    for (const Vec3& p : points) EXPECT_LE(std::hypot(p.x - mouth.x, p.z - mouth.z), 0.3 * 1.28 + 1e-9);
    EXPECT_TRUE(points_near(points[0], mouth + Vec3{0.3 * BauBowl::R_MOUTH, 0, 0}));
    EXPECT_EQ(BauBowl::plate_outline(Xform{}).size(), 24);
    // With the identity pose the outline comes back in the plate's own coordinates, so the rim
    // point can be compared with the plain dimensions.
    EXPECT_TRUE(points_near(BauBowl::plate_outline(Xform{})[1], {BauBowl::R_PLATE, BauBowl::PLATE_H, 0}));
}
