/*
 * Tests the desktop games page on a manual clock with replies from tables: its grid, live
 * countdowns, gullak fills, tabs, banner, claim buttons and list of recently played games.
 * open_lobby() installs a handler that answers from the fixture's members and leaves other
 * requests waiting, then opens the page. Tests change those members, or push a round or gullak
 * status straight into the page, and run the clock to see the result. Because the handler reads
 * the members at the time of each request, a table entry must be set before the request it should
 * answer.
 */
#include "desktop_fixture.h"
#include "paint_shares.h"

#include "core/iso_time.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "services/wallet.h"
#include "ui/components/gullak_bar.h"
#include "ui/desktop/desktop_game_card.h"
#include "ui/desktop/desktop_hero.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include "engine/stage.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLayout>
#include <QPaintEvent>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {
// The server's time in replies, in epoch milliseconds. The page works from the difference between
// this and its own clock, so T0 need not match the manual clock.
constexpr qint64 T0 = 1'710'000'000'000;
constexpr qint64 LIVE_MS = qint64(DesktopLobby::LIVE_REFRESH_S * 1000);
constexpr qint64 GULLAK_MS = qint64(DesktopLobby::GULLAK_REFRESH_S * 1000);
const char* const SPIN = "spin-wheel-12";

QJsonObject game(const QString& slug, const QString& status = "active") {
    return {{"code", slug}, {"status", status}};
}

// A negative time leaves its key out, so window(T0, T0 + 1000, -1) is a round with no end.
QJsonObject window(qint64 starts, qint64 closes, qint64 ends) {
    QJsonObject o;
    if (starts >= 0) o["starts_at"] = IsoTime::to_iso(starts);
    if (closes >= 0) o["bet_closes_at"] = IsoTime::to_iso(closes);
    if (ends >= 0) o["ends_at"] = IsoTime::to_iso(ends);
    return o;
}

class DesktopLobbyTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        sign_in_locally();
        // The other pages are not under test; they stay quiet.
        for (const auto& [key, caption] : DesktopShell::PAGES)
            if (key != QLatin1String("lobby"))
                DesktopShell::set_page_factory(key, []() -> QWidget* { return new QWidget; });
    }

    // Opens the games page; the list is games, the rest of the server
    // answers from the tables below or leaves the request waiting.
    DesktopLobby* open_lobby(const QJsonArray& games = QJsonArray{game(SPIN)}) {
        list = games;
        handler = [this](const QString& method, const QString& path) -> std::optional<Reply> {
            if (path == "/player/games") {
                if (list_reply) return *list_reply;
                return Reply::json(200, {{"data", list}});
            }
            if (path == "/wallet/balance") return Reply::json(200, {{"balance", balance}});
            if (path == "/wallet/free-points") return free_points(method);
            // "/games/spin-wheel-12/current-round" begins with a slash, so section 0 is empty,
            // section 1 is "games" and section 2 is the slug.
            const QString slug = path.section('/', 2, 2);
            if (path.endsWith("/current-round") && rounds.contains(slug)) return Reply::json(200, rounds.value(slug));
            if (path.endsWith("/gullak/status") && gullak.contains(slug))
                return Reply::json(200, {{"data", gullak.value(slug)}});
            // No value means no answer yet: the request stays open, which is how tests keep a pass
            // busy or let it run into its deadline.
            return std::nullopt;
        };
        open(QStringLiteral("lobby"));
        auto* shell = screen<DesktopShell>();
        return shell ? qobject_cast<DesktopLobby*>(shell->games()) : nullptr;
    }

    // A current-round reply at server time now, taken as if it had no round trip.
    void answer_round(DesktopLobby* lobby, qint64 now, const QJsonObject& round, const QJsonObject& next = {},
                      const QString& slug = SPIN) {
        QJsonObject body{{"timing", QJsonObject{{"server_now", IsoTime::to_iso(now)}}}, {"round", round}};
        if (!next.isEmpty()) body["next_round"] = next;
        // Using one tick for both sending and receiving makes the round trip zero, so the server
        // offset is exact and the expected seconds can be worked out by hand.
        const qint64 t = clock->ticks_msec();
        lobby->apply_round(slug, body, t, t);
    }

    // With open_only, counts requests still in flight: not aborted, and with the result still at
    // -1. Without it, answered and failed requests count as well, as long as their exchange still
    // exists.
    int sent_ending(const QString& tail, bool open_only = false) const {
        int n = 0;
        for (const auto& ex : transport.started)
            if (ex && path_of(*ex).endsWith(tail) && (!open_only || (!ex->aborted && ex->result == -1))) ++n;
        return n;
    }

    QStringList toast_texts() const {
        QStringList out;
        for (QWidget* t : services->router()->toasts())
            for (KitLabel* l : t->findChildren<KitLabel*>()) out << l->text();
        return out;
    }

    QStringList shown_slugs(DesktopLobby* lobby) const {
        QStringList out;
        for (DesktopGameCard* c : lobby->shown_cards()) out << c->slug();
        return out;
    }

    // By default the free points request is left waiting, so tests that don't set this see no
    // offers.
    std::function<std::optional<Reply>(const QString&)> free_points = [](const QString&) { return std::nullopt; };
    QString balance = "1000.00";
    QJsonArray list;
    std::optional<Reply> list_reply;
    QHash<QString, QJsonObject> rounds;
    QHash<QString, QJsonObject> gullak;
};
}  // namespace

