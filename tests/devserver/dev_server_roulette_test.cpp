// Both roulette tables as the local server plays them: the bets each takes,
// the numbers every spot covers and pays, the pocket drawn from the seeds
// (pinned by the golden vectors), result rows, the fairness reply and settlement.
#include "dev_test_support.h"
#include "golden_vectors.h"

#include "core/fair_verifier.h"
#include "core/fairness_record.h"
#include "core/points.h"
#include "devserver/dev_roulette_game.h"

#include <QJsonArray>

namespace {

// Runs the same checks over both roulette tables, with VARIANTS telling each test which slug,
// golden section and pocket set to use. The golden test calls DevRouletteGame directly for
// parsing, covered numbers, draws and wins. The server tests then check how selections are
// normalised or refused, and play a full round whose bets, fairness reply and balance must add up.
// The last test feeds zeros in by hand, since a played round may not draw one. Inside the rules a
// pocket is an integer, while bets and results carry its code, so 00 needs care wherever the two
// meet.
struct Variant {
    const char* key;
    const char* slug;
    bool american;
};
// The order is relied on below: the selection test picks index 1 for the American table and 0 for
// the European one.
const Variant VARIANTS[] = {{"european", "european-roulette", false}, {"american", "american-roulette", true}};

// An Undefined selection leaves the key out, as bets such as red and odd need. An empty string
// would be sent as it stands.
QJsonObject roulette_bet(const QString& round, const QString& type, const QJsonValue& selection,
                         const QString& amount, const QString& key) {
    QJsonObject body{{"round_uuid", round}, {"bet_type", type}, {"amount", amount}, {"idempotency_key", key}};
    if (!selection.isUndefined()) body.insert("selection", selection);
    return body;
}

class DevServerRoulette : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerRoulette, EverySpotCoversPaysAndWinsAsTheGoldenVectorsSay) {
    for (const Variant& v : VARIANTS) {
        SCOPED_TRACE(v.slug);
        const QJsonObject g = golden_vectors("roulette_vectors.json").value(v.key).toObject();
        // An unreadable file or a wrong key gives an empty section, and the loops below would then
        // pass without checking anything.
        ASSERT_FALSE(g.isEmpty());
        const DevRouletteGame rules(v.american);
        // Taken from what the game publishes with a round, so the wins below are checked against
        // the multipliers a player is shown.
        const QJsonObject pays = rules.round_details().value("roulette").toObject().value("multipliers").toObject();
        EXPECT_EQ(pays, g.value("multipliers").toObject());

        const QJsonArray spots = g.value("spots").toArray();
        for (const QJsonValue& s : spots) {
            const QJsonObject spot = s.toObject();
            SCOPED_TRACE(spot.value("spot").toString().toStdString());
            // The app's bet body for the spot is taken and named by the same spot.
            DevBetSpec spec;
            QString field, error;
            QJsonObject body = roulette_bet("r", spot.value("bet_type").toString(), spot.value("selection"), "10.00", "k-00000001");
            // The vectors write "" for bets that have no selection. roulette_bet() drops only
            // Undefined, so the key is removed here to match a real body.
            if (spot.value("selection").toString().isEmpty()) body.remove("selection");
            // spec is read straight after this, so a refused body has to end the test here; the
            // message from parse_bet says why.
            ASSERT_TRUE(rules.parse_bet(body, &spec, &field, &error)) << error.toStdString();
            EXPECT_EQ(spec.spot, spot.value("spot").toString());
            QList<int> covered = rules.covers(spec);
            // The vectors list covered numbers in ascending order. Sorting a copy makes the
            // comparison independent of the order in which covers() returns them.
            std::sort(covered.begin(), covered.end());
            EXPECT_EQ(covered, golden_ints(spot.value("covers")));
        }

        for (const QJsonValue& cv : g.value("cases").toArray()) {
            const QJsonObject c = cv.toObject();
            // The nonce is part of the trace because cases may share a server seed.
            SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " #" + std::to_string(c.value("nonce").toInteger()));
            const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                         c.value("nonce").toInteger());
            EXPECT_EQ(d.outcomes, g.value("outcomes").toArray());
            EXPECT_EQ(d.code, c.value("code").toString());
            // number_of() gives the integer pocket and code the text form. Both are pinned, since
            // on 00 they cannot be turned into each other by plain number parsing.
            EXPECT_EQ(DevRouletteGame::number_of(d), c.value("number").toInt());
            EXPECT_EQ(d.result_details.value("roulette").toObject().value("color"), c.value("color"));
            EXPECT_EQ(d.fairness_details.value("index").toInteger(), c.value("index").toInteger());
            QStringList won;
            for (const QJsonValue& s : spots) {
                const QJsonObject spot = s.toObject();
                // Built straight from the vector; the loop above has already shown that the spot's
                // body parses to the same name.
                const DevBetSpec spec{spot.value("bet_type").toString(), spot.value("selection").toString(),
                                      spot.value("spot").toString()};
                const QString m = rules.win_multiplier(spec, d);
                if (m.isEmpty()) continue;
                won.append(spec.spot);
                // Multipliers are looked up by bet type, not by spot, so each straight pays the
                // same whichever pocket it names.
                EXPECT_EQ(m, pays.value(spec.bet_type).toString());
            }
            // Both lists follow the order of the "spots" array, which matters because the
            // comparison is by position.
            QStringList expected;
            for (const QJsonValue& s : c.value("winning_spots").toArray()) expected.append(s.toString());
            EXPECT_EQ(won, expected);
        }
    }
}

