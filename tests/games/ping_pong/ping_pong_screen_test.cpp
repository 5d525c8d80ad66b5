// The Ping Pong screen over a scripted game server: what it does differently
// from the other twelve-number games (the rounds' own payout, the flicker on
// the board, the pending card on the stage, the reveal timings).

#include "games/kit/screen/number_screen_fixture.h"

#include "core/ping_pong_animals.h"
#include "games/kit/screen/result_history_row.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/wheels/spin_wheel_board.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

class ProbeScreen : public PingPongScreen {
public:
    using PingPongScreen::_on_result;
    // Hands a result row over as the round loop does, read once.
    void _on_result(const QJsonObject& row, bool live) { PingPongScreen::_on_result(ResultRecord::parse(row), live); }
};

class PingPongScreenTest : public NumberScreenFixture<ProbeScreen> {
protected:
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1["details"] = QJsonObject{{"ping_pong", QJsonObject{{"multiplier", "11.00"}}}};
        r2["details"] = QJsonObject{{"ping_pong", QJsonObject{{"multiplier", "10.50"}}}};
        set_round(r1, r2);
    }
    // The server moves on to round 2; round 1's result is still to come.
    void advance_to_round_2() {
        QJsonObject prev = r1;
        set_round(r2, {}, prev);
        QJsonObject p = current["previous_round"].toObject();
        p["result_status"] = "pending";
        current["previous_round"] = p;
    }
    void publish(const QString& round_uuid, qint64 number, int code, qint64 generated_ms) {
        result_rows.prepend(result_row(round_uuid, number, QString::number(code), generated_ms));
    }
    PingPongStage* stage() const { return pp->stage(); }
    // Milliseconds from the landing's start until the animal calls.
    qint64 landing_ms() {
        if (!run_until([&] { return stage()->state() == PingPongStage::REVEALING; }, 30000)) return -1;
        const qint64 from = clock->ticks_msec();
        if (!run_until([&] { return stage()->state() == PingPongStage::SHOWN; }, 30000)) return -1;
        return clock->ticks_msec() - from;
    }

    std::unique_ptr<ProbeScreen>& pp = screen;
};

}  // namespace

TEST_F(PingPongScreenTest, ChipsAndThePayoutFollowTheGameAndEachRound) {
    QJsonObject g = current["game"].toObject();
    g["minimum_bet"] = "10.00";
    g["maximum_bet"] = "10000.00";
    current["game"] = g;
    open_screen();
    EXPECT_EQ(pp->chip_list(), (QList<qint64>{1000, 5000, 10000, 50000, 100000, 500000}));
    EXPECT_EQ(pp->board()->style(), SpinWheelBoard::ANIMAL);
    EXPECT_EQ(pp->board()->multiplier(), "11.00");
    EXPECT_EQ(pp->status_text(),
              QStringLiteral("Tap animals to place chips \u00b7 the winning animal pays 11.00\u00d7 stake \u00b7 Rules for details"));

    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    advance_to_round_2();
    run_until([&] { return pp->round.uuid == "r2"; }, 5000);
    EXPECT_EQ(pp->board()->multiplier(), "10.50");
}

TEST_F(PingPongScreenTest, AtCloseTheMedallionFlickersOnTheBoardAndLandsOnTheServersAnimal) {
    open_screen();
    QSignalSpy cycled(stage(), &PingPongStage::cycled);
    run_until([&] { return pp->phase == RoundPhase::LOCKED; }, 10000);
    EXPECT_EQ(stage()->state(), PingPongStage::WAITING);
    run_until([&] { return cycled.count() >= 2; }, 3000);
    ASSERT_GE(cycled.count(), 2);
    EXPECT_GT(pp->board()->flash_strength(cycled.last().at(0).toInt()), 0.0);

    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    advance_to_round_2();
    publish("r1", 1, 5, server_now());
    const qint64 ms = landing_ms();
    // Flicker, hold, intro, then the crow's entrance up to its call.
    EXPECT_GT(ms, 3300);
    EXPECT_LT(ms, 8000);
    EXPECT_EQ(stage()->number, 5);
    EXPECT_EQ(stage()->highlight(), 5);
    EXPECT_EQ(stage()->performer->animal, "crow");
    EXPECT_EQ(pp->board()->winning, 5);
    EXPECT_EQ(pp->landings, 1);
}

// The drawn animal stays on stage through its round's lock and leaves when
// the next round opens: its betting never shows last round's winner as if
// it were this round's, however often the results are read again.
TEST_F(PingPongScreenTest, LastRoundsAnimalLeavesTheStageWhenTheNextRoundOpens) {
    const QJsonObject details = r1["details"].toObject();
    r1 = round_json("r1", 1, "open", T0 - 2000, T0 + CLOSE_1, T0 + 30000);
    r2 = round_json("r2", 2, "open", T0 + 30000, T0 + 40000, T0 + 42000);
    r1["details"] = r2["details"] = details;
    set_round(r1, r2);
    open_screen();
    ASSERT_TRUE(run_until([&] { return pp->phase == RoundPhase::LOCKED; }, 10000));
    publish("r1", 1, 5, server_now());
    pp->_on_result(result_rows.first().toObject(), true);
    ASSERT_GT(landing_ms(), 0);
    ASSERT_EQ(stage()->performer->animal, "crow");
    run(2000);
    ASSERT_LT(clock->ticks_msec(), 30000);
    EXPECT_EQ(stage()->performer->phase, AnimalReveal::Phase::IDLE);

    set_round(r2, {}, r1);
    ASSERT_TRUE(run_until([&] { return pp->round.uuid == "r2" && pp->phase == RoundPhase::BETTING; }, 30000));
    run(1500);
    EXPECT_EQ(stage()->performer->phase, AnimalReveal::Phase::NONE);
    EXPECT_DOUBLE_EQ(stage()->plaque(), 0.0);
    run(4000);
    EXPECT_EQ(stage()->performer->phase, AnimalReveal::Phase::NONE);
    EXPECT_EQ(stage()->state(), PingPongStage::IDLE);
    EXPECT_EQ(pp->history()->numbers().value(0), 5);
}

TEST_F(PingPongScreenTest, APendingResultKeepsTheStageWaitingBehindItsCardUntilItLandsShort) {
    open_screen();
    run_until([&] { return pp->phase == RoundPhase::LOCKED; }, 10000);
    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    advance_to_round_2();
    run(2000);
    EXPECT_EQ(stage()->state(), PingPongStage::WAITING);
    EXPECT_EQ(stage()->pending_text(), QStringLiteral("RESULT PENDING \u00b7 #1"));
    EXPECT_EQ(stage()->highlight(), 0);
    EXPECT_EQ(pp->board()->winning, 0);
    EXPECT_EQ(pp->round_label_text(), QStringLiteral("Round #2  \u00b7  #1 result pending\u2026"));

    // Its round ended long enough ago: the short landing, without the entrance.
    run_until([&] { return clock->ticks_msec() >= END_1 + 9000; });
    publish("r1", 1, 11, server_now());
    EXPECT_LT(landing_ms(), 3500);
    EXPECT_TRUE(stage()->pending_text().isEmpty());
    EXPECT_EQ(stage()->highlight(), 11);
    EXPECT_EQ(stage()->plaque(), 0.0);

    // An old result of another round is never replayed.
    pp->_on_result(result_row("r0", 0, "3", server_now() - 60000), true);
    run(500);
    EXPECT_EQ(stage()->number, 11);
    EXPECT_EQ(pp->landings, 1);
}
