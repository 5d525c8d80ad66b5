// The bet pipeline against the local game server, with faults injected at
// random and the app restarted from its ledger file at random points. At the
// end no key may be on the server twice, no bet the server holds may be
// unknown to the player, and every bet the app recorded must end in the
// state the server gave it.
//
// MIROVEL_FAULT_BETS sets how many bets to place (default 2000);
// MIROVEL_FAULT_SEED the random seed (default fixed, "random" for a new one).

#include "games/shared/test_game_screen.h"
#include "live_server_fixture.h"

#include "core/idempotency.h"
#include "core/points.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr qint64 FAULT_START_CENTS = 100'000'000;  // enough never to run short
const QString SLUG = QStringLiteral("spin-wheel-12");
constexpr int DEFAULT_BETS = 2000;
constexpr quint64 DEFAULT_SEED = 20240309;
// A reply held past the app's own deadline (15 s).
constexpr qint64 PAST_DEADLINE_MS = 20000;

int bets_wanted() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MIROVEL_FAULT_BETS", &ok);
    return ok && n > 0 ? n : DEFAULT_BETS;
}

quint64 seed_wanted() {
    const QByteArray v = qgetenv("MIROVEL_FAULT_SEED");
    if (v == "random") return QRandomGenerator::global()->generate64();
    bool ok = false;
    const quint64 s = v.toULongLong(&ok);
    return ok ? s : DEFAULT_SEED;
}

class BetFaultTest : public LiveServerFixture {
protected:
    DevServerConfig server_config() override {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", FAULT_START_CENTS}};
        c.epoch_base_ms = 1'710'000'000'000;
        c.set_schedule_for_all(DevSchedule{6000, 2000, 1000});
        c.play.gullak_threshold_cents = FAULT_START_CENTS * 100;  // no bursts: the wallet adds up from bets alone
        return c;
    }
    void SetUp() override {
        LiveServerFixture::SetUp();
        if (HasFatalFailure()) return;
        token = server->issue_token(PLAYER);
        api()->token = token;
        open_screen();
    }
    void TearDown() override {
        screen.reset();
        LiveServerFixture::TearDown();
    }

    // The app starts again over the same data folder, signed in as before.
    void start_app() {
        make_services();
        api()->token = token;
    }
    void open_screen() {
        screen = std::make_unique<TestGameScreen>(SLUG);
        screen->show();
    }
    // The whole app goes away mid-flight and starts again from its files.
    void restart() {
        sweep();
        screen.reset();
        services.reset();
        ++restarts;
        spin(std::uniform_int_distribution<int>(0, 120)(rng));
        start_app();
        open_screen();
    }

    // One frame of clock time, letting loopback sockets make real progress.
    void spin(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::usleep(60);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            clock->advance(Clock::FRAME_MS);
        }
    }
    template <typename Pred>
    bool spin_until(Pred pred, qint64 max_ms) {
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            if (pred()) return true;
            spin();
        }
        return pred();
    }

    // What the app last said about each key.
    void sweep() {
        if (!screen || !screen->ledger) return;
        for (const LedgerEntry& e : screen->ledger->all_entries()) {
            app_state[e.key] = e.state_text();
            if (e.state == LedgerEntry::State::REJECTED) reasons[e.key] = e.message;
        }
    }

    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void inject_faults() {
        using When = DevFault::When;
        const QString bets = QStringLiteral("/games/*/bets");
        const QString list = QStringLiteral("/player/bets");
        const QString post = QStringLiteral("POST"), get = QStringLiteral("GET");
        if (chance(0.12)) server->add_fault(DevFault::drop(post, bets, When::AfterActing));
        if (chance(0.04)) server->add_fault(DevFault::delay(post, bets, PAST_DEADLINE_MS, When::AfterActing));
        if (chance(0.08)) server->add_fault(DevFault::replace(post, bets, 500, "{\"message\":\"Server Error\"}"));
        if (chance(0.05)) server->add_fault(DevFault::drop(post, bets));
        if (chance(0.06)) server->add_fault(DevFault::replace(post, bets, 503, "<html>busy</html>", "text/html",
                                                              When::AfterActing));
        if (chance(0.10)) server->add_fault(DevFault::delay(post, bets, pick(300, 2500)));
        if (chance(0.06)) server->add_fault(DevFault::replace(get, list, 500, "{\"message\":\"Server Error\"}"));
        if (chance(0.03)) server->add_fault(DevFault::drop(get, list));
    }

    // Stages chips and builds one order per spot, as a game screen does.
    QList<BetOrder> stage_orders() {
        BetSlip* slip = screen->staged();
        slip->clear();
        const int spots = pick(1, 4);
        for (int i = 0; i < spots; ++i) {
            // Now and then a selection the server refuses.
            const QString spot = chance(0.05) ? QStringLiteral("13") : QString::number(pick(1, 12));
            slip->add(spot, std::max<qint64>(100, screen->min_cents) * pick(1, 5));
        }
        QList<BetOrder> orders;
        for (const BetSlip::Row& row : slip->entries()) {
            const QString key = Idempotency::new_key("sw");
            const QJsonObject payload{{"round_uuid", screen->round.uuid},
                                      {"bet_type", "single_number"},
                                      {"selection", row.spot},
                                      {"amount", Points::to_api(row.cents)},
                                      {"idempotency_key", key}};
            orders.append(BetOrder{row.spot, row.cents, key, screen->round.uuid, payload});
            generated.insert(key);
        }
        return orders;
    }

    // Submits, and now and then pulls the plug while the bets are out.
    void submit_once() {
        if (!spin_until([&] { return screen->accepts_bets() && !screen->placing; }, 60000)) return;
        // Often late in the window, so the round closes during the submission.
        if (chance(0.3)) {
            const qint64 left = screen->round.closes_ms - screen->clock.now_ms();
            spin_until([&] { return screen->round.closes_ms - screen->clock.now_ms() < pick(100, 1500); },
                       std::max<qint64>(0, left));
            if (!screen->accepts_bets()) return;
        }
        const QList<BetOrder> orders = stage_orders();
        inject_faults();
        auto done = std::make_shared<bool>(false);
        [](QPointer<TestGameScreen> s, QList<BetOrder> o, std::shared_ptr<bool> done) -> QCoro::Task<> {
            if (!s) co_return;
            const SubmitSummary r = co_await s->submit_bets(o);
            (void)r;
            *done = true;
        }(screen.get(), orders, done);
        const bool pull_plug = chance(0.04);
        const int plug_after = pick(0, 150);
        for (int frames = 0; !*done; ++frames) {
            if (pull_plug && frames == plug_after) {
                restart();
                break;
            }
            spin();
            if (frames > 20000) {
                ADD_FAILURE() << "a submission did not end";
                break;
            }
        }
        server->clear_faults();
        sweep();
        if (chance(0.03)) restart();
    }

    std::unique_ptr<TestGameScreen> screen;
    QString token;
    std::mt19937_64 rng;
    QHash<QString, QString> app_state;
    QHash<QString, QString> reasons;
    // Every key handed to the app, one per bet.
    QSet<QString> generated;
    int restarts = 0;
};

}  // namespace

