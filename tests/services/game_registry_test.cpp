/*
 * Checks the registry that maps slugs and token palettes to game modules. The tests first confirm
 * that the games linked into the build have registered themselves, then add, remove and alter
 * modules and look them up again by slug or palette. The registry is static and shared by the
 * whole test program, so each test has to be bracketed by reset, which restores the built-in set.
 */
#include "services/game_registry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Sets only slugs, screen and palette. With paint_token left empty, such a module names a palette
// without drawing it, which matters to find_palette.
GameModule module_of(QStringList slugs, QString palette = {}) {
    GameModule m;
    m.slugs = std::move(slugs);
    m.make_screen = []() -> QWidget* { return new QWidget; };
    m.token_palette = std::move(palette);
    return m;
}

// Each case starts from, and leaves, the games this build registered.
class GameRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { GameRegistry::reset(); }
    void TearDown() override { GameRegistry::reset(); }
};

}  // namespace

TEST_F(GameRegistryTest, TheBuiltGamesRegisterThemselvesFromTheirFolders) {
    // Linked whole: none of the four registrations was dropped by the linker.
    for (const char* slug : {"10-ka-dam", "spin-wheel-12", "lucky-12-ball", "ping-pong"}) {
        SCOPED_TRACE(slug);
        const GameModule* m = GameRegistry::find(slug);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->make_screen);
        EXPECT_TRUE(m->paint_card);
        EXPECT_FALSE(m->catalog_row) << "a catalog game takes its row from the catalog";
        EXPECT_TRUE(GameRegistry::has_screen(slug));
    }
    // The dice, roulette, symbol, card and race games: their screens and history tokens.
    for (const char* slug : {"bau-cua-ca-cop", "jhandi-munda", "lucky-3-dice", "7-up-7-down", "european-roulette",
                             "american-roulette", "titli-sorat-12", "andar-bahar", "lucky-card-12", "horse-race"}) {
        SCOPED_TRACE(slug);
        ASSERT_NE(GameRegistry::find(slug), nullptr);
        EXPECT_TRUE(GameRegistry::has_screen(slug));
    }
    // Counts modules, not slugs, as one module may answer to several slugs. Adding a game to the
    // build changes this number.
    EXPECT_EQ(GameRegistry::list().size(), 14);
    // The race's balls are the 12-ball game's: the palette is found where it is drawn.
    const GameModule* balls = GameRegistry::find_palette(GameRegistry::find("horse-race")->token_palette);
    ASSERT_NE(balls, nullptr);
    EXPECT_TRUE(balls->paint_token);
}

TEST_F(GameRegistryTest, FindsAModuleByAnyOfItsSlugsAndNothingForAnUnknownOne) {
    ASSERT_TRUE(GameRegistry::add(module_of({"test-roulette-eu", "test-roulette-us"}, "test-pockets")));
    const GameModule* eu = GameRegistry::find("test-roulette-eu");
    ASSERT_NE(eu, nullptr);
    // Same pointer, not just equal content: both slugs lead to one module.
    EXPECT_EQ(GameRegistry::find("test-roulette-us"), eu);
    EXPECT_EQ(GameRegistry::find_palette("test-pockets"), eu);
    // New modules go to the end, so the list keeps the order of registration.
    EXPECT_EQ(GameRegistry::list().last(), eu);

    // Lookup needs the exact slug: a prefix, another letter case and a longer word all miss, as
    // does the empty string.
    for (const char* unknown : {"", "test-roulette", "TEST-ROULETTE-EU", "horse-racing"}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(GameRegistry::find(unknown), nullptr);
        EXPECT_FALSE(GameRegistry::has_screen(unknown));
        EXPECT_FALSE(GameRegistry::set_screen(unknown, [] { return new QWidget; }));
    }
    EXPECT_EQ(GameRegistry::find_palette(""), nullptr);
    EXPECT_EQ(GameRegistry::find_palette("no-such-palette"), nullptr);
}

