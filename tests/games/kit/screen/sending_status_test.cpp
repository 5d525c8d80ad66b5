// What every number screen's status tells while PLACE runs: the stakes on
// their way as "Sending", chips staged meanwhile as "Staged ... (not sent)",
// each bet leaving the sending line as its answer comes.

#include "games/kit/screen/scene_fixture.h"

#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/lucky_dice/lucky_null_stage.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/roulette/roulette_screen.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/sud_null_stage.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "games/titli_sorat/titli_sorat_screen.h"

#include <QApplication>
#include <QSet>

#include <functional>
#include <memory>

namespace {

// One row per screen under test. make returns a raw pointer that the test's unique_ptr takes over,
// and status hides that the text sits behind a method of the concrete class: ten of these rows
// could not share one loop if it had to be called by type.
struct ScreenCase {
    const char* name;
    std::function<NumberGameScreen*()> make;
    std::function<QString(NumberGameScreen*)> status;
    // Two spots PLACE sends, and one staged while it runs.
    QString first, second, meanwhile;
};

// Builds the reader for screens that have status_text(). The cast is unchecked, so S must be the
// very class that make builds in the same row.
template <typename S>
std::function<QString(NumberGameScreen*)> status_of() {
    return [](NumberGameScreen* s) { return static_cast<S*>(s)->status_text(); };
}

// The first two spots are also compared with the ledger's spot by key_of, so they must be spelled
// as the ledger keeps them. Andar Bahar stages "andar" again while "andar" is being sent, so there
// the new chip must stay apart from a stake on the same spot.
const ScreenCase SCREENS[] = {
    {"Spin Wheel 12", [] { return new SpinWheelScreen; }, status_of<SpinWheelScreen>(), "number:7", "number:3",
     "number:5"},
    {"Zediz 12 Eduv", [] { return new LuckyBallScreen; }, status_of<LuckyBallScreen>(), "number:7", "number:3",
     "number:5"},
    {"Ping Pong", [] { return new PingPongScreen; }, status_of<PingPongScreen>(), "number:7", "number:3", "number:5"},
    {"10 Ka Dam", [] { return new TenKaDamScreen; },
     [](NumberGameScreen* s) { return static_cast<TenKaDamScreen*>(s)->totals_text(); }, "7", "3", "5"},
    {"Roulette", [] { return new RouletteScreen; }, status_of<RouletteScreen>(), "straight:7", "straight:3", "red"},
    {"Lucky 3 Dice", [] { return new LuckyDiceScreen([] { return std::make_unique<LuckyNullStage>(); }); },
     status_of<LuckyDiceScreen>(), "small", "total:11", "odd"},
    {"7 Up 7 Down", [] { return new SevenUpDownScreen([] { return std::make_unique<SudNullStage>(); }); },
     status_of<SevenUpDownScreen>(), "up", "seven", "down"},
    {"Andar Bahar", [] { return new AndarBaharScreen; }, status_of<AndarBaharScreen>(), "andar", "bahar", "andar"},
    {"Lucky Card 12", [] { return new LuckyCardScreen; }, status_of<LuckyCardScreen>(), "card:QH", "card:QS",
     "rank:Q"},
    {"Titli Sorat", [] { return new TitliSoratScreen; }, status_of<TitliSoratScreen>(), "rabbit", "kite", "sun"},
};

class SendingStatusTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        set_round(round_json("r1", 1, "open", T0 - 2000, T0 + 120000, T0 + 122000));
    }
    // The reply hook goes first because it refers to a local of the test body, which is already
    // gone if an ASSERT left the test early. The screen goes before the base fixture is torn down.
    void TearDown() override {
        override_reply = nullptr;
        game.reset();
        SceneFixture::TearDown();
    }
    // The status's lines about sending and staging, in order.
    static QStringList sending_lines(const QString& status) {
        QStringList out;
        for (const QString& line : status.split(QLatin1Char('\n')))
            if (line.startsWith("Sending") || line.startsWith("Staged")) out << line;
        return out;
    }
    // The key of the screen's own bet on spot (the games share the ledger).
    QString key_of(const QString& spot) const {
        // Round r1 serves all the screens in turn, and "number:7" is staged by three of them, so
        // the spot alone could find another game's bet. Without a match the key is a null string.
        for (const LedgerEntry& e : game->ledger->for_round("r1"))
            if (e.game == game->slug && e.spot == spot) return e.key;
        return {};
    }

    std::unique_ptr<NumberGameScreen> game;
};

}  // namespace

TEST_F(SendingStatusTest, EveryScreenTellsWhatIsBeingSentApartFromWhatIsStagedMeanwhile) {
    for (const ScreenCase& c : SCREENS) {
        SCOPED_TRACE(c.name);
        // make() runs before reset deletes the old screen, so from the second row on two screens
        // exist for a moment.
        game.reset(c.make());
        NumberGameScreen* shown = game.get();
        shown->resize(1280, 720);
        shown->show();
        QApplication::processEvents();
        run(300);
        ASSERT_TRUE(shown->accepts_bets());
        // Amounts are in hundredths of what the status shows: 5000 + 1000 = 6000 reads as "60".
        shown->slip->add(c.first, 5000);
        shown->slip->add(c.second, 1000);
        ASSERT_TRUE(sending_lines(c.status(shown)) == QStringList{"Staged 60 (not sent)"})
            << c.status(shown).toStdString();

        // Every bet is held until the test lets its answer through.
        QSet<QString> answered;
        // Only POSTs are held, told apart by their idempotency key, and other requests are
        // answered as usual. The set is captured by reference, so adding a key later releases just
        // that bet.
        override_reply = [&](const SeenRequest& r) {
            const bool held = r.method == "POST" && !answered.contains(r.body["idempotency_key"].toString());
            return held ? hold() : as_usual();
        };
        auto done = std::make_shared<bool>(false);
        // The screen and the flag are passed as parameters, which the coroutine frame keeps.
        // Captures would live in the temporary lambda and be gone once place() suspends and the
        // statement ends.
        [](NumberGameScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await s->place();
            *d = true;
        }(shown, done);

        struct Step {
            const char* what;
            std::function<void()> act;
            QStringList lines;
        };
        // The steps build on each other and must run in this order. The first answer takes 50 off
        // the sending line, 60 to 10, and the second removes the line, while the 10 staged
        // meanwhile stays throughout.
        const Step steps[] = {
            {"both bets out", [] {}, {"Sending 60\u2026"}},
            {"a chip staged meanwhile", [&] { shown->slip->add(c.meanwhile, 1000); },
             {"Sending 60\u2026", "Staged 10 (not sent)"}},
            {"the first bet answered", [&] { answered << key_of(c.first); },
             {"Sending 10\u2026", "Staged 10 (not sent)"}},
            {"the second bet answered", [&] { answered << key_of(c.second); }, {"Staged 10 (not sent)"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            run(300);
            EXPECT_EQ(sending_lines(c.status(shown)), step.lines) << c.status(shown).toStdString();
        }
        // place() must have finished before the next row replaces the screen it runs on.
        ASSERT_TRUE(run_until([&] { return *done; }, 20000));
        EXPECT_EQ(sending_lines(c.status(shown)), QStringList{"Staged 10 (not sent)"});
        // Cleared here because the hook refers to answered, which ends with this pass of the loop.
        override_reply = nullptr;
    }
}
