#include "games/shared/game_scene_base.h"

#include "core/fair_verifier.h"
#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "games/shared/result_reveal.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/portrait_screen.h"
#include "ui/ui_kit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>

// Every coroutine here holds a QPointer to the screen and returns as soon as
// it finds the screen gone after a wait; arguments of awaited calls are named
// locals (GCC 12 mishandles temporaries there).

namespace {

const QString STATE_ACCEPTED = LedgerEntry::ACCEPTED;
const QString STATE_UNKNOWN = LedgerEntry::UNKNOWN;
const QString STATE_REJECTED = LedgerEntry::REJECTED;

const QString KIND_VALIDATION = QStringLiteral("validation");
const QString KIND_FORBIDDEN = QStringLiteral("forbidden");
const QString KIND_UNAUTHORIZED = QStringLiteral("unauthorized");

const QString SOUND_COUNTDOWN = QStringLiteral("countdown");
const QString SOUND_CONFIRM = QStringLiteral("confirm");
const QString SOUND_RESULT = QStringLiteral("result");

// Words of a 422 refusal after which no further bet of the submission can succeed.
const QStringList STOP_WORDS = {QStringLiteral("closed"), QStringLiteral("balance"), QStringLiteral("insufficient")};

bool all_final(const QList<LedgerEntry>& entries) {
    return std::all_of(entries.begin(), entries.end(), [](const LedgerEntry& e) { return e.is_final(); });
}

qint64 highest_round_number(const QList<LedgerEntry>& entries) {
    qint64 n = 0;
    for (const LedgerEntry& e : entries) n = std::max(n, e.round_number);
    return n;
}

QString value_text(const QJsonValue& v) {
    QJsonObject holder;
    holder.insert(QStringLiteral("v"), v);
    return J::text(holder, QStringLiteral("v"));
}

}  // namespace

// The shared state of one submission's senders.
struct GameSceneBase::Submission {
    struct Queued {
        BetOrder order;
        // Its cents were taken off the slip when the submission began.
        bool took = false;
    };
    QList<Queued> queue;
    QPointer<BetSlip> slip;
    QString round_uuid;
    bool stop = false;
    int running = 0;
    SubmitSummary summary;
};

GameSceneBase::GameSceneBase(const QString& game_slug, QWidget* parent) : ScreenBase(parent), slug(game_slug) {}

GameSceneBase::~GameSceneBase() {
    // The dialog goes with the screen; its end must not lead anywhere then.
    if (_access_dialog) disconnect(_access_dialog, nullptr, this, nullptr);
    // Only the base's own step can run here; the subclass is already gone.
    if (_in_tree) GameSceneBase::_exit_tree();
}

// ---------------------------------------------------------------------------
// Lifecycle

void GameSceneBase::showEvent(QShowEvent* event) {
    ScreenBase::showEvent(event);
    ready();
}

void GameSceneBase::ready() {
    if (_ready) return;
    _ready = true;
    _in_tree = true;

    const QString routed = _route_param(QStringLiteral("slug"));
    if (!routed.isEmpty()) slug = routed;

    const QString file_name = BetLedger::file_name_for(slug);
    AppConfig* config = AppConfig::instance();
    if (file_name.isEmpty() || !config) {
        // Not a catalog code: nothing may be sent or stored for it.
        ledger = std::make_unique<BetLedger>();
        _closed = true;
    } else {
        ledger = std::make_unique<BetLedger>(config->data_path(file_name));
    }
    // Old unclear bets are written off by reconciliation, once the server
    // has been asked about them.
    ledger->prune();

    connect(ledger.get(), &BetLedger::changed, this, [this]() { _on_ledger_changed(); });
    connect(&timer, &RoundTimer::closed, this, [this](const QString&) { _play(SOUND_COUNTDOWN); });
    connect(&timer, &RoundTimer::countdown, this, [this](const QString&, int seconds) { _on_countdown(seconds); });
    connect(&timer, &RoundTimer::ended, this, [this](const QString& uuid) { _expect_result(uuid); });

    _build_game_ui();

    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, [this]() { _on_frame(); });
    // Back from the background (not a mere focus change on the desktop).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool was_away = _app_state == Qt::ApplicationSuspended || _app_state == Qt::ApplicationHidden;
        _app_state = state;
        if (state == Qt::ApplicationActive && was_away) app_resumed();
    });
    _ambience(true);

    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { _bootstrap(); });
}

void GameSceneBase::_exit_tree() {
    _closed = true;
    _in_tree = false;
    _stop_poll_timer();
    _ambience(false);
    if (Clock* c = Clock::instance()) disconnect(c, &Clock::frame, this, nullptr);
}

void GameSceneBase::app_resumed() {
    if (!_ready) return;
    clock = ServerClock();
    _refresh_wallet_soon();
    _poll_now();
    _reconcile();
}

