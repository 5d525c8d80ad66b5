/*
 * Brings game screens, pages and widget galleries to chosen moments and has prove() compare kept
 * pictures with straight painting at each scale. Every test starts its own server and services,
 * then steps the manual clock with frames() until the wanted moment. prove() runs no frames
 * itself, so all scales show the same moment and the next wait counts on from there.
 */
#include "picture_proof_fixture.h"

#include "game_kit_gallery.h"
#include "kit_gallery.h"

#include "games/kit/screen/game_scene_base.h"
#include "services/game_registry.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/desktop/desktop_shell.h"

#include <QSet>

namespace {

// Every game of the collection; a game added without a row here fails below.
const QStringList GAMES{
    "spin-wheel-12", "lucky-12-ball",  "ping-pong",         "10-ka-dam",     "titli-sorat-12",
    "lucky-card-12", "european-roulette", "american-roulette", "andar-bahar", "bau-cua-ca-cop",
    "horse-race",    "jhandi-munda",   "lucky-3-dice",      "7-up-7-down",
};

// Moments after the round's result reached the screen: the draw under way,
// the result landed, its banner up.
constexpr qint64 DRAWING_AFTER_MS = 700;
constexpr qint64 LANDED_AFTER_MS = 4500;
constexpr qint64 BANNER_AFTER_MS = 8000;

// Test names may hold only letters, digits and underscores, so "7-up-7-down" becomes
// "7_up_7_down". Names that differ in punctuation alone would collide.
std::string test_name(const QString& s) {
    QString n = s;
    for (QChar& c : n)
        if (!c.isLetterOrNumber()) c = '_';
    return n.toStdString();
}

}  // namespace

// Readable test parameters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

// The sets must be equal, so a registered game without a row fails, and so does a row without a
// registered game. Modules that make no screen are left out.
TEST(PictureProofTable, names_every_registered_game) {
    QSet<QString> registered;
    for (const GameModule* m : GameRegistry::list())
        if (m->make_screen)
            for (const QString& s : m->slugs) registered.insert(s);
    EXPECT_EQ(registered, QSet<QString>(GAMES.begin(), GAMES.end()));
}

// --- the game screens, at the moments of a round that use kept pictures ---

class GamePictures : public PictureProofFixture, public ::testing::WithParamInterface<QString> {
protected:
    // Null while there is no screen or one of another kind, so a wait must check it before use.
    GameSceneBase* game() const { return qobject_cast<GameSceneBase*>(services->router()->current_screen()); }
};

TEST_P(GamePictures, kept_pictures_match_straight_painting_at_every_scale) {
    const QString slug = GetParam();
    start(false);
    // An assertion inside sign_in() leaves only that helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(sign_in());
    services->router()->open_game(slug);
    // Asks for more than 6000 ms of betting left, half of BETTING_MS, so the 700 ms run below
    // still ends well before the round closes.
    ASSERT_TRUE(frames_until([&] {
        GameSceneBase* g = game();
        return g && g->slug == slug && g->is_ready() && g->accepts_bets() &&
               g->round.closes_ms - g->clock.now_ms() > BETTING_MS / 2;
    }, 120000)) << "no round to bet on";
    frames(700);
    prove(slug, "betting");

    // Noted before the wait, since the screen's current round may change while the result is
    // looked up by this id.
    const QString round = game()->round.uuid;
    ASSERT_TRUE(frames_until([&] { return game() && game()->_results_by_round.contains(round); }, 60000))
        << "the round's result did not come";
    frames(DRAWING_AFTER_MS);
    prove(slug, "drawing");
    // The constants count from the result's arrival and 700 ms have passed, so the steps are 3800
    // and then 3500 ms.
    frames(LANDED_AFTER_MS - DRAWING_AFTER_MS);
    prove(slug, "landed");
    frames(BANNER_AFTER_MS - LANDED_AFTER_MS);
    prove(slug, "banner");
}

INSTANTIATE_TEST_SUITE_P(EveryGame, GamePictures, ::testing::ValuesIn(GAMES),
                         [](const auto& info) { return test_name(info.param); });

// --- the pages: the phone lobby and the desktop edition's pages ---

struct Page {
    QString route;
    bool desktop = false;
    bool signed_in = true;
};

class PagePictures : public PictureProofFixture, public ::testing::WithParamInterface<Page> {};

TEST_P(PagePictures, kept_pictures_match_straight_painting_at_every_scale) {
    const Page page = GetParam();
    start(page.desktop);
    if (page.signed_in) {
        ASSERT_NO_FATAL_FAILURE(sign_in());
    }
    services->router()->go(page.route);
    // A screen is enough to end this wait, whatever it still has to load; the frames after it give
    // it time.
    ASSERT_TRUE(frames_until([&] { return services->router()->current_screen() != nullptr; }, 20000));
    frames(1500);
    // The lobby is proved in both editions, and the prefix keeps their report rows and image files
    // apart.
    prove((page.desktop ? "desktop-" : "") + page.route, "shown");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagePictures,
    ::testing::Values(Page{"lobby"}, Page{"lobby", true}, Page{"wallet", true}, Page{"history", true},
                      Page{"gullak", true}, Page{"settings", true}, Page{"profile", true}, Page{"login", true, false}),
    [](const auto& info) { return (info.param.desktop ? "desktop_" : "") + test_name(info.param.route); });

// --- the kit galleries: every kit and game-kit piece in its states ---

class GalleryPictures : public PictureProofFixture {
protected:
    template <typename Gallery>
    Gallery* show(QSize size) {
        start(false);
        // size_window() multiplies the base size, so it must be the gallery's own: at scale 1.5
        // the window is 1.5 times this size.
        stage()->set_base_size(size, Stage::Aspect::KEEP);
        stage()->resize(size);
        stage()->show();
        auto* gallery = new Gallery;
        stage()->set_screen(gallery);
        frames(100);
        return gallery;
    }
};

TEST_F(GalleryPictures, kit_pieces_match_straight_painting_at_every_scale) {
    KitGallery* gallery = show<KitGallery>(QSize(KitGallery::WIDTH, KitGallery::HEIGHT));
    services->wallet()->set_balance(1248000);
    if (gallery->held_chip) gallery->held_chip->hold(250000, 60.0);
    frames(1200);
    prove("kit-gallery", "shown");
}

TEST_F(GalleryPictures, game_kit_pieces_match_straight_painting_at_every_scale) {
    GameKitGallery* gallery = show<GameKitGallery>(QSize(GameKitGallery::WIDTH, GameKitGallery::HEIGHT));
    gallery->start();
    // The burst runs from start(), so extra frames in between would photograph it past its peak.
    frames(GameKitGallery::BURST_PEAK_MS);
    prove("game-kit-gallery", "burst");
}
