// Each round's draw plays out while its own betting is locked: played
// against the local server with the games' own schedules (betting cut
// short), the draw of a round has finished when the next round's betting
// opens, so betting always opens on a clear table.

#include "devserver/dev_game_catalog.h"
#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/andar_bahar/andar_bahar_table.h"
#include "games/horse_race/horse_race_screen.h"
#include "games/horse_race/horse_race_view.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/game_view.h"

#include <gtest/gtest.h>

namespace {

template <class Screen>
class RoundLockLiveTest : public LiveGameFixture<Screen> {
protected:
    explicit RoundLockLiveTest(const QString& slug) : LiveGameFixture<Screen>(slug), _slug(slug) {}

    DevServerConfig server_config() override {
        DevServerConfig c = LiveGameFixture<Screen>::server_config();
        for (const DevGameInfo& g : DevGameCatalog::games()) {
            DevSchedule s = g.schedule;
            s.betting_ms = 12000;
            c.play.schedules.insert(g.slug, s);
        }
        return c;
    }

    // Plays one round from its betting into the next one's. `drawing` tells
    // whether the screen runs that round's draw now. Tells whether it ran
    // while the round was on, and whether it still ran when the next round's
    // betting opened.
    struct Seen {
        QString round_uuid;
        bool began = false;
        bool running_at_open = true;
    };
    template <typename Drawing>
    Seen play_a_round(Drawing drawing) {
        Seen seen;
        this->wait_for_betting(3000);
        if (::testing::Test::HasFatalFailure()) return seen;
        Screen* s = this->screen();
        const QString uuid = s->round.uuid;
        seen.round_uuid = uuid;
        const bool opened = this->spin_until(
            [&] {
                seen.began = seen.began || (s->round.uuid == uuid && drawing(s, uuid));
                return s->round.uuid != uuid && s->accepts_bets();
            },
            120000);
        EXPECT_TRUE(opened);
        seen.running_at_open = drawing(s, uuid);
        return seen;
    }

private:
    QString _slug;
};

class HorseRaceRoundLockTest : public RoundLockLiveTest<HorseRaceScreen> {
protected:
    HorseRaceRoundLockTest() : RoundLockLiveTest(QStringLiteral("horse-race")) {}
};

class SpinWheelRoundLockTest : public RoundLockLiveTest<SpinWheelScreen> {
protected:
    SpinWheelRoundLockTest() : RoundLockLiveTest(QStringLiteral("spin-wheel-12")) {}
};

class AndarBaharRoundLockTest : public RoundLockLiveTest<AndarBaharScreen> {
protected:
    AndarBaharRoundLockTest() : RoundLockLiveTest(QStringLiteral("andar-bahar")) {}
};

}  // namespace

TEST_F(HorseRaceRoundLockTest, TheRaceHasFinishedWhenTheNextRaceOpens) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Seen seen = play_a_round([](HorseRaceScreen* s, const QString& uuid) {
            return s->view()->is_racing() && s->race_round() == uuid;
        });
        EXPECT_TRUE(seen.began);
        EXPECT_FALSE(seen.running_at_open);
        HorseRaceScreen* s = screen();
        EXPECT_FALSE(s->view()->is_racing());
        ASSERT_TRUE(spin_until([&] { return s->stage_state() == HorseRaceScreen::BETTING; }, 1000));
    }
}

TEST_F(SpinWheelRoundLockTest, TheWheelHasLandedWhenTheNextRoundOpens) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Seen seen =
            play_a_round([](SpinWheelScreen* s, const QString&) { return s->view()->state() == GameView::State::LANDING; });
        EXPECT_TRUE(seen.began);
        EXPECT_FALSE(seen.running_at_open);
        EXPECT_EQ(screen()->banner()->revealed_number, server_number(seen.round_uuid));
    }
}

TEST_F(AndarBaharRoundLockTest, TheDealHasEndedWhenTheNextRoundOpens) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int before = screen()->deals_started;
        const Seen seen = play_a_round([](AndarBaharScreen* s, const QString&) { return s->table()->dealing(); });
        EXPECT_TRUE(seen.began);
        EXPECT_FALSE(seen.running_at_open);
        EXPECT_EQ(screen()->deals_started, before + 1);
    }
}

namespace {

// Every game, through what they all share: the result banner rolls from the
// draw's start and presents the round's result at its end (Horse Race, which
// has none, through its race).
class EveryGameRoundLockTest : public RoundLockLiveTest<NumberGameScreen>,
                               public ::testing::WithParamInterface<const char*> {
protected:
    EveryGameRoundLockTest() : RoundLockLiveTest(QString::fromLatin1(GetParam())) {}
};

struct Draw {
    bool running = false;
    bool presented = false;
};

Draw draw_of(NumberGameScreen* s, qint64 number, const QString& uuid) {
    if (auto* race = qobject_cast<HorseRaceScreen*>(s)) {
        const bool runs = race->view()->is_racing() && race->race_round() == uuid;
        return {runs, race->view()->winner_shown() && race->race_round() == uuid};
    }
    ResultReveal* banner = s->banner();
    return {banner->is_rolling(), banner->title_text() == QStringLiteral("ROUND #%1 \u00b7 RESULT").arg(number)};
}

}  // namespace

TEST_P(EveryGameRoundLockTest, TheDrawHasFinishedWhenTheNextRoundOpens) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        wait_for_betting(3000);
        if (HasFatalFailure()) return;
        NumberGameScreen* s = screen();
        const QString uuid = s->round.uuid;
        const qint64 number = s->round.round_number;
        // A bet where the game stakes by number, so the banner also tells a
        // settlement (it stays up longer then).
        s->choose_chip(s->chip_list().first());
        s->stage_number(1);
        if (!s->slip->is_empty()) place();
        if (HasFatalFailure()) return;
        bool began = false, presented = false;
        const bool opened = spin_until(
            [&] {
                if (s->round.uuid == uuid) {
                    const Draw d = draw_of(s, number, uuid);
                    began = began || d.running;
                    presented = presented || d.presented;
                }
                return s->round.uuid != uuid && s->accepts_bets();
            },
            120000);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(began);
        EXPECT_TRUE(presented);
        EXPECT_FALSE(draw_of(s, number, uuid).running);
        // The result has been told and cleared away.
        if (ResultReveal* banner = s->banner()) EXPECT_FALSE(banner->isVisible()) << banner->title_text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, EveryGameRoundLockTest,
                         ::testing::Values("10-ka-dam", "european-roulette", "american-roulette", "horse-race",
                                           "jhandi-munda", "bau-cua-ca-cop", "spin-wheel-12", "andar-bahar",
                                           "7-up-7-down", "lucky-3-dice", "lucky-12-ball", "titli-sorat-12",
                                           "lucky-card-12", "ping-pong"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });
