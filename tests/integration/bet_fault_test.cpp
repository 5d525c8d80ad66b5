// The bet pipeline against the local game server, with the network between
// them failing at random and the app restarted from its ledger file at random
// points. At the end no key may be on the server twice, no bet the server
// holds may be unknown to the player, every bet the app recorded must end in
// the state the server gave it, and what each submission told the player
// (placed, refused, back on the slip) must be what the server did; at every
// calm point the balance the app shows is the server's. A bet the server
// still held open when a damaged ledger file lost it is announced when it
// settles, like any other.
//
// The whole run (bets, faults, restarts, timings) is drawn from the seed
// before it starts and the app runs on a manual clock over a network that
// answers in a fixed order, so one seed always replays the same run.
//
// MIROVEL_FAULT_BETS sets how many bets to place (default 2000);
// MIROVEL_FAULT_SEED the random seed (default fixed, "random" for a new one);
// MIROVEL_FAULT_HTTP=1 sends every request over loopback HTTP instead of
// handing it to the server in-process (the same run, only slower).

#include "faulty_network.h"
#include "games/kit/screen/test_game_screen.h"
#include "live_server_fixture.h"

#include "core/points.h"

#include <QCoreApplication>
#include <QFile>
#include <QHashSeed>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr qint64 FAULT_START_CENTS = 100'000'000;  // enough never to run short
const QString SLUG = QStringLiteral("spin-wheel-12");
constexpr int DEFAULT_BETS = 2000;
constexpr quint64 DEFAULT_SEED = 20240309;
// The device's wall clock (the ledger's) when the run starts.
constexpr qint64 WALL_START_S = 1'710'000'000;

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

using Kind = NetFault::Kind;
using When = NetFault::When;
const char* const BETS = "/games/*/bets";
const char* const LIST = "/player/bets";

// Every fault the network may throw at a submission, each drawn on its own.
struct FaultRow {
    const char* name;
    double chance;
    const char* method;
    const char* path;
    Kind kind;
    When when;
    int status = 0;
    const char* body = "";
    qint64 ms_lo = 0, ms_hi = 0;
    bool voids_round = false;
};
// A reply held past the app's own deadline (15 s).
constexpr qint64 PAST_DEADLINE_MS = 20000;
const FaultRow FAULTS[] = {
    {"bet cut off after the server acted", 0.12, "POST", BETS, Kind::Drop, When::AfterActing},
    {"bet answer held past the deadline", 0.04, "POST", BETS, Kind::Delay, When::AfterActing, 0, "",
     PAST_DEADLINE_MS, PAST_DEADLINE_MS},
    {"bet answered 500 unseen", 0.08, "POST", BETS, Kind::Replace, When::BeforeActing, 500,
     "{\"message\":\"Server Error\"}"},
    {"bet cut off on the way", 0.05, "POST", BETS, Kind::Drop, When::BeforeActing},
    {"bet answered with a 503 page after acting", 0.06, "POST", BETS, Kind::Replace, When::AfterActing, 503,
     "<html>busy</html>"},
    {"bet slow on the way", 0.10, "POST", BETS, Kind::Delay, When::BeforeActing, 0, "", 300, 2500},
    {"listing answered 500", 0.06, "GET", LIST, Kind::Replace, When::BeforeActing, 500,
     "{\"message\":\"Server Error\"}"},
    {"listing cut off", 0.03, "GET", LIST, Kind::Drop, When::BeforeActing},
    {"bet answered 409 after acting", 0.03, "POST", BETS, Kind::Replace, When::AfterActing, 409,
     "{\"message\":\"A bet with this key is still being placed.\"}"},
    {"bet answered 422 after acting", 0.03, "POST", BETS, Kind::Replace, When::AfterActing, 422,
     "{\"message\":\"The given data was invalid.\",\"errors\":{\"amount\":[\"The amount is invalid.\"]}}"},
    {"bet answered 422 closed after acting", 0.02, "POST", BETS, Kind::Replace, When::AfterActing, 422,
     "{\"message\":\"Betting is closed for this round.\"}"},
    {"bet answered 429 after acting", 0.03, "POST", BETS, Kind::Replace, When::AfterActing, 429,
     "{\"message\":\"Too Many Attempts.\"}"},
    {"bet answered 401 after acting", 0.02, "POST", BETS, Kind::Replace, When::AfterActing, 401,
     "{\"message\":\"Unauthenticated.\"}"},
    {"round void before the bet arrives", 0.02, "POST", BETS, Kind::Call, When::BeforeActing, 0, "", 0, 0, true},
    {"round void after the bet was placed", 0.02, "POST", BETS, Kind::Call, When::AfterActing, 0, "", 0, 0, true},
    {"bet 201 with its body cut short", 0.04, "POST", BETS, Kind::Cut, When::AfterActing},
    {"bet 201 with a garbage body after acting", 0.03, "POST", BETS, Kind::Replace, When::AfterActing, 201,
     "\xff\xfe<garbage"},
    {"bet answered 200 by a network page, unseen", 0.02, "POST", BETS, Kind::Replace, When::BeforeActing, 200,
     "<html>Sign in to this network</html>"},
    {"listing 200 with its body cut short", 0.03, "GET", LIST, Kind::Cut, When::AfterActing},
};

