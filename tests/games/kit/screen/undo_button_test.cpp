// Undo on every game screen, through each game's own way of staging: the
// button follows the undo steps on the first chip of a slip and on the
// first chip after Repeat or x2, whichever way the screen refreshes.

#include "games/kit/screen/scene_fixture.h"

#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "games/bau_cua_ca_cop/bau_null_stage.h"
#include "games/horse_race/horse_race_screen.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"
#include "games/jhandi_munda/jhandi_null_stage.h"
#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/lucky_dice/lucky_null_stage.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/roulette/roulette_screen.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/sud_null_stage.h"
#include "ui/components/gloss_button.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "games/titli_sorat/titli_sorat_screen.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

// One row per game. The tap goes through the screen's own staging method rather than straight to
// the slip, because the test is about what that path does to the undo steps and the button.
struct GameCase {
    const char* name;
    std::function<NumberGameScreen*()> make;
    // One tap that stages the chosen chip on one of the game's spots.
    std::function<void(NumberGameScreen*)> tap;
};

// For screens that stage by number. The number is fixed when the row is built, while the screen is
// handed in at each tap; S must match the class that the row's make builds, as the cast is
// unchecked.
template <class S>
std::function<void(NumberGameScreen*)> by_number(int n) {
    return [n](NumberGameScreen* s) { static_cast<S*>(s)->stage_number(n); };
}

const QList<GameCase>& games() {
    static const QList<GameCase> all{
        {"spin wheel 12", [] { return new SpinWheelScreen; }, by_number<SpinWheelScreen>(7)},
        {"zediz 12 eduv", [] { return new LuckyBallScreen; }, by_number<LuckyBallScreen>(7)},
        {"ping pong", [] { return new PingPongScreen; }, by_number<PingPongScreen>(3)},
        {"10 ka dam", [] { return new TenKaDamScreen; }, by_number<TenKaDamScreen>(4)},
        {"bau cua ca cop", [] { return new BauCuaScreen([] { return std::make_unique<BauNullStage>(); }); },
         [](NumberGameScreen* s) {
             auto* b = static_cast<BauCuaScreen*>(s);
             // The symbol is read from the screen's own rules at the time of the tap, so the row
             // names a position and not a symbol.
             b->stage_symbol(b->game_rules().symbols[0]);
         }},
        {"jhandi munda", [] { return new JhandiMundaScreen([] { return std::make_unique<JhandiNullStage>(); }); },
         [](NumberGameScreen* s) {
             auto* j = static_cast<JhandiMundaScreen*>(s);
             j->stage_symbol(j->game_rules().symbols[2]);
         }},
        {"lucky 3 dice", [] { return new LuckyDiceScreen([] { return std::make_unique<LuckyNullStage>(); }); },
         [](NumberGameScreen* s) { static_cast<LuckyDiceScreen*>(s)->stage_spot("big"); }},
        {"7 up 7 down", [] { return new SevenUpDownScreen([] { return std::make_unique<SudNullStage>(); }); },
         [](NumberGameScreen* s) { static_cast<SevenUpDownScreen*>(s)->stage_selection("up"); }},
        {"roulette", [] { return new RouletteScreen; }, by_number<RouletteScreen>(17)},
        {"titli sorat", [] { return new TitliSoratScreen; }, by_number<TitliSoratScreen>(2)},
        {"andar bahar", [] { return new AndarBaharScreen; }, by_number<AndarBaharScreen>(1)},
        {"duziv uver 12", [] { return new LuckyCardScreen; }, by_number<LuckyCardScreen>(5)},
        {"horse race", [] { return new HorseRaceScreen; }, by_number<HorseRaceScreen>(3)},
    };
    return all;
}

class UndoButtonTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        set_round(round_json("r1", 1, "open", T0 - 2000, T0 + 60000, T0 + 62000));
        // toObject() returns a copy, so the changed game has to be written back into current. This
        // happens in SetUp, before a screen is opened, so each game starts with the same bet
        // limits.
        QJsonObject g = current["game"].toObject();
        g["minimum_bet"] = "10.00";
        g["maximum_bet"] = "5000.00";
        current["game"] = g;
    }
    // The screen is destroyed while the base fixture it was opened on is still up.
    void TearDown() override {
        game.reset();
        SceneFixture::TearDown();
    }
    void open_game(const GameCase& c) {
        game.reset(c.make());
        game->resize(1280, 720);
        game->show();
        QApplication::processEvents();
        run(500);
    }
    // Submits the slip and steps until place() has returned. The ASSERT leaves only this helper on
    // a timeout, so the caller checks has_last_submitted() before going on.
    void place_now() {
        auto done = std::make_shared<bool>(false);
        // Parameters are kept in the coroutine frame, unlike captures of this temporary lambda, so
        // both stay valid while place() is suspended.
        [](NumberGameScreen* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await s->place();
            *d = true;
        }(game.get(), done);
        ASSERT_TRUE(run_until([&] { return *done; }, 30000));
    }
    // Whether Undo is enabled exactly while there is a step to take back.
    void expect_undo_follows(const char* after) {
        SCOPED_TRACE(after);
        ASSERT_NE(game->undo_button(), nullptr);
        EXPECT_EQ(game->undo_button()->isEnabled(), game->undo_depth() > 0) << "depth " << game->undo_depth();
    }

    std::unique_ptr<NumberGameScreen> game;
};

}  // namespace

TEST_F(UndoButtonTest, UndoIsEnabledFromTheFirstChipOnEveryGame) {
    for (const GameCase& c : games()) {
        SCOPED_TRACE(c.name);
        open_game(c);
        ASSERT_FALSE(game->chip_list().isEmpty());
        // The taps stage the chosen chip, so one is picked before the first tap.
        game->choose_chip(game->chip_list().first());
        expect_undo_follows("opening");
        // The helper alone would accept an enabled button with a step to undo; a freshly opened
        // game must have none.
        EXPECT_FALSE(game->undo_button()->isEnabled());

        c.tap(game.get());
        ASSERT_EQ(game->undo_depth(), 1);
        expect_undo_follows("the first chip");
        game->undo();
        EXPECT_TRUE(game->slip->is_empty());
        expect_undo_follows("undoing it");

        c.tap(game.get());
        place_now();
        // Repeat needs a submitted slip to bring back, which is why a bet is placed first.
        ASSERT_TRUE(game->has_last_submitted());
        game->repeat_last();
        ASSERT_FALSE(game->slip->is_empty());
        expect_undo_follows("Repeat");
        c.tap(game.get());
        // Depth 1 after one tap means the repeated bets left no steps behind them. The tap
        // therefore takes the depth from 0 to 1, the change the button must not miss.
        ASSERT_EQ(game->undo_depth(), 1);
        expect_undo_follows("the first chip after Repeat");

        game->double_slip();
        expect_undo_follows("x2");
        // Starts the x2 case from an empty slip, so the doubled slip holds a single tapped chip.
        game->clear_slip();
        c.tap(game.get());
        game->double_slip();
        // Doubling drops the step of the chip tapped before it, so the next tap is again a first
        // step.
        ASSERT_EQ(game->undo_depth(), 0);
        c.tap(game.get());
        ASSERT_EQ(game->undo_depth(), 1);
        expect_undo_follows("the first chip after x2");
        // Closes this screen before the next one is made, so two games are not open on the round
        // together.
        game.reset();
    }
}