TEST_F(GameRegistryTest, APaletteIsFoundAtTheGameThatDrawsItWhoeverNamesItFirst) {
    // A game borrowing the tokens registers before the one that paints them.
    ASSERT_TRUE(GameRegistry::add(module_of({"test-borrower"}, "test-balls")));
    GameModule painter = module_of({"test-painter"}, "test-balls");
    painter.paint_token = [](QPainter&, QPointF, double, int, bool) {};
    ASSERT_TRUE(GameRegistry::add(painter));
    // The borrower came first, but a module that has paint_token wins over one that merely names
    // the palette.
    EXPECT_EQ(GameRegistry::find_palette("test-balls"), GameRegistry::find("test-painter"));
    // Named only by games that do not draw it: the first of them.
    ASSERT_TRUE(GameRegistry::add(module_of({"test-only-a"}, "test-plain")));
    ASSERT_TRUE(GameRegistry::add(module_of({"test-only-b"}, "test-plain")));
    EXPECT_EQ(GameRegistry::find_palette("test-plain"), GameRegistry::find("test-only-a"));
}

TEST_F(GameRegistryTest, ASecondClaimOnASlugIsRefusedAndChangesNothing) {
    const GameModule* spin = GameRegistry::find("spin-wheel-12");
    ASSERT_NE(spin, nullptr);
    const int before = int(GameRegistry::list().size());
    const struct {
        const char* name;
        QStringList slugs;
    } refused[] = {
        {"a built game's slug", {"spin-wheel-12"}},
        {"a taken slug among new ones", {"test-new", "ping-pong"}},
        {"the same slug twice", {"test-twice", "test-twice"}},
        {"no slug", {}},
        {"an empty slug", {"test-ok", ""}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(GameRegistry::add(module_of(c.slugs)));
        EXPECT_EQ(GameRegistry::list().size(), before);
    }
    // The first holder keeps its module, and the refused module's other slugs stay free.
    EXPECT_EQ(GameRegistry::find("spin-wheel-12"), spin);
    EXPECT_EQ(GameRegistry::find("test-new"), nullptr);
    EXPECT_EQ(GameRegistry::find("test-ok"), nullptr);
}

TEST_F(GameRegistryTest, RemoveAndStandInsLastUntilResetBringsTheBuildsGamesBack) {
    ASSERT_TRUE(GameRegistry::add(module_of({"test-extra"})));
    ASSERT_TRUE(GameRegistry::remove("ping-pong"));
    // The second removal finds nothing and says so by returning false.
    EXPECT_FALSE(GameRegistry::remove("ping-pong"));
    EXPECT_EQ(GameRegistry::find("ping-pong"), nullptr);
    // A freed slug can be claimed again.
    EXPECT_TRUE(GameRegistry::add(module_of({"ping-pong"})));
    int made = 0;
    // The lambda holds a reference to the local counter, so it must not stay registered after the
    // test; the reset further down drops it.
    ASSERT_TRUE(GameRegistry::set_screen("spin-wheel-12", [&made]() -> QWidget* {
        ++made;
        return nullptr;
    }));
    GameRegistry::find("spin-wheel-12")->make_screen();
    EXPECT_EQ(made, 1);
    // An empty function is accepted and leaves the module registered, but has_screen then answers
    // false.
    ASSERT_TRUE(GameRegistry::set_screen("10-ka-dam", {}));
    EXPECT_FALSE(GameRegistry::has_screen("10-ka-dam"));

    GameRegistry::reset();
    EXPECT_EQ(GameRegistry::find("test-extra"), nullptr);
    EXPECT_TRUE(GameRegistry::has_screen("10-ka-dam"));
    ASSERT_NE(GameRegistry::find("ping-pong"), nullptr);
    EXPECT_TRUE(GameRegistry::find("ping-pong")->paint_token) << "the game's own module is back";
}