TEST(DesktopLobbyColumns, FromTheContentWidth) {
    // The pairs 691/692 and 1635/1636 sit on either side of a step. The values fit one more column
    // for each 236 pixels from 692, as 692 + 4 * 236 = 1636 gives the seventh. The count stays
    // between 2 and 7, even for a negative width.
    const std::vector<std::pair<double, int>> cases{
        {0, 2}, {456, 2}, {691, 2}, {692, 3}, {1224, 5}, {1635, 6}, {1636, 7}, {3000, 7}, {-40, 2},
    };
    for (const auto& [width, columns] : cases) EXPECT_EQ(DesktopLobby::columns_for(width), columns) << width;
}

TEST_F(DesktopLobbyTest, TheShellsGamesTabIsThisPageAndItsGridFollowsThePageWidth) {
    // A catalog game without its screen in the build is left out of the grid.
    struct Restore {
        ~Restore() { GameRegistry::reset(); }
    } restore;
    // Removed before the page opens, because the cards are made from the games that have a screen
    // at that point.
    ASSERT_TRUE(GameRegistry::remove("horse-race"));
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam"), game("andar-bahar")});
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->columns(), 5);  // a 1280 page
    // Catalog games the server does not list are shown too, not enabled.
    int with_screen = 0;
    for (const GameCatalog::Entry& e : GameCatalog::GAMES) with_screen += GameRegistry::has_screen(e.slug);
    EXPECT_EQ(lobby->visible_count(), with_screen);
    EXPECT_TRUE(lobby->card("lucky-12-ball") && !lobby->card("lucky-12-ball")->playable());
    EXPECT_EQ(lobby->card("horse-race"), nullptr) << "no screen for it";
    lobby->resize(720, lobby->height());
    // 720 is above the 692 that gives three columns, yet the page shows two: the count goes by the
    // content width, which is smaller than the page.
    EXPECT_EQ(lobby->columns(), 2);
    lobby->resize(1280, lobby->height());
    EXPECT_EQ(lobby->columns(), 5);
}

TEST_F(DesktopLobbyTest, TheCountdownRunsOnTheClockAndTheNextRoundTakesOverWithoutAPoll) {
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    DesktopGameCard* card = lobby->card(SPIN);
    ASSERT_NE(card, nullptr);
    // Lets the ticker run before reading, so the text is up to 260 ms later than the moment the
    // test moved to. The expected values below include that.
    auto pill = [&] {
        run(260);  // one tick of the text ticker
        return card->live_pill()->isHidden() ? QString() : card->live_label()->text();
    };

    // Without a server time the clock never synchronised: no pill.
    const qint64 t = clock->ticks_msec();
    lobby->apply_round(SPIN, QJsonObject{{"round", window(T0, T0 + 1000, T0 + 2000)}}, t, t);
    EXPECT_EQ(pill(), "");

    // Betting closes; the draw; then the next round, as the clock alone moves on.
    answer_round(lobby, T0, window(T0 - 20000, T0 - 1000, T0 + 2000), window(T0 + 3000, T0 + 30000, T0 + 35000));
    EXPECT_EQ(card->live_label()->text(), "LIVE · No more bets · 0:02") << "an answer shows at once";
    run(2500);
    EXPECT_EQ(pill(), "LIVE · Drawing…");
    run(600);
    // Counts to the draw, not to the close of betting.
    EXPECT_EQ(pill(), "LIVE · Betting · draw 0:32");
    EXPECT_EQ(sent_ending("/current-round"), 1) << "the first pass only";

    // A current round not yet begun counts to its start; a long one past an hour of minutes.
    answer_round(lobby, T0, window(T0 + 65000, T0 + 90000, T0 + 95000));
    EXPECT_EQ(pill(), "LIVE · Next round 1:05");
    // 3,725 s less the 260 ms tick rounds up to 3,725 again, which is 62 minutes and 5 seconds.
    // Minutes run past 60 and don't turn into hours.
    answer_round(lobby, T0, window(T0 - 1000, T0 + 3'000'000, T0 + 3'725'000));
    EXPECT_EQ(pill(), "LIVE · Betting · draw 62:05");
    // No current round and a next one still ahead, or no valid end: waiting.
    answer_round(lobby, T0, QJsonObject(), window(T0 + 5000, T0 + 30000, T0 + 35000));
    EXPECT_EQ(pill(), "LIVE · Waiting for round");
    answer_round(lobby, T0, window(T0, T0 + 1000, -1));
    EXPECT_EQ(pill(), "LIVE · Waiting for round");
}