QCoro::Task<> GameSceneBase::_bootstrap() {
    QPointer<GameSceneBase> self(this);
    if (!_live()) co_return;
    _refresh_wallet_soon();
    co_await _poll_tick();
    if (!self || !_live()) co_return;
    // Let one frame compute the phase of the round just learned, so the
    // reconciliation below knows whether bets are accepted.
    if (Clock* c = Clock::instance()) {
        co_await c->next_frame();
        if (!self || !_live()) co_return;
    }
    _refresh_results();
    _refresh_gullak();
    _reconcile();
}

bool GameSceneBase::accepts_bets() const {
    return connection_ok && !round.is_empty() && RoundPhase::accepts_bets(phase);
}

void GameSceneBase::leave() {
    _closed = true;
    _stop_poll_timer();
    _go_lobby();
}

// ---------------------------------------------------------------------------
// The poll chain

QCoro::Task<> GameSceneBase::_poll_tick() {
    if (_closed || _poll_busy) co_return;
    Api* api = Api::instance();
    if (!api) co_return;
    QPointer<GameSceneBase> self(this);
    _poll_busy = true;
    ++polls_started;
    const QString path = QStringLiteral("/games/%1/current-round").arg(slug);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self) co_return;
    if (!_live()) {
        _poll_busy = false;
        co_return;
    }
    if (reply.ok) {
        _polled_ok = true;
        _apply_current_round(reply);
        _set_connection(true, QString());
        _poll_failures = 0;
        co_await _poll_follow_up();
        if (!self) co_return;
    } else if (reply.kind == KIND_FORBIDDEN) {
        _poll_busy = false;
        _access_denied(reply.message);
        co_return;
    } else if (reply.kind == KIND_UNAUTHORIZED) {
        // The session ends and the app goes to sign-in.
        _poll_busy = false;
        co_return;
    } else {
        ++_poll_failures;
        _set_connection(false, reply.message);
    }
    _poll_busy = false;
    if (_live()) _schedule_poll(_next_delay());
}

QCoro::Task<> GameSceneBase::_poll_follow_up() {
    QPointer<GameSceneBase> self(this);
    if (!_awaited.isEmpty()) {
        co_await _refresh_results();
        if (!self || _closed) co_return;
    }
    if (!_followed.isEmpty()) {
        co_await _check_settlements();
        if (!self || _closed) co_return;
    }
    if (clock.ticks() - _last_gullak_tick >= GULLAK_EVERY_MS) _refresh_gullak();
}

void GameSceneBase::_poll_now() {
    _stop_poll_timer();
    _poll_tick();
}

void GameSceneBase::_schedule_poll(double seconds) {
    _stop_poll_timer();
    Clock* c = Clock::instance();
    if (!c) return;
    const qint64 ms = static_cast<qint64>(std::llround(seconds * 1000.0));
    _poll_timer = c->call_after(ms, this, [this]() {
        _poll_timer = 0;
        _poll_tick();
    });
}

void GameSceneBase::_stop_poll_timer() {
    if (_poll_timer == 0) return;
    if (Clock* c = Clock::instance()) c->cancel(_poll_timer);
    _poll_timer = 0;
}

double GameSceneBase::_next_delay() const {
    if (_poll_failures > 0)
        return std::min(POLL_MAX_BACKOFF, POLL_NORMAL * std::pow(POLL_BACKOFF_FACTOR, _poll_failures - 1));
    if (round.is_empty()) return POLL_NORMAL;
    const qint64 now = clock.now_ms();
    if (!_awaited.isEmpty() && !previous_round.is_empty() && previous_round.ends_ms >= 0) {
        const qint64 since_end = now - previous_round.ends_ms;
        if (since_end >= 0 && since_end < RESULT_RUSH_WINDOW_MS) return POLL_RESULT;
    }
    auto near = [now](qint64 t) { return t >= 0 && std::llabs(t - now) < NEAR_DEADLINE_MS; };
    if (near(round.closes_ms) || near(round.ends_ms) || phase == RoundPhase::DRAWING ||
        phase == RoundPhase::RESULT || phase == RoundPhase::WAITING || !_awaited.isEmpty())
        return POLL_FAST;
    return POLL_NORMAL;
}

// ---------------------------------------------------------------------------
// Applying a current-round reply