// What the app goes through while it is away.
struct Restart {
    int down_frames = 0;
    enum class Damage { None, CutShort, Garbage, Emptied } damage = Damage::None;
    double damage_at = 0;  // where in the file, 0..1
    qint64 jump_s = 0;     // the device's clock jumps forward meanwhile
};

struct PlannedBet {
    QString key;
    QString spot;
    int chips = 1;
};

// One submission and what happens around it, drawn before the run.
struct Step {
    int late_ms = -1;  // sent when less than this is left of the betting window
    QList<PlannedBet> bets;
    QList<QPair<int, qint64>> faults;  // row of FAULTS, its delay
    int plug_after = -1;               // frames into the submission the app goes away
    Restart plug;
    bool restart_after = false;
    Restart after;
    bool calm_after = false;
};

// What a submission told the player about one bet.
enum class Told { Nothing, Placed, Refused, Unclear };

class BetFaultTest : public LiveServerFixture {
protected:
    DevServerConfig server_config() override {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", FAULT_START_CENTS}};
        c.epoch_base_ms = 1'710'000'000'000;
        c.set_schedule_for_all(DevSchedule{6000, 2000, 1000});
        c.play.gullak_threshold_cents = FAULT_START_CENTS * 100;  // no bursts: the wallet adds up from bets alone
        // Connections are not closed for idling on clock time: the network here is the script's.
        c.limits.timeout_ms = qint64(1) << 40;
        // The draws and ids too, so a seed replays the very same rounds.
        c.random_seed = seed;
        return c;
    }
    void SetUp() override {
        seed = seed_wanted();
        // Hash orders then follow the run, not the process.
        QHashSeed::setDeterministicGlobalSeed();
        net = std::make_unique<FaultyNetwork>();
        app_transport = net.get();
        LiveServerFixture::SetUp();
        if (HasFatalFailure()) return;
        net->server_busy = [this]() { return server->play().settling(); };
        // Straight to the server unless asked for loopback HTTP (a third slower).
        if (!qEnvironmentVariableIsSet("MIROVEL_FAULT_HTTP"))
            net->in_process = [this](const DevRequest& r) { return server->handle(r); };
        net->on_fault = [this](const QString& key, const QString& fault) {
            if (!key.isEmpty()) note(key, "network: " + fault);
        };
        token = server->issue_token(PLAYER);
        start_app();
        open_screen();
    }
    void TearDown() override {
        screen.reset();
        LiveServerFixture::TearDown();
        net.reset();
        QHashSeed::resetRandomGlobalSeed();
    }

    // --- the script ---