// Left alone, the page moves only the turning emblem and the live dots: each
// frame repaints their few places, not the window between them.
TEST_F(DesktopLobbyTest, LeftAloneOnlyWhatMovesIsRepainted) {
    // Motion and quality are set explicitly, because with reduced motion the emblem might stand
    // still and the measurement would prove nothing.
    services->fx()->set_reduced_motion(false);
    services->fx()->set_quality(Fx::HIGH);
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam"), game("horse-race")});
    ASSERT_NE(lobby, nullptr);
    for (const char* slug : {SPIN, "10-ka-dam", "horse-race"})
        answer_round(lobby, T0, window(T0 - 1000, T0 + 600'000, T0 + 605'000), {}, QString::fromLatin1(slug));
    // Gives the page time to settle after opening, so that its first full paints are not measured.
    run(1000);
    for (const char* slug : {SPIN, "10-ka-dam", "horse-race"})
        ASSERT_FALSE(lobby->card(QString::fromLatin1(slug))->live_pill()->isHidden()) << slug;

    test::PaintShares paints(services->router()->stage()->viewport());
    constexpr int FRAMES = 30;
    // Events are handled after every frame, so repaints are delivered frame by frame and don't
    // merge into one large paint.
    for (int i = 0; i < FRAMES; ++i) {
        clock->advance(Clock::FRAME_MS);
        QApplication::processEvents();
    }
    paints.stop();
    // The lower bound gives the mean its worth: a page that hardly painted would also have a small
    // share. Fifteen paints in thirty frames are enough.
    EXPECT_GE(paints.paints(), FRAMES / 2) << "the emblem turns";
    EXPECT_LT(paints.mean(), 0.15) << "of the window per paint";
}

TEST_F(DesktopLobbyTest, PassesEveryFifteenAndThirtySecondsAlsoHiddenAndOnlyTheStatusOfEachGullak) {
    rounds.insert(SPIN, {{"server_now", IsoTime::to_iso(T0)}, {"round", window(T0, T0 + 20000, T0 + 25000)}});
    // This reply names the time differently and has no round. The first pass below still sends two
    // round requests, so such a reply does not stop it.
    rounds.insert("10-ka-dam", {{"server_time", IsoTime::to_iso(T0)}});
    gullak.insert(SPIN, {{"enabled", true}, {"progress_percent", 40}});
    gullak.insert("10-ka-dam", {{"enabled", true}, {"progress_percent", 95}});
    // Not enabled: shown, but neither round nor gullak is asked for.
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam"), game("andar-bahar", "disabled")});
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->card("andar-bahar"), nullptr);
    // The list starts one pass of each kind (the page was built during the 600 ms open()).
    EXPECT_EQ(sent_ending("/current-round"), 2);
    EXPECT_EQ(sent_ending("/gullak/status"), 2);
    EXPECT_EQ(sent("/games/andar-bahar/current-round") + sent("/games/andar-bahar/gullak/status"), 0);
    EXPECT_EQ(lobby->card("10-ka-dam")->gullak_label()->text(), "READY");

    // The timers started during open(), at most 600 ms before this point, so 14 s more stays short
    // of 15 s and the next second goes past it.
    run(LIVE_MS - 1000);
    EXPECT_EQ(sent_ending("/current-round"), 2);
    run(1000);
    EXPECT_EQ(sent_ending("/current-round"), 4);
    EXPECT_EQ(sent_ending("/gullak/status"), 2);

    // Behind another page the games page keeps polling.
    open(QStringLiteral("wallet"));
    ASSERT_TRUE(lobby->isHidden());
    // Brings the page past 30 s. Two games and three live passes make six requests; two gullak
    // passes, one from the list and one from the timer, make four.
    run(GULLAK_MS - LIVE_MS);
    EXPECT_EQ(sent_ending("/current-round"), 6);
    EXPECT_EQ(sent_ending("/gullak/status"), 4);
    EXPECT_EQ(sent_ending("/gullak/latest"), 0);
}

TEST_F(DesktopLobbyTest, BusyFlagsKeepOnePassOfEachKindAndOneListLoad) {
    // Nothing is answered: each request waits out its deadline while the
    // timers tick over the passes.
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->feed()->live_busy());
    int most_rounds = 0, most_pots = 0;
    // Covers 60 s in steps of 100 ms and keeps the highest number of requests open at once. Timer
    // ticks that find a pass still running must not start a second one, which would show as 2.
    for (qint64 t = 0; t < 2 * GULLAK_MS; t += 100) {
        run(100);
        most_rounds = std::max(most_rounds, sent_ending("/current-round", true));
        most_pots = std::max(most_pots, sent_ending("/gullak/status", true));
    }
    EXPECT_EQ(most_rounds, 1) << "one live pass, one request at a time";
    EXPECT_EQ(most_pots, 1);
    EXPECT_GE(sent_ending("/current-round"), 3) << "a failed reply lets the pass go on";

    // Now the list request is left waiting as well, so the first click's load is still running at
    // the second click and at the final check.
    handler = [](const QString&, const QString&) -> std::optional<Reply> { return std::nullopt; };
    EXPECT_EQ(sent("/player/games"), 1);
    lobby->refresh_button()->click();
    lobby->refresh_button()->click();
    run(100);
    EXPECT_EQ(sent("/player/games"), 2) << "the second click finds a load running";
    EXPECT_TRUE(lobby->feed()->loading());
}

