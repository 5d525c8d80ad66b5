// The Jhandi Munda screen where it differs from Bau Cua Ca Cop's: its keys'
// symbols and prefix, its status lines and six-dice return, its history
// detail and the dice rows of its fairness panel.

#include "games/dice/bowl/dice_screen_fixture.h"

#include "core/jhandi_munda_rules.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"
#include "games/jhandi_munda/jhandi_null_stage.h"
#include "games/kit/round/history_entry.h"

#include <QRegularExpression>

namespace {

// Gives the screen a factory that builds a JhandiNullStage, so the tests drive the screen's logic
// on that stage.
class JhandiProbe : public JhandiMundaScreen {
public:
    JhandiProbe() : JhandiMundaScreen([] { return std::make_unique<JhandiNullStage>(); }) {}
};

class JhandiMundaScreenTest : public DiceScreenFixture<JhandiProbe> {
protected:
    static const DiceBowl::Game& g() { return JhandiMundaRules::game(); }
    // GoogleTest calls only the most derived SetUp, so the base one has to be called here, and
    // before the limits are set on what it prepared.
    void SetUp() override {
        DiceScreenFixture::SetUp();
        set_limits("10.00", "5000.00");
    }
};

TEST_F(JhandiMundaScreenTest, IdleLineHasTheHintOnlyWithMultipliers) {
    open_screen();
    EXPECT_EQ(screen->status_text(), QString("Tap a symbol to place chips \u00b7 2+ matching dice win"));
    // The hint's range runs from the lowest multiplier, m2, to the highest, m6, and drops the
    // trailing zeros: 2.00 and 20.00 read as 2× and 20×.
    QJsonObject r = with_multipliers(r1, g(), {{"m2", "2.00"}, {"m6", "20.00"}});
    set_round(r, r2);
    set_limits("10.00", "5000.00");
    // A new round reads its hint.
    r["uuid"] = "r1b";
    // The multipliers come in again under a new uuid, which makes this a different round to the
    // screen.
    set_round(r, r2);
    set_limits("10.00", "5000.00");
    run(4000);
    EXPECT_EQ(screen->status_text().toStdString(),
              QString("Tap a symbol to place chips \u00b7 2+ matching dice win (2\u00d7 \u2013 20\u00d7)").toStdString());
}

TEST_F(JhandiMundaScreenTest, KeysStageTheGamesSymbolsAndPlaceWithItsPrefix) {
    set_round(with_multipliers(r1, g(), {{"m2", "2.00"}, {"m6", "20.00"}}), r2);
    set_limits("10.00", "5000.00");
    open_screen();
    screen->choose_chip(1000);
    // Keys 1 and 6 stand for the first and the last symbol. Each adds one chip of 1000 minor
    // units, 10.00, so two keys stage 20.
    key(Qt::Key_1, false, "1");
    key(Qt::Key_6, false, "6");
    EXPECT_EQ(screen->status_text(), QString("Staged 20 (not sent) \u00b7 up to 200"));
    key(Qt::Key_Enter);
    // Waits for both requests and for the end of the submission. The short run after it gives a
    // surplus bet time to show up before the count is checked.
    run_until([&] { return bet_bodies().size() == 2 && !screen->staking()->submitting(); }, 10000);
    run(300);
    const QList<QJsonObject> bodies = bet_bodies();
    ASSERT_EQ(bodies.size(), 2);
    // Anchored at both ends: the game's prefix and exactly 24 lowercase hex digits.
    const QRegularExpression key_re("^jm-[0-9a-f]{24}$");
    for (const QJsonObject& b : bodies) {
        EXPECT_TRUE(key_re.match(b["idempotency_key"].toString()).hasMatch());
        EXPECT_EQ(b["amount"].toString(), "10.00");
    }
    EXPECT_EQ(bodies[0]["selection"].toString(), "hukum");
    EXPECT_EQ(bodies[1]["selection"].toString(), "et");
}

TEST_F(JhandiMundaScreenTest, HistoryDetailOfARollWithoutAPairSaysNoWinner) {
    open_screen();
    HistoryEntry e;
    e.round_number = 42;
    // Six dice over six symbols avoid a pair only when each symbol comes up once, as here.
    e.number = DiceBowl::encode({0, 1, 2, 3, 4, 5});
    screen->show_history_detail(e);
    EXPECT_EQ(screen->detail_text(), QString("Round #42  \u00b7  No pair \u2014 no winner"));
}

TEST_F(JhandiMundaScreenTest, FairnessRowsNeedSixDice) {
    open_screen();
    FairnessRecord f;
    f.details = QJsonObject{{"dice", QJsonArray{"hukum", "hukum", "pan", "et", "et", "munda"}}};
    const auto rows = screen->fairness_rows(f);
    // The dice are the second row, with their ids turned into display names in rolled order.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].second, QString("Hukum \u00b7 Hukum \u00b7 Pan \u00b7 Et \u00b7 Et \u00b7 Munda"));
    f.details = QJsonObject{{"dice", QJsonArray{"hukum", "hukum", "pan"}}};
    // Three known symbols are still not a roll of this game, so the result is no rows at all and
    // not a shorter line.
    EXPECT_TRUE(screen->fairness_rows(f).isEmpty());
}

}  // namespace