    void draw_script(quint64 seed, int wanted) {
        std::mt19937_64 rng(seed);
        auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
        auto pick = [&](qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng); };
        auto restart = [&]() {
            Restart r;
            r.down_frames = int(pick(0, 120));
            if (chance(0.2)) r.damage = Restart::Damage(pick(1, 3));
            r.damage_at = std::uniform_real_distribution<double>(0, 1)(rng);
            if (chance(0.1)) r.jump_s = BetLedger::UNKNOWN_MAX_AGE_S + pick(1, 7200);
            return r;
        };
        // Some submissions never run (the window closed first): draw enough.
        for (int planned = 0; planned < 2 * wanted + 100;) {
            Step s;
            if (chance(0.15)) s.late_ms = int(pick(100, 1500));
            const int spots = int(pick(1, 4));
            QSet<QString> used;
            for (int i = 0; i < spots; ++i) {
                // Now and then a selection the server refuses.
                const QString spot = chance(0.05) ? QStringLiteral("13") : QString::number(pick(1, 12));
                const int chips = int(pick(1, 5));
                QString key = QStringLiteral("sw-");
                for (int d = 0; d < 24; ++d) key += QChar("0123456789abcdef"[pick(0, 15)]);
                // The slip holds one row per spot.
                if (used.contains(spot)) continue;
                used.insert(spot);
                s.bets.append({key, spot, chips});
            }
            planned += int(s.bets.size());
            for (int row = 0; row < int(std::size(FAULTS)); ++row) {
                const qint64 ms = pick(FAULTS[row].ms_lo, FAULTS[row].ms_hi);
                if (chance(FAULTS[row].chance)) s.faults.append({row, ms});
            }
            if (chance(0.04)) s.plug_after = int(pick(0, 150));
            s.plug = restart();
            s.restart_after = chance(0.03);
            s.after = restart();
            s.calm_after = chance(0.02);
            script.append(s);
        }
    }

    NetFault make_fault(int row, qint64 ms) {
        const FaultRow& r = FAULTS[row];
        NetFault f;
        f.name = QString::fromLatin1(r.name);
        f.method = QString::fromLatin1(r.method);
        f.path = QString::fromLatin1(r.path);
        f.kind = r.kind;
        f.when = r.when;
        f.delay_ms = ms;
        f.status = r.status;
        f.body = QByteArray(r.body);
        if (r.voids_round) f.call = [this]() { server->force_void(SLUG); };
        return f;
    }

    // --- the app ---

    // The app starts again over the same data folder, signed in as before.
    void start_app() {
        make_services();
        api()->token = token;
        // As at start-up, the balance is asked for once.
        [](Wallet* w) -> QCoro::Task<> { co_await w->refresh(); }(wallet());
    }
    void open_screen() {
        screen = std::make_unique<TestGameScreen>(SLUG);
        screen->show();
        screen->ledger->set_time_source([this]() { return wall_s(); });
        ledger_path = screen->ledger->save_path();
        restore_was_owed = screen->bet_pipeline().restore_pending();
    }
    qint64 wall_s() const { return WALL_START_S + clock->ticks_msec() / 1000 + jumped_s; }

    // A new session (the old one may also have run out on a long run).
    void sign_in_again() {
        token = server->issue_token(PLAYER);
        restart(Restart(), "signed out");
    }

    // The whole app goes away mid-flight and starts again from its files.
    void restart(const Restart& r, const char* why) {
        sweep();
        for (auto it = app_state.cbegin(); it != app_state.cend(); ++it)
            if (!LedgerEntry::is_final_state(it.value())) note(it.key(), QStringLiteral("app went away (%1)").arg(why));
        collect_announced();
        // Gone again before it could tell them: a bet it had restored and
        // seen settle, while the round's follow-up was still under way.
        // Counted apart, not as never announced. One it had not listed yet
        // is listed by the next run.
        for (const QString& key : QSet<QString>(to_announce)) {
            if (announced.contains(key)) continue;
            const LedgerEntry e = screen->ledger->get_entry(key);
            const bool settling = e.is_final() && screen->is_following(e.round_uuid);
            if (!settling) continue;
            to_announce.remove(key);
            ++gone_before_telling;
            note(key, "app went away before it could announce it");
        }
        screen.reset();
        services.reset();
        net->drop_app();
        ++restarts;
        spin(r.down_frames);
        if (r.damage != Restart::Damage::None) damage_ledger(r);
        jumped_s += r.jump_s;
        start_app();
        open_screen();
        if (r.damage != Restart::Damage::None) {
            // What the damaged file took with it; what the server still holds
            // open of it must be announced once it settles.
            QSet<QString> open_on_server;
            for (const DevBet& b : server->play().bets().all())
                if (b.status == QLatin1String("pending")) open_on_server.insert(b.idempotency_key);
            for (auto it = app_state.cbegin(); it != app_state.cend(); ++it) {
                if (LedgerEntry::is_final_state(it.value()) || screen->ledger->has_entry(it.key())) continue;
                forgotten.insert(it.key());
                if (open_on_server.contains(it.key())) {
                    to_announce.insert(it.key());
                    note(it.key(), "lost with the damaged ledger file, open on the server");
                } else {
                    // Settled while the app was away: nothing left to follow.
                    to_announce.remove(it.key());
                    note(it.key(), "lost with the damaged ledger file");
                }
            }
        }
        if (r.jump_s) note_open(QStringLiteral("device clock jumped %1 s").arg(r.jump_s));
    }

    void damage_ledger(const Restart& r) {
        QFile f(ledger_path);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly)) data = f.readAll();
        f.close();
        const int at = int(r.damage_at * data.size());
        switch (r.damage) {
        case Restart::Damage::CutShort: data.truncate(at); break;
        case Restart::Damage::Garbage: data.replace(at, 16, QByteArray(16, '\xff')); break;
        default: data.clear();
        }
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
        ++damaged;
    }

    // One frame of clock time; the network is seen through on both sides.
    void spin(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            net->settle();
            clock->advance(Clock::FRAME_MS);
            // The app's own posted work, then the network it started.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            net->settle();
            if (!screen) continue;
            const bool owed = screen->bet_pipeline().restore_pending();
            if (restore_was_owed && !owed) settled_before_listing();
            restore_was_owed = owed;
        }
    }

    // The listing after a damaged file takes only the bets still open then
    // (a settled one may have been announced before the damage): one that
    // settled before it, on the server or while the app was away, is left
    // out by design.
    void settled_before_listing() {
        for (const QString& key : QSet<QString>(to_announce)) {
            if (announced.contains(key) || screen->ledger->has_entry(key)) continue;
            to_announce.remove(key);
            ++settled_unlisted;
            note(key, "settled before the listing after the damage");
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

    // The bets of every round the screen announced as settled.
    void collect_announced() {
        if (!screen) return;
        for (const SettlementSummary& sum : std::as_const(screen->settled))
            for (const LedgerEntry& e : sum.bets) {
                if (announced.contains(e.key)) {
                    announced_twice.insert(e.key);
                    note(e.key, "announced settled again: " + e.state_text());
                } else {
                    note(e.key, "announced settled: " + e.state_text());
                }
                announced.insert(e.key);
            }
        screen->settled.clear();
    }

    // What the app last said about each key.
    void sweep() {
        if (!screen || !screen->ledger) return;
        for (const LedgerEntry& e : screen->ledger->all_entries()) {
            const QString state = e.state_text();
            if (app_state.value(e.key) != state)
                note(e.key, QStringLiteral("app: %1%2").arg(state, e.message.isEmpty() ? QString() : " (" + e.message + ")"));
            app_state[e.key] = state;
            if (e.state == LedgerEntry::State::REJECTED) reasons[e.key] = e.message;
        }
    }
    void note(const QString& key, const QString& what) {
        history[key] << QStringLiteral("%1 ms: %2").arg(clock->ticks_msec()).arg(what);
    }
    void note_open(const QString& what) {
        for (auto it = app_state.cbegin(); it != app_state.cend(); ++it)
            if (!LedgerEntry::is_final_state(it.value())) note(it.key(), what);
    }

    // --- one submission ---

    void run_step(int index, const Step& step) {
        // A session refused meanwhile (a reconciliation's resend): the player
        // signs in again and comes back.
        if (api()->token.isEmpty()) sign_in_again();
        if (!spin_until([&] { return screen->accepts_bets() && !screen->placing; }, 60000)) return;
        if (step.late_ms >= 0) {
            // Late in the window, so the round closes during the submission.
            const qint64 left = screen->round.closes_ms - screen->clock.now_ms();
            spin_until([&] { return screen->round.closes_ms - screen->clock.now_ms() < step.late_ms; },
                       std::max<qint64>(0, left));
            if (!screen->accepts_bets()) return;
        }
        BetSlip* slip = screen->staged();
        slip->clear();
        for (const PlannedBet& b : step.bets)
            slip->add(b.spot, std::max<qint64>(100, screen->min_cents) * b.chips);
        QList<BetOrder> orders;
        QHash<QString, QString> key_of_spot;
        for (const PlannedBet& b : step.bets) {
            const qint64 cents = slip->stake_for(b.spot);
            const QJsonObject payload{{"round_uuid", screen->round.uuid},
                                      {"bet_type", "single_number"},
                                      {"selection", b.spot},
                                      {"amount", Points::to_api(cents)},
                                      {"idempotency_key", b.key}};
            orders.append(BetOrder{b.spot, cents, b.key, screen->round.uuid, payload});
            generated.insert(b.key);
            order.append(b.key);
            told[b.key] = Told::Nothing;
            note(b.key, QStringLiteral("step %1: %2 cents on %3").arg(index).arg(cents).arg(b.spot));
        }
        for (const auto& [row, ms] : step.faults) net->add(make_fault(row, ms));

        auto result = std::make_shared<std::optional<SubmitSummary>>();
        [](QPointer<TestGameScreen> s, QList<BetOrder> o,
           std::shared_ptr<std::optional<SubmitSummary>> out) -> QCoro::Task<> {
            if (!s) co_return;
            const SubmitSummary r = co_await s->submit_bets(o);
            *out = r;
        }(screen.get(), orders, result);
        bool gone = false;
        for (int frames = 0; !*result; ++frames) {
            if (frames == step.plug_after) {
                restart(step.plug, "mid-submission");
                gone = true;
                break;
            }
            spin();
            if (frames > 20000) {
                ADD_FAILURE() << "a submission did not end";
                break;
            }
        }
        if (!gone && *result) record_told(orders, **result);
        net->clear();
        sweep();
        // A refused session: the player signs in again and comes back.
        if (!gone && api()->token.isEmpty()) sign_in_again();
        if (step.restart_after) restart(step.after, "between submissions");
        if (step.calm_after) calm();
    }

    // The slip and the summary as the screen shows them: a spot not among the
    // sent ones, or whose stake is back on the slip, was refused; the others
    // were placed when nothing of the submission stayed unclear.
    void record_told(const QList<BetOrder>& orders, const SubmitSummary& r) {
        for (const BetOrder& o : orders) {
            const bool sent = !r.blocked && r.sent_spots.contains(o.spot);
            const bool back = screen->staged()->stake_for(o.spot) >= o.cents;
            const Told t = (!sent || back) ? Told::Refused : r.unknown == 0 ? Told::Placed : Told::Unclear;
            told[o.key] = t;
            note(o.key, t == Told::Refused  ? QStringLiteral("told refused: ") + r.message
                        : t == Told::Placed ? QStringLiteral("told placed")
                                            : QStringLiteral("told unclear: ") + r.message);
        }
    }

    // No faults, every bet final on both sides, every result the app waits
    // for seen (a listing may show a bet settled before the app has the
    // round's result, and the balance follows the result), no balance on its
    // way: the balance the app shows must be the server's.
    void calm() {
        net->clear();
        const bool settled = spin_until(
            [&] {
                return !screen->placing && screen->ledger->open_entries(SLUG).isEmpty() && !wallet()->refreshing() &&
                       server_open_bets() == 0 && !awaiting_results();
            },
            180000);
        ++calm_points;
        sweep();
        const qint64 shown = wallet()->balance_cents, held = server->balance(PLAYER);
        if (shown != held) {
            ++balance_mismatches;
            if (balance_mismatches <= 5)
                std::printf("calm point %d at %lld ms%s: the app shows %lld cents, the server holds %lld\n",
                            calm_points, static_cast<long long>(clock->ticks_msec()), settled ? "" : " (bets still open)",
                            static_cast<long long>(shown), static_cast<long long>(held));
        }
    }
    bool awaiting_results() const {
        if (screen->bet_pipeline().following_any()) return true;
        for (const LedgerEntry& e : screen->ledger->all_entries())
            if (!e.round_uuid.isEmpty() && screen->is_awaiting(e.round_uuid)) return true;
        return false;
    }
    int server_open_bets() {
        int open = 0;
        for (const DevBet& b : server->play().bets().all())
            if (b.status == QLatin1String("pending")) ++open;
        return open;
    }

    quint64 seed = 0;
    std::unique_ptr<FaultyNetwork> net;
    std::unique_ptr<TestGameScreen> screen;
    QString token;
    QString ledger_path;
    qint64 jumped_s = 0;
    QList<Step> script;
    QHash<QString, QString> app_state;
    QHash<QString, QString> reasons;
    QHash<QString, Told> told;
    QHash<QString, QStringList> history;
    // Every key handed to the app, one per bet, in the order handed.
    QSet<QString> generated;
    QStringList order;
    // Open bets whose entries went with a damaged ledger file: the app can
    // no longer know them.
    QSet<QString> forgotten;
    // Of those, the ones the server still held open then.
    QSet<QString> to_announce;
    QSet<QString> announced, announced_twice;
    bool restore_was_owed = false;
    int settled_unlisted = 0;
    int restarts = 0, damaged = 0, calm_points = 0, balance_mismatches = 0, gone_before_telling = 0;
};

}  // namespace

