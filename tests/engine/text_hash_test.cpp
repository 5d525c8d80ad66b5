#include "engine/text_hash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

TEST(TextHash, KnownValues) {
    // FNV-1a 32 reference values, and seeds from tools/dice_bowl_vectors.py.
    const struct {
        const char* text;
        quint32 hash;
        qint32 seed;
    } cases[] = {
        {"", 0x811c9dc5u, 18652613},
        {"a", 0xe40c292cu, 1678518572},
        {"foobar", 0xbf9cf968u, 1067252072},
        {"bau-jump:7", 864808053u, 864808053},
        {"3f1c2b9e-8a7d-4c6b-9e2f-1a0b3c4d5e6f", 2207674309u, 60190661},
        {"\u00dcn\u00efcode-\u00dfeed", 1092258978u, 1092258978},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TextHash::of(text), c.hash) << c.text;
        EXPECT_EQ(TextHash::seed_of(text), c.seed) << c.text;
    }
}

TEST(TextHash, SeedIsNeverNegative) {
    // An absolute value of the hash read as signed fails here: the most
    // negative 32-bit value has no positive counterpart.
    const struct {
        quint32 hash;
        qint32 seed;
    } cases[] = {
        {0x80000000u, 0}, {0xffffffffu, 0x7fffffff}, {0x7fffffffu, 0x7fffffff}, {0u, 0}, {0xe40c292cu, 0x640c292c},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextHash::non_negative(c.hash), c.seed) << c.hash;
        EXPECT_GE(TextHash::non_negative(c.hash), 0) << c.hash;
    }
}

}  // namespace