void GameSceneBase::_apply_current_round(const ApiResult& reply) {
    const QJsonObject body = reply.dict();
    QString server_now = J::text(J::obj(body, QStringLiteral("timing")), QStringLiteral("server_now"));
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_now"));
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_time"));
    clock.sync(server_now, reply.request_ticks, reply.response_ticks);

    const QJsonValue game_v = body.value(QStringLiteral("game"));
    if (game_v.isObject()) {
        game = game_v.toObject();
        min_cents = Points::parse_or_zero(game.value(QStringLiteral("minimum_bet")));
        max_cents = Points::parse_or_zero(game.value(QStringLiteral("maximum_bet")));
        if (game.contains(QStringLiteral("flat_multiplier")))
            multiplier = J::text(game, QStringLiteral("flat_multiplier"));
    }

    const RoundRecord current = _parse_round(body.value(QStringLiteral("round")));
    const RoundRecord next = _parse_round(body.value(QStringLiteral("next_round")));
    RoundRecord previous = _parse_round(body.value(QStringLiteral("previous_round")));
    // A reply that still names a round this screen has left is older than
    // what the screen knows: its previous round is older still.
    const bool stale = !current.is_empty() && _left_rounds.contains(current.uuid);

    if (!previous.is_empty()) {
        previous.result_status =
            J::text(J::obj(body, QStringLiteral("previous_round")), QStringLiteral("result_status"));
        if (previous.result_status == QLatin1String("pending") && !_has_result(previous.uuid))
            _expect_result(previous.uuid);
        if (!stale) previous_round = previous;
    }
    if (stale) return;

    const RoundRecord old = round;
    round = current;
    next_round = (next.is_empty() || next.uuid == current.uuid) ? RoundRecord() : next;

    if (!round.is_empty()) {
        timer.set_round(round.uuid, round.starts_ms, round.closes_ms, round.ends_ms, clock.now_ms());
        if (round.status == QLatin1String("void")) _handle_void(round.uuid);
    } else {
        timer.clear();
    }

    if (round.uuid == old.uuid && round.is_empty() == old.is_empty()) return;
    if (!old.is_empty()) {
        _left_rounds.insert(old.uuid);
        if (previous_round.uuid != old.uuid || previous_round.is_empty()) {
            previous_round = old;
            previous_round.result_status.clear();
        }
        if (!_has_result(old.uuid)) _expect_result(old.uuid);
    }
    _on_round_changed(round, old);
    if (!round.is_empty()) _load_round_bets(round.uuid);
}

void GameSceneBase::_handle_void(const QString& round_uuid) {
    _awaited.remove(round_uuid);
    if (!ledger->for_round(round_uuid).isEmpty()) _follow_settlement(round_uuid);
    _on_round_void(round_uuid);
}

QCoro::Task<> GameSceneBase::_load_round_bets(QString round_uuid) {
    QPointer<GameSceneBase> self(this);
    const ApiResult reply = co_await _player_bets(round_uuid);
    if (!self || _closed || !reply.ok) co_return;
    _merge_bets(reply);
}

void GameSceneBase::_set_connection(bool ok, const QString& message) {
    if (ok && connection_ok) return;
    connection_ok = ok;
    _on_connection(ok, message);
}

void GameSceneBase::_access_denied(const QString& message) {
    if (_access_denied_shown) return;
    _access_denied_shown = true;
    _closed = true;
    _stop_poll_timer();
    const QString text = message.isEmpty() ? PlayerAccessMessage::DEFAULT : message;
    _access_dialog = Modal::show_message(this, GAME_UNAVAILABLE_TITLE, text);
    connect(_access_dialog, &Modal::closed, this, [this]() { _go_lobby(); });
}

// ---------------------------------------------------------------------------
// Every frame

void GameSceneBase::_set_phase(RoundPhase::Phase p) {
    if (p == phase) return;
    if (p == RoundPhase::DRAWING) _expect_result(round.uuid);
    phase = p;
    _on_phase_changed(p);
}

void GameSceneBase::_on_frame() {
    if (round.is_empty()) {
        _set_phase(RoundPhase::NO_ROUND);
        return;
    }
    qint64 now = clock.now_ms();
    // An unknown time never counts as passed.
    if (!next_round.is_empty() && round.ends_ms >= 0 && now >= round.ends_ms && next_round.starts_ms >= 0 &&
        now >= next_round.starts_ms)
        _promote_next();
    now = clock.now_ms();
    timer.tick(now);
    _set_phase(RoundPhase::compute(round, now, _has_result(round.uuid)));
    if (round.is_empty()) return;
    _on_tick(round.closes_ms - now, round.ends_ms - now);
    const qint64 pending = pending_result_round(now);
    if (pending != _pending_shown) {
        _pending_shown = pending;
        _on_pending_result_changed(pending);
    }
}

void GameSceneBase::_promote_next() {
    const RoundRecord old = round;
    _left_rounds.insert(old.uuid);
    previous_round = old;
    previous_round.result_status =
        _has_result(old.uuid) ? QStringLiteral("published") : QStringLiteral("pending");
    round = next_round;
    next_round = RoundRecord();
    timer.set_round(round.uuid, round.starts_ms, round.closes_ms, round.ends_ms, clock.now_ms());
    if (!_has_result(old.uuid)) _expect_result(old.uuid);
    _on_round_changed(round, old);
    _load_round_bets(round.uuid);
}

qint64 GameSceneBase::pending_result_round(qint64 now_ms) const {
    const RoundRecord& p = previous_round;
    if (p.is_empty() || _has_result(p.uuid) || p.status == QLatin1String("void")) return 0;
    if (p.result_status == QLatin1String("published") || p.result_status == QLatin1String("void")) return 0;
    if (p.ends_ms < 0 || now_ms - p.ends_ms < PENDING_AFTER_MS) return 0;
    return p.round_number;
}

