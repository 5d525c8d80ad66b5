// Horse Race as the local server plays it: draws pinned by the golden
// vectors, horse bets only, the round's names, multipliers and timing, result
// rows the app turns into a race, the fairness reply and settlement.
#include "dev_test_support.h"

#include "core/horse_race_rules.h"
#include "devserver/dev_game_catalog.h"
#include "devserver/dev_horse_race_game.h"

#include <QFile>
#include <QJsonArray>

namespace {

// Checks the local Horse Race from its seeds to the settled balance. The golden vectors drive
// DevHorseRaceGame::draw directly, while the server tests log in, place bets, run the round on
// with run_ms() and read back results, fairness and stored bets. Replies go through the app's own
// parsers in HorseRaceRules, so both sides must agree on field names, formats and race order.
// Stakes and balances are counted in cents: 1000 is the amount "10.00". The last test needs no
// server and holds the published timing against the catalog's schedule.
constexpr auto SLUG = "horse-race";
using R = HorseRaceRules;

// A file that cannot be opened yields an empty object, and so an empty "cases" array. The caller
// has to reject that, or its loop would pass without checking a single vector.
QJsonObject golden() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/horse_race_vectors.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

class DevServerHorseRace : public DevServerTest {
protected:
    // Runs before each test on a new fixture object. The order matters: login() needs the server
    // that start() brings up.
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }
    QString token;
};

TEST_F(DevServerHorseRace, DrawsMatchTheGoldenVectorsAndReadAsARace) {
    const DevHorseRaceGame rules;
    const QJsonArray cases = golden().value("cases").toArray();
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString());
        const DevDraw d = rules.draw(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                     c.value("nonce").toInteger());
        const QJsonObject hr = d.result_details.value("horse_race").toObject();
        // The code is the winner's plain decimal number, the same form as a bet's selection, so
        // the settlement test below can compare the two as strings.
        EXPECT_EQ(d.code, QString::number(c.value("winner").toInt()));
        EXPECT_EQ(hr.value("order"), c.value("order"));
        EXPECT_EQ(hr.value("race_seed"), c.value("race_seed"));
        EXPECT_EQ(d.fairness_details.value("order"), c.value("order"));
        // The row the app reads is a valid race of the same order.
        const QJsonObject row{{"round", QJsonObject{{"uuid", "r-1"}, {"round_number", 3}}},
                              {"winning_outcome", QJsonObject{{"code", d.code}, {"label", d.label}}},
                              {"details", d.result_details}};
        const R::Race race = R::result_race(ResultRecord::parse(row));
        ASSERT_FALSE(race.is_empty());
        EXPECT_FALSE(race.house);
        EXPECT_EQ(race.winner, c.value("winner").toInt());
    }
}

TEST_F(DevServerHorseRace, OnlyHorseBetsAreTaken) {
    const QString round = open_round_uuid(SLUG, token);
    // Writes the body by hand instead of through R::build_bet_payload, so that it can hold
    // malformed types and selections. A QJsonValue::Undefined selection leaves the key out of the
    // object.
    const auto body = [&](const QString& type, const QJsonValue& selection, const char* key) {
        return QJsonObject{{"round_uuid", round}, {"bet_type", type}, {"selection", selection},
                           {"amount", "10.00"}, {"idempotency_key", key}};
    };
    // A selection must be a string from "1" to "12" with no leading zero: "07" and the JSON number
    // 5 are refused although both could be read as real horses. Groups such as "odd" and "high"
    // are no bet types here, because the app spreads them into single horse bets first.
    const struct {
        QJsonObject body;
        const char* field;
    } refused[] = {
        {body("odd", QJsonValue::Undefined, "bad-type-000001"), "bet_type"},
        {body("high", "7", "bad-type-000002"), "bet_type"},
        {body("horse", "07", "bad-horse-00001"), "selection"},
        {body("horse", "13", "bad-horse-00002"), "selection"},
        {body("horse", "0", "bad-horse-00003"), "selection"},
        {body("horse", 5, "bad-horse-00004"), "selection"},
        {body("horse", "odd", "bad-horse-00005"), "selection"},
        {body("horse", "", "bad-horse-00006"), "selection"},
    };
    for (const auto& c : refused) {
        const DevReply r = place(SLUG, token, c.body);
        EXPECT_EQ(r.status, 422) << r.body.constData();
        EXPECT_TRUE(r.object().value("errors").toObject().contains(c.field)) << r.body.constData();
    }
    // Has to come before the good bet below, which takes its stake. The unchanged balance shows
    // that the refusals charged nothing.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    const DevReply ok = place(SLUG, token, R::build_bet_payload(round, "horse:12", 1000, "hr-good-0000001"));
    ASSERT_EQ(ok.status, 201) << ok.body.constData();
    EXPECT_EQ(ok.object().value("data").toObject().value("spot").toString(), "horse:12");
}