// The percentage is clamped to 0 to 100 and its label cuts off the fraction, so 89.9 reads "89%"
// and can't look like 90, where the gullak turns hot. The state "armed" makes it hot at any fill
// but leaves the bar at its true value. Without "enabled" set to true the row stays hidden.
TEST_F(DesktopLobbyTest, GullakFillsAndTheLastKnownOnesReachANewList) {
    struct Case {
        QJsonObject status;
        bool shown;
        bool hot;
        double value;
        QString label;
    };
    const std::vector<Case> cases{
        {{{"enabled", true}, {"progress_percent", 89.9}}, true, false, 0.899, "89%"},
        {{{"enabled", true}, {"progress_percent", 90}}, true, true, 0.9, "READY"},
        {{{"enabled", true}, {"progress_percent", 10}, {"state", "armed"}}, true, true, 0.1, "READY"},
        // Clamped to 100, which is past the hot line.
        {{{"enabled", true}, {"progress_percent", 150}}, true, true, 1.0, "READY"},
        {{{"enabled", true}, {"progress_percent", -5}}, true, false, 0.0, "0%"},
        {{{"enabled", false}, {"progress_percent", 95}, {"state", "armed"}}, false, false, 0.95, ""},
        {{{"progress_percent", 50}}, false, false, 0.5, ""},
    };
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.status).toJson(QJsonDocument::Compact).toStdString());
        lobby->apply_gullak_status(SPIN, c.status);
        DesktopGameCard* card = lobby->card(SPIN);
        EXPECT_EQ(!card->gullak_row()->isHidden(), c.shown);
        // A hidden row ends the case here, so the value and label listed for the hidden cases are
        // not compared.
        if (!c.shown) continue;
        EXPECT_EQ(card->gullak_bar()->hot, c.hot);
        EXPECT_NEAR(card->gullak_bar()->value, c.value, 1e-9);
        EXPECT_EQ(card->gullak_label()->text(), c.label);
    }
    // The gullak table has no entry for this game, so its status requests stay unanswered. The 45%
    // on the new card can therefore only come from what the page kept from this call.
    lobby->apply_gullak_status(SPIN, {{"enabled", true}, {"progress_percent", 45.8}});
    // A QPointer turns null when its card is deleted, which tells a rebuilt card from one that was
    // reused.
    QPointer<DesktopGameCard> old = lobby->card(SPIN);
    lobby->load_games();
    run(100);
    EXPECT_FALSE(old) << "a new list makes new cards";
    ASSERT_NE(lobby->card(SPIN), nullptr);
    EXPECT_FALSE(lobby->card(SPIN)->gullak_row()->isHidden());
    EXPECT_EQ(lobby->card(SPIN)->gullak_label()->text(), "45%");
}

TEST_F(DesktopLobbyTest, RecentlyPlayedKeepsFiveMostRecentFirst) {
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    // Six games into five places: "a", the oldest, drops out. Remembering "d" again moves it to
    // the front instead of listing it twice. The slugs need not be in the catalog, as remember()
    // stores them as given.
    for (const char* slug : {"a", "b", "c", "d", "e", "f"}) lobby->remember(slug);
    EXPECT_EQ(lobby->recent(), QStringList({"f", "e", "d", "c", "b"}));
    lobby->remember("d");
    EXPECT_EQ(lobby->recent(), QStringList({"d", "f", "e", "c", "b"}));
    // Stored at once; a stored value that is not a list reads as empty.
    EXPECT_EQ(config()->get_pref(DesktopLobby::RECENT_KEY).toStringList(), QStringList({"d", "f", "e", "c", "b"}));
    // toStringList() on a QVariant holding a plain string gives a list with that one string, so an
    // empty result means the stored type itself is looked at.
    config()->set_pref(DesktopLobby::RECENT_KEY, QStringLiteral("spin-wheel-12"));
    EXPECT_TRUE(lobby->recent().isEmpty());
}