qint64 GameSceneBase::ms_since_draw(const QJsonObject& result) const {
    const QString uuid = J::text(J::obj(result, QStringLiteral("round")), QStringLiteral("uuid"));
    const qint64 now = clock.now_ms();
    if (!uuid.isEmpty() && !round.is_empty() && uuid == round.uuid) return now - round.ends_ms;
    if (!uuid.isEmpty() && !previous_round.is_empty() && uuid == previous_round.uuid)
        return now - previous_round.ends_ms;
    const qint64 generated = IsoTime::parse_ms(result.value(QStringLiteral("generated_at")));
    return generated > 0 ? now - generated : -1;
}

// ---------------------------------------------------------------------------
// Results

void GameSceneBase::_expect_result(const QString& round_uuid) {
    if (round_uuid.isEmpty() || _has_result(round_uuid) || _awaited.contains(round_uuid)) return;
    _awaited.insert(round_uuid, clock.ticks());
    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { _poll_now(); });
}

QCoro::Task<> GameSceneBase::_refresh_results() {
    Api* api = Api::instance();
    if (!api || _closed) co_return;
    QPointer<GameSceneBase> self(this);
    const QString path = QStringLiteral("/games/%1/results").arg(slug);
    QueryMap query;
    query.append({QStringLiteral("limit"), RESULTS_LIMIT});
    const ApiResult reply = co_await api->get_json(path, query, true);
    if (!self || _closed || !reply.ok) co_return;

    const bool first_load = !_results_loaded;
    _results_loaded = true;
    results = reply.rows();
    const QJsonArray rows = results;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        const QJsonObject row_round = J::obj(row, QStringLiteral("round"));
        const QString uuid = J::text(row_round, QStringLiteral("uuid"));
        if (uuid.isEmpty() || _has_result(uuid)) continue;
        _results_by_round.insert(uuid, row);
        if (!_awaited.contains(uuid)) continue;

        _awaited.remove(uuid);
        const bool live = uuid == round.uuid || !first_load;
        const BonusInfo info = BonusInfo::of(row);
        if (ResultReveal* reveal = _reveal.data())
            reveal->set_bonus(J::num(row_round, QStringLiteral("round_number")), info);
        _on_bonus(row, info);
        if (!self) co_return;
        _on_result(row, live);
        if (!self) co_return;
        _play(SOUND_RESULT);
        if (!ledger->for_round(uuid).isEmpty()) _follow_settlement(uuid);
        _observed.insert(uuid);
        _check_gullak_reward();
        _check_gullak_reward_later();
    }

    const qint64 now = clock.ticks();
    const QStringList awaited = _awaited.keys();
    for (const QString& uuid : awaited) {
        if (now - _awaited.value(uuid) <= RESULT_GIVE_UP_MS) continue;
        _awaited.remove(uuid);
        if (!ledger->for_round(uuid).isEmpty()) _follow_settlement(uuid);
    }
    _on_results_history(results);
}

// ---------------------------------------------------------------------------
// Submitting bets

QCoro::Task<SubmitSummary> GameSceneBase::submit_bets(QList<BetOrder> entries) {
    if (placing || entries.isEmpty() || !ledger) co_return SubmitSummary();
    QPointer<GameSceneBase> self(this);
    placing = true;
    const QString round_uuid = round.uuid;

    if (_unknown_count(round_uuid) > 0) {
        co_await _reconcile_pass();
        if (!self) co_return SubmitSummary();
        const int left = _unknown_count(round_uuid);
        if (left > 0) {
            placing = false;
            _schedule_reconcile(RECONCILE_DELAY);
            SubmitSummary blocked;
            blocked.unknown = left;
            blocked.message = CHECKING_BET_MESSAGE;
            blocked.blocked = true;
            co_return blocked;
        }
    }

    auto run = std::make_shared<Submission>();
    run->round_uuid = round_uuid;
    run->slip = slip;
    // Everything this submission sends leaves the slip at once: what the
    // player stages, doubles or repeats meanwhile is then theirs alone, and
    // no later order can take from it.
    for (const BetOrder& order : entries) {
        const bool took = run->slip && run->slip->stake_for(order.spot) >= order.cents;
        if (took) run->slip->subtract(order.spot, order.cents);
        run->queue.append({order, took});
    }
    const int senders = std::min(MAX_PARALLEL_BETS, static_cast<int>(entries.size()));
    run->running = senders;
    for (int i = 0; i < senders; ++i) _sender(run);

    Clock* c = Clock::instance();
    while (run->running > 0 && c) {
        co_await c->next_frame();
        if (!self) co_return run->summary;
    }
    // Orders the senders stopped before are not sent and go back.
    if (run->running == 0) {
        for (const Submission::Queued& q : std::as_const(run->queue))
            if (q.took && run->slip) run->slip->add(q.order.spot, q.order.cents);
        run->queue.clear();
    }
    placing = false;
    co_await _refresh_wallet();
    SubmitSummary summary = run->summary;
    co_return summary;
}