TEST_F(DevServerHorseRace, APlayerPlacesAtMostSixtyBetsInOneRace) {
    const QString round = open_round_uuid(SLUG, token);
    // Pads n to 20 digits, so the key is distinct for each name and number. A repeated key would
    // be answered as a retry and would not count as a new bet.
    const auto key = [](const char* who, int n) { return QString("hr-%1-%2").arg(who).arg(n, 20, 10, QChar('0')); };
    // Wraps n round the field, so later bets fall on horses already backed. They still count
    // towards the limit, since each has its own key.
    const auto horse = [](int n) { return QString("horse:%1").arg(n % R::HORSES + 1); };
    for (int n = 0; n < R::MAX_BETS_PER_ROUND; ++n)
        ASSERT_EQ(place(SLUG, token, R::build_bet_payload(round, horse(n), 1000, key("ana", n))).status, 201) << n;
    // Read after the last accepted bet, as the baseline for showing that the refused one takes no
    // stake.
    const qint64 balance = server->balance(PLAYER);

    // Key 60 is one past the loop's last key, 59, which makes this a new bet and not a retry.
    const DevReply over = place(SLUG, token, R::build_bet_payload(round, horse(0), 1000, key("ana", 60)));
    EXPECT_EQ(over.status, 422);
    EXPECT_EQ(over.object().value("message").toString(), "You can place at most 60 bets in one race.");
    EXPECT_EQ(server->balance(PLAYER), balance);
    // A retry of a bet already taken still answers with it.
    EXPECT_TRUE(place(SLUG, token, R::build_bet_payload(round, horse(7), 1000, key("ana", 7))).ok());
    // The limit is the player's, and the race's.
    const QString other = login(PLAYER2, PLAYER2_PASS);
    EXPECT_EQ(place(SLUG, other, R::build_bet_payload(round, horse(0), 1000, key("ben", 0))).status, 201);
    // Betting, lock and result must all elapse before the next race opens; after a shorter run the
    // uuid would still be the old one and the check below would stop the test.
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);
    const QString next = open_round_uuid(SLUG, token);
    ASSERT_NE(next, round);
    EXPECT_EQ(place(SLUG, token, R::build_bet_payload(next, horse(0), 1000, key("ana", 61))).status, 201);
}

TEST_F(DevServerHorseRace, RoundsPublishTheirRaceAndPayOnlyTheWinner) {
    qint64 balance = START_CENTS;
    const QString groups[] = {"odd", "high", "low"};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const QJsonObject cr = current_round(SLUG, token);
        const RoundRecord current = RoundRecord::parse(cr.value("round").toObject());
        EXPECT_EQ(R::multipliers(current).value("horse"), "11.00");
        EXPECT_EQ(R::names(current).at(6), "Chetak");
        const R::Timing timing = R::timing(current);
        // The app's timing is in seconds and the constant in milliseconds, hence the division.
        EXPECT_EQ(timing.betting, BETTING_MS / 1000.0);
        EXPECT_EQ(R::run_seconds(timing.race), 14.0);

        // A group spread into its six horse bets, as the screen sends it.
        for (const QString& spot : R::spread_spots(groups[n])) {
            // mid(6) drops "horse:", so "horse:7" in round 0 gives "hr0-7-000000000". Round and
            // horse together keep the key unique.
            const QString key = QString("hr%1-%2-000000000").arg(n).arg(spot.mid(6));
            ASSERT_EQ(place(SLUG, token, R::build_bet_payload(current.uuid, spot, 1000, key)).status, 201);
        }
        run_ms(BETTING_MS + LOCK_MS + RESULT_MS);

        // The first row is taken as the newest result; the uuid check below confirms that it
        // belongs to this round before anything else is compared.
        const QJsonObject row = get(QString("/games/") + SLUG + "/results", token).object().value("data").toArray()[0]
                                    .toObject();
        const ResultRecord result = ResultRecord::parse(row);
        ASSERT_EQ(result.round_uuid, current.uuid);
        const R::Race race = R::result_race(result);
        ASSERT_FALSE(race.is_empty()) << QJsonDocument(row).toJson().constData();
        EXPECT_EQ(race.round_number, current.round_number);
        // Published soon enough after the draw for the app to still await it.
        EXPECT_LE(result.generated_ms - current.ends_ms, 8000);
        EXPECT_GE(result.generated_ms, current.ends_ms);

        const QJsonObject f =
            get(QString("/games/") + SLUG + "/rounds/" + current.uuid + "/fairness", token).object();
        // Recomputes the race from the fairness reply. Its winner and order are then held against
        // the results list, which came from a separate request.
        const R::Check check = R::verify(FairnessRecord::parse(f));
        EXPECT_TRUE(check.matches_server) << check.reason.toStdString();
        EXPECT_EQ(check.derived, race.winner);
        EXPECT_EQ(check.order, race.order);
        EXPECT_EQ(f.value("details").toObject().value("algorithm").toString(), R::RESULT_ALGORITHM);

        // Six stakes of 1000 go out. If the winner is in the group, 11000 comes back and the round
        // gains 5000; if not, it costs 6000.
        balance -= 6 * 1000;
        for (const DevBet& b : server->play().bets().all()) {
            // all() still holds the bets of earlier loop rounds, whose payouts are already in
            // balance; adding them again would break the sum.
            if (b.round_uuid != current.uuid) continue;
            const bool won = b.selection == QString::number(race.winner);
            EXPECT_EQ(b.status, won ? "won" : "lost") << b.selection.toStdString();
            EXPECT_EQ(b.payout_cents, won ? 11000 : 0);
            balance += b.payout_cents;
        }
        EXPECT_EQ(server->balance(PLAYER), balance);
    }
}

TEST(DevHorseRaceGame, PublishesTheScheduleItRunsOn) {
    for (const DevGameInfo& g : DevGameCatalog::games()) {
        if (g.slug != SLUG) continue;
        const auto rules = DevGameCatalog::rules_for(g.slug, g.schedule);
        ASSERT_NE(rules, nullptr);
        const QJsonObject timing = rules->round_details().value("horse_race").toObject().value("timing").toObject();
        EXPECT_EQ(timing.value("betting").toDouble() * 1000, double(g.schedule.betting_ms));
        EXPECT_EQ(timing.value("race").toDouble(), DevHorseRaceGame::RACE_S);
        EXPECT_EQ(timing.value("result").toDouble(), DevHorseRaceGame::RESULT_S);
        // Returning on the match leaves the FAIL below for a catalog without this slug, so a
        // missing game cannot pass unnoticed.
        return;
    }
    FAIL() << "horse-race is not in the catalog";
}

}  // namespace