TEST_F(DesktopLobbyTest, TabsFilterAndOrderTheCardsAndOnlyTheListsMessagesOutliveATabChange) {
    const QJsonArray games{game(SPIN), game("10-ka-dam"), game("andar-bahar"), game("european-roulette"),
                           game("lucky-3-dice")};
    DesktopLobby* lobby = open_lobby(games);
    ASSERT_NE(lobby, nullptr);
    const QStringList lobby_order = shown_slugs(lobby);
    ASSERT_GE(lobby_order.size(), 5);

    lobby->tab("numbers")->click();
    EXPECT_EQ(lobby->filter(), "numbers");
    const QStringList numbers = shown_slugs(lobby);
    // Compared as sets because order is not the point here. lucky-12-ball is present although the
    // server didn't list it, since catalog games with a screen get a card either way.
    EXPECT_EQ(QSet<QString>(numbers.cbegin(), numbers.cend()), QSet<QString>({SPIN, "10-ka-dam", "lucky-12-ball"}));
    EXPECT_EQ(lobby->visible_count(), 3);

    // The recent tab: its hint while empty, then the list's order.
    lobby->tab("recent")->click();
    EXPECT_EQ(lobby->visible_count(), 0);
    EXPECT_EQ(lobby->status_line()->text(), DesktopLobby::RECENT_HINT);
    EXPECT_FALSE(lobby->status_line()->isHidden());
    lobby->tab("cards")->click();
    EXPECT_TRUE(lobby->status_line()->isHidden()) << "the hint goes with its tab";
    // Remembered oldest first, so the tab shows them in reverse. The unknown slug stays in the
    // stored list but has no card and is passed over.
    for (const char* slug : {"andar-bahar", "not-in-this-list", SPIN, "european-roulette"}) lobby->remember(slug);
    lobby->tab("recent")->click();
    EXPECT_EQ(shown_slugs(lobby), QStringList({"european-roulette", SPIN, "andar-bahar"}));
    lobby->tab("all")->click();
    EXPECT_EQ(shown_slugs(lobby), lobby_order) << "back in lobby order";

    // A failed reload keeps the cards and its message through tab changes.
    QPointer<DesktopGameCard> spin = lobby->card(SPIN);
    list_reply = Reply::json(500, {{"message", "Server error."}});
    lobby->refresh_button()->click();
    run(200);
    const QString failed = lobby->status_line()->text();
    EXPECT_TRUE(failed.endsWith(".  Click Refresh to retry.")) << failed.toStdString();
    EXPECT_EQ(lobby->card(SPIN), spin.data());
    // Unlike the recent tab's hint, the load error belongs to the whole list, so switching tabs
    // must leave it in place.
    lobby->tab("dice")->click();
    lobby->tab("all")->click();
    EXPECT_EQ(lobby->status_line()->text(), failed);
    EXPECT_FALSE(lobby->status_line()->isHidden());
    EXPECT_EQ(lobby->filter(), "all");
}

TEST_F(DesktopLobbyTest, TheBannerOffersTheMostRecentPlayableGameElseTheFirstInLobbyOrder) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam"), game("andar-bahar", "disabled")});
    ASSERT_NE(lobby, nullptr);
    // Lobby order puts 10 Ka Dam first.
    ASSERT_EQ(lobby->rows().first().value("slug").toString(), "10-ka-dam");
    EXPECT_EQ(lobby->featured_slug(), "10-ka-dam");
    EXPECT_EQ(lobby->hero()->play_button()->text(), "PLAY 10 KA DAM");

    // The recent list is now andar-bahar, then the wheel. The banner goes down the list to the
    // first game that can be played, so the disabled one at the front doesn't hide the wheel.
    lobby->remember(SPIN);
    lobby->remember("andar-bahar");  // not enabled: skipped
    EXPECT_EQ(lobby->featured_slug(), SPIN);
    lobby->hero()->play_button()->click();
    // Read straight after the click, while the page still exists; the switch that follows replaces
    // the shell. Playing the wheel moves it ahead of andar-bahar.
    EXPECT_EQ(lobby->recent(), QStringList({SPIN, "andar-bahar"})) << "opening remembers first";
    run(600);
    EXPECT_EQ(services->router()->current, QStringLiteral("game:") + SPIN);
}

// The one listed game is disabled and unlisted games count as not enabled, so there is nothing to
// feature. The banner falls back to an empty slug and a general caption, and its click must
// neither navigate nor remember anything.
TEST_F(DesktopLobbyTest, WithNoEnabledGameTheBannerPlaysNothing) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN, "disabled")});
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->status_line()->text(), DesktopLobby::NONE_ENABLED);
    EXPECT_EQ(lobby->featured_slug(), "");
    EXPECT_EQ(lobby->hero()->play_button()->text(), "PLAY NOW");
    lobby->hero()->play_button()->click();
    run(600);
    EXPECT_EQ(services->router()->current, "lobby");
    EXPECT_TRUE(lobby->recent().isEmpty());
}

TEST_F(DesktopLobbyTest, ACardOfAGameNotEnabledWarnsAndOpensNothing) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("andar-bahar", "disabled")});
    ASSERT_NE(lobby, nullptr);
    DesktopGameCard* card = lobby->card("andar-bahar");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->playable());
    EXPECT_EQ(card->cursor().shape(), Qt::ArrowCursor);
    // The card takes the click although it can't be played, because that click is what brings up
    // the warning. A card disabled as a widget would swallow it.
    card->click();
    run(300);
    EXPECT_TRUE(toast_texts().contains(DesktopGameCard::NOT_ENABLED)) << toast_texts().join(" | ").toStdString();
    EXPECT_EQ(services->router()->current, "lobby");
    EXPECT_TRUE(lobby->recent().isEmpty());

    lobby->card(SPIN)->click();
    run(600);
    EXPECT_EQ(services->router()->current, QStringLiteral("game:") + SPIN);
    EXPECT_EQ(lobby->recent(), QStringList({SPIN}));
}

