// The Duziv Uver 12 screen over the scripted game server: spreading a suit
// or a rank under the round's 60-bet limit, the per-card maximum and the
// balance, undo of a whole group, the landing's length and what it lights,
// a row whose details disagree, and the card texts of fairness and history.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/lucky_card_rules.h"
#include "engine/crypto.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/lucky_card/lucky_card_board.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/wallet.h"
#include "ui/components/gloss_button.h"

namespace {

using R = LuckyCardRules;
using State = LuckyCardWheel::State;

// Feeds hand-made result rows and stakes to the screen and watches the slip, the requests sent,
// the wheel and the texts. The probe takes rows as JSON and parses them into the record the real
// handler expects, so a test can deliver a result at a chosen moment. Time moves only through the
// fixture's run calls, which is why landing lengths can be measured to a tenth of a second.
// Amounts in the code are in cents, 100 to the point, while the messages speak of points.
class LcProbe : public LuckyCardScreen {
public:
    using LuckyCardScreen::_history_detail_text;
    void _on_result(const QJsonObject& row, bool live) { LuckyCardScreen::_on_result(ResultRecord::parse(row), live); }
};

class LuckyCardScreenTest : public NumberScreenFixture<LcProbe> {
protected:
    void SetUp() override {
        NumberScreenFixture::SetUp();
        // The multipliers must be in the round's details before set_round() hands the round over;
        // the status line and the board are later checked for the "11.00" given here.
        r1["details"] = QJsonObject{
            {"lucky_card", QJsonObject{{"multipliers", QJsonObject{{"card", "11.00"}, {"suit", "3.67"}}}}}};
        set_round(r1, r2);
        // Limits are given in points, so a spot takes from 500 to 5000 cents.
        set_limits("5.00", "50.00");
    }
    // Builds a fair result row in which the card appears twice, as the outcome and inside the
    // details. Leaving details_card empty makes the two agree; passing another card makes a row
    // that contradicts itself. The second argument is the round's number, not the card's.
    static QJsonObject card_row(const QString& round_uuid, qint64 number, const QString& card, qint64 generated_ms,
                                const QString& details_card = {}) {
        QJsonObject row = result_row(round_uuid, number, card, generated_ms);
        row["winner_mode"] = "fair";
        row["details"] = QJsonObject{{"lucky_card", QJsonObject{{"card", details_card.isEmpty() ? card : details_card}}}};
        return row;
    }
    // Places n bets of 500 cents on round r1, going round the twelve cards in turn: 58 bets reach
    // the twelfth card four times and the first five times.
    void open_bets(int n) {
        NumberScreenFixture::open_bets(
            n, [](int i) { return R::card_spot(R::CARDS[size_t(i % 12)]); },
            [](const QString& spot, const QString& key) { return R::build_bet_payload("r1", spot, 500, key); });
    }
};

}  // namespace

TEST_F(LuckyCardScreenTest, GroupsSpreadUnderTheBetLimitTheMaximumAndTheBalance) {
    open_screen();
    // Each row gives the open bets, the slip beforehand, the chip, the balance (-1 for unknown),
    // the spot tapped, the slip expected and the message. With 58 open, two places are left, so a
    // rank of four cards stages two and skips two. In the row with both reasons, the king already
    // in the slip takes the 59th place and the jack the 60th; the queen is dropped too, but the
    // message mentions only the maximum. A suit of 3 x 1000 exceeds a balance of 2000 and stages
    // nothing.
    expect_spreads(
        {
            {"58 open: a rank takes two cards", 58, {}, 1000, -1, "rank:J",
             {"card:JH=1000", "card:JS=1000"}, "Bet limit for this round reached \u2014 2 cards skipped."},
            {"60 open: no new card", 60, {}, 1000, -1, "card:QH", {}, "You can place at most 60 bets in one round."},
            {"one card of the suit at the maximum", 0, {{"card:KH", 5000}}, 1000, -1, "suit:hearts",
             {"card:KH=5000", "card:JH=1000", "card:QH=1000"}, "1 card already at the maximum bet \u2014 skipped."},
            {"both reasons: only the maximum is told", 58, {{"card:KH", 5000}}, 1000, -1, "suit:hearts",
             {"card:KH=5000", "card:JH=1000"}, "1 card already at the maximum bet \u2014 skipped."},
            {"a card at the maximum", 0, {{"card:KD", 5000}}, 1000, -1, "card:KD", {"card:KD=5000"},
             "Maximum bet is 50 points per card."},
            {"a suit past the balance", 0, {}, 1000, 2000, "suit:clubs", {}, "Not enough points: 3 cards \u00d7 10 needs 30."},
            {"a suit while the balance is unknown", 0, {}, 1000, -1, "suit:clubs",
             {"card:JC=1000", "card:QC=1000", "card:KC=1000"}, ""},
            {"one card is not held against the balance", 0, {}, 5000, 100, "card:QS", {"card:QS=5000"}, ""},
            {"not a spot", 0, {}, 1000, -1, "suit:Hearts", {}, ""},
        },
        [this](int n) { open_bets(n); }, [this](const QString& spot) { screen->stage_spot(spot); });
    // A card that already has a stake takes more chips past the limit, up to the maximum.
    screen->clear_slip();
    // The open bets left by the table are dropped, so that the count below starts from zero.
    drop_open_bets();
    // With 59 open, the queen's first chip takes the last place. Her second chip raises a stake
    // that already exists instead of opening a new bet, so the limit does not stop it: 1000 + 1000
    // = 2000.
    open_bets(59);
    screen->choose_chip(1000);
    screen->stage_spot("card:QH");
    open_bets(1);
    screen->stage_spot("card:QH");
    EXPECT_EQ(screen->slip->stake_for("card:QH"), 2000);
}

