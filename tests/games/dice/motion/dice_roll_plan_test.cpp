/*
 * Checks the timed plan that a list of faces and a seed produce: each die leaves a launch pose,
 * bounces its way to its reveal pose, and later slides to its cluster pose. The typed tests run
 * one body for BauRoll and for JhandiRoll, with Game supplying what differs between them. Most of
 * them cross the four lists of face_lists with the six SEEDS, which makes 24 plans per game. Poses
 * the plan must hand back unchanged are compared exactly, and poses it only approaches go through
 * poses_near.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <cmath>

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/dice/motion/pose_expect.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_roll.h"

// What both games' roll plans promise, run over each game's plan class.
namespace {
// Declared without a body, so running the typed tests over a plan class that has no specialization
// fails to compile.
template <typename Roll>
struct Game;
template <>
struct Game<BauRoll> {
    static int top(const Mat3& b) { return BauDieMesh::top_symbol(b); }
    static double start_scale() { return 0.9; }
};
template <>
struct Game<JhandiRoll> {
    static int top(const Mat3& b) { return JhandiDieMesh::top_symbol(b); }
    static double start_scale() { return JhandiRoll::POP_FROM; }
};

// A spread of rolls: mixed faces, and every die on one face (the crowded case).
template <typename Roll>
QList<QList<int>> face_lists() {
    QList<QList<int>> lists;
    for (int pattern = 0; pattern < 4; ++pattern) {
        QList<int> faces;
        // Patterns 0 to 2 step through the faces by pattern + 1: pattern 1 gives 5, 1, 3 and
        // pattern 2 alternates 4, 1, 4. Pattern 3 is the roll with every die on face 2.
        for (int i = 0; i < Roll::COUNT; ++i) faces.append(pattern == 3 ? 2 : (pattern * 5 + i * (pattern + 1)) % 6);
        lists.append(faces);
    }
    return lists;
}
const qint64 SEEDS[] = {1, 2, 3, 17, 2024, 99999};

// The moment die i leaves the shaker.
double start_time(const DiceRollPlan& plan, int i, double flight_s) {
    // Bisects on revealed(), which must be false before the start and true from then on. hi stays
    // on the revealed side throughout, and 60 halvings shrink the gap to the limit of a double.
    double lo = 0, hi = flight_s;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (plan.revealed(i, mid) ? hi : lo) = mid;
    }
    // Returning hi rather than lo gives a moment at which the die already counts as revealed. If
    // no probe was revealed, this is flight_s itself.
    return hi;
}
}  // namespace

template <typename Roll>
class DiceRollPlanTest : public ::testing::Test {};
using Rolls = ::testing::Types<BauRoll, JhandiRoll>;
TYPED_TEST_SUITE(DiceRollPlanTest, Rolls);

TYPED_TEST(DiceRollPlanTest, SameInputsGiveTheSamePlan) {
    for (const QList<int>& faces : face_lists<TypeParam>()) {
        for (qint64 seed : SEEDS) {
            // Two separate constructions, so equality can't come from sharing one object. The
            // poses are then compared without tolerance, because the same inputs must give the
            // same bits.
            const TypeParam a(faces, seed), b(faces, seed);
            EXPECT_TRUE(a == b) << seed;
            for (int i = 0; i < TypeParam::COUNT; ++i)
                for (double t = 0; t < TypeParam::FLIGHT_S; t += 0.1) ASSERT_EQ(a.pose(i, t), b.pose(i, t));
        }
        // The seed has to matter even when the faces are the same.
        EXPECT_FALSE(TypeParam(faces, 1) == TypeParam(faces, 2));
    }
}

TYPED_TEST(DiceRollPlanTest, TheFlightEndsExactlyOnTheRevealWithTheServersFaces) {
    for (const QList<int>& faces : face_lists<TypeParam>()) {
        for (qint64 seed : SEEDS) {
            const TypeParam plan(faces, seed);
            for (int i = 0; i < TypeParam::COUNT; ++i) {
                // The face is read back from the final orientation, so the plan must turn each die
                // to the face it was given, in the order given.
                EXPECT_EQ(Game<TypeParam>::top(plan.reveal[i].basis), faces[i]);
                for (double t : {TypeParam::FLIGHT_S, TypeParam::FLIGHT_S + 0.3, 100.0})
                    EXPECT_EQ(plan.pose(i, t), plan.reveal[i]);
                // Arriving there, not jumping there.
                EXPECT_TRUE(poses_near(plan.pose(i, TypeParam::FLIGHT_S - 1e-6), plan.reveal[i], 1e-4)) << i;
                // The settling rock never turns another face up.
                const double after_spin = TypeParam::FLIGHT_S * (1 - 0.1);
                // Sampled once, at 90 % of the flight: the die may still move after this, but the
                // face on top is already the final one.
                EXPECT_EQ(Game<TypeParam>::top(plan.pose(i, after_spin).basis), faces[i]);
            }
        }
    }
}

TYPED_TEST(DiceRollPlanTest, ADieLeavesInItsLaunchPoseAndGrowsByItsFirstContact) {
    const TypeParam plan(face_lists<TypeParam>()[0], 17);
    for (int i = 0; i < TypeParam::COUNT; ++i) {
        const double t0 = start_time(plan, i, TypeParam::FLIGHT_S);
        EXPECT_FALSE(plan.revealed(i, t0 - 1e-6));
        // Both sides get the same empty origin, so only the orientation is compared with the
        // launch pose.
        EXPECT_TRUE(poses_near({plan.pose(i, t0).basis, {}}, {plan.launch[i].basis, {}}, 1e-6)) << i;
        EXPECT_NEAR(plan.scale_at(i, t0), Game<TypeParam>::start_scale(), 1e-6);
        // Negative means no bounce found yet, so later bounces of the same die don't overwrite the
        // first. This relies on the events being in time order, which LandingsAndEvents checks.
        double first_bounce = -1;
        for (const auto& e : plan.events)
            if (e.kind == DiceRollPlan::Event::Kind::Bounce && e.i == i && first_bounce < 0) first_bounce = e.t;
        EXPECT_LT(plan.scale_at(i, first_bounce - 0.05), 1.0);
        // Exactly 1.0, not nearly: growth must have finished by the contact, while 0.05 s earlier
        // it is still under way.
        EXPECT_EQ(plan.scale_at(i, first_bounce + 1e-9), 1.0);
    }
}

TYPED_TEST(DiceRollPlanTest, LandingsAndEvents) {
    // A landing spot keeps its centre at least 1.1 die sizes inside the table's edge on both axes.
    const double lim_x = DiceRollPlan::TABLE_W / 2 - 1.1 * TypeParam::DIE;
    const double lim_z = DiceRollPlan::TABLE_D / 2 - 1.1 * TypeParam::DIE;
    // Summed over all the rolls, since a single roll may have no knock at all.
    int knocks = 0;
    for (const QList<int>& faces : face_lists<TypeParam>()) {
        for (qint64 seed : SEEDS) {
            const TypeParam plan(faces, seed);
            QList<int> bounces(TypeParam::COUNT, 0);
            double last_t = -1;
            QMap<int, double> last_knock;
            for (const auto& e : plan.events) {
                // Equal times are allowed, as two dice may touch something at the same moment.
                EXPECT_GE(e.t, last_t);
                last_t = e.t;
                if (e.kind == DiceRollPlan::Event::Kind::Bounce) {
                    ++bounces[e.i];
                    EXPECT_LE(e.t, TypeParam::FLIGHT_S + 1e-9);
                    // From here on the event is a knock between dice e.i and e.j, and e.j is used
                    // only for these.
                    continue;
                }
                ++knocks;
                EXPECT_GT(e.t, 0.15 * TypeParam::FLIGHT_S);
                // Gives each (i, j) its own key while indices stay below 8: dice 1 and 2 make 10.
                const int pair = e.i * 8 + e.j;
                if (last_knock.contains(pair)) {
                    // The same two dice must be more than 0.3 s apart in their knocks.
                    EXPECT_GT(e.t - last_knock[pair], 0.3);
                }
                last_knock[pair] = e.t;
            }
            // Every die bounces exactly four times, whatever the faces or seed.
            EXPECT_EQ(bounces, QList<int>(TypeParam::COUNT, 4));
            for (int i = 0; i < TypeParam::COUNT; ++i) {
                const Vec3 spot = plan.reveal[i].origin;
                EXPECT_LE(std::abs(spot.x), lim_x + 1e-9);
                EXPECT_LE(std::abs(spot.z), lim_z + 1e-9);
                EXPECT_DOUBLE_EQ(spot.y, TypeParam::REST_Y);
                // No flying die sinks into the felt.
                for (double t = 0; t < TypeParam::FLIGHT_S; t += 0.05)
                    EXPECT_GE(plan.pose(i, t).origin.y, TypeParam::REST_Y * plan.scale_at(i, t) - 1e-9);
            }
        }
    }
    EXPECT_GT(knocks, 0);  // the crowded rolls do make the dice meet
}

TYPED_TEST(DiceRollPlanTest, TheSlideEndsExactlyInTheClusters) {
    for (const QList<int>& faces : face_lists<TypeParam>()) {
        for (qint64 seed : SEEDS) {
            const TypeParam plan(faces, seed);
            for (int i = 0; i < TypeParam::COUNT; ++i) {
                // The cluster pose itself is expected here, without tolerance, while the check
                // just before the end allows 1e-4 for the motion still left.
                EXPECT_EQ(plan.slide_pose(i, TypeParam::SLIDE_S), plan.cluster[i]);
                EXPECT_EQ(plan.slide_pose(i, 5), plan.cluster[i]);
                EXPECT_TRUE(poses_near(plan.slide_pose(i, TypeParam::SLIDE_S - 1e-6), plan.cluster[i], 1e-4));
                EXPECT_EQ(Game<TypeParam>::top(plan.cluster[i].basis), faces[i]);
            }
        }
    }
}

TEST(DiceRollPlan, CountsFaces) {
    // The result is indexed by face and holds how many dice show it: two dice on face 1 put 2 at
    // index 1. Faces nobody rolled keep a 0, so there are six entries whatever the number of dice.
    EXPECT_EQ(DiceRollPlan::counts({1, 1, 4}), QList<int>({0, 2, 0, 0, 1, 0}));
    EXPECT_EQ(DiceRollPlan::counts({5, 5, 5, 0, 0, 3}), QList<int>({2, 0, 0, 1, 0, 3}));
}

TEST(DiceRollPlan, AParkPourIsAsDeterministicAsACoveredOne) {
    const QList<int> faces{0, 4, 4};
    const BauRoll a(faces, 5, BauBowl::park_pour_plate_pose(), 0.55);
    EXPECT_TRUE(a == BauRoll(faces, 5, BauBowl::park_pour_plate_pose(), 0.55));
    // The pose and the number passed to the constructor are part of the plan, so leaving them out
    // gives a different one.
    EXPECT_FALSE(a == BauRoll(faces, 5));
    const JhandiRoll b({0, 1, 2, 3, 4, 5}, 5, JhandiCup::park_pour_pose());
    EXPECT_TRUE(b == JhandiRoll({0, 1, 2, 3, 4, 5}, 5, JhandiCup::park_pour_pose()));
}