// A claim runs in steps: the click disables the button, the POST is answered, a toast appears, and
// the offers are read again to rebuild the buttons. The handler plays the server's part: after a
// successful POST the daily bonus is no longer eligible and the balance is higher.
TEST_F(DesktopLobbyTest, ClaimButtonsClaimOnceAndAFailureGivesTheButtonBack) {
    bool daily_claimed = false;
    bool refuse = false;
    free_points = [&](const QString& method) -> std::optional<Reply> {
        if (method == "POST") {
            if (refuse)
                return Reply::json(422, {{"message", "The given data was invalid."},
                                         {"errors", QJsonObject{{"kind", QJsonArray{"Balance is too high."}}}}});
            daily_claimed = true;
            balance = "1100.00";
            return Reply::json(200, {{"balance", balance}});
        }
        const QJsonObject daily{{"enabled", true}, {"eligible", !daily_claimed}, {"amount", "100.00"}};
        return Reply::json(200, {{"data", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", "1250.50"},
                                                     {"daily", daily}}}});
    };
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    run(200);
    auto texts = [&] {
        QStringList out;
        for (QPushButton* b : lobby->claim_buttons()) out << b->text();
        return out;
    };
    // Amounts arrive as decimal strings. Whole amounts lose their decimals, so "100.00" reads 100,
    // while "1250.50" keeps them and gains a thousands separator.
    ASSERT_EQ(texts(), QStringList({"CLAIM · Daily bonus: 100 pts", "CLAIM · Free top-up: 1,250.50 pts"}));
    EXPECT_EQ(lobby->balance_label()->text(), "1,000 pts");

    QPushButton* daily = lobby->claim_buttons().first();
    daily->click();
    // Checked before the clock moves: the button must be off from the moment of the click, or a
    // second click could send a second claim.
    EXPECT_FALSE(daily->isEnabled());
    run(300);
    EXPECT_TRUE(toast_texts().contains("Daily bonus added to your balance.")) << toast_texts().join(" | ").toStdString();
    EXPECT_EQ(texts(), QStringList({"CLAIM · Free top-up: 1,250.50 pts"})) << "rebuilt from the new offers";
    EXPECT_EQ(lobby->balance_label()->text(), "1,100 pts");

    refuse = true;
    QPushButton* top_up = lobby->claim_buttons().first();
    top_up->click();
    run(300);
    // The button is fetched again and not read through top_up, since the buttons may have been
    // rebuilt by the reply.
    ASSERT_EQ(lobby->claim_buttons().size(), 1);
    EXPECT_TRUE(lobby->claim_buttons().first()->isEnabled());
    EXPECT_TRUE(toast_texts().contains("Balance is too high.")) << toast_texts().join(" | ").toStdString();
}

TEST_F(DesktopLobbyTest, RepliesAfterThePageIsFreedAreDropped) {
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    // The tables are empty at this point, so one request of each kind is in flight when the page
    // goes away.
    ASSERT_EQ(sent_ending("/current-round", true), 1);
    ASSERT_EQ(sent_ending("/gullak/status", true), 1);
    // Opening a game frees the shell with its games page while both passes wait.
    QPointer<DesktopLobby> page = lobby;
    services->router()->open_game(SPIN);
    run(600);
    ASSERT_FALSE(page);
    // Answers become available only after the page is gone. A reply that still got through would
    // have no page to update, and the game must stay on screen undisturbed.
    rounds.insert(SPIN, {{"server_now", IsoTime::to_iso(T0)}, {"round", window(T0, T0 + 1000, T0 + 2000)}});
    gullak.insert(SPIN, {{"enabled", true}});
    offered.clear();
    run(100);
    EXPECT_EQ(services->router()->current, QStringLiteral("game:") + SPIN);
}

// Enter presses whatever control has the keyboard focus, as Space does.
TEST_F(DesktopLobbyTest, EnterPressesTheFocusedTabButtonOrCard) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam", "disabled")});
    ASSERT_NE(lobby, nullptr);
    auto* shell = screen<DesktopShell>();
    ASSERT_NE(shell, nullptr);
    // Controls whose press keeps this page: the shown page's tab, a filter,
    // a card that only warns, Refresh.
    const std::vector<std::pair<const char*, QPushButton*>> cases{
        {"page tab", shell->tab("lobby")},
        {"category tab", lobby->tab("dice")},
        {"game card", lobby->card("10-ka-dam")},
        // Last: a reload makes new cards.
        {"ghost button", lobby->refresh_button()},
    };
    for (const auto& [name, control] : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            ASSERT_NE(control, nullptr) << name;
            control->setFocus(Qt::TabFocusReason);
            int presses = 0;
            // Connected for a single press and cut right after it, so each count starts from zero
            // and covers one key only.
            const QMetaObject::Connection counted =
                QObject::connect(control, &QPushButton::clicked, [&presses]() { ++presses; });
            const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QKeyEvent release(QEvent::KeyRelease, key, mods);
            QApplication::sendEvent(control, &press);
            QApplication::sendEvent(control, &release);
            QObject::disconnect(counted);
            EXPECT_EQ(presses, 1) << name << " key " << key;
            // Lets the press take effect before the next one. For Refresh this allows the first
            // load to finish, so the second key does not meet a running load.
            run(200);
        }
    }
    // The category tab chosen halfway through survives the two reloads, and pressing the tab of
    // the page already shown has not replaced the shell.
    EXPECT_EQ(lobby->filter(), "dice");
    EXPECT_EQ(screen<DesktopShell>(), shell);
}

