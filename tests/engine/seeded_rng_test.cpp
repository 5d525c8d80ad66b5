/*
 * Pins the random generator and the text hash to fixed outputs, so that a seed gives the same
 * draws on each run and platform. Generators with equal seeds agree only while they make the same
 * calls in the same order, which is why a and b are drawn in step below.
 */
#include "engine/seeded_rng.h"

#include <gtest/gtest.h>

#include <set>

TEST(SeededRng, MatchesThePcg32ReferenceStream) {
    // The reference generator's demo output for seed 42, sequence 54.
    SeededRng rng(42, 54);
    const quint32 expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (quint32 e : expected) EXPECT_EQ(rng.next_u32(), e);
}

TEST(SeededRng, SameSeedSameDrawsAndRangesStayInBounds) {
    SeededRng a(1995), b(1995), c(1996);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const double x = a.randf();
        EXPECT_EQ(x, b.randf());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        // |= does not short-circuit, so c draws in each round. One differing draw is enough.
        differs |= x != c.randf();
        const int r = a.range(-3, 3);
        EXPECT_EQ(r, b.range(-3, 3));
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 3);
        seen.insert(r);
        const double u = a.uniform(10, 34);
        EXPECT_EQ(u, b.uniform(10, 34));
        EXPECT_GE(u, 10);
        EXPECT_LT(u, 34);
    }
    EXPECT_TRUE(differs);
    // Both ends of a range are included: -3 to 3 is seven values, and 2000 draws must hit them
    // all.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(a.range(5, 5), 5);
    // Bounds the wrong way round give the first one.
    EXPECT_EQ(a.range(5, 2), 5);
    // The whole int range has no room for a bias check but must not divide by zero.
    (void)a.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

TEST(SeededRng, TextHashIsStable) {
    EXPECT_EQ(SeededRng::hash_text(QString()), 14695981039346656037ULL);
    EXPECT_EQ(SeededRng::hash_text(QStringLiteral("8122500")), SeededRng::hash_text(QStringLiteral("8122500")));
    EXPECT_NE(SeededRng::hash_text(QStringLiteral("8122500")), SeededRng::hash_text(QStringLiteral("8122501")));
    // FNV-1a of "a".
    EXPECT_EQ(SeededRng::hash_text(QStringLiteral("a")), 0xaf63dc4c8601ec8cULL);
}