TEST_F(LuckyCardScreenTest, UndoTakesAWholeGroupOffAtOnce) {
    open_screen();
    screen->choose_chip(1000);
    screen->stage_spot("card:QS");
    // The rank adds a chip to all four queens. The queen of spades already had one and now holds
    // 2000, and count() is 4 because it counts spots, not chips.
    screen->stage_spot("rank:Q");
    EXPECT_EQ(screen->slip->stake_for("card:QS"), 2000);
    EXPECT_EQ(screen->slip->count(), 4);
    // One undo takes the whole rank back, including its chip on the queen of spades, whose earlier
    // single chip has to survive.
    screen->undo();
    EXPECT_EQ(screen->slip->count(), 1);
    EXPECT_EQ(screen->slip->stake_for("card:QS"), 1000);
    screen->undo();
    EXPECT_TRUE(screen->slip->is_empty());
}

TEST_F(LuckyCardScreenTest, PlacedSpreadBetsAreCardBetsAndPlayCountsThem) {
    open_screen();
    screen->choose_chip(1000);
    screen->stage_spot("suit:spades");
    place_now();
    QStringList sent;
    // A suit is never sent as a suit: each of its cards goes out as a request of its own, with the
    // bare card code as the selection and a key that starts with "lc-".
    for (const SeenRequest& r : seen)
        if (r.method == "POST" && r.path.endsWith("/bets")) {
            EXPECT_EQ(r.body["bet_type"].toString(), "card");
            EXPECT_TRUE(r.body["idempotency_key"].toString().startsWith("lc-"));
            sent << r.body["selection"].toString();
        }
    EXPECT_EQ(sent, (QStringList{"JS", "QS", "KS"}));
    run(300);
    // Three stakes of 1000 cents come to 30 points.
    EXPECT_EQ(screen->total_text(), "30");
    EXPECT_EQ(screen->board()->placed.value("card:QS"), 1000);
}

// The bar's PLAY is the screen's own placing, which names the board's spots.
TEST_F(LuckyCardScreenTest, PlayBelowTheMinimumSaysItPerSpot) {
    open_screen();
    // The stake goes straight into the slip, past the chip choice, since 100 cents is under the
    // 500 minimum. It must be refused before any request leaves.
    screen->slip->add("card:QS", 100);
    screen->place_button()->click();
    run(100);
    EXPECT_EQ(last_toast(), "Minimum bet is 5 points per spot.");
    EXPECT_EQ(count("POST", "/bets"), 0);
}

TEST_F(LuckyCardScreenTest, AFreshResultLandsInFullALateOneQuicklyAndTheCardStaysLitUntilTheNextLock) {
    open_screen();
    // Half a second past the close of betting the wheel already turns, although no result has come
    // yet.
    run(CLOSE_1 + 500);
    ASSERT_EQ(screen->wheel()->state(), State::SPINNING);
    const qint64 from = clock->ticks_msec();
    // Dated now, the result counts as fresh and gets the full landing; the time is taken from its
    // arrival until the landing count rises.
    screen->_on_result(card_row("r1", 1, "QS", server_now()), true);
    ASSERT_TRUE(run_until([&] { return screen->landings > 0; }, 8000));
    EXPECT_NEAR((clock->ticks_msec() - from) / 1000.0, LuckyCardScreen::NORMAL_LAND_S, 0.1);
    EXPECT_EQ(screen->board()->winning, "QS");
    EXPECT_EQ(screen->wheel()->highlight(), "QS");
    // The banner carries the card's number in the deck, 5 for the queen of spades; the 1 in the
    // row is the round's number.
    EXPECT_EQ(screen->banner()->revealed_number, 5);
    // Through the banner's end and the next betting window, until round 2 locks.
    ASSERT_TRUE(run_until([&] { return !screen->banner()->isVisible(); }, 6000));
    EXPECT_EQ(screen->board()->winning, "QS");
    // The next round is already open for bets and the old winner is still lit; it is the lock of
    // r2 that clears it.
    ASSERT_EQ(screen->round.uuid, "r2");
    EXPECT_TRUE(RoundPhase::accepts_bets(screen->phase));
    EXPECT_EQ(screen->board()->winning, "QS");
    ASSERT_TRUE(run_until([&] { return screen->phase == RoundPhase::LOCKED; }, 10000));
    EXPECT_TRUE(screen->board()->winning.isEmpty());

    // A stale result of the locked round lands in the short time.
    const qint64 late_from = clock->ticks_msec();
    // Dated 20 seconds back, this result is late and must land in LATE_LAND_S.
    screen->_on_result(card_row("r2", 2, "KC", server_now() - 20000), true);
    ASSERT_TRUE(run_until([&] { return screen->landings > 1; }, 8000));
    EXPECT_NEAR((clock->ticks_msec() - late_from) / 1000.0, LuckyCardScreen::LATE_LAND_S, 0.1);
    EXPECT_EQ(screen->board()->winning, "KC");
}