// A card the mouse is over when the grid changes goes where the grid puts it,
// however the lift then ends (the mouse leaving, or the card being hidden),
// and the next hover lifts it from there.
TEST_F(DesktopLobbyTest, ALiftedCardFollowsTheGridThroughAFilterChange) {
    const QJsonArray games{game(SPIN),          game("10-ka-dam"),   game("andar-bahar"), game("european-roulette"),
                           game("lucky-3-dice"), game("7-up-7-down"), game("jhandi-munda")};
    // Sends the waiting layout requests and runs the clock, three times over, because laying out
    // an inner widget can post a new request for its parent.
    auto settle = [this]() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            run(50);
        }
    };
    // The place the grid gives a card.
    auto placed = [](QWidget* w) {
        QLayout* grid = w->parentWidget()->layout();
        return grid->itemAt(grid->indexOf(w))->geometry();
    };
    auto hover = [this](QWidget* w, QEvent::Type type) {
        QEvent e(type);
        QApplication::sendEvent(w, &e);
        run(300);
    };
    enum class End { LEAVE, HIDDEN };
    for (const End end : {End::LEAVE, End::HIDDEN}) {
        SCOPED_TRACE(end == End::LEAVE ? "leave" : "hidden");
        DesktopLobby* lobby = open_lobby(games);
        ASSERT_NE(lobby, nullptr);
        // Puts the grid back to its full set at the start of each round, because the first round
        // ends with the dice filter chosen.
        lobby->set_filter("all");
        settle();
        DesktopGameCard* card = lobby->card("7-up-7-down");
        ASSERT_NE(card, nullptr);
        const QRect home = card->geometry();
        ASSERT_EQ(home, placed(card));

        hover(card, QEvent::Enter);
        ASSERT_GT(card->width(), home.width()) << "lifted";

        // The filter changes while the card is still lifted. This is the moment at which a
        // remembered old position could bring it back to the wrong place.
        lobby->set_filter("dice");
        settle();
        if (end == End::LEAVE) {
            hover(card, QEvent::Leave);
        } else {
            // The card is not in the cards tab, so this hides it while it is lifted and no Leave
            // event is sent. Going back to dice shows it again.
            lobby->set_filter("cards");
            settle();
            lobby->set_filter("dice");
            settle();
        }
        // If the card had the same place in both tabs, the checks after this would pass without
        // proving anything.
        ASSERT_NE(placed(card).topLeft(), home.topLeft()) << "the dice tab puts it elsewhere";
        EXPECT_EQ(card->geometry(), placed(card));
        // Lifted and let go again, it grows about its new place and returns there.
        hover(card, QEvent::Enter);
        // The lifted card is larger than its cell but shares its centre; one pixel is allowed for
        // halving odd sizes.
        EXPECT_LE((card->geometry().center() - placed(card).center()).manhattanLength(), 1);
        hover(card, QEvent::Leave);
        const QRect settled = card->geometry();
        EXPECT_EQ(settled, placed(card));
        // A card left at an old position or still enlarged would cover part of a neighbour.
        for (DesktopGameCard* other : lobby->shown_cards()) {
            if (other != card) {
                EXPECT_FALSE(other->geometry().intersects(settled)) << other->slug().toStdString();
            }
        }
        services->router()->go("wallet");
        run(100);
    }
}

// The gullak row, the percent or "READY" and the PLAY button side by side on
// the narrowest card of each page width.
TEST_F(DesktopLobbyTest, TheGullakLabelNeverRunsIntoItsBarOrThePlayButton) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam"), game("andar-bahar")});
    ASSERT_NE(lobby, nullptr);
    struct Case {
        double percent;
        bool hot;
    };
    // "READY" and "100%" are the long labels and "7%" a short one. set_gullak() takes the hot flag
    // as given, so 100 can be shown as a percentage here, although a status of 100 would turn it
    // hot.
    const std::vector<Case> fills{{95, true}, {100, false}, {7, false}};
    for (const int width : {1280, 1100, 720, 1920}) {
        lobby->resize(width, lobby->height());
        for (const Case& f : fills) {
            DesktopGameCard* card = lobby->card(SPIN);
            card->set_gullak(true, f.percent, f.hot);
            run(100);
            KitLabel* label = card->gullak_label();
            // Label, bar and button may have different parents, so their positions are mapped to
            // the card before they are compared.
            const QRect text = QRect(label->mapTo(card, QPoint()), label->size());
            const QRect bar = QRect(card->gullak_bar()->mapTo(card, QPoint()), card->gullak_bar()->size());
            QPushButton* play = nullptr;
            for (QPushButton* b : card->findChildren<QPushButton*>())
                if (b->text() == "PLAY") play = b;
            ASSERT_NE(play, nullptr);
            const QRect button = QRect(play->mapTo(card, QPoint()), play->size());
            const std::string at = std::to_string(width) + " " + label->text().toStdString();
            EXPECT_GE(label->width(), label->sizeHint().width()) << at;
            // QRect::right() is left() + width() - 1, the last pixel inside. A bar at 10 with a
            // width of 50 ends at 59, so a label starting at 60 just touches it.
            EXPECT_LE(bar.right(), text.left()) << at;
            EXPECT_LT(text.right(), button.left()) << at;
        }
    }
}

