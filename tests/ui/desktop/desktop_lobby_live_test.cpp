/*
 * Runs the desktop games page over real HTTP against a local game server while the test moves the
 * clock by hand. A transport wrapper notes when each request leaves, which lets the tests measure
 * polling intervals in clock time. The fixture first lets its base start the server and its
 * services, then replaces the services with a desktop edition on the same data folder and signs
 * in. Tests wait by advancing the clock frame by frame until a condition holds, so timers and
 * network replies both make progress.
 */
#include "live_server_fixture.h"

#include "engine/keychain.h"
#include "engine/qt_http_transport.h"
#include "engine/stage.h"
#include "screens/screen_table.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/gullak_bar.h"
#include "ui/desktop/desktop_game_card.h"
#include "ui/desktop/desktop_hero.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace {
// Real HTTP, with the clock time at which each request went out.
class TimedTransport : public HttpTransport {
public:
    struct Sent {
        QString path;
        qint64 at_ms;
    };
    // Notes the request before handing it on, so one that fails to start is counted too. The path
    // is cut after the API prefix and before the query: ".../api/v1/games/x/current-round?a=1"
    // becomes "/games/x/current-round". A URL without the prefix is kept whole, and the time is -1
    // while no clock exists.
    HttpExchange* start(const HttpRequestSpec& spec, QString* error) override {
        const QString marker = QStringLiteral("/api/v1");
        const qsizetype at = spec.url.indexOf(marker);
        const QString path = at < 0 ? spec.url : spec.url.mid(at + marker.size()).section('?', 0, 0);
        sent.push_back({path, Clock::instance() ? Clock::instance()->ticks_msec() : -1});
        return _inner.start(spec, error);
    }
    QList<qint64> times(const QString& path) const {
        QList<qint64> out;
        for (const Sent& s : sent)
            if (s.path == path) out << s.at_ms;
        return out;
    }
    int count_ending(const QString& tail) const {
        int n = 0;
        for (const Sent& s : sent)
            if (s.path.endsWith(tail)) ++n;
        return n;
    }
    QList<Sent> sent;

private:
    QtHttpTransport _inner;
};

// The desktop edition signed in against the local game server on the manual clock.
class DesktopLobbyLiveTest : public LiveServerFixture {
protected:
    // The order counts: the keychain switch, the registries and app_transport are set before the
    // base SetUp, which builds the first services.
    void SetUp() override {
        qputenv(Keychain::DISABLE_ENV, "1");
        ScreenTable::reset();
        GameRegistry::reset();
        DesktopShell::reset_page_factories();
        app_transport = &timed;
        LiveServerFixture::SetUp();
        // A fatal assertion in the base returns from the base function only, so it has to be
        // checked here before the server is used.
        if (HasFatalFailure()) return;
        // The same data folder (and server address), now as the desktop edition.
        services.reset();
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        o.config.features.desktop = true;
        o.transport = &timed;
        services = std::make_unique<Services>(o);
        // Shows that the address was read back from the shared data folder, since the options
        // above don't carry it.
        ASSERT_EQ(config()->base_url(), server->base_url());
        Stage* stage = router()->stage();
        stage->resize(Router::LANDSCAPE_SIZE);
        stage->show();
        sign_in();
    }
    void TearDown() override {
        LiveServerFixture::TearDown();
        DesktopShell::reset_page_factories();
        qunsetenv(Keychain::DISABLE_ENV);
    }

    // Each spin advances the clock by one frame and handles events, so the limit is a span of
    // clock time and not of real time. The condition is tested before the first spin and once more
    // after the last.
    bool wait_until(const std::function<bool()>& done, int spins = 20000) {
        for (int i = 0; i < spins; ++i) {
            if (done()) return true;
            clock->advance_with_events(Clock::FRAME_MS);
        }
        return done();
    }
    DesktopLobby* open_games() {
        router()->go(QStringLiteral("lobby"));
        DesktopLobby* lobby = nullptr;
        // lobby is looked up afresh on each check and is null while the router is switching, so a
        // page belonging to a shell on its way out is not picked up.
        wait_until([&] {
            auto* shell = qobject_cast<DesktopShell*>(router()->current_screen());
            lobby = shell && !router()->switching() ? qobject_cast<DesktopLobby*>(shell->games()) : nullptr;
            return lobby && !lobby->rows().isEmpty();
        });
        return lobby;
    }
    Router* router() const { return services->router(); }

    TimedTransport timed;
};
}  // namespace

