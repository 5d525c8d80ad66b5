#include "dev_test_support.h"

#include "core/bau_cua_rules.h"
#include "core/iso_time.h"
#include "core/jhandi_munda_rules.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonArray>
#include <QSet>
#include <map>
#include <random>

namespace {

struct NumberGame {
    QString slug;
    int count;
    QString word;        // empty: outcome-list index
    QString multiplier;
    QString prefix;
    // A dice-bowl game: its rules; the bets name symbols, and a bet wins
    // when enough dice show its symbol.
    const DiceBowl::Game* dice = nullptr;
};
const NumberGame GAMES[] = {
    {"spin-wheel-12", 12, "wheel", "11.00", "sw"},
    {"lucky-12-ball", 12, "ball", "11.00", "sw"},
    {"ping-pong", 12, "animal", "11.00", "sw"},
    {"10-ka-dam", 10, "", "9.00", "tkd"},
    {"bau-cua-ca-cop", 6, "", "", "bc", &BauCuaRules::game()},
    {"jhandi-munda", 6, "", "", "jm", &JhandiMundaRules::game()},
};

// How many dice of the drawn code show a bet's symbol.
int matching(const NumberGame& g, const DevBet& b) {
    const int face = DiceBowl::face_of(*g.dice, b.selection);
    return face < 0 ? -1 : b.winning_number.mid(face, 1).toInt();
}

// Several players bet at random on the four number games for over 200 rounds
// each, with repeated keys, bets after the close, bad selections, void rounds,
// late results, free points and gullak bursts mixed in; then the books must
// balance and every draw must re-derive from its revealed seed.
class DevSimulatedPlay : public DevServerTest {
protected:
    static constexpr int ROUNDS = 215;
    static constexpr qint64 STEP_MS = 3000;

    struct Sent {
        QString owner;
        QString slug;
        QJsonObject body;
        QString uuid;
    };

    void SetUp() override {
        DevServerConfig c = fast_config();
        c.accounts.append(DevAccount{"cy", "cy-pass-0004", "player", "", 0});
        for (DevAccount& a : c.accounts) a.balance_cents = 10'000'000;
        // Starts below the smallest stake, so its first bets are refused for the balance.
        c.accounts.append(DevAccount{"dee", "dee-pass-0005", "player", "", 500});
        start(c);
        for (const QString& u : {QString(PLAYER), QString(PLAYER2), QString("cy"), QString("dee")})
            players.append({u, server->issue_token(u)});
    }

    QString new_key(const QString& prefix) { return QString("%1-%2").arg(prefix).arg(++key_counter, 24, 10, QChar('0')); }

