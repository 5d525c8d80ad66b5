/*
 * Checks the lobby and its carousel of featured games on a manual clock. In the lobby tests a
 * handler answers requests by path, or leaves them open when it returns nothing; other data is
 * handed straight to the lobby through its apply methods. The carousel tests put the widget in a
 * bare host and drive it with presses, moves and time. Several of them compare pixels, to show
 * that painting in parts or from kept pictures gives the same result as painting whole. The switch
 * for keeping pictures is shared, so a test that turns it off turns it on again.
 */
#include "screen_fixture.h"
#include "image_gap.h"
#include "paint_shares.h"

#include "core/iso_time.h"
#include "games/kit/pieces/device_sprite.h"
#include "games/kit/pieces/gullak_burst.h"
#include "screens/lobby/featured_card.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/balance_chip.h"
#include "ui/components/game_card.h"
#include "ui/components/gullak_summary.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// The server's time in epoch milliseconds, 2024-03-09T16:00:00Z. It has nothing to do with the
// manual clock's ticks; the lobby has to link the two through each answer.
constexpr qint64 T0 = 1'710'000'000'000;
// Running the clock this long brings the next round of live polls.
constexpr qint64 LIVE_PASS_MS = qint64(LobbyScreen::LIVE_REFRESH_S * 1000);

QJsonObject game(const QString& slug, const QString& status = "active") {
    return {{"code", slug}, {"name", slug}, {"status", status}};
}

class LobbyTest : public ScreenFixture {
protected:
    // No sign-in takes place in these tests, so the token is set by hand before a lobby opens.
    void SetUp() override {
        ScreenFixture::SetUp();
        api()->token = QStringLiteral("tok-1");
    }

    // Opens the lobby with the game list answered by games (or left waiting).
    LobbyScreen* open_lobby(std::optional<QJsonArray> games = QJsonArray{game("spin-wheel-12")}) {
        // The list is captured by value, because the handler outlives this call and answers later
        // loads too.
        handler = [games](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/player/games") {
                // Without a list the request stays open, which keeps the lobby in its first load.
                if (!games) return std::nullopt;
                return Reply::json(200, {{"data", *games}});
            }
            if (path == "/wallet/balance") return Reply::json(200, {{"balance", "1000.00"}});
            return std::nullopt;  // everything else waits
        };
        open(QStringLiteral("lobby"));
        return screen<LobbyScreen>();
    }

    // A negative time leaves its field out, so a round with an unknown start, close or end can be
    // made.
    static QJsonObject window(qint64 starts, qint64 closes, qint64 ends) {
        QJsonObject o;
        if (starts >= 0) o["starts_at"] = IsoTime::to_iso(starts);
        if (closes >= 0) o["bet_closes_at"] = IsoTime::to_iso(closes);
        if (ends >= 0) o["ends_at"] = IsoTime::to_iso(ends);
        return o;
    }
    // A current-round answer at server time now, taken as if it had no round trip.
    void answer_round(LobbyScreen* lobby, qint64 now, const QJsonObject& round, const QJsonObject& next = {}) {
        QJsonObject body{{"timing", QJsonObject{{"server_now", IsoTime::to_iso(now)}}}, {"round", round}};
        if (!next.isEmpty()) body["next_round"] = next;
        // Sent and received at the same tick, so the server's time holds for this very moment. A
        // later call with another time moves the lobby's idea of server time there at once.
        const qint64 t = clock->ticks_msec();
        lobby->apply_round("spin-wheel-12", body, t, t);
    }
};
}  // namespace

// Part seconds round up: 200 ms reads 0:01 and 59001 ms reads 1:00, so 0:00 appears only when no
// time is left. A time already past reads 0:00 too.
TEST(LobbyClock, MinutesAndSeconds) {
    const std::vector<std::pair<qint64, QString>> cases{
        {0, "0:00"},   {1, "0:01"},         {200, "0:01"},       {59001, "1:00"},
        {61001, "1:02"}, {600000, "10:00"}, {-5000, "0:00"},     {5000, "0:05"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(LobbyScreen::_mmss(ms), text) << ms;
}

// Each answer sets the server's time anew, and between answers the text moves with the clock
// alone.
TEST_F(LobbyTest, LiveTextFollowsTheRoundAndPromotesTheNextOne) {
    LobbyScreen* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "");  // nothing known yet

    answer_round(lobby, T0, window(T0 + 5000, T0 + 35000, T0 + 40000));
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Next round 0:05");
    // Seven seconds on, the round that ends at 40 s has 33 s left. Counting to the close at 35 s
    // would give 0:28.
    run(5000 + 2000);
    // Betting counts to the draw, not to the close of betting.
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Betting · draw 0:33");

    // Server time is now T0 + 10 s and the round ends at T0 + 100 s, which leaves 90 s.
    answer_round(lobby, T0 + 10000, window(T0, T0 + 40000, T0 + 100000));
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Betting · draw 1:30");
    EXPECT_EQ(lobby->card("spin-wheel-12")->live_label()->text(), "LIVE · Betting · draw 1:30");

    // Betting closed; then the draw is due and the known next round takes over without a request.
    answer_round(lobby, T0, window(T0 - 20000, T0 - 1000, T0 + 2000), window(T0 + 3000, T0 + 30000, T0 + 35000));
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "No more bets · 0:02");
    // At T0 + 2.5 s the old round is over and the next does not start until T0 + 3 s, so neither
    // has a time to count.
    run(2500);
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Drawing…");
    // At T0 + 3.5 s the next round is open for bets. It ends at T0 + 35 s, so 31.5 s are left,
    // rounded up to 0:32.
    run(1000);
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Betting · draw 0:32");
    // The next round has become the current one and its own slot is empty, so it can't take over a
    // second time.
    EXPECT_FALSE(lobby->round_entries().value("spin-wheel-12").next.present);

    // Start and close are known, but without an end there is nothing to count to.
    answer_round(lobby, T0, window(T0, T0 + 1000, -1));
    EXPECT_EQ(lobby->live_text("spin-wheel-12"), "Waiting for round");
}