// The list is the player's own: another player signing in on this PC sees
// none of it, in the tab or in the banner, and the first player finds theirs.
TEST_F(DesktopLobbyTest, RecentlyPlayedBelongsToThePlayerWhoPlayed) {
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    lobby->remember(SPIN);
    ASSERT_EQ(lobby->featured_slug(), SPIN);

    services->router()->go("wallet");
    run(100);
    // The same data folder now serves a second player. Going through the login screen before
    // opening the page again makes sure that what is shown belongs to the new sign-in.
    sign_in_locally({{"username", "bea"}, {"name", "Bea"}, {"role", "player"}});
    services->router()->go("login");
    run(600);
    lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->recent().isEmpty());
    EXPECT_EQ(lobby->featured_slug(), "10-ka-dam") << "the first game in lobby order";
    EXPECT_EQ(lobby->hero()->play_button()->text(), "PLAY 10 KA DAM");
    lobby->set_filter("recent");
    EXPECT_EQ(lobby->visible_count(), 0);
    lobby->remember("10-ka-dam");
    EXPECT_EQ(lobby->recent(), QStringList({"10-ka-dam"}));

    sign_in_locally();
    services->router()->go("login");
    run(600);
    lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    // The other player's 10-ka-dam has not been mixed in, and the wheel remembered before is still
    // there, so both lists are kept side by side.
    EXPECT_EQ(lobby->recent(), QStringList({SPIN}));
    EXPECT_EQ(lobby->featured_slug(), SPIN);
}

// A bigger window gives the pages room for more cards a row; a smaller one
// still scales the whole page down, and games keep zooming to the window.
TEST_F(DesktopLobbyTest, TheGridTakesTheColumnsABiggerWindowHasRoomFor) {
    struct Case {
        QSize window;
        QSize content;
        int columns;
    };
    const std::vector<Case> cases{
        {{1280, 720}, {1280, 720}, 5},  {{720, 405}, {1280, 720}, 5},   {{1100, 700}, {1280, 814}, 5},
        {{1600, 900}, {1600, 900}, 6},  {{1920, 1080}, {1920, 1080}, 7}, {{2560, 1440}, {2560, 1440}, 7},
    };
    DesktopLobby* lobby = open_lobby(QJsonArray{game(SPIN), game("10-ka-dam")});
    ASSERT_NE(lobby, nullptr);
    Stage* stage = services->router()->stage();
    for (const Case& c : cases) {
        stage->resize(c.window);
        run(100);
        const std::string at = std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
        EXPECT_EQ(stage->content_size(), c.content) << at;
        EXPECT_EQ(lobby->columns(), c.columns) << at;
        EXPECT_LE(stage->scale(), 1.0) << at;
    }
    // A game in the big window is laid out at its own size and zoomed.
    lobby->open_game(SPIN);
    run(800);
    ASSERT_EQ(services->router()->current, QStringLiteral("game:") + SPIN);
    EXPECT_EQ(stage->content_size(), QSize(1280, 720));
    // A game keeps its 1280 x 720 layout, so a window of 2560 x 1440 shows it at twice the size.
    // Returning to the lobby has to undo this and give the page the full window again.
    EXPECT_DOUBLE_EQ(stage->scale(), 2.0);
    services->router()->go("lobby");
    run(800);
    ASSERT_NE(screen<DesktopShell>(), nullptr);
    EXPECT_EQ(stage->content_size(), QSize(2560, 1440));
    stage->resize(Router::LANDSCAPE_SIZE);
    run(100);
}

// The live pill is as wide as its words, from the first text it shows on.
TEST_F(DesktopLobbyTest, TheLivePillHoldsItsWholeText) {
    DesktopLobby* lobby = open_lobby();
    ASSERT_NE(lobby, nullptr);
    DesktopGameCard* card = lobby->card(SPIN);
    ASSERT_NE(card, nullptr);
    const std::vector<std::pair<QJsonObject, QJsonObject>> rounds{
        {window(T0 - 20000, T0 - 1000, T0 + 2000), QJsonObject()},
        {window(T0 - 1000, T0 + 3'000'000, T0 + 3'725'000), QJsonObject()},
        {window(T0 - 20000, T0 - 10000, T0 - 5000), window(T0 + 60000, T0 + 90000, T0 + 95000)},
    };
    for (const auto& [round, next] : rounds) {
        answer_round(lobby, T0, round, next);
        run(260);
        ASSERT_FALSE(card->live_pill()->isHidden());
        const std::string text = card->live_label()->text().toStdString();
        EXPECT_GE(card->live_label()->width(), card->live_label()->sizeHint().width()) << text;
        EXPECT_GE(card->live_pill()->width(), card->live_pill()->sizeHint().width()) << text;
    }
}