TEST_F(BetFaultTest, NoBetPlacedTwiceNoneLostEachInTheServersState) {
    const int wanted = bets_wanted();
    const quint64 seed = seed_wanted();
    rng.seed(seed);
    std::printf("bet fault test: seed %llu, %d bets\n", static_cast<unsigned long long>(seed), wanted);

    while (app_state.size() < wanted && !HasFailure()) submit_once();

    // Calm: no faults, and time for every open bet to be settled or written off.
    server->clear_faults();
    spin_until([&] { return !screen->placing && screen->ledger->open_entries(SLUG).isEmpty(); }, 600000);
    sweep();

    // The server's side.
    QHash<QString, int> copies;
    QHash<QString, QString> server_state;
    qint64 stakes = 0;
    for (const DevBet& b : server->play().bets().all()) {
        ++copies[b.idempotency_key];
        server_state[b.idempotency_key] = b.status;
        stakes += b.stake_cents;
    }
    int bet_debits = 0;
    qint64 debited = 0;
    for (const DevWallets::Transaction& tx : server->wallets().transactions(PLAYER)) {
        if (tx.type != QLatin1String("BET")) continue;
        ++bet_debits;
        debited += tx.amount_cents;
    }

    int twice = 0, lost = 0, wrong = 0;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        if (it.value() > 1) twice += it.value() - 1;
        // Under a key no bet was given: some bet was placed a second time.
        if (!generated.contains(it.key())) ++twice;
        // A bet on the server that the app never recorded: the player cannot know of it.
        else if (!app_state.contains(it.key())) ++lost;
    }
    // Debited more often than the server holds bets: a bet paid for twice.
    twice += std::max(0, bet_debits - static_cast<int>(server_state.size()));
    for (auto it = app_state.cbegin(); it != app_state.cend(); ++it) {
        const QString& key = it.key();
        const QString& state = it.value();
        if (server_state.contains(key)) {
            if (state != server_state.value(key)) {
                ++wrong;
                if (wrong <= 5) ADD_FAILURE() << key.toStdString() << ": app " << state.toStdString()
                                              << ", server " << server_state.value(key).toStdString();
            }
        } else if (state != LedgerEntry::text_of(LedgerEntry::State::REJECTED)) {
            // Believed placed but not on the server: lost; never resolved: wrong.
            if (LedgerEntry::is_final_state(state) || state == LedgerEntry::text_of(LedgerEntry::State::ACCEPTED)) ++lost;
            else ++wrong;
            if (lost + wrong <= 5) ADD_FAILURE() << key.toStdString() << ": app " << state.toStdString()
                                                 << ", not on the server";
        }
    }

    std::printf("%d bets, %d placed twice, %d lost, %d wrong state\n", static_cast<int>(app_state.size()), twice,
                lost, wrong);
    std::printf("(%d on the server, %d restarts)\n", static_cast<int>(server_state.size()), restarts);
    QHash<QString, int> why;
    for (const QString& r : reasons) ++why[r];
    for (auto it = why.cbegin(); it != why.cend(); ++it)
        std::printf("  rejected %d: %s\n", it.value(), qPrintable(it.key()));
    EXPECT_GE(app_state.size(), wanted);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(debited, stakes);
    EXPECT_EQ(bet_debits, server_state.size());
    // Winnings paid exactly as the server's bets say.
    qint64 paid = 0, payouts = 0;
    for (const DevWallets::Transaction& tx : server->wallets().transactions(PLAYER))
        if (tx.type == QLatin1String("WIN")) paid += tx.amount_cents;
    for (const DevBet& b : server->play().bets().all())
        if (b.status == QLatin1String("won")) payouts += b.payout_cents;
    EXPECT_EQ(paid, payouts);
}