TEST_F(BetFaultTest, NoBetPlacedTwiceNoneLostEachInTheServersStateAndAsTold) {
    const int wanted = bets_wanted();
    std::printf("bet fault test: seed %llu, %d bets\n", static_cast<unsigned long long>(seed), wanted);
    draw_script(seed, wanted);

    int next = 0;
    while (app_state.size() < wanted && next < script.size() && !HasFailure()) {
        run_step(next, script[next]);
        ++next;
    }
    // The last calm point: every bet settled or written off.
    calm();
    collect_announced();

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
    for (auto it = server_state.cbegin(); it != server_state.cend(); ++it) note(it.key(), "server: " + it.value());

    QSet<QString> twice_keys, lost_keys, wrong_keys, told_keys;
    int twice = 0;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        if (it.value() > 1) {
            twice += it.value() - 1;
            twice_keys.insert(it.key());
        }
        // Under a key no bet was given: some bet was placed a second time.
        if (!generated.contains(it.key())) ++twice;
        // A bet on the server that the app never recorded: the player cannot know of it.
        else if (!app_state.contains(it.key())) lost_keys.insert(it.key());
    }
    // Debited more often than the server holds bets: a bet paid for twice.
    twice += std::max(0, bet_debits - static_cast<int>(server_state.size()));
    int forgotten_wrong = 0;
    for (auto it = app_state.cbegin(); it != app_state.cend(); ++it) {
        const QString& key = it.key();
        const QString& state = it.value();
        bool bad_lost = false, bad_state = false;
        if (server_state.contains(key)) {
            bad_state = state != server_state.value(key);
        } else if (state != LedgerEntry::text_of(LedgerEntry::State::REJECTED)) {
            // Believed placed but not on the server: lost; never resolved: wrong.
            if (LedgerEntry::is_final_state(state) || state == LedgerEntry::text_of(LedgerEntry::State::ACCEPTED))
                bad_lost = true;
            else
                bad_state = true;
        }
        if (!bad_lost && !bad_state) continue;
        if (forgotten.contains(key)) {
            ++forgotten_wrong;
            continue;
        }
        (bad_lost ? lost_keys : wrong_keys).insert(key);
    }
    for (auto it = told.cbegin(); it != told.cend(); ++it) {
        const bool held = server_state.contains(it.key());
        if ((it.value() == Told::Refused && held) || (it.value() == Told::Placed && !held)) told_keys.insert(it.key());
    }
    QSet<QString> unannounced_keys;
    for (const QString& key : std::as_const(to_announce))
        if (!announced.contains(key)) unannounced_keys.insert(key);
    const int lost = int(lost_keys.size()), wrong = int(wrong_keys.size()), told_wrong = int(told_keys.size());
    const int unannounced = int(unannounced_keys.size());

    const int told_twice = int(announced_twice.size());
    std::printf("%d bets, %d placed twice, %d lost, %d wrong state, %d told wrong, %d balance mismatches, %d "
                "settlements told twice\n",
                static_cast<int>(app_state.size()), twice, lost, wrong, told_wrong, balance_mismatches, told_twice);
    std::printf("(%d on the server, %d restarts, %d ledger files damaged: %d bets open on the server in them, %d "
                "not announced, %d with the app gone again first, %d settled before they were listed, %d settled "
                "or never placed while away, %d calm points, %d requests, %lld cents left)\n",
                static_cast<int>(server_state.size()), restarts, damaged,
                static_cast<int>(to_announce.size()) + gone_before_telling + settled_unlisted, unannounced,
                gone_before_telling, settled_unlisted, forgotten_wrong, calm_points, net->requests(), static_cast<long long>(server->balance(PLAYER)));
    std::map<QString, int> why;
    for (const QString& r : std::as_const(reasons)) ++why[r];
    for (const auto& [reason, n] : why) std::printf("  rejected %d: %s\n", n, qPrintable(reason));

    // The first bet that went wrong, with everything that happened to it.
    for (const QString& key : std::as_const(order)) {
        const char* what = twice_keys.contains(key)   ? "placed twice"
                           : lost_keys.contains(key)  ? "lost"
                           : wrong_keys.contains(key) ? "in the wrong state"
                           : told_keys.contains(key)  ? "told wrong"
                           : unannounced_keys.contains(key) ? "lost with a damaged ledger and never announced"
                           : announced_twice.contains(key)  ? "announced settled twice"
                                                      : nullptr;
        if (!what) continue;
        std::string lines;
        for (const QString& h : history.value(key)) lines += "\n  " + h.toStdString();
        ADD_FAILURE() << "seed " << seed << " (MIROVEL_FAULT_SEED=" << seed << " replays it): first bet " << what
                      << ", " << key.toStdString() << lines;
        break;
    }
    EXPECT_GE(app_state.size(), wanted);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(told_wrong, 0);
    EXPECT_EQ(unannounced, 0);
    EXPECT_EQ(told_twice, 0);
    EXPECT_EQ(balance_mismatches, 0);
    EXPECT_EQ(debited, stakes);
    EXPECT_EQ(bet_debits, server_state.size());
    // Winnings paid exactly as the server's bets say.
    qint64 paid = 0, payouts = 0;
    for (const DevWallets::Transaction& tx : server->wallets().transactions(PLAYER))
        if (tx.type == QLatin1String("WIN")) paid += tx.amount_cents;
    for (const DevBet& b : server->play().bets().all())
        if (b.status == QLatin1String("won")) payouts += b.payout_cents;
    EXPECT_EQ(paid, payouts);
    if (HasFailure()) std::printf("seed %llu failed\n", static_cast<unsigned long long>(seed));
}