TEST_F(LuckyCardScreenTest, ARowWhoseDetailsNameAnotherCardIsNeitherLandedNorListed) {
    open_screen();
    run(CLOSE_1 + 2500);
    // The outcome says queen of spades while the details say king of spades, so the row cannot be
    // trusted for either.
    const QJsonObject bad = card_row("r1", 1, "QS", server_now(), "KS");
    screen->_on_result(bad, true);
    // Six seconds give a landing time to show itself, so a count of zero means that the row was
    // refused and not merely slow.
    run(6000);
    EXPECT_EQ(screen->landings, 0);
    EXPECT_NE(screen->wheel()->state(), State::SEATED);
    screen->history()->sync(QJsonArray{bad, card_row("r0", 0, "JH", server_now() - 30000)});
    // The 1 is the number of the jack of hearts, not that of round 1; the contradictory row would
    // have added a 5.
    EXPECT_EQ(screen->history()->numbers(), (QList<int>{1}));
}

TEST_F(LuckyCardScreenTest, LeavingDuringALandingEndsItQuietly) {
    open_screen();
    run(CLOSE_1 + 2500);
    screen->_on_result(card_row("r1", 1, "JD", server_now()), true);
    run(1000);
    ASSERT_EQ(screen->wheel()->state(), State::LANDING);
    // Leaving in mid-landing must put the wheel to rest at once and empty its queue.
    screen->_exit_tree();
    EXPECT_EQ(screen->wheel()->state(), State::IDLE);
    EXPECT_EQ(screen->wheel()->waiting(), 0);
    // The clock runs on past the point where the landing would have ended, to show that it is not
    // counted afterwards.
    run(6000);
    EXPECT_EQ(screen->landings, 0);
    // The screen is destroyed and the clock moves once more, so a callback still pending would run
    // without its screen and show up here.
    screen.reset();
    run(100);
}

TEST_F(LuckyCardScreenTest, FairnessHistoryAndRulesSpeakOfCards) {
    open_screen();
    const QString seed = "lucky-card-golden";
    const QString card = R::derive(seed, "dev-client", 3);
    // The record is consistent by construction: the hash is taken from the very seed it reveals,
    // and the outcome comes from the same derivation that the screen repeats.
    QJsonObject body{{"server_seed_reveal", seed},
                     {"server_seed_hash", Crypto::sha256_hex(seed.toUtf8())},
                     {"client_seed", "dev-client"},
                     {"nonce", 3},
                     {"winner_mode", "fair"},
                     {"winning_outcome", card},
                     {"details", QJsonObject{{"derived_card", card}, {"index", R::index_of(card)}, {"word", 0},
                                             {"block", 0}}}};
    const FairnessCheck check = screen->verify_fairness(FairnessRecord::parse(body));
    EXPECT_TRUE(check.matches_server);
    EXPECT_EQ(check.derived_outcome, R::card_name(card));
    const auto rows = screen->fairness_rows(FairnessRecord::parse(body));
    ASSERT_EQ(rows.size(), 2);
    // The index counts from zero and the text from one, hence the + 1.
    EXPECT_EQ(rows[0].second, QString("%1 (#%2, word 0 of block 0)").arg(R::card_name(card)).arg(R::index_of(card) + 1));
    EXPECT_EQ(rows[1].second, R::ALGORITHM);
    // A round not drawn in fair mode has nothing to re-derive, so the check is unavailable and
    // names no card, although the seed is still in the record.
    body["winner_mode"] = "house";
    const FairnessCheck house = screen->verify_fairness(FairnessRecord::parse(body));
    EXPECT_FALSE(house.available);
    EXPECT_TRUE(house.derived_outcome.isEmpty());

    HistoryEntry e;
    e.round_number = 41;
    // Number 8 is the queen of diamonds; the history text names the card and leaves the number
    // out.
    e.number = 8;
    EXPECT_EQ(screen->_history_detail_text(e, ""), "Round #41  \u00b7  Queen of Diamonds");
    // The status line shows the multiplier as sent; the board shortens it.
    EXPECT_TRUE(screen->status_text().contains("a card pays 11.00\u00d7")) << screen->status_text().toStdString();
    EXPECT_EQ(screen->board()->multipliers().value("card"), "11.00");
}