TEST_F(DevServerRoulette, SelectionsAreReadInOneFormAndIllegalOnesRefused) {
    // The layout has rows of three, which explains the near misses: 3 and 4 are consecutive but
    // sit at opposite ends of two rows, 1 and 5 touch only at a corner, and 2-3-4 runs over a
    // row's end. Some legality depends on the table: "0-00" splits are refused on the European
    // one, which has no 00, and "topline" exists on the American one alone. Refused rows name the
    // field expected in the error reply; taken rows leave it empty.
    const struct {
        bool american;
        const char* type;
        QJsonValue selection;
        const char* spot;   // empty: refused
        const char* field;
    } cases[] = {
        // Taken, kept sorted with 00 last whatever order they came in.
        {false, "split", "20-17", "split:17-20", ""},
        {true, "split", "00-0", "split:0-00", ""},
        {true, "trio", "00-3-2", "trio:2-3-00", ""},
        {true, "topline", "0-00-1-2-3", "topline:0-1-2-3-00", ""},
        {false, "straight", 17, "straight:17", ""},
        {true, "straight", "00", "straight:00", ""},
        {false, "column", "3", "column:3", ""},
        {false, "red", QJsonValue::Undefined, "red", ""},
        // Refused: pockets the table lacks, numbers that do not touch, odd forms.
        {false, "straight", "00", "", "selection"},
        {false, "straight", "37", "", "selection"},
        {false, "straight", "07", "", "selection"},
        {false, "straight", "-0", "", "selection"},
        {false, "split", "0-00", "", "selection"},
        {true, "split", "0-3", "", "selection"},
        {false, "split", "3-4", "", "selection"},
        {false, "split", "1-5", "", "selection"},
        {false, "split", "17-17", "", "selection"},
        {false, "split", "17-20-23", "", "selection"},
        {false, "corner", "3-4-6-7", "", "selection"},
        {false, "street", "2-3-4", "", "selection"},
        {false, "line", "31-32-33-34-35-36-1", "", "selection"},
        {true, "trio", "0-2-3", "", "selection"},
        {false, "trio", "0-2-00", "", "selection"},
        {false, "dozen", "4", "", "selection"},
        {false, "column", QJsonValue::Undefined, "", "selection"},
        {true, "basket", "0-1-2-3", "", "bet_type"},
        {false, "topline", "0-1-2-3-00", "", "bet_type"},
        {false, "Red", QJsonValue::Undefined, "", "bet_type"},
    };
    for (const auto& c : cases) {
        const Variant& v = VARIANTS[c.american ? 1 : 0];
        // toString() is empty for a JSON number or a missing selection, so those rows are traced
        // by table and type only.
        SCOPED_TRACE(std::string(v.slug) + " " + c.type + " " + c.selection.toString().toStdString());
        const QString round = open_round_uuid(v.slug, token);
        static int serial = 0;
        // The counter gives each row its own key, "sel-00000001" onwards. With a shared key, a
        // later bet could be answered as a retry of an earlier one.
        const QString key = QString("sel-%1").arg(++serial, 8, 10, QChar('0'));
        const DevReply r = place(v.slug, token, roulette_bet(round, c.type, c.selection, "10.00", key));
        // Tests the first character: an empty spot marks a row that must be refused.
        if (*c.spot) {
            ASSERT_EQ(r.status, 201) << r.body.constData();
            EXPECT_EQ(r.object().value("data").toObject().value("spot").toString(), c.spot);
        } else {
            EXPECT_EQ(r.status, 422) << r.body.constData();
            const QJsonObject errors = r.object().value("errors").toObject();
            ASSERT_TRUE(errors.contains(c.field)) << r.body.constData();
            // The field's entry is an array of messages, and the first must have text that can be
            // shown to the player.
            EXPECT_FALSE(errors.value(c.field).toArray().first().toString().isEmpty());
        }
    }
}

