// 7 Up 7 Down as the local server plays it: draws pinned by the golden
// vectors, selection bets, result rows, the fairness reply and settlement.
#include "dev_test_support.h"

#include "core/points.h"
#include "core/seven_up_down_rules.h"
#include "devserver/dev_seven_up_down_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

// A plain character pointer, so paths built from it have to begin with a QString for + to join
// them.
constexpr auto SLUG = "7-up-7-down";

// Gives an empty object if the file cannot be opened. The test that uses it asks for at least 20
// cases, so a missing file fails there instead of passing with nothing checked.
QJsonObject golden() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/seven_up_down_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Turns a JSON list into numbers that can be compared with dice. A value that is not an array
// gives an empty list.
QList<int> ints(const QJsonValue& list) {
    QList<int> out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toInt());
    return out;
}

// Starts each test with a new server and its own login, so bets and balance do not carry over from
// one test to the next.
class DevServerSevenUpDown : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerSevenUpDown, DrawsMatchTheGoldenVectors) {
    // The rules are used without the server: a draw depends on the two seeds and the nonce alone,
    // which is what lets fixed vectors pin it.
    const DevSevenUpDownGame rules;
    const QJsonArray cases = golden().value("cases").toArray();
    ASSERT_GE(cases.size(), 20);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                     c.value("nonce").toInteger());
        EXPECT_EQ(d.code, c.value("category").toString());
        EXPECT_EQ(DevSevenUpDownGame::dice_of(d), ints(c.value("dice")));
        // Compared as JSON values without conversion, so a number sent as text would fail even if
        // it reads the same.
        EXPECT_EQ(d.fairness_details.value("dice"), c.value("dice"));
        EXPECT_EQ(d.fairness_details.value("sum"), c.value("sum"));
        EXPECT_EQ(d.fairness_details.value("derived_category"), c.value("category"));
    }
    // Streams with rejected words, block by block as the script gives them.
    for (const QJsonValue& v : golden().value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        const QJsonArray blocks = s.value("blocks").toArray();
        // dice_of asks for blocks by number, and the callback answers from the script instead of
        // from a seed. That way rejected words can be forced, and the script must hold as many
        // blocks as the draw uses up.
        const QList<int> dice = DevSevenUpDownGame::dice_of(
            [&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        EXPECT_EQ(dice, ints(s.value("dice"))) << s.value("name").toString().toStdString();
    }
}

TEST_F(DevServerSevenUpDown, SelectionBetsAreCheckedLikeAnyOther) {
    const QString round = open_round_uuid(SLUG, token);
    // Builds the payload with the app's own rules, so the test also shows that app and server
    // agree on its shape.
    const auto body = [&](const QString& type, const QString& amount, const QString& key) {
        return SevenUpDownRules::build_bet_payload(round, type, Points::parse(amount), key);
    };
    // Each row breaks one rule and names the field that must carry the error. "Seven" shows that
    // case matters, and the third row sends a selection through the general bet body. 1000.01 lies
    // between the limits of 10.00 and 10000.00, so its refusal rests on the player's balance.
    const struct {
        QJsonObject body;
        const char* field;
    } refused[] = {
        {body("Seven", "10.00", "bad-type-000001"), "bet_type"},
        {body("7", "10.00", "bad-type-000002"), "bet_type"},
        {bet_body(round, "seven", "10.00", "bad-type-000003"), "bet_type"},
        {body("up", "9.99", "too-small-00001"), "amount"},
        {body("up", "10000.01", "too-large-00001"), "amount"},
        {body("up", "1000.01", "too-poor-000001"), "amount"},
    };
    for (const auto& c : refused) {
        const DevReply r = place(SLUG, token, c.body);
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
    }
    // Checked before the valid bet, so a stake taken by a refused one would show here.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply ok = place(SLUG, token, body("seven", "10.00", "good-seven-0001"));
    ASSERT_EQ(ok.status, 201) << ok.body.constData();
    EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), "seven");
}