QCoro::Task<> GameSceneBase::_sender(std::shared_ptr<Submission> run) {
    QPointer<GameSceneBase> self(this);
    while (self && !run->queue.isEmpty() && !run->stop && !_closed) {
        const Submission::Queued queued = run->queue.takeFirst();
        const BetOrder& order = queued.order;
        const QString& key = order.key;

        BetOutcome out;
        if (!Idempotency::is_valid(key)) {
            // Without a key the server cannot tell a resend from a new bet.
            out = {STATE_REJECTED, NO_KEY_MESSAGE, true};
        } else {
            ledger->add_intent(slug, order.round_uuid.isEmpty() ? run->round_uuid : order.round_uuid, order.spot,
                              order.cents, order.payload);
            if (!ledger->last_save_ok()) {
                // A bet is only sent once its intent is on disk.
                ledger->mark_rejected(key, NOT_SAVED_MESSAGE);
                out = {STATE_REJECTED, NOT_SAVED_MESSAGE, true};
            } else {
                const QJsonObject payload = order.payload;
                out = co_await _send_bet(payload);
                if (!self) break;
            }
        }

        if (queued.took && out.state == STATE_REJECTED && run->slip) run->slip->add(order.spot, order.cents);
        SubmitSummary& s = run->summary;
        if (out.state == STATE_ACCEPTED) ++s.accepted;
        else if (out.state == STATE_REJECTED) ++s.rejected;
        else ++s.unknown;
        if (out.state != STATE_REJECTED) s.sent_spots.append(order.spot);
        if (!out.message.isEmpty()) s.message = out.message;
        if (out.stop) run->stop = true;
    }
    --run->running;
}

QCoro::Task<ApiResult> GameSceneBase::_post_bet(QJsonObject payload) {
    Api* api = Api::instance();
    if (!api) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
    ++bet_requests;
    const QString path = QStringLiteral("/games/%1/bets").arg(slug);
    const QJsonValue body(payload);
    const ApiResult reply = co_await api->post_json(path, body, true);
    co_return reply;
}

QCoro::Task<ApiResult> GameSceneBase::_player_bets(QString round_uuid) {
    Api* api = Api::instance();
    if (!api || round_uuid.isEmpty()) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
    QPointer<Api> api_alive(api);
    const QString path = QStringLiteral("/player/bets");
    QueryMap query;
    query.append({QStringLiteral("game"), slug});
    query.append({QStringLiteral("round"), round_uuid});
    ApiResult first = co_await api->get_json(path, query, true);
    if (!first.ok) co_return first;
    // A bet missing from the list counts as not placed, so the whole list is
    // read, page by page, before anyone relies on it.
    const qint64 last_page = std::min<qint64>(J::num(first.meta(), QStringLiteral("last_page"), 1), MAX_BET_PAGES);
    QJsonArray rows = first.rows();
    for (qint64 page = 2; page <= last_page; ++page) {
        if (!api_alive) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
        QueryMap paged = query;
        paged.append({QStringLiteral("page"), page});
        const ApiResult more = co_await api->get_json(path, paged, true);
        if (!more.ok) co_return more;
        for (const QJsonValue& row : more.rows()) rows.append(row);
    }
    QJsonObject body = first.dict();
    body.insert(QStringLiteral("data"), rows);
    first.data = body;
    co_return first;
}

int GameSceneBase::_merge_bets(const ApiResult& reply, const QString& key) {
    const QJsonArray rows = reply.rows();
    // One merge, one write of the ledger file, however long the listing.
    ledger->apply_server_bets(rows, slug);
    int found = 0;
    if (!key.isEmpty())
        for (const QJsonValue& v : rows)
            if (J::text(v.toObject(), QStringLiteral("idempotency_key")) == key) ++found;
    return found;
}

QCoro::Task<GameSceneBase::BetOutcome> GameSceneBase::_send_bet(QJsonObject payload) {
    QPointer<GameSceneBase> self(this);
    const QString key = J::text(payload, QStringLiteral("idempotency_key"));
    QString round_uuid = J::text(payload, QStringLiteral("round_uuid"));
    if (round_uuid.isEmpty()) round_uuid = ledger->get_entry(key).round_uuid;

    _in_flight.insert(key);
    ++_send_generation[key];
    ApiResult reply = co_await _post_bet(payload);
    if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};

    if (reply.outcome_unknown() && !_closed) {
        // The server may have placed it: ask by key before anything else.
        const ApiResult listed = co_await _player_bets(round_uuid);
        if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};
        if (listed.ok && _merge_bets(listed, key) > 0) {
            _in_flight.remove(key);
            _play(SOUND_CONFIRM);
            co_return BetOutcome{STATE_ACCEPTED, QString(), false};
        }
        if (!_closed && accepts_bets() && round.uuid == round_uuid) {
            ++_send_generation[key];
            reply = co_await _post_bet(payload);
            if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};
        }
    }
    _in_flight.remove(key);

    if (reply.ok) {
        const QJsonObject body = reply.dict();
        QJsonObject bet = body.value(QStringLiteral("data")).isObject()
                              ? body.value(QStringLiteral("data")).toObject()
                              : body;
        if (!bet.contains(QStringLiteral("idempotency_key"))) bet.insert(QStringLiteral("idempotency_key"), key);
        ledger->apply_server_bet(bet, slug);
        _play(SOUND_CONFIRM);
        co_return BetOutcome{STATE_ACCEPTED, QString(), false};
    }
    if (reply.outcome_unknown()) {
        ledger->mark_unknown(key, reply.timed_out ? TIMEOUT_CHECKING : LOST_CHECKING);
        _schedule_reconcile(RECONCILE_DELAY);
        co_return BetOutcome{STATE_UNKNOWN, reply.timed_out ? CHECKING_BET_MESSAGE : CONNECTION_PROBLEM_MESSAGE,
                             true};
    }

    const bool validation = reply.kind == KIND_VALIDATION;
    const QString message = validation ? reply.first_error() : reply.message;
    ledger->mark_rejected(key, message);
    if (reply.kind == KIND_FORBIDDEN) _access_denied(reply.message);
    const QString lower = message.toLower();
    const bool fatal = std::any_of(STOP_WORDS.begin(), STOP_WORDS.end(),
                                   [&lower](const QString& w) { return lower.contains(w); });
    co_return BetOutcome{STATE_REJECTED, message, !validation || fatal};
}