// Left alone with every game live, the lobby moves only the featured page's
// scene, the live dots and the sheens in sight: each frame repaints those few
// places, not the window between them, whatever the pages slid out of the
// carousel and the cards scrolled out of the list do.
TEST_F(LobbyTest, LeftAloneOnlyWhatMovesInSightIsRepainted) {
    // Full motion and high quality, so that everything that can move does; with less motion the
    // small repaint share would prove little.
    services->fx()->set_reduced_motion(false);
    services->fx()->set_quality(Fx::HIGH);
    QJsonArray games;
    QStringList slugs;
    // A module can serve several slugs, and one that can't make a screen has no playable game to
    // add.
    for (const GameModule* m : GameRegistry::list())
        if (m->make_screen)
            for (const QString& slug : m->slugs) {
                games.append(game(slug));
                slugs << slug;
            }
    ASSERT_GE(slugs.size(), 8);
    LobbyScreen* lobby = open_lobby(games);
    ASSERT_NE(lobby, nullptr);
    const qint64 t = clock->ticks_msec();
    // Every game gets a round that stays open for ten minutes, so no game changes its state while
    // paints are counted.
    for (const QString& slug : slugs)
        lobby->apply_round(slug,
                           QJsonObject{{"timing", QJsonObject{{"server_now", IsoTime::to_iso(T0)}}},
                                       {"round", window(T0 - 1000, T0 + 600'000, T0 + 605'000)}},
                           t, t);
    // The paints of the opening come before the count starts, so they don't weigh on the mean.
    run(1500);
    ASSERT_EQ(lobby->carousel()->pages.size(), slugs.size());

    test::PaintShares paints(services->router()->stage()->viewport());
    // Long enough for a sheen to cross, short of the carousel's turn.
    constexpr int FRAMES = 120;
    for (int i = 0; i < FRAMES; ++i) {
        clock->advance(Clock::FRAME_MS);
        QApplication::processEvents();
    }
    paints.stop();
    // A lower bound as well, since a lobby that painted nothing would pass the check on the mean.
    EXPECT_GE(paints.paints(), FRAMES / 2) << "the featured scene moves";
    EXPECT_LT(paints.mean(), 0.15) << "of the window per paint";
}

TEST_F(LobbyTest, NoServerTimeMeansNoPillsAndConnectingPages) {
    LobbyScreen* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    // The answer has a round but no server time. Without it the round's times can't be placed on
    // the local clock, so nothing may count down.
    const qint64 t = clock->ticks_msec();
    lobby->apply_round("spin-wheel-12", QJsonObject{{"round", window(T0, T0 + 1000, T0 + 2000)}}, t, t);
    run(300);
    EXPECT_TRUE(lobby->card("spin-wheel-12")->live_pill()->isHidden());
    ASSERT_EQ(lobby->carousel()->pages.size(), 1);
    EXPECT_EQ(lobby->carousel()->pages[0]->live_label()->text(), LobbyScreen::FeaturedCard::CONNECTING);
}