TEST_F(DevServerSevenUpDown, RoundsPublishTheirDiceAndSettleEverySelection) {
    // The expected balance is carried along by hand over all three rounds, so an error in one
    // settlement also shows in the later ones.
    qint64 balance = START_CENTS;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QJsonObject cr = current_round(SLUG, token);
        const RoundRecord current = RoundRecord::parse(cr.value("round").toObject());
        EXPECT_EQ(SevenUpDownRules::multiplier_text(current, "down"), "2.00");
        EXPECT_EQ(SevenUpDownRules::multiplier_text(current, "seven"), "5.00");
        EXPECT_EQ(SevenUpDownRules::multiplier_text(current, "up"), "2.00");
        for (const QString& s : SevenUpDownRules::SELECTIONS) {
            // Round and selection are both part of the key, which keeps all nine bets of this test
            // distinct.
            const QString key = QString("r%1-%2-000000000").arg(n).arg(s);
            // 12.34 is used because it is not a round amount: payouts have to come out right to
            // the cent.
            ASSERT_EQ(place(SLUG, token, SevenUpDownRules::build_bet_payload(current.uuid, s, 1234, key)).status, 201);
        }
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        // Results come newest first, so row 0 should be the round just played; the uuid check
        // makes sure before its dice are used.
        const QJsonObject row = get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        ASSERT_EQ(row.value("round").toObject().value("uuid").toString(), current.uuid);
        const SevenUpDownRules::Roll roll = SevenUpDownRules::result_roll(ResultRecord::parse(row));
        ASSERT_FALSE(roll.is_empty()) << QJsonDocument(row).toJson().constData();

        const QJsonObject f =
            get(QString("/games/") + SLUG + "/rounds/" + current.uuid + "/fairness", token).object();
        // Works the dice out again from the revealed seed. They must match both the server's reply
        // and the dice in the result row.
        const SevenUpDownRules::Check check = SevenUpDownRules::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(check.dice, roll.dice);
        EXPECT_EQ(f.value("details").toObject().value("algorithm").toString(), SevenUpDownRules::ALGORITHM);

        int won = 0;
        // All three stakes leave the balance, 3702 cents a round, before the payouts are added
        // back one by one.
        balance -= 3 * 1234;
        for (const DevBet& b : server->play().bets().all()) {
            // The store still holds the bets of earlier rounds; without this line they would be
            // counted and paid again.
            if (b.round_uuid != current.uuid) continue;
            EXPECT_EQ(b.spot, b.bet_type);
            EXPECT_EQ(b.winning_number, roll.category);
            if (b.bet_type == roll.category) {
                ++won;
                EXPECT_EQ(b.status, "won");
                // The payout includes the stake: 1234 x 5 = 6170 and 1234 x 2 = 2468. A round
                // therefore ends 2468 cents up on "seven" and 1234 cents down on the other two.
                EXPECT_EQ(b.payout_cents, roll.category == "seven" ? 6170 : 2468);
            } else {
                EXPECT_EQ(b.status, "lost") << b.bet_type.toStdString();
                EXPECT_EQ(b.payout_cents, 0);
            }
            balance += b.payout_cents;
        }
        // The three selections exclude each other and leave no gap, so one bet wins whatever the
        // dice show.
        EXPECT_EQ(won, 1);
        EXPECT_EQ(server->balance(PLAYER), balance);
    }
}

TEST_F(DevServerSevenUpDown, OnlyTheDrawnCategoryPays) {
    const DevSevenUpDownGame rules;
    for (const char* code : {"down", "seven", "up"}) {
        // Only the code is filled in: the multiplier has to follow from the category, without dice
        // or fairness details.
        DevDraw d;
        d.code = code;
        for (const QString& s : SevenUpDownRules::SELECTIONS) {
            const QString m = rules.win_multiplier(DevBetSpec{s, s, s}, d);
            // An empty text means the bet lost; it is not a multiplier of zero.
            EXPECT_EQ(m, s != code ? "" : s == "seven" ? "5.00" : "2.00") << code << " " << s.toStdString();
        }
    }
    // A draw without a code, as before any result, must match no selection and pay nothing.
    EXPECT_EQ(rules.win_multiplier(DevBetSpec{"down", "down", "down"}, DevDraw{}), "");
}

TEST_F(DevServerSevenUpDown, BeforeTheResultTheFairnessReplyHidesTheSeedAndTheDice) {
    const QString round = open_round_uuid(SLUG, token);
    const QJsonObject f = get(QString("/games/") + SLUG + "/rounds/" + round + "/fairness", token).object();
    EXPECT_TRUE(f.value("server_seed_reveal").isNull());
    // The details would give the dice away as surely as the seed would, so they stay empty until
    // the result is out.
    EXPECT_TRUE(f.value("details").toObject().isEmpty());
    const SevenUpDownRules::Check check = SevenUpDownRules::verify(FairnessRecord::parse(f));
    // A seed not yet revealed counts as "cannot be checked yet", with its own reason, and not as a
    // failed check.
    EXPECT_FALSE(check.available);
    EXPECT_EQ(check.reason, SevenUpDownRules::NOT_REVEALED);
}

TEST_F(DevServerSevenUpDown, VoidRoundRefundsSelectionBets) {
    const QString round = open_round_uuid(SLUG, token);
    ASSERT_EQ(place(SLUG, token, SevenUpDownRules::build_bet_payload(round, "down", 2500, "void-me-0000001")).status,
              201);
    ASSERT_TRUE(server->force_void(SLUG));
    // Runs past the normal draw and publication time, so a later settlement of the void round
    // would change the balance or the status below.
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    // One bet and no more: the refund changes the status of the existing bet and adds no second
    // entry. It also makes front() valid on the next line.
    ASSERT_EQ(server->play().bets().all().size(), 1u);
    EXPECT_EQ(server->play().bets().all().front().status, "void");
}

}  // namespace