int GameSceneBase::_unknown_count(const QString& round_uuid) const {
    int n = 0;
    for (const LedgerEntry& e : ledger->unknown_entries(slug))
        if (e.round_uuid == round_uuid) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Reconciliation

QCoro::Task<> GameSceneBase::_reconcile() {
    QPointer<GameSceneBase> self(this);
    co_await _reconcile_pass();
    // Whatever stays unclear is tried again while the screen is open.
    if (self && _live() && !ledger->unknown_entries(slug).isEmpty()) _schedule_reconcile(RECONCILE_AGAIN_DELAY);
}

QCoro::Task<> GameSceneBase::_reconcile_pass() {
    if (!ledger || _closed) co_return;
    QPointer<GameSceneBase> self(this);

    // What this pass may decide on: unknown bets with no request out now.
    QHash<QString, int> candidates;
    QStringList rounds;
    for (const LedgerEntry& e : ledger->unknown_entries(slug)) {
        if (_in_flight.contains(e.key)) continue;
        candidates.insert(e.key, _send_generation.value(e.key));
        if (!e.round_uuid.isEmpty() && !rounds.contains(e.round_uuid)) rounds.append(e.round_uuid);
    }
    // Rounds listed after the screen had moved past them: a bet missing
    // there can no longer be placed, since the server refuses bets once a
    // round's betting has closed.
    QSet<QString> listed_after_close;
    for (const QString& r : rounds) {
        const bool moved_on = _polled_ok && r != round.uuid;
        const ApiResult reply = co_await _player_bets(r);
        if (!self || _closed || !reply.ok) co_return;
        _merge_bets(reply);
        if (moved_on) listed_after_close.insert(r);
    }

    for (const LedgerEntry& seen : ledger->unknown_entries(slug)) {
        if (!candidates.contains(seen.key) || _in_flight.contains(seen.key)) continue;
        if (_send_generation.value(seen.key) != candidates.value(seen.key)) continue;
        const LedgerEntry e = ledger->get_entry(seen.key);
        if (!e.is_unknown()) continue;
        if (!e.round_uuid.isEmpty() && ledger->now_s() - e.sent_at > BetLedger::UNKNOWN_MAX_AGE_S) {
            // Its round's listing, just merged, did not hold it.
            ledger->mark_rejected(e.key, BetLedger::NOT_CONFIRMED_MESSAGE);
            continue;
        }
        const bool current = !round.is_empty() && e.round_uuid == round.uuid;
        if (current) {
            if (!accepts_bets() || e.payload.isEmpty()) continue;
            const QJsonObject payload = e.payload;
            co_await _send_bet(payload);
            if (!self || _closed) co_return;
        } else if (e.round_uuid.isEmpty() || (listed_after_close.contains(e.round_uuid) && _polled_ok)) {
            ledger->mark_rejected(e.key, ROUND_CLOSED_UNCONFIRMED);
        }
    }

    for (const LedgerEntry& e : ledger->open_entries(slug))
        if (e.round_uuid != round.uuid && !_has_result(e.round_uuid)) _expect_result(e.round_uuid);
}

void GameSceneBase::_schedule_reconcile(double seconds) {
    if (_reconcile_scheduled || !_live()) return;
    _reconcile_scheduled = true;
    _run_scheduled_reconcile(seconds);
}

QCoro::Task<> GameSceneBase::_run_scheduled_reconcile(double seconds) {
    Clock* c = Clock::instance();
    if (!c) co_return;
    QPointer<GameSceneBase> self(this);
    co_await c->sleep(seconds);
    if (!self) co_return;
    _reconcile_scheduled = false;
    if (!_live()) co_return;
    co_await _reconcile();
}

// ---------------------------------------------------------------------------
// Settlement follow-up

void GameSceneBase::_follow_settlement(const QString& round_uuid) {
    // A round is reported settled once, however often the server names it void.
    if (_settled_rounds.contains(round_uuid)) return;
    _followed.insert(round_uuid, clock.ticks());
}

QList<qint64> GameSceneBase::settlement_pending_rounds() const {
    QList<qint64> numbers = _overdue.values();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QCoro::Task<> GameSceneBase::_check_settlements() {
    QPointer<GameSceneBase> self(this);
    const QStringList followed = _followed.keys();
    for (const QString& uuid : followed) {
        if (!_followed.contains(uuid)) continue;
        const qint64 now = clock.ticks();
        if (!_overdue.contains(uuid) && now - _followed.value(uuid) > SETTLE_PENDING_AFTER_MS) {
            _overdue.insert(uuid, highest_round_number(ledger->for_round(uuid)));
            _on_settlement_pending_changed();
            if (!self) co_return;
        }
        if (_overdue.contains(uuid) && _last_settle_ask.contains(uuid) &&
            now - _last_settle_ask.value(uuid) < SETTLE_SLOW_POLL_MS)
            continue;
        _last_settle_ask.insert(uuid, now);
        const ApiResult reply = co_await _player_bets(uuid);
        if (!self || _closed) co_return;
        if (!reply.ok || !_followed.contains(uuid)) continue;
        _merge_bets(reply);
        if (!all_final(ledger->for_round(uuid))) continue;

        _followed.remove(uuid);
        _last_settle_ask.remove(uuid);
        _settled_rounds.insert(uuid);
        if (_overdue.remove(uuid) > 0) {
            _on_settlement_pending_changed();
            if (!self) co_return;
        }
        co_await _refresh_wallet();
        if (!self || _closed) co_return;
        const SettlementSummary summary = SettlementSummary::of(uuid, ledger->for_round(uuid));
        if (summary.stake_cents > 0) {
            _on_settled(summary);
            if (!self) co_return;
        }
        _check_gullak_reward();
    }
}

// ---------------------------------------------------------------------------
// Gullak

QCoro::Task<> GameSceneBase::_refresh_gullak() {
    Api* api = Api::instance();
    if (!api || _closed) co_return;
    QPointer<GameSceneBase> self(this);
    _last_gullak_tick = clock.ticks();
    const QString path = QStringLiteral("/games/%1/gullak/status").arg(slug);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self || _closed || !reply.ok) co_return;
    _on_gullak_status(J::obj(reply.dict(), QStringLiteral("data")));
}

QCoro::Task<> GameSceneBase::_check_gullak_reward() {
    Api* api = Api::instance();
    if (!api || _closed) co_return;
    QPointer<GameSceneBase> self(this);
    const QString path = QStringLiteral("/games/%1/gullak/latest").arg(slug);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self || _closed || !reply.ok) co_return;
    const QJsonValue data_v = reply.dict().value(QStringLiteral("data"));
    if (!data_v.isObject()) co_return;
    const QJsonObject data = data_v.toObject();
    const QString uuid = J::text(data, QStringLiteral("round_uuid"));
    AppConfig* config = AppConfig::instance();
    if (uuid.isEmpty() || !config) co_return;
    if (config->get_pref(_gullak_seen_key(), QString()).toString() == uuid) co_return;
    // Marked seen before anything else: a distribution is reported at most once.
    config->set_pref(_gullak_seen_key(), uuid);
    if (!_observed.contains(uuid)) co_return;
    const QJsonValue reward = data.value(QStringLiteral("player_reward"));
    if (!reward.isUndefined() && !reward.isNull()) _refresh_wallet_soon();
    _on_gullak_reward(data);
    if (!self) co_return;
    _refresh_gullak();
}