TEST_F(DevServerRoulette, RoundIsDrawnFromItsOutcomeListVerifiedAndSettled) {
    for (const Variant& v : VARIANTS) {
        SCOPED_TRACE(v.slug);
        // Starts again for each table, so that balance and bet list hold this variant's play
        // alone; the sums below count from START_CENTS. The login must follow, to get a token from
        // the new server.
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
        const QJsonObject cr = current_round(v.slug, token);
        EXPECT_EQ(cr.value("round").toObject().value("details").toObject().value("roulette").toObject()
                      .value("multipliers").toObject().value("straight").toString(), "36.00");
        const QString round = cr.value("round").toObject().value("uuid").toString();
        // Every pocket straight up, plus the outside bets that 0 and 00 lose.
        const DevRouletteGame rules(v.american);
        // European pockets are 0 to 36; the American table adds 00 as one more.
        const int pockets = v.american ? 38 : 37;
        for (int n = 0; n < pockets; ++n) {
            // code_of() gives the text a bet needs, "00" for the double zero, where the bare
            // integer would name no pocket.
            const QString code = DevRouletteGame::code_of(n);
            ASSERT_EQ(place(v.slug, token, roulette_bet(round, "straight", code, "10.00", "st-" + code + "-00000")).status, 201);
        }
        for (const char* kind : {"red", "black", "odd", "even", "low", "high"})
            ASSERT_EQ(place(v.slug, token, roulette_bet(round, kind, QJsonValue::Undefined, "10.00", QString("out-") + kind + "-0000")).status, 201);
        // Passes all three phases, so the bets are settled and the result and fairness replies can
        // be read.
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        const QJsonObject row = get(QString("/games/") + v.slug + "/results", token).object().value("data").toArray()[0].toObject();
        const QString code = row.value("winning_outcome").toObject().value("code").toString();
        const QJsonObject f = get(QString("/games/") + v.slug + "/rounds/" + round + "/fairness", token).object();
        const FairnessRecord record = FairnessRecord::parse(f);
        EXPECT_EQ(record.outcomes.size(), pockets);
        // 00 stands at the end of the American list and not beside 0. The draw picks by index, so
        // moving an entry would change which pocket a given index means.
        EXPECT_EQ(record.outcomes.last(), v.american ? "00" : "36");
        // The general verifier works from the record's own outcome list and needs no roulette
        // rules to find the winning code.
        const FairnessCheck check = FairVerifier::verify(record);
        EXPECT_TRUE(check.available) << check.reason.toStdString();
        EXPECT_TRUE(check.matches_server);
        EXPECT_EQ(check.derived_outcome, code);

        // "00" must be handled first: toInt() would turn it into 0 and mix it up with the single
        // zero.
        const int number = code == "00" ? DevRouletteGame::DOUBLE_ZERO : code.toInt();
        qint64 paid = 0;
        for (const DevBet& b : server->play().bets().all()) {
            SCOPED_TRACE(b.spot.toStdString());
            EXPECT_EQ(b.winning_number, code);
            // The expected outcome comes from covers(), so status and payout are checked against
            // the numbers a bet holds.
            const bool wins = rules.covers(DevBetSpec{b.bet_type, b.selection, b.spot}).contains(number);
            EXPECT_EQ(b.status, wins ? "won" : "lost");
            EXPECT_EQ(b.payout_cents, wins ? Points::multiply(1000, b.bet_type == "straight" ? "36.00" : "2.00") : 0);
            paid += b.payout_cents;
        }
        // One straight wins; on a zero every outside bet loses.
        const bool zero = number == 0 || number == DevRouletteGame::DOUBLE_ZERO;
        // Outside zero, exactly one of each pair (red or black, odd or even, low or high) wins, so
        // 36000 + 6000 = 42000 comes back. On a zero only the straight pays, 36000.
        EXPECT_EQ(paid, 36000 + (zero ? 0 : 3 * 2000));
        // The European table takes 43 stakes, 43000 in all, so the player ends 1000 down on a
        // plain number and 7000 down on 0. With 44 stakes the American table costs 2000 or 8000.
        EXPECT_EQ(server->balance(PLAYER), START_CENTS - (pockets + 6) * 1000 + paid);
    }
}

TEST_F(DevServerRoulette, AZeroLosesEveryOutsideBet) {
    for (const Variant& v : VARIANTS) {
        const DevRouletteGame rules(v.american);
        // The European table has one zero to try and the American two. Both branches name
        // QList<int> because the conditional needs a common type.
        for (int zero : v.american ? QList<int>{0, DevRouletteGame::DOUBLE_ZERO} : QList<int>{0}) {
            SCOPED_TRACE(std::string(v.slug) + " " + std::to_string(zero));
            DevDraw d;
            // The draw holds just the pocket's integer, so 00 goes in as DOUBLE_ZERO and not as
            // text.
            d.result_details = QJsonObject{{"roulette", QJsonObject{{"number", zero}}}};
            for (const char* kind : {"red", "black", "odd", "even", "low", "high"})
                EXPECT_TRUE(rules.win_multiplier(DevBetSpec{kind, "", kind}, d).isEmpty()) << kind;
            // Dozens and columns take a selection from 1 to 3, and none of these may cover a zero
            // either.
            for (const char* k : {"1", "2", "3"}) {
                EXPECT_TRUE(rules.win_multiplier(DevBetSpec{"dozen", k, QString("dozen:") + k}, d).isEmpty());
                EXPECT_TRUE(rules.win_multiplier(DevBetSpec{"column", k, QString("column:") + k}, d).isEmpty());
            }
            const QString straight = DevRouletteGame::code_of(zero);
            // The zero is still an ordinary pocket for a straight bet and pays the full 36.00,
            // which also shows that the hand-made draw is read properly and the losses above are
            // real.
            EXPECT_EQ(rules.win_multiplier(DevBetSpec{"straight", straight, "straight:" + straight}, d), "36.00");
        }
    }
}

}  // namespace