TEST_F(DesktopLobbyLiveTest, LiveCountdownsPolledEveryFifteenSecondsAndGullakEveryThirty) {
    DesktopLobby* lobby = open_games();
    ASSERT_NE(lobby, nullptr);
    // Every game with a screen in this build, each enabled by the server.
    int with_screen = 0;
    for (const GameCatalog::Entry& e : GameCatalog::GAMES) with_screen += GameRegistry::has_screen(e.slug);
    ASSERT_EQ(lobby->rows().size(), with_screen);
    ASSERT_EQ(lobby->shown_cards().size(), with_screen);
    ASSERT_TRUE(wait_until([&] {
        for (DesktopGameCard* c : lobby->shown_cards())
            if (c->live_pill()->isHidden() || c->gullak_row()->isHidden()) return false;
        return true;
    })) << "each card shows its round and its gullak";
    // Group 2 is the phase and groups 3 and 4 are minutes and seconds; "Drawing…" matches but
    // leaves all three empty. "Waiting for round" does not match, so a card without a running
    // round fails.
    const QRegularExpression live(QStringLiteral("^LIVE · ((Next round|Betting · draw|No more bets ·) (\\d+):(\\d\\d)|Drawing…)$"));
    for (DesktopGameCard* c : lobby->shown_cards())
        EXPECT_TRUE(live.match(c->live_label()->text()).hasMatch()) << c->live_label()->text().toStdString();

    // The countdown moves with the clock between polls.
    DesktopGameCard* spin = lobby->card("spin-wheel-12");
    ASSERT_NE(spin, nullptr);
    // "LIVE · Betting · draw 1:05" gives 65 and the phase "Betting · draw". A text without a
    // number gives -1, which also fails the ">= 6" wait below.
    auto seconds = [&](QString* phase) {
        const QRegularExpressionMatch m = live.match(spin->live_label()->text());
        if (!m.hasMatch() || m.captured(2).isEmpty()) return -1;
        *phase = m.captured(2);
        return m.captured(3).toInt() * 60 + m.captured(4).toInt();
    };
    QString before_phase, after_phase;
    int before = -1;
    // Both betting texts count to the draw, so the number runs on when betting closes.
    ASSERT_TRUE(wait_until([&] { return (before = seconds(&before_phase)) >= 6 && before_phase == "Betting · draw"; }))
        << "a countdown with room to run";
    // Three seconds fit well inside the six required above, so the draw can't be reached. From 20
    // the label should read 17, give or take one for the rounding to whole seconds.
    clock->advance(3000);
    const int after = seconds(&after_phase);
    EXPECT_TRUE(after_phase == "Betting · draw" || after_phase == "No more bets ·") << after_phase.toStdString();
    EXPECT_NEAR(after, before - 3, 1) << spin->live_label()->text().toStdString();

    // Passes go out on their timers, both started with the page: the live
    // pass every 15 s, the gullak pass at twice that. The list's own passes
    // come first. Nothing but the status of a gullak is read.
    const QString first = lobby->rows().first().value("slug").toString();
    const QString round_path = "/games/" + first + "/current-round";
    const QString gullak_path = "/games/" + first + "/gullak/status";
    ASSERT_TRUE(wait_until([&] { return timed.times(gullak_path).size() >= 2 && timed.times(round_path).size() >= 3; },
                           40000));
    // Entry 0 of each list comes from the list's own pass, whose time depends on when the list
    // arrived, so only timer passes are compared. rounds[1] falls at 15 s and rounds[2] and
    // pots[1] at 30 s, which makes both differences 15000 ms, within two frames.
    const QList<qint64> rounds = timed.times(round_path);
    const QList<qint64> pots = timed.times(gullak_path);
    ASSERT_EQ(rounds.size(), 3);
    EXPECT_NEAR(rounds[2] - rounds[1], 15000, 2 * Clock::FRAME_MS);
    EXPECT_NEAR(pots[1] - rounds[1], 15000, 2 * Clock::FRAME_MS);
    EXPECT_EQ(timed.count_ending("/gullak/latest"), 0);
}

TEST_F(DesktopLobbyLiveTest, AGameOpenedFromItsCardIsTheBannersGameInTheNextShell) {
    DesktopLobby* lobby = open_games();
    ASSERT_NE(lobby, nullptr);
    DesktopGameCard* card = lobby->card("andar-bahar");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->playable());
    card->click();
    // The click only starts the change of screen; waiting for switching() to end as well keeps the
    // next navigation from starting in the middle of it.
    ASSERT_TRUE(wait_until([&] { return router()->current == "game:andar-bahar" && !router()->switching(); }));

    // Leaving the game builds a new shell and page, which loads the list again.
    lobby = open_games();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->recent(), QStringList({"andar-bahar"}));
    EXPECT_EQ(lobby->featured_slug(), "andar-bahar");
    EXPECT_EQ(lobby->hero()->play_button()->text(), "PLAY ANDAR BAHAR");
    lobby->tab("recent")->click();
    ASSERT_EQ(lobby->shown_cards().size(), 1);
    EXPECT_EQ(lobby->shown_cards().first()->slug(), "andar-bahar");
}