void GameSceneBase::_check_gullak_reward_later() {
    Clock* c = Clock::instance();
    if (!c) return;
    c->call_after(static_cast<qint64>(GULLAK_RECHECK_SECONDS * 1000), this, [this]() {
        if (_live()) _check_gullak_reward();
    });
}

// ---------------------------------------------------------------------------
// Fairness

FairnessCheck GameSceneBase::verify_fairness(const QJsonObject& f) { return FairVerifier::verify(f); }

QList<QPair<QString, QString>> GameSceneBase::fairness_rows(const QJsonObject&) { return {}; }

QString GameSceneBase::shorten(const QString& text) {
    constexpr int WHOLE_UP_TO = 20, HEAD = 10, TAIL = 8;
    if (text.size() <= WHOLE_UP_TO) return text;
    return text.left(HEAD) + QStringLiteral("\u2026") + text.right(TAIL);
}

QList<QPair<QString, QString>> GameSceneBase::fairness_base_rows(const QJsonObject& f) {
    auto present = [&f](const char* key) {
        const QJsonValue v = f.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    QString mode = present("winner_mode") ? value_text(f.value(QStringLiteral("winner_mode"))) : QStringLiteral("pending");
    mode.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList words = mode.split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty()) w[0] = w[0].toUpper();
    mode = words.join(QLatin1Char(' '));

    const QString result =
        present("winning_outcome") ? value_text(f.value(QStringLiteral("winning_outcome"))) : QStringLiteral("\u2014");
    const QString reveal = present("server_seed_reveal")
                               ? shorten(value_text(f.value(QStringLiteral("server_seed_reveal"))))
                               : QStringLiteral("after result");
    return {
        {QStringLiteral("Mode"), mode},
        {QStringLiteral("Result"), result},
        {QStringLiteral("Seed commitment"), shorten(J::text(f, QStringLiteral("server_seed_hash")))},
        {QStringLiteral("Revealed seed"), reveal},
        {QStringLiteral("Client seed \u00b7 nonce"),
         J::text(f, QStringLiteral("client_seed")) + QStringLiteral(" \u00b7 ") + J::text(f, QStringLiteral("nonce"))},
    };
}