TEST_F(LobbyTest, HotFromNinetyPercentWhenEnabled) {
    struct Case {
        QJsonObject status;
        bool hot;
        bool shown;
        QString label;
    };
    // Percentages are cut, not rounded: 89.99 is neither hot nor shown as 90%. The number may come
    // as a string, "armed" makes a pot hot at 10%, and a status without "enabled" counts as
    // disabled.
    const std::vector<Case> cases{
        {{{"enabled", true}, {"progress_percent", 90.0}}, true, true, "READY"},
        {{{"enabled", true}, {"progress_percent", 89.99}}, false, true, "89%"},
        {{{"enabled", true}, {"progress_percent", "45.8"}}, false, true, "45%"},
        {{{"enabled", true}, {"progress_percent", 10}, {"state", "armed"}}, true, true, "READY"},
        {{{"enabled", false}, {"progress_percent", 95}, {"state", "armed"}}, false, false, ""},
        {{{"progress_percent", 95}}, false, false, ""},
    };
    LobbyScreen* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    GameCard* card = lobby->card("spin-wheel-12");
    for (const Case& c : cases) {
        // One lobby goes through all the cases, so each also checks that the state left by the one
        // before is cleared, such as a hot bar when the pot is disabled.
        lobby->apply_gullak_status("spin-wheel-12", c.status);
        SCOPED_TRACE(QJsonDocument(c.status).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(card->gullak_bar()->hot, c.hot);
        EXPECT_EQ(!card->gullak_row()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(card->gullak_label()->text(), c.label);
        }
        EXPECT_EQ(lobby->carousel()->pages[0]->gullak_bar()->hot, c.hot);
    }
    // The page of a half-full pot.
    lobby->apply_gullak_status("spin-wheel-12", {{"enabled", true}, {"progress_percent", 45.8}});
    EXPECT_EQ(lobby->carousel()->pages[0]->gullak_label()->text(), "Gullak 45%");
    // The bar takes the share from 0 to 1 with its fraction, while the label above shows whole
    // percent.
    EXPECT_DOUBLE_EQ(lobby->carousel()->pages[0]->gullak_bar()->value, 0.458);
}

// The first distribution seen for a game only sets the mark to compare with; otherwise opening the
// lobby would celebrate one that is long past. A later one with a new round is celebrated.
TEST_F(LobbyTest, TheFirstDistributionSeenIsNeverCelebrated) {
    LobbyScreen* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    const QString pref = QStringLiteral("gullak_seen_spin-wheel-12");
    const QJsonObject fresh{{"round_uuid", "r-1"}, {"distributed_at", "2024-03-09T16:00:00Z"},
                            {"total_pool", "500.00"}, {"eligible_players", 3}, {"round_number", 41},
                            {"player_reward", "120.00"}};
    lobby->apply_gullak_latest("spin-wheel-12", fresh);
    run(100);
    EXPECT_FALSE(lobby->burst()->playing());
    // Taking the first one as the mark writes no preference; the preference is written when one is
    // celebrated.
    EXPECT_FALSE(config()->get_pref(pref).isValid());
    lobby->apply_gullak_latest("spin-wheel-12", fresh);  // the same again
    run(100);
    EXPECT_FALSE(lobby->burst()->playing());

    const int balance_before = sent("/wallet/balance");
    QJsonObject next = fresh;
    // A new round and a later time make this a distribution not seen before.
    next["round_uuid"] = "r-2";
    next["distributed_at"] = "2024-03-09T16:05:00Z";
    lobby->apply_gullak_latest("spin-wheel-12", next);
    run(100);
    EXPECT_TRUE(lobby->burst()->playing());
    EXPECT_EQ(config()->get_pref(pref).toString(), "r-2");
    // The player has a share in this one, so the balance is fetched again, once.
    EXPECT_EQ(sent("/wallet/balance"), balance_before + 1);
    // The reward of 120.00 in cents, held back by the chip as not yet collected.
    EXPECT_EQ(lobby->balance_chip->uncollected, 12000);

    // A pool-only distribution for another game queues behind it: no hold, no wallet refresh.
    QJsonObject other = next;
    other["round_uuid"] = "r-9";
    other["player_reward"] = QJsonValue::Null;
    // An empty answer counts as the first look at this game, so the distribution after it is new
    // at once. The other burst is still playing, so this one has to wait in the queue.
    lobby->apply_gullak_latest("10-ka-dam", QJsonObject{});
    lobby->apply_gullak_latest("10-ka-dam", other);
    EXPECT_EQ(lobby->burst()->queued(), 1);
    EXPECT_EQ(sent("/wallet/balance"), balance_before + 1);
}

TEST_F(LobbyTest, TheFirstRoundAndGullakPollsGoOutTogetherAsTheListArrives) {
    LobbyScreen* lobby = open_lobby(QJsonArray{game("spin-wheel-12"), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    // No timer period has passed: these are the passes the list itself starts.
    ASSERT_LT(clock->ticks_msec(), LIVE_PASS_MS);
    // Counts the requests started whose path ends in tail. With waiting set, only those still open
    // count: not aborted and with a result of -1.
    auto count = [this](const QString& tail, bool waiting) {
        int n = 0;
        for (const auto& ex : transport.started)
            if (ex && path_of(*ex).endsWith(tail) && (!waiting || (!ex->aborted && ex->result == -1))) ++n;
        return n;
    };
    // Both passes are out at once; each keeps one request out at a time.
    EXPECT_EQ(count("/current-round", true), 1);
    EXPECT_EQ(count("/gullak/status", true), 1);
    // Of two games only one has been asked for: the request for the second waits until the first
    // has its answer.
    EXPECT_EQ(count("/current-round", false), 1);
    EXPECT_EQ(count("/gullak/status", false), 1);
}

TEST_F(LobbyTest, DoubleRefreshSendsOneRequest) {
    LobbyScreen* lobby = open_lobby(std::nullopt);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(sent("/player/games"), 1);
    // The first load is still open, so both clicks must be swallowed.
    lobby->refresh_button()->click();
    lobby->refresh_button()->click();
    run(100);
    EXPECT_EQ(sent("/player/games"), 1);
    EXPECT_TRUE(lobby->loading());
}

TEST_F(LobbyTest, FirstLoadFailingShowsTheCatalogAloneAndTheRetryText) {
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/player/games") return Reply::offline();
        return std::nullopt;
    };
    open(QStringLiteral("lobby"));
    auto* lobby = screen<LobbyScreen>();
    ASSERT_NE(lobby, nullptr);
    run(200);
    const QList<GameCard*> cards = lobby->cards();
    // With no answer at all the cards come from the built-in catalog.
    EXPECT_EQ(cards.size(), int(std::size(GameCatalog::GAMES)));
    for (GameCard* c : cards) {
        const bool screen = GameRegistry::has_screen(c->slug());
        // A game that could be played but is not on the server's list reads "Not enabled"; one
        // without a screen reads "Coming soon" whatever the server says.
        EXPECT_EQ(c->row.value("state_label").toString(), screen ? "Not enabled" : "Coming soon");
    }
    EXPECT_TRUE(lobby->carousel()->isHidden());
    EXPECT_TRUE(lobby->jackpot_section()->isHidden());
    EXPECT_TRUE(lobby->status_line()->text().endsWith("  Tap Refresh to retry."));
    // The retry text follows a message. Starting with its two spaces would mean that the message
    // is empty.
    EXPECT_FALSE(lobby->status_line()->text().startsWith("  "));

    // A later good load replaces them; a failure after it keeps the rows and the tab.
    bool fail = false;
    // The flag is captured by reference, so setting it below changes the answer to the next load.
    handler = [&](const QString&, const QString& path) -> std::optional<Reply> {
        if (path != "/player/games") return std::nullopt;
        if (fail) return Reply::json(500, {{"message", "Server error."}});
        return Reply::json(200, {{"data", QJsonArray{game("spin-wheel-12")}}});
    };
    lobby->_load();
    run(200);
    EXPECT_TRUE(lobby->status_line()->isHidden());
    // Chosen before the load that fails, to show that the failure doesn't put the tab back.
    lobby->set_filter("soon");
    GameCard* spin = lobby->card("spin-wheel-12");
    fail = true;
    lobby->_load();
    run(200);
    // The very same widget: a failed load must not build the cards again.
    EXPECT_EQ(lobby->card("spin-wheel-12"), spin);
    EXPECT_EQ(lobby->filter(), "soon");
    EXPECT_TRUE(spin->isHidden());  // playable, so not under "Coming soon"
    EXPECT_FALSE(lobby->card("10-ka-dam")->isHidden());
    EXPECT_TRUE(lobby->status_line()->text().endsWith(LobbyScreen::RETRY_SUFFIX));
}

TEST_F(LobbyTest, AGameWithoutAScreenIsNeitherLiveNorFeaturedAndSaysItIsComingSoon) {
    // Horse Race is in the catalog; here its screen is left out of the build
    // (the fixture brings the registry back for the next test).
    ASSERT_TRUE(GameRegistry::remove("horse-race"));
    ASSERT_FALSE(GameRegistry::has_screen("horse-race"));
    handler = [&](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/player/games")
            return Reply::json(200, {{"data", QJsonArray{game("spin-wheel-12"), game("horse-race")}}});
        // The server's time stands at the top of this answer and not inside "timing"; the lobby
        // reads it in either place.
        if (path.endsWith("/current-round"))
            return Reply::json(200, {{"server_now", IsoTime::to_iso(T0)}, {"round", window(T0, T0 + 60000, T0 + 90000)}});
        return std::nullopt;
    };
    open(QStringLiteral("lobby"));
    auto* lobby = screen<LobbyScreen>();
    ASSERT_NE(lobby, nullptr);
    // The first pass starts as the list arrives and the second one period later, hence the two
    // polls or more expected below.
    run(LIVE_PASS_MS + 500);

    GameCard* horse = lobby->card("horse-race");
    ASSERT_NE(horse, nullptr);
    EXPECT_FALSE(horse->row.value("playable").toBool());
    EXPECT_EQ(horse->row.value("state_label").toString(), "Coming soon");
    EXPECT_TRUE(horse->live_pill()->isHidden());
    // A game without a screen is not even asked for its round.
    EXPECT_EQ(sent("/games/horse-race/current-round"), 0);
    EXPECT_GE(sent("/games/spin-wheel-12/current-round"), 2);
    EXPECT_FALSE(lobby->card("spin-wheel-12")->live_pill()->isHidden());
    ASSERT_EQ(lobby->carousel()->pages.size(), 1);
    EXPECT_EQ(lobby->carousel()->pages[0]->row.value("slug").toString(), "spin-wheel-12");
    lobby->set_filter("soon");
    EXPECT_FALSE(horse->isHidden());
    EXPECT_TRUE(lobby->card("spin-wheel-12")->isHidden());

    // The tap is answered by the lobby itself with a toast naming the game, and not by the
    // router's text for a game that can't be opened.
    horse->tap();
    QStringList shown;
    for (QWidget* t : services->router()->toasts())
        for (KitLabel* l : t->findChildren<KitLabel*>()) shown << l->text();
    EXPECT_EQ(shown, QStringList{"horse-race is coming soon."});
    EXPECT_FALSE(shown.contains(Router::GAME_UNAVAILABLE));
}

TEST_F(LobbyTest, ServerDownStopsTheCountdownsAndOffersTheRetryUntilItAnswersAgain) {
    bool down = false;
    handler = [&](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/player/games")
            return Reply::json(200, {{"data", QJsonArray{game("spin-wheel-12"), game("10-ka-dam")}}});
        if (!path.endsWith("/current-round")) return std::nullopt;
        if (down) return Reply::offline();
        return Reply::json(200, {{"server_now", IsoTime::to_iso(T0)}, {"round", window(T0, T0 + 60000, T0 + 90000)}});
    };
    open(QStringLiteral("lobby"));
    auto* lobby = screen<LobbyScreen>();
    ASSERT_NE(lobby, nullptr);
    run(300);
    ASSERT_FALSE(lobby->card("spin-wheel-12")->live_pill()->isHidden());
    ASSERT_FALSE(lobby->card("10-ka-dam")->live_pill()->isHidden());
    EXPECT_TRUE(lobby->status_line()->isHidden());

    down = true;
    // Both games are added up, so it doesn't matter which of them the failing pass asks first.
    const int polls = sent("/games/10-ka-dam/current-round") + sent("/games/spin-wheel-12/current-round");
    run(LIVE_PASS_MS);
    EXPECT_TRUE(lobby->offline());
    // The first failed poll ends the pass: the next game would only fail the same way.
    EXPECT_EQ(sent("/games/10-ka-dam/current-round") + sent("/games/spin-wheel-12/current-round"), polls + 1);
    for (GameCard* c : lobby->cards()) EXPECT_TRUE(c->live_pill()->isHidden()) << c->slug().toStdString();
    for (auto* page : lobby->carousel()->pages)
        EXPECT_EQ(page->live_label()->text(), LobbyScreen::FeaturedCard::CONNECTING);
    EXPECT_FALSE(lobby->status_line()->isHidden());
    EXPECT_TRUE(lobby->status_line()->text().endsWith(LobbyScreen::RETRY_SUFFIX));
    // The countdown's own ticks go on meanwhile and must not bring a pill back from the old round
    // data.
    run(3000);
    EXPECT_TRUE(lobby->card("spin-wheel-12")->live_pill()->isHidden());  // still nothing counting

    // The next pass that reaches the server brings the countdowns back.
    down = false;
    run(LIVE_PASS_MS);
    EXPECT_FALSE(lobby->offline());
    EXPECT_FALSE(lobby->card("spin-wheel-12")->live_pill()->isHidden());
    EXPECT_TRUE(lobby->status_line()->isHidden());
}

TEST_F(LobbyTest, AnUnknownActiveGameComesFirstAsComingSoon) {
    LobbyScreen* lobby = open_lobby(QJsonArray{game("mystery-dice")});
    ASSERT_NE(lobby, nullptr);
    run(100);
    ASSERT_FALSE(lobby->cards().isEmpty());
    EXPECT_EQ(lobby->cards().first()->slug(), "mystery-dice");
    EXPECT_EQ(lobby->cards().first()->row.value("state_label").toString(), "Coming soon");
    // The load went well, but the one game it brought can't be played here. So the line says that
    // none is enabled and gives no retry text, and the jackpot section stays, unlike after a
    // failed first load.
    EXPECT_EQ(lobby->status_line()->text(), LobbyScreen::NONE_ENABLED);
    EXPECT_TRUE(lobby->carousel()->isHidden());
    EXPECT_FALSE(lobby->jackpot_section()->isHidden());
}

TEST_F(LobbyTest, FreePointsBannerListsTheDailyBonusFirstAndRebuildsAfterAClaim) {
    // Stands for the server's memory: the POST sets it, and the next GET then reports the daily
    // bonus as no longer eligible while the other offer stays.
    bool claimed = false;
    handler = [&](const QString& method, const QString& path) -> std::optional<Reply> {
        if (path == "/player/games") return Reply::json(200, {{"data", QJsonArray{game("spin-wheel-12")}}});
        if (path == "/wallet/balance") return Reply::json(200, {{"balance", "3.00"}});
        if (path != "/wallet/free-points") return std::nullopt;
        if (method == "POST") {
            claimed = true;
            return Reply::json(200, {{"balance", "103.00"}});
        }
        const QJsonObject daily{{"enabled", true}, {"eligible", !claimed}, {"amount", "100.00"}};
        return Reply::json(200, {{"data", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", "250.00"},
                                                     {"daily", daily}}}});
    };
    open(QStringLiteral("lobby"));
    auto* lobby = screen<LobbyScreen>();
    ASSERT_NE(lobby, nullptr);
    run(200);
    KitPanel* banner = lobby->free_points_banner();
    ASSERT_FALSE(banner->isHidden());
    // Rows are known by their object names, and the lists are compared in order, so the daily
    // bonus has to come first.
    auto rows = [&] {
        QStringList names;
        for (QObject* child : banner->findChildren<QWidget*>())
            if (child->objectName().startsWith("Free_")) names << child->objectName();
        return names;
    };
    EXPECT_EQ(rows(), QStringList({"Free_daily", "Free_low_balance"}));
    QStringList texts;
    for (KitLabel* l : banner->findChildren<KitLabel*>()) texts << l->text();
    // A whole amount is shown without its decimals.
    EXPECT_TRUE(texts.contains("Claim 100 free points today.")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Claim 250 points to keep playing.")) << texts.join(" | ").toStdString();

    QAbstractButton* claim = nullptr;
    for (QWidget* row : banner->findChildren<QWidget*>("Free_daily"))
        for (QAbstractButton* b : row->findChildren<QAbstractButton*>()) claim = b;
    ASSERT_NE(claim, nullptr);
    claim->click();
    // Disabled at once, while the claim is still out, so a second click can't send another.
    EXPECT_FALSE(claim->isEnabled());
    run(300);
    // Read from the banner afresh, since the rebuild may have replaced the rows, the claimed
    // button with them.
    EXPECT_EQ(rows(), QStringList({"Free_low_balance"}));
    QStringList shown;
    for (QWidget* t : services->router()->toasts())
        for (KitLabel* l : t->findChildren<KitLabel*>()) shown << l->text();
    EXPECT_TRUE(shown.contains("Daily bonus added to your balance.")) << shown.join(" | ").toStdString();
}

TEST(LobbyPaths, ServerCodesStayOnePathSegment) {
    EXPECT_EQ(LobbyScreen::game_path("spin-wheel-12", "/current-round"), "/games/spin-wheel-12/current-round");
    // The slashes in the code are escaped, so it stays a single segment and the dots between them
    // lose their meaning.
    EXPECT_EQ(LobbyScreen::game_path("a/../../auth/logout", "/gullak/status"),
              "/games/a%2F..%2F..%2Fauth%2Flogout/gullak/status");
    // A segment of two dots can't be made harmless by escaping, as dots are left as they are, so
    // there is no path at all. An empty code gives none either.
    EXPECT_EQ(LobbyScreen::game_path("..", "/gullak/status"), "");
    EXPECT_EQ(LobbyScreen::game_path("", "/gullak/status"), "");
}

// --- the carousel ---

class CarouselTest : public ScreenFixture {
protected:
    using Carousel = LobbyScreen::FeaturedCarousel;
    // The host is wider than the carousel, which is 600 across; the swipe positions below are
    // measured against that width.
    void SetUp() override {
        ScreenFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(700, 400);
        carousel = new Carousel(host.get());
        carousel->setGeometry(0, 0, 600, Carousel::HEIGHT);
        host->show();
    }
    void TearDown() override {
        // The host owns the carousel and goes first, while the services its pages use are still
        // there. The plain pointer must not be used after this.
        host.reset();
        ScreenFixture::TearDown();
    }
    // Takes the first n catalog rows, or all of them when n is larger than the catalog.
    void rows(int n) {
        QList<QVariantMap> out;
        for (const QVariantMap& r : GameCatalog::lobby_rows({}))
            if (out.size() < n) out << r;
        carousel->set_rows(out);
    }
    // The finger goes halfway first, so the carousel sees a drag and not only its two ends. The
    // time after it lets the slide or the snap back finish.
    void swipe(double from, double to) {
        carousel->press(from);
        carousel->move((from + to) / 2);
        carousel->release(to);
        run(600);
    }
    std::unique_ptr<QWidget> host;
    Carousel* carousel = nullptr;
};

TEST_F(CarouselTest, SwipesTurnOrSnapBack) {
    rows(4);
    ASSERT_NE(carousel->dots(), nullptr);
    swipe(400, 340);  // 10 % of 600
    EXPECT_EQ(carousel->index, 0);
    EXPECT_DOUBLE_EQ(carousel->offset, 0.0);
    swipe(400, 280);  // 20 % to the left
    EXPECT_EQ(carousel->index, 1);
    // The offset counts in pages, so 1.0 means that page 1 lies exactly in view.
    EXPECT_DOUBLE_EQ(carousel->offset, 1.0);
    EXPECT_EQ(carousel->pages[1]->x(), 0);
    // The first swipe goes from page 1 back to page 0; only the second one wraps round.
    swipe(100, 400);
    swipe(100, 400);  // right on page 0: the last page
    EXPECT_EQ(carousel->index, 3);
    swipe(400, 200);  // left on the last page: the first
    EXPECT_EQ(carousel->index, 0);
}

TEST_F(CarouselTest, AdvancesEverySixSecondsAndATapRestartsTheWait) {
    // Medium quality still has the ambient motion that the automatic advance depends on; low has
    // not, as a test below shows.
    services->fx()->set_quality(Fx::MEDIUM);
    rows(3);
    run(5000);
    EXPECT_EQ(carousel->index, 0);
    // A press let go where it began turns no page but starts the six seconds again.
    carousel->press(300);
    carousel->release(300);
    run(4000);
    EXPECT_EQ(carousel->index, 0);  // 9 s in, but the tap restarted the wait
    // Now 6.6 s after the tap.
    run(2600);
    EXPECT_EQ(carousel->index, 1);
}

TEST_F(CarouselTest, OnePageHasNoDotsNoSwipesAndNoAutoAdvance) {
    rows(1);
    EXPECT_EQ(carousel->dots(), nullptr);
    swipe(500, 100);
    run(7000);
    EXPECT_EQ(carousel->index, 0);
    EXPECT_DOUBLE_EQ(carousel->offset, 0.0);
    // With a single page the wait is not even counted, so nothing is due at once when more pages
    // come.
    EXPECT_DOUBLE_EQ(carousel->elapsed, 0.0);
}

TEST_F(CarouselTest, WithoutAmbientMotionNoAutoAdvanceButSwipesWork) {
    services->fx()->set_quality(Fx::LOW);
    rows(2);
    // Longer than the six seconds after which the carousel would advance.
    run(7000);
    EXPECT_EQ(carousel->index, 0);
    swipe(400, 200);
    EXPECT_EQ(carousel->index, 1);
}

TEST_F(CarouselTest, APageOutOfSightLetsGoOfItsKeptPicturesAndPaintsThemAgainOnItsReturn) {
    rows(3);
    auto* first = carousel->pages[0];
    // Grabbing the host paints it now, so the count read after it includes that paint.
    auto renders = [&] {
        host->grab();
        return first->backdrop_renders();
    };
    const int shown = renders();
    ASSERT_GE(shown, 1);
    EXPECT_EQ(renders(), shown) << "kept while it stays in sight";
    swipe(400, 200);
    ASSERT_EQ(carousel->index, 1);
    // The host was painted again, but the first page took no part in it.
    EXPECT_EQ(renders(), shown) << "out of sight, not painted";
    swipe(200, 400);
    ASSERT_EQ(carousel->index, 0);
    EXPECT_GT(renders(), shown) << "its picture was let go while away";
}

// A frame repaints only the page's scene; there the rounded shape clips
// nothing, so it is painted without that clip: the pixels are those of the
// whole page painted at once, at the app's window scales.
TEST_F(CarouselTest, ASceneRepaintedAloneMatchesTheWholePage) {
    services->fx()->set_quality(Fx::HIGH);
    rows(3);
    run(700);
    auto* page = carousel->pages[0];
    const QRect art = page->art_area()->geometry();
    ASSERT_FALSE(art.isEmpty());
    for (const double scale : {0.5625, 1.0, 1.5, 2.0}) {
        const auto paint = [&](const QRegion& region) {
            // One pixel more each way, so a size that doesn't come out whole at this scale is not
            // cut off.
            QImage image((QSizeF(page->size()) * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter p(&image);
            p.scale(scale, scale);
            // The region's corner goes to its own place on the image.
            page->render(&p, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
            return image;
        };
        // The clock stands still between the two paints, so both show the scene at the same
        // moment.
        const QImage whole = paint(QRegion(page->rect()));
        const QImage alone = paint(QRegion(art));
        // The art area in image pixels, less a pixel on each side: at a fractional scale the
        // pixels on its edge are only partly covered and may differ.
        const QRect inner = QRectF(QRectF(art).topLeft() * scale, QRectF(art).bottomRight() * scale)
                                .toRect()
                                .adjusted(1, 1, -1, -1);
        int gap = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QRgb a = whole.pixel(x, y), b = alone.pixel(x, y);
                gap = std::max({gap, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(gap, 1) << "at scale " << scale;
    }
}

// The page's backdrop goes out a band of device rows at a time, kept or
// painted straight: painted straight, each band paints only its own rows
// (the glow's clip to the rounded shape keeps the band's), so away from
// the moving scene the page shows the pixels of its kept backdrop.
TEST_F(CarouselTest, ABackdropPaintedStraightInBandsIsTheKeptOne) {
    services->fx()->set_quality(Fx::HIGH);
    rows(3);
    run(700);
    auto* page = carousel->pages[0];
    // Everything but the scene, with two pixels around it left out, so only the backdrop is
    // compared.
    const QRegion still = QRegion(page->rect()) - page->scene_bounds().adjusted(-2, -2, 2, 2);
    for (const double scale : {0.5625, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto paint = [&](bool keeping) {
            // Turned on again before the image is returned, since every other paint in the process
            // follows the same switch.
            PaintCache::set_keeping(keeping);
            QImage image((QSizeF(page->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter p(&image);
            p.scale(scale, scale);
            page->render(&p, QPoint(), QRegion(page->rect()), QWidget::DrawChildren);
            p.end();
            PaintCache::set_keeping(true);
            return image;
        };
        // The first paint fills the cache and its image is dropped; the next one shows the kept
        // backdrop.
        paint(true);
        const QImage kept = paint(true), straight = paint(false);
        // On a page of one or two bands the joins between them would hardly be tested.
        ASSERT_GT(scale * page->height(), 2 * ArtPaint::BAND_ROWS) << "painted in bands";
        int gap = 0;
        for (const QRect& part : still) {
            // Aligning rounds outwards, so a pixel is taken off each side to leave out those
            // shared with the scene. A thin part can vanish by this and is skipped.
            const QRect on_image = QRectF(QRectF(part).topLeft() * scale, QRectF(part).bottomRight() * scale)
                                       .toAlignedRect()
                                       .adjusted(1, 1, -1, -1) &
                                   kept.rect();
            if (on_image.isEmpty()) continue;
            gap = std::max(gap, max_channel_gap(kept.copy(on_image), straight.copy(on_image)));
        }
        // Laid over clear pixels and then copied, a translucent fill rounds
        // a level or two from one laid over the page.
        EXPECT_LE(gap, 2);
    }
}

// Only a page in sight is shown and in the window, so a paint neither walks
// nor paints the others and their moving parts mark nothing; a page coming
// into sight shows as it comes, and after each move the window is the
// carousel painted whole.
TEST_F(CarouselTest, OnlyThePagesInSightAreShown) {
    services->fx()->set_quality(Fx::HIGH);
    rows(4);
    ASSERT_EQ(carousel->pages.size(), 4);
    run(100);
    auto shown_pages = [&] {
        std::vector<int> out;
        for (int i = 0; i < int(carousel->pages.size()); ++i)
            if (carousel->pages[i]->isVisible()) out.push_back(i);
        return out;
    };
    // Reads what the window shows now. Grabbing the widget would paint it afresh and hide a part
    // that was left stale.
    auto window = [&] { return QGuiApplication::primaryScreen()->grabWindow(host->winId()).toImage(); };
    EXPECT_EQ(shown_pages(), std::vector<int>{0});
    // The steps build on one another. An empty list of pages means that the carousel is still on
    // its way and only a range is checked.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> shown;
    } steps[] = {
        {"a swipe to the next page", [&] { swipe(400, 200); }, {1}},
        {"half a drag back",
         [&] {
             // A drag of 300 over a width of 600 leaves half of page 0 and half of page 1 in view.
             carousel->press(200);
             carousel->move(500);
             run(50);
         },
         {0, 1}},
        {"the drag let go", [&] { carousel->release(500); run(600); }, {0}},
        {"a jump to the last page, halfway", [&] { carousel->go(3); run(60); }, {}},
        {"the jump landed", [&] { run(700); }, {3}},
        {"the advance after six seconds", [&] { run(6500); }, {0}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const std::vector<int> now = shown_pages();
        if (step.shown.empty()) {
            // On its way: more than one page in sight, never all of them.
            EXPECT_GE(now.size(), 2u);
            EXPECT_LT(now.size(), carousel->pages.size());
        } else {
            EXPECT_EQ(now, step.shown);
        }
        for (int i = 0; i < int(carousel->pages.size()); ++i) {
            const bool in_sight = carousel->pages[i]->geometry().intersects(carousel->rect());
            EXPECT_EQ(carousel->pages[i]->isVisible(), in_sight) << "page " << i;
            // A page out of sight is taken out of the window's widget tree, not only hidden; the
            // carousel's own list still holds it.
            EXPECT_EQ(host->isAncestorOf(carousel->pages[i]), in_sight) << "page " << i;
        }
        // Lets the paints that are due happen first, so the picture shows what the carousel asked
        // to have repainted and no more.
        QApplication::processEvents();
        const QImage after = window();
        host->repaint();
        EXPECT_LE(max_channel_gap(after, window()), 1) << "the window is the carousel painted whole";
    }
}

// A tall kept picture goes out in bands of whole device rows, each painted
// once and none taller than the threads' limit: the pixels of one copy, at
// the app's window scales, kept or painted straight.
TEST_F(CarouselTest, ATallPictureInBandsIsTheSamePicture) {
    using Card = LobbyScreen::FeaturedCard;
    // The large ellipse is translucent, so a row painted twice would come out stronger and a row
    // left out would be missing.
    const auto picture = [](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(QColor(255, 200, 40, 150));
        q.drawEllipse(QRectF(2, 2, 96, 136));
        q.setBrush(QColor(20, 90, 255, 255));
        q.drawEllipse(QRectF(30, 40, 40, 50));
    };
    const QSizeF size(100, 140);
    for (const bool keeping : {true, false})
        for (const double scale : {0.5625, 1.0, 1.5, 2.0})
            for (const QPointF at : {QPointF(3.3, 7.7), QPointF(10, 0.25), QPointF(0.5, 31.5)}) {
                SCOPED_TRACE(testing::Message() << "keeping " << keeping << " scale " << scale << " at " << at.x()
                                                << "," << at.y());
                PaintCache::set_keeping(keeping);
                // Each way of painting has its own sprite, so the banded one can't borrow a
                // picture kept by the other.
                DeviceSprite one, banded;
                std::vector<int> rows;
                const auto paint = [&](bool bands) {
                    QImage image(QSize(360, 400), QImage::Format_ARGB32_Premultiplied);
                    image.fill(QColor(16, 20, 48));
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.scale(scale, scale);
                    if (!bands) {
                        one.draw(p, at, size, "ball", 1.0, picture);
                        return image;
                    }
                    Card::in_bands(p, QRectF(at, size), [&](QPainter& q) {
                        // The band's height in device rows: the clip is given in the painter's
                        // units and has to go through the transform.
                        rows.push_back(int(std::lround(q.deviceTransform().mapRect(q.clipBoundingRect()).height())));
                        banded.draw(q, at, size, "ball", 1.0, picture);
                    });
                    return image;
                };
                // Twice: the first copy of a kept picture paints it.
                paint(false);
                const QImage whole = paint(false);
                paint(true);
                // Only the bands of the second paint are counted, the one that is compared.
                rows.clear();
                const QImage in_bands = paint(true);
                PaintCache::set_keeping(true);
                EXPECT_EQ(max_channel_gap(whole, in_bands, true), 0);
                // At the smallest scale the picture is 140 × 0.5625 = 78.75 rows tall. It has to
                // be taller than one band, or the check for two bands below would make no sense.
                ASSERT_GT(scale * size.height(), Card::BAND_ROWS);
                EXPECT_GE(rows.size(), 2u);
                for (const int h : rows) EXPECT_LE(h, Card::BAND_ROWS);
            }
}

// Left alone, a page repaints only where its scene lay and lies: never the
// corners of the art area, where no scene reaches and the backdrop stands
// still, and well under the whole area each frame; what the window shows
// after many such frames is the page painted whole.
TEST_F(CarouselTest, LeftAloneAPageRepaintsOnlyWhereItsSceneMoves) {
    services->fx()->set_quality(Fx::HIGH);
    // More than the catalog holds, so every game's scene gets its turn.
    rows(99);
    ASSERT_GE(carousel->pages.size(), 4);
    struct Regions : QObject {
        std::vector<QRegion> got;
        // Only notes the region and lets the event go on, so the page paints as usual.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) got.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
    };
    auto shown = [&] { return QGuiApplication::primaryScreen()->grabWindow(host->winId()).toImage(); };
    for (int i = 0; i < carousel->pages.size(); ++i) {
        auto* page = carousel->pages[i];
        SCOPED_TRACE(page->slug().toStdString());
        carousel->go(i);
        run(700);
        ASSERT_EQ(page->x(), 0);
        ASSERT_TRUE(page->animated());
        const QRect art = page->art_area()->geometry();
        // Squares a tenth of the area's width. QRect's right and bottom are the last pixels
        // inside, hence the c - 1.
        const int c = art.width() / 10;
        const QRegion corners = QRegion(QRect(art.topLeft(), QSize(c, c))) +
                                QRect(art.topRight() - QPoint(c - 1, 0), QSize(c, c)) +
                                QRect(art.bottomLeft() - QPoint(0, c - 1), QSize(c, c)) +
                                QRect(art.bottomRight() - QPoint(c - 1, c - 1), QSize(c, c));
        // What the turn of the page left to paint is not counted.
        QApplication::processEvents();
        Regions regions;
        page->installEventFilter(&regions);
        // Events are handled after every frame, so the updates of several frames don't merge into
        // one larger paint.
        for (int f = 0; f < 60; ++f) {
            clock->advance(Clock::FRAME_MS);
            QApplication::processEvents();
        }
        page->removeEventFilter(&regions);
        ASSERT_GE(regions.got.size(), 30u) << "the scene moves";
        double area = 0;
        for (const QRegion& r : regions.got) {
            EXPECT_FALSE(r.intersects(corners)) << "a corner of the art area was repainted";
            // The rectangles of a QRegion don't overlap, so their sizes add up to its area.
            for (const QRect& part : r) area += double(part.width()) * part.height();
        }
        EXPECT_LT(area / double(regions.got.size()), 0.7 * art.width() * art.height()) << "of the art area per frame";
        // The host shows the page 1:1 at its corner.
        const QImage after = shown().copy(art);
        // The same moment painted whole: a trail left by the moving scene would show as a
        // difference.
        host->repaint();
        EXPECT_LE(max_channel_gap(after, shown().copy(art)), 1) << "the frames left the scene as painted whole";
    }
}