    std::mt19937 rng{20240309};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    QList<QPair<QString, QString>> players;       // username, token
    std::map<QString, Sent> sent;                 // key -> accepted bet
    std::map<QString, QStringList> own_keys;      // username -> keys of its accepted bets
    std::map<QString, QString> published_code;    // round uuid -> result code
    std::map<QString, QString> committed_hash;    // round uuid -> hash seen before betting
    int key_counter = 0;
    int step = 0;
    int repeats = 0, after_close = 0, out_of_range = 0, short_balance = 0, voids = 0;
};

TEST_F(DevSimulatedPlay, BooksBalanceAndEveryDrawReDerives) {
    const qint64 end = server->now_ms() + qint64(ROUNDS) * (BETTING_MS + LOCK_MS) + 5000;
    while (server->now_ms() < end) {
        run_ms(STEP_MS);
        ++step;
        for (const NumberGame& g : GAMES) {
            const QJsonObject cr = current_round(g.slug, players[step % players.size()].second);
            const QJsonObject round = cr.value("round").toObject();
            const QString uuid = round.value("uuid").toString();
            // The commitment of a round must never change once announced.
            for (const QJsonObject& r : {round, cr.value("next_round").toObject()}) {
                const QString id = r.value("uuid").toString();
                if (id.isEmpty()) continue;
                auto [it, fresh] = committed_hash.emplace(id, r.value("server_seed_hash").toString());
                if (!fresh) {
                    EXPECT_EQ(it->second, r.value("server_seed_hash").toString());
                }
            }
            for (const auto& [user, token] : players) {
                if (!chance(45)) continue;
                const bool open = round.value("status").toString() == "open";
                QJsonObject body;
                if (!own_keys[user].isEmpty() && chance(12)) {
                    // Send an earlier bet again with the same key, as after a lost answer.
                    const Sent& earlier = sent.at(own_keys[user][pick(0, int(own_keys[user].size()) - 1)]);
                    if (earlier.slug != g.slug) continue;
                    body = earlier.body;
                } else {
                    const bool bad = chance(4);
                    const QString amount = Points::to_api(pick(10, 60) * 100 + pick(0, 1) * pick(0, 99));
                    if (g.dice) {
                        const QString symbol = bad ? QString("tiger") : g.dice->symbols[size_t(pick(0, 5))];
                        body = QJsonObject{{"round_uuid", uuid}, {"bet_type", "symbol"}, {"selection", symbol},
                                           {"amount", amount}, {"idempotency_key", new_key(g.prefix)}};
                    } else {
                        body = bet_body(uuid, QString::number(bad ? g.count + pick(1, 3) : pick(1, g.count)),
                                        amount, new_key(g.prefix));
                    }
                    if (bad) ++out_of_range;
                }
                // The round poll above caught the server up to now.
                const qint64 before = server->wallets().balance(user);
                const DevReply r = place(g.slug, token, body);
                const QString key = body.value("idempotency_key").toString();
                const auto seen = sent.find(key);
                if (r.status == 201) {
                    ASSERT_TRUE(open) << "a bet was taken on a round that is not open";
                    ASSERT_EQ(seen, sent.end()) << "a key was placed twice";
                    EXPECT_EQ(server->wallets().balance(user), before - Points::parse(body.value("amount")));
                    sent[key] = Sent{user, g.slug, body, r.object().value("data").toObject().value("uuid").toString()};
                    own_keys[user].append(key);
                } else if (r.status == 200) {
                    ++repeats;
                    ASSERT_NE(seen, sent.end());
                    EXPECT_EQ(r.object().value("data").toObject().value("uuid").toString(), seen->second.uuid);
                    EXPECT_EQ(server->wallets().balance(user), before);
                } else {
                    EXPECT_EQ(server->wallets().balance(user), before) << r.body.constData();
                    const QString text = r.object().value("message").toString().toLower();
                    if (text.contains("closed")) ++after_close;
                    if (text.contains("insufficient")) ++short_balance;
                    EXPECT_TRUE(r.status == 422 || r.status == 409) << r.status << " " << r.body.constData();
                }
            }
            // Now and then a round goes void or its result comes late.
            if (pick(1, 1000) <= 6) voids += server->force_void(g.slug) ? 1 : 0;
            if (pick(1, 1000) <= 10) server->delay_result(g.slug, pick(1000, 8000));
            if (pick(1, 1000) <= 10) server->fill_gullak(g.slug, pick(10000, 60000));
            if (step % 4 != 0) continue;
            const QJsonArray rows = get("/games/" + g.slug + "/results", players[0].second).object()
                                        .value("data").toArray();
            for (const QJsonValue& v : rows) {
                const QJsonObject row = v.toObject();
                published_code[row.value("round").toObject().value("uuid").toString()] =
                    row.value("winning_outcome").toObject().value("code").toString();
            }
        }
        // Tokens outlive the run only if renewed now and then.
        if (chance(2)) {
            for (auto& p : players) p.second = server->issue_token(p.first);
        }
        // A player who runs dry claims the top-up.
        for (const auto& [user, token] : players) {
            if (server->balance(user) < 10000 && chance(30))
                server->call("POST", "/wallet/free-points", {{"idempotency_key", new_key("free")}}, token);
        }
    }
    run_ms(10000 + 8000);  // every result, also the late ones, is out
    server->catch_up();

    // The run exercised what it claims to.
    EXPECT_GT(repeats, 20);
    EXPECT_GT(after_close, 20);
    EXPECT_GT(out_of_range, 20);
    EXPECT_GT(voids, 0);
    EXPECT_GT(short_balance, 0);
    EXPECT_GT(sent.size(), 1000u);

    // 1. No key was placed twice; every bet is final.
    QSet<QString> keys, uuids;
    std::map<QString, int> bets_per_user;
    for (const DevBet& b : server->play().bets().all()) {
        EXPECT_FALSE(keys.contains(b.username + "|" + b.idempotency_key)) << b.idempotency_key.toStdString();
        keys.insert(b.username + "|" + b.idempotency_key);
        uuids.insert(b.uuid);
        ++bets_per_user[b.username];
        EXPECT_TRUE(b.status == "won" || b.status == "lost" || b.status == "void") << b.status.toStdString();
    }
    EXPECT_EQ(uuids.size(), keys.size());
    EXPECT_EQ(size_t(keys.size()), sent.size());

    // 2. Every won bet paid exactly stake x multiplier, every lost bet nothing,
    //    every void bet its stake back.
    std::map<QString, QString> multiplier;
    std::map<QString, const NumberGame*> game_of;
    for (const NumberGame& g : GAMES) {
        multiplier[g.slug] = g.multiplier;
        game_of[g.slug] = &g;
    }
    std::map<QString, qint64> win_credits;  // bet uuid -> WIN amount
    for (const auto& [user, token] : players) {
        for (const auto& tx : server->wallets().transactions(user))
            if (tx.type == "WIN" || tx.type == "REFUND")
                win_credits[tx.metadata.value("bet_uuid").toString()] += tx.amount_cents;
    }
    int won = 0;
    for (const DevBet& b : server->play().bets().all()) {
        const auto paid = win_credits.find(b.uuid);
        const NumberGame& g = *game_of.at(b.slug);
        if (g.dice) {
            EXPECT_EQ(b.spot, b.selection);
        }
        // A dice bet is paid at the round's multiplier for its matching dice.
        const int k = g.dice && b.status != "void" ? matching(g, b) : 0;
        const bool wins = g.dice ? k >= g.dice->min_match : b.winning_number == b.selection;
        const QString m = g.dice ? server->play().table(b.slug)->rules()->round_details()
                                       .value(g.dice->details_key).toObject().value("multipliers").toObject()
                                       .value("m" + QString::number(k)).toString()
                                 : multiplier[b.slug];
        if (b.status == "won") {
            ++won;
            EXPECT_TRUE(wins) << b.slug.toStdString() << " " << b.selection.toStdString();
            EXPECT_EQ(b.payout_cents, Points::multiply(b.stake_cents, m));
            ASSERT_NE(paid, win_credits.end());
            EXPECT_EQ(paid->second, b.payout_cents);
        } else if (b.status == "void") {
            ASSERT_NE(paid, win_credits.end());
            EXPECT_EQ(paid->second, b.stake_cents);
        } else {
            EXPECT_FALSE(wins) << b.slug.toStdString() << " " << b.selection.toStdString();
            EXPECT_EQ(b.payout_cents, 0);
            EXPECT_EQ(paid, win_credits.end());
        }
    }
    EXPECT_GT(won, 50);

    // 3. Each balance is its start plus credits minus debits of its own list,
    //    read through the API page by page.
    for (const auto& [user, token] : players) {
        const QString t = server->issue_token(user);
        qint64 credits = 0, debits = 0;
        int bets_seen = 0;
        for (int page = 1;; ++page) {
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("per_page", "100");
            const QJsonObject o = get("/wallet/transactions", t, q).object();
            for (const QJsonValue& v : o.value("data").toArray()) {
                const QJsonObject tx = v.toObject();
                if (tx.value("type").toString() == "BET") ++bets_seen;
                for (const QJsonValue& e : tx.value("entries").toArray()) {
                    const qint64 amount = Points::parse(e.toObject().value("amount"));
                    (e.toObject().value("direction").toString() == "credit" ? credits : debits) += amount;
                }
            }
            if (page >= o.value("meta").toObject().value("last_page").toInt()) break;
        }
        const qint64 start = server->wallets().start_balance(user);
        EXPECT_EQ(server->balance(user), start + credits - debits) << user.toStdString();
        EXPECT_EQ(bets_seen, bets_per_user[user]) << user.toStdString();
        EXPECT_GE(server->balance(user), 0);
    }

    // 4. Every drawn round: at least 200 per game, its revealed seed matches the
    //    hash announced before its betting, and re-derives the published code.
    const QString t = server->issue_token(PLAYER);
    for (const NumberGame& g : GAMES) {
        const auto drawn = server->play().table(g.slug)->drawn(100000);
        EXPECT_GE(drawn.size(), 200) << g.slug.toStdString();
        for (const DevRound* r : drawn) {
            const QJsonObject f = get("/games/" + g.slug + "/rounds/" + r->uuid + "/fairness", t).object();
            const QString seed = f.value("server_seed_reveal").toString();
            ASSERT_FALSE(seed.isEmpty());
            ASSERT_TRUE(committed_hash.count(r->uuid)) << "round never announced";
            EXPECT_EQ(Crypto::sha256_hex(seed.toUtf8()), committed_hash[r->uuid]);
            const QString client = f.value("client_seed").toString();
            const qint64 nonce = f.value("nonce").toInteger();
            const QString derived =
                g.dice ? DiceBowl::code_of(*g.dice, DiceBowl::derive(*g.dice, seed, client, nonce))
                : g.word.isEmpty()
                    ? f.value("verification").toObject().value("outcomes").toArray()
                          [int(SeededOutcome::list_index(seed, client, nonce, g.count))].toString()
                    : QString::number(SeededOutcome::index(seed, client, nonce, g.word, g.count) + 1);
            EXPECT_EQ(derived, f.value("winning_outcome").toString());
            if (published_code.count(r->uuid)) {
                EXPECT_EQ(derived, published_code[r->uuid]);
            }
        }
    }
}

}  // namespace