QPair<QString, GameSceneBase::Tone> GameSceneBase::fairness_verdict(const FairnessCheck& check) {
    if (check.available && check.matches_server)
        return {QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                    .arg(check.derived_outcome),
                Tone::SUCCESS};
    if (check.available)
        return {QStringLiteral("Device check FAILED: derived %1.").arg(check.derived_outcome), Tone::DANGER};
    const QString prefix = check.commitment_ok ? QStringLiteral("Seed matches its commitment. ") : QString();
    return {prefix + check.reason, Tone::MUTED};
}

QCoro::Task<QJsonObject> GameSceneBase::fetch_fairness(QString round_uuid) {
    Api* api = Api::instance();
    QJsonObject failed;
    if (!api) {
        failed.insert(QStringLiteral("error"), QStringLiteral("Not connected."));
        co_return failed;
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(round_uuid));
    const QString path = QStringLiteral("/games/%1/rounds/%2/fairness").arg(slug, encoded);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!reply.ok) {
        failed.insert(QStringLiteral("error"), reply.message);
        co_return failed;
    }
    const QJsonObject record = reply.dict();
    co_return record;
}

void GameSceneBase::show_fairness(const QString& round_uuid) {
    if (round_uuid.isEmpty()) return;
    auto* dialog = new Modal(QStringLiteral("Fairness"), FAIRNESS_WIDTH);
    KitLabel* loading = UiKit::label(QStringLiteral("Loading\u2026"), FAIRNESS_TEXT_SIZE, UiKit::MUTED);
    loading->setObjectName(QStringLiteral("fairness_loading"));
    dialog->body()->add(loading);
    dialog->open_on(this);
    _fairness_dialog = dialog;
    _fill_fairness(dialog, loading, round_uuid);
}

QCoro::Task<> GameSceneBase::_fill_fairness(QPointer<Modal> dialog, QPointer<QLabel> loading, QString round_uuid) {
    QPointer<GameSceneBase> self(this);
    const QJsonObject f = co_await fetch_fairness(round_uuid);
    // Only the dialog matters now: a panel closed meanwhile stays closed.
    if (!self || !dialog || dialog->is_closing()) co_return;
    if (loading) {
        loading->hide();
        loading->deleteLater();
    }

    KitBox* body = dialog->body();
    auto add_text = [body](const QString& text, int size, const QColor& color, const char* name) {
        KitLabel* label = UiKit::label(text, size, color);
        label->setWordWrap(true);
        label->setObjectName(QLatin1String(name));
        body->add(label);
        return label;
    };
    if (f.contains(QStringLiteral("error"))) {
        add_text(J::text(f, QStringLiteral("error")), FAIRNESS_TEXT_SIZE, UiKit::DANGER, "fairness_error");
    } else {
        const FairnessCheck check = verify_fairness(f);
        if (!self || !dialog) co_return;
        QList<QPair<QString, QString>> rows = fairness_base_rows(f);
        rows += fairness_rows(f);
        for (const auto& [label, value] : rows) {
            KitBox* row = PortraitScreen::kv_row(label, value);
            row->setObjectName(QStringLiteral("fairness_row"));
            body->add(row);
        }
        const auto [verdict, tone] = fairness_verdict(check);
        const QColor color = tone == Tone::SUCCESS ? UiKit::SUCCESS : tone == Tone::DANGER ? UiKit::DANGER : UiKit::MUTED;
        add_text(verdict, FAIRNESS_TEXT_SIZE, color, "fairness_verdict");
        add_text(J::text(f, QStringLiteral("note")), FAIRNESS_NOTE_SIZE, UiKit::MUTED, "fairness_note");
    }
    dialog->add_close()->setObjectName(QStringLiteral("fairness_close"));
}

// ---------------------------------------------------------------------------
// Doors to other services

QString GameSceneBase::_route_param(const QString& name) const {
    const Router* router = Router::instance();
    return router ? router->params.value(name).toString() : QString();
}

void GameSceneBase::_go_lobby() {
    Router* router = Router::instance();
    if (!router) return;
    const QString lobby = QStringLiteral("lobby");
    router->go(lobby);
}

void GameSceneBase::_play(const QString& sound) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(sound);
}

void GameSceneBase::_ambience(bool on) {
    Sfx* sfx = Sfx::instance();
    if (!sfx) return;
    if (on) sfx->start_ambience();
    else sfx->stop_ambience();
}

QCoro::Task<> GameSceneBase::_refresh_wallet() {
    Wallet* wallet = Wallet::instance();
    if (!wallet) co_return;
    const std::optional<ApiResult> done = co_await wallet->refresh();
    (void)done;
}

void GameSceneBase::_refresh_wallet_soon() { _refresh_wallet(); }
