#include "games/kit/round/bet_pipeline.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "engine/clock.h"
#include "services/api.h"
#include "services/sfx.h"
#include "services/wallet.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <coroutine>
#include <utility>

// Every coroutine here holds a QPointer to the pipeline (which goes with its
// screen) and returns as soon as it finds it gone after a wait; arguments of
// awaited calls are named locals (GCC 12 mishandles temporaries there).

namespace {

constexpr LedgerEntry::State STATE_ACCEPTED = LedgerEntry::State::ACCEPTED;
constexpr LedgerEntry::State STATE_UNKNOWN = LedgerEntry::State::UNKNOWN;
constexpr LedgerEntry::State STATE_REJECTED = LedgerEntry::State::REJECTED;

const QString KIND_VALIDATION = QStringLiteral("validation");
const QString KIND_FORBIDDEN = QStringLiteral("forbidden");

const QString SOUND_CONFIRM = QStringLiteral("confirm");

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

// A 2xx whose body is no JSON object (cut short, or a page from something in
// between) says nothing about the bet.
bool unclear(const ApiResult& r) { return r.outcome_unknown() || (r.ok && !r.data.isObject()); }

// A bet list is relied on only when it reads as one.
bool readable_list(const ApiResult& r) {
    return r.data.isArray() || (r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isArray());
}

void play(const QString& sound) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(sound);
}

}  // namespace

// The shared state of one submission's senders.
struct BetPipeline::Submission {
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
    // The submission, while it waits for its senders.
    std::coroutine_handle<> waiter;

    void wake() {
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
    // Resumed by the last sender as it ends, or by a frame.
    struct Wait {
        Submission* run;
        bool await_ready() const noexcept { return run->running == 0; }
        void await_suspend(std::coroutine_handle<> h) noexcept { run->waiter = h; }
        void await_resume() const noexcept {}
    };
};

BetPipeline::BetPipeline(Host& host, QObject* parent) : QObject(parent), _host(host) {}

BetPipeline::~BetPipeline() = default;

// ---------------------------------------------------------------------------
// Submitting bets

QCoro::Task<SubmitSummary> BetPipeline::submit_bets(QList<BetOrder> entries) {
    if (placing || entries.isEmpty() || !_host.ledger()) co_return SubmitSummary();
    QPointer<BetPipeline> self(this);
    placing = true;
    const QString round_uuid = _host.current_round().uuid;

    if (_unknown_count(round_uuid) > 0) {
        co_await reconcile_pass();
        if (!self) co_return SubmitSummary();
        const int left = _unknown_count(round_uuid);
        if (left > 0) {
            placing = false;
            schedule_reconcile(RECONCILE_DELAY);
            SubmitSummary blocked;
            blocked.unknown = left;
            blocked.message = CHECKING_BET_MESSAGE;
            blocked.blocked = true;
            co_return blocked;
        }
    }

    auto run = std::make_shared<Submission>();
    run->round_uuid = round_uuid;
    run->slip = _host.slip();
    // Everything this submission sends leaves the slip at once: what the
    // player stages, doubles or repeats meanwhile is then theirs alone, and
    // no later order can take from it.
    // Each is on its way before it leaves the slip: the slip's watchers look.
    _taken.clear();
    stakes_taken = true;
    for (const BetOrder& order : entries) {
        const bool took = run->slip && run->slip->stake_for(order.spot) >= order.cents;
        if (took) {
            _taken.append(order);
            run->slip->subtract(order.spot, order.cents);
        }
        run->queue.append({order, took});
    }
    const int senders = std::min(MAX_PARALLEL_BETS, static_cast<int>(entries.size()));
    run->running = senders;
    for (int i = 0; i < senders; ++i) _sender(run);

    // The last reply wakes the submission at once; each frame wakes it too,
    // so a pipeline that has gone is noticed even while a reply is out.
    QMetaObject::Connection tick;
    if (Clock* c = Clock::instance()) tick = QObject::connect(c, &Clock::frame, c, [run]() { run->wake(); });
    while (run->running > 0) {
        co_await Submission::Wait{run.get()};
        if (!self) break;
    }
    QObject::disconnect(tick);
    if (!self) co_return run->summary;
    // Off the way before the unsent go back, so none shows twice.
    _taken.clear();
    stakes_taken = false;
    // Orders the senders stopped before are not sent and go back.
    if (run->running == 0) {
        for (const Submission::Queued& q : std::as_const(run->queue))
            if (q.took && run->slip) run->slip->add(q.order.spot, q.order.cents);
        run->queue.clear();
    }
    placing = false;
    // The balance follows on its own; the outcome does not wait for it.
    _refresh_wallet();
    SubmitSummary summary = run->summary;
    co_return summary;
}

QMap<QString, qint64> BetPipeline::stakes_on_their_way() const {
    QMap<QString, qint64> out;
    const BetLedger* ledger = _host.ledger();
    for (const BetOrder& order : _taken) {
        const LedgerEntry e = ledger ? ledger->get_entry(order.key) : LedgerEntry();
        if (e.is_empty() || e.state == LedgerEntry::State::SENDING) out[order.spot] += order.cents;
    }
    return out;
}

QCoro::Task<> BetPipeline::_sender(std::shared_ptr<Submission> run) {
    QPointer<BetPipeline> self(this);
    while (self && !run->queue.isEmpty() && !run->stop && !_host.closed()) {
        const Submission::Queued queued = run->queue.takeFirst();
        const BetOrder& order = queued.order;
        const QString& key = order.key;
        BetLedger* ledger = _host.ledger();

        BetOutcome out;
        if (!Idempotency::is_valid(key)) {
            // Without a key the server cannot tell a resend from a new bet.
            out = {STATE_REJECTED, NO_KEY_MESSAGE, true};
        } else {
            ledger->add_intent(_host.slug(), order.round_uuid.isEmpty() ? run->round_uuid : order.round_uuid,
                               order.spot, order.cents, order.payload);
            if (!ledger->last_save_ok()) {
                // A bet is only sent once its intent is on disk.
                ledger->mark_rejected(key, NOT_SAVED_MESSAGE);
                out = {STATE_REJECTED, NOT_SAVED_MESSAGE, true};
            } else {
                const QJsonObject payload = order.payload;
                out = co_await _send_bet(payload, run);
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
    // Last: waking the submission may end the screen and this pipeline.
    if (--run->running == 0) run->wake();
}

QCoro::Task<ApiResult> BetPipeline::_post_bet(QJsonObject payload) {
    Api* api = Api::instance();
    if (!api) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
    ++bet_requests;
    const QString path = QStringLiteral("/games/%1/bets").arg(_host.slug());
    const QJsonValue body(payload);
    const ApiResult reply = co_await api->post_json(path, body, true);
    co_return reply;
}

QCoro::Task<ApiResult> BetPipeline::player_bets(QString round_uuid) {
    Api* api = Api::instance();
    if (!api || round_uuid.isEmpty()) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
    QPointer<Api> api_alive(api);
    const QString path = QStringLiteral("/player/bets");
    QueryMap query;
    query.append({QStringLiteral("game"), _host.slug()});
    query.append({QStringLiteral("round"), round_uuid});
    ApiResult first = co_await api->get_json(path, query, true);
    if (first.ok && !readable_list(first))
        first = ApiResult::network_error(UNREADABLE_LIST, first.request_ticks, first.response_ticks);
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
        if (more.ok && !readable_list(more))
            co_return ApiResult::network_error(UNREADABLE_LIST, more.request_ticks, more.response_ticks);
        if (!more.ok) co_return more;
        for (const QJsonValue& row : more.rows()) rows.append(row);
    }
    QJsonObject body = first.dict();
    body.insert(QStringLiteral("data"), rows);
    first.data = body;
    co_return first;
}

int BetPipeline::merge_bets(const ApiResult& reply, const QString& key) {
    const QJsonArray rows = reply.rows();
    BetLedger* ledger = _host.ledger();
    int found = 0;
    if (!key.isEmpty())
        for (const QJsonValue& v : std::as_const(rows))
            if (J::text(v.toObject(), QStringLiteral("idempotency_key")) == key) ++found;
    // Until the listing after a damaged file, the bets it does not hold are
    // that listing's to take: it alone tells which may have been announced.
    const bool restore_owed = ledger->restore_owed();
    QJsonArray held;
    // Held bets this listing may settle: whichever path read it, their
    // round's settlement is then announced like any other.
    QList<QString> open_keys;
    for (const QJsonValue& v : std::as_const(rows)) {
        const QString k = J::text(v.toObject(), QStringLiteral("idempotency_key"));
        if (!ledger->has_entry(k)) {
            if (restore_owed) continue;
        } else if (!ledger->get_entry(k).is_final()) {
            open_keys.append(k);
        }
        if (restore_owed) held.append(v);
    }
    // One merge, one write of the ledger file, however long the listing.
    ledger->apply_server_bets(restore_owed ? held : rows, _host.slug());
    for (const QString& k : std::as_const(open_keys)) {
        const LedgerEntry e = ledger->get_entry(k);
        if (e.is_final() && !e.round_uuid.isEmpty() && !_followed.contains(e.round_uuid))
            follow_settlement(e.round_uuid);
    }
    return found;
}

QCoro::Task<BetPipeline::BetOutcome> BetPipeline::_send_bet(QJsonObject payload, std::shared_ptr<Submission> run) {
    QPointer<BetPipeline> self(this);
    const QString key = J::text(payload, QStringLiteral("idempotency_key"));
    QString round_uuid = J::text(payload, QStringLiteral("round_uuid"));
    if (round_uuid.isEmpty()) round_uuid = _host.ledger()->get_entry(key).round_uuid;

    _in_flight.insert(key);
    ++_send_generation[key];
    ApiResult reply = co_await _post_bet(payload);
    if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};

    if (unclear(reply) && !_host.closed()) {
        // The server may have placed it: ask by key before anything else.
        const ApiResult listed = co_await player_bets(round_uuid);
        if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};
        if (listed.ok && merge_bets(listed, key) > 0) {
            _in_flight.remove(key);
            play(SOUND_CONFIRM);
            co_return BetOutcome{STATE_ACCEPTED, QString(), false};
        }
        if (!_host.closed() && _host.accepts_bets() && _host.current_round().uuid == round_uuid) {
            ++_send_generation[key];
            reply = co_await _post_bet(payload);
            if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};
        }
    }
    BetLedger* ledger = _host.ledger();

    const bool validation = reply.kind == KIND_VALIDATION;
    const QString message = validation ? reply.first_error() : reply.message;
    const QString lower = message.toLower();
    const bool fatal = std::any_of(STOP_WORDS.begin(), STOP_WORDS.end(),
                                   [&lower](const QString& w) { return lower.contains(w); });
    const bool refused = !reply.ok && !unclear(reply);
    if (refused && !_host.closed() && !round_uuid.isEmpty()) {
        // A refusal can still come after the server placed the bet (a
        // conflict over a key it is placing, a limit in front of it, a
        // session ended meanwhile): the round's list has the last word. The
        // other senders take no new bet meanwhile.
        if (run && (!validation || fatal)) run->stop = true;
        const ApiResult listed = co_await player_bets(round_uuid);
        if (!self) co_return BetOutcome{STATE_UNKNOWN, QString(), true};
        ledger = _host.ledger();
        if (listed.ok && merge_bets(listed, key) > 0) {
            _in_flight.remove(key);
            play(SOUND_CONFIRM);
            co_return BetOutcome{STATE_ACCEPTED, QString(), false};
        }
        if (!listed.ok) {
            // Neither placed nor refused for certain: settled by its key later.
            _in_flight.remove(key);
            ledger->mark_unknown(key, LOST_CHECKING);
            schedule_reconcile(RECONCILE_DELAY);
            // May end the screen: nothing of this pipeline is touched after.
            if (reply.kind == KIND_FORBIDDEN) _host.access_denied(reply.message);
            co_return BetOutcome{STATE_UNKNOWN, CONNECTION_PROBLEM_MESSAGE, true};
        }
    }
    _in_flight.remove(key);

    if (reply.ok && !unclear(reply)) {
        const QJsonObject body = reply.dict();
        QJsonObject bet = body.value(QStringLiteral("data")).isObject()
                              ? body.value(QStringLiteral("data")).toObject()
                              : body;
        if (!bet.contains(QStringLiteral("idempotency_key"))) bet.insert(QStringLiteral("idempotency_key"), key);
        {
            // Outcomes are written just after, not before the next bet: lost
            // in a crash, the intent on disk is settled by its key instead.
            BetLedger::DeferWrites later(ledger);
            ledger->apply_server_bet(bet, _host.slug());
        }
        // Placed into a round already void or settled: told as any other.
        const LedgerEntry placed = ledger->get_entry(key);
        if (placed.is_final() && !placed.round_uuid.isEmpty() && !_followed.contains(placed.round_uuid))
            follow_settlement(placed.round_uuid);
        play(SOUND_CONFIRM);
        co_return BetOutcome{STATE_ACCEPTED, QString(), false};
    }
    if (unclear(reply)) {
        ledger->mark_unknown(key, reply.timed_out ? TIMEOUT_CHECKING : LOST_CHECKING);
        schedule_reconcile(RECONCILE_DELAY);
        co_return BetOutcome{STATE_UNKNOWN, reply.timed_out ? CHECKING_BET_MESSAGE : CONNECTION_PROBLEM_MESSAGE,
                             true};
    }

    {
        BetLedger::DeferWrites later(ledger);
        ledger->mark_rejected(key, message);
    }
    if (reply.kind == KIND_FORBIDDEN) {
        _host.access_denied(reply.message);
        if (!self) co_return BetOutcome{STATE_REJECTED, message, true};
    }
    co_return BetOutcome{STATE_REJECTED, message, !validation || fatal};
}

int BetPipeline::_unknown_count(const QString& round_uuid) const {
    int n = 0;
    for (const LedgerEntry& e : _host.ledger()->unknown_entries(_host.slug()))
        if (e.round_uuid == round_uuid) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Reconciliation

QCoro::Task<> BetPipeline::reconcile() {
    QPointer<BetPipeline> self(this);
    co_await reconcile_pass();
    // Whatever stays unclear is tried again while the screen is open.
    if (self && _host.live() && (restore_pending() || !_host.ledger()->unknown_entries(_host.slug()).isEmpty()))
        schedule_reconcile(RECONCILE_AGAIN_DELAY);
}

bool BetPipeline::restore_pending() const {
    const BetLedger* ledger = _host.ledger();
    return ledger && ledger->restore_owed();
}

QCoro::Task<> BetPipeline::restore_from_server() {
    if (!restore_pending() || _restoring || _host.closed()) co_return;
    QPointer<BetPipeline> self(this);
    if (_restore_since_ticks < 0) _restore_since_ticks = _host.ticks();
    _restoring = true;
    const ApiResult listed = co_await _recent_bets();
    if (!self) co_return;
    _restoring = false;
    if (_host.closed() || !listed.ok) co_return;

    BetLedger* ledger = _host.ledger();
    const QString slug = _host.slug();
    // Settled bets it does not hold stay out, since this device may have told
    // them already, unless they settled after this run first owed the
    // listing: no run told those. So do the held ones it knew settled.
    const qint64 server_now = _host.server_now_ms();
    const qint64 owed_since = server_now < 0 ? -1 : server_now - (_host.ticks() - _restore_since_ticks);
    QJsonArray open_rows;
    QStringList keys;
    for (const QJsonValue& v : listed.rows()) {
        const QJsonObject row = v.toObject();
        const QString key = J::text(row, QStringLiteral("idempotency_key"));
        if (ledger->has_entry(key)) {
            if (ledger->get_entry(key).is_final()) continue;
        } else if (LedgerEntry::is_final_state(J::text(row, QStringLiteral("status")))) {
            const qint64 settled_at =
                IsoTime::parse_ms(J::obj(row, QStringLiteral("settlement")).value(QStringLiteral("settled_at")));
            if (owed_since < 0 || settled_at <= owed_since) continue;
        }
        open_rows.append(row);
        keys.append(key);
    }
    ledger->apply_server_bets(open_rows, slug);
    // Owed no more once what it listed is on disk with it.
    ledger->set_restored();
    // Every round of these bets is followed to its settlement, also one
    // whose result is in already, since nothing else would start its
    // follow-up. Open bets of the current round are followed when it draws,
    // unless it has drawn.
    const QString current_uuid = _host.current_round().uuid;
    const bool current_open = _host.accepts_bets();
    QStringList to_follow, to_await;
    for (const QString& key : std::as_const(keys)) {
        const LedgerEntry e = ledger->get_entry(key);
        const QString& r = e.round_uuid;
        if (e.game != slug || r.isEmpty() || to_follow.contains(r)) continue;
        if (e.is_final() || _host.has_result(r)) {
            to_follow.append(r);
            to_await.removeAll(r);
        } else if ((r != current_uuid || !current_open) && !to_await.contains(r)) {
            to_await.append(r);
        }
    }
    for (const QString& r : std::as_const(to_follow))
        if (!_followed.contains(r)) follow_settlement(r);
    for (const QString& r : std::as_const(to_await)) {
        _host.expect_result(r);
        if (!self) co_return;
    }
    _host.bets_restored();
}

QCoro::Task<ApiResult> BetPipeline::_recent_bets() {
    Api* api = Api::instance();
    if (!api) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
    QPointer<Api> api_alive(api);
    const QString path = QStringLiteral("/player/bets");
    const QString slug = _host.slug();
    ApiResult first;
    QJsonArray rows;
    // Newest first, and every bet settles soon after its round: the open
    // ones are on the first pages.
    for (qint64 page = 1; page <= RESTORE_PAGES_MAX; ++page) {
        if (!api_alive) co_return ApiResult::network_error(QStringLiteral("Not connected."), 0, 0);
        QueryMap query;
        query.append({QStringLiteral("game"), slug});
        if (page > 1) query.append({QStringLiteral("page"), page});
        ApiResult reply = co_await api->get_json(path, query, true);
        if (reply.ok && !readable_list(reply))
            reply = ApiResult::network_error(UNREADABLE_LIST, reply.request_ticks, reply.response_ticks);
        if (!reply.ok) co_return reply;
        bool any_open = false;
        for (const QJsonValue& row : reply.rows()) {
            rows.append(row);
            any_open |= !LedgerEntry::is_final_state(J::text(row.toObject(), QStringLiteral("status")));
        }
        if (page == 1) first = reply;
        if (!any_open || page >= J::num(reply.meta(), QStringLiteral("last_page"), 1)) break;
    }
    QJsonObject body = first.dict();
    body.insert(QStringLiteral("data"), rows);
    first.data = body;
    co_return first;
}

QCoro::Task<> BetPipeline::reconcile_pass() {
    if (!_host.ledger() || _host.closed()) co_return;
    QPointer<BetPipeline> self(this);
    if (restore_pending()) {
        co_await restore_from_server();
        if (!self || _host.closed()) co_return;
    }
    const QString slug = _host.slug();

    // What this pass may decide on: unknown bets with no request out now.
    QHash<QString, int> candidates;
    QStringList rounds;
    for (const LedgerEntry& e : _host.ledger()->unknown_entries(slug)) {
        if (_in_flight.contains(e.key)) continue;
        candidates.insert(e.key, _send_generation.value(e.key));
        if (!e.round_uuid.isEmpty() && !rounds.contains(e.round_uuid)) rounds.append(e.round_uuid);
    }
    // Rounds listed after the screen had moved past them: a bet missing
    // there can no longer be placed, since the server refuses bets once a
    // round's betting has closed.
    QSet<QString> listed_after_close;
    for (const QString& r : rounds) {
        const bool moved_on = _host.round_known() && r != _host.current_round().uuid;
        const ApiResult reply = co_await player_bets(r);
        if (!self || _host.closed() || !reply.ok) co_return;
        merge_bets(reply);
        if (moved_on) listed_after_close.insert(r);
    }

    BetLedger* ledger = _host.ledger();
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
        const RoundRecord& round = _host.current_round();
        const bool current = !round.is_empty() && e.round_uuid == round.uuid;
        if (current) {
            if (!_host.accepts_bets() || e.payload.isEmpty()) continue;
            const QJsonObject payload = e.payload;
            co_await _send_bet(payload);
            if (!self || _host.closed()) co_return;
        } else if (e.round_uuid.isEmpty() || (listed_after_close.contains(e.round_uuid) && _host.round_known())) {
            ledger->mark_rejected(e.key, ROUND_CLOSED_UNCONFIRMED);
        }
    }

    const QString current_uuid = _host.current_round().uuid;
    for (const LedgerEntry& e : ledger->open_entries(slug)) {
        if (e.round_uuid != current_uuid && !_host.has_result(e.round_uuid)) {
            _host.expect_result(e.round_uuid);
            if (!self) co_return;
        }
    }
}

void BetPipeline::schedule_reconcile(double seconds) {
    if (_reconcile_scheduled || !_host.live()) return;
    _reconcile_scheduled = true;
    _run_scheduled_reconcile(seconds);
}

QCoro::Task<> BetPipeline::_run_scheduled_reconcile(double seconds) {
    Clock* c = Clock::instance();
    if (!c) co_return;
    QPointer<BetPipeline> self(this);
    const bool waited = co_await c->sleep(seconds);
    if (!self || !waited) co_return;
    _reconcile_scheduled = false;
    if (!_host.live()) co_return;
    co_await reconcile();
}

// ---------------------------------------------------------------------------
// Settlement follow-up

void BetPipeline::follow_settlement(const QString& round_uuid) {
    // A round is reported settled once, however often the server names it void.
    if (_settled_rounds.contains(round_uuid)) return;
    _followed.insert(round_uuid, _host.ticks());
}

void BetPipeline::follow_if_bets(const QString& round_uuid) {
    // Bets all final were told when they became so, here or by an earlier
    // run (its listing brings them back): telling again would show it twice.
    if (!all_final(_host.ledger()->for_round(round_uuid))) follow_settlement(round_uuid);
}

void BetPipeline::_remember_settled(const QString& round_uuid) {
    // Its bets are all final: no pass resends or writes them off any more.
    for (const LedgerEntry& e : _host.ledger()->for_round(round_uuid)) _send_generation.remove(e.key);
    if (_settled_rounds.contains(round_uuid)) return;
    _settled_rounds.insert(round_uuid);
    _settled_order.append(round_uuid);
    while (_settled_order.size() > SETTLED_ROUNDS_KEPT) _settled_rounds.remove(_settled_order.takeFirst());
}

QList<qint64> BetPipeline::settlement_pending_rounds() const {
    QList<qint64> numbers = _overdue.values();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QCoro::Task<> BetPipeline::check_settlements() {
    QPointer<BetPipeline> self(this);
    const QStringList followed = _followed.keys();
    for (const QString& uuid : followed) {
        if (!_followed.contains(uuid)) continue;
        const qint64 now = _host.ticks();
        if (!_overdue.contains(uuid) && now - _followed.value(uuid) > SETTLE_PENDING_AFTER_MS) {
            _overdue.insert(uuid, highest_round_number(_host.ledger()->for_round(uuid)));
            _host.settlement_pending_changed();
            if (!self) co_return;
        }
        if (_overdue.contains(uuid) && _last_settle_ask.contains(uuid) &&
            now - _last_settle_ask.value(uuid) < SETTLE_SLOW_POLL_MS)
            continue;
        _last_settle_ask.insert(uuid, now);
        const ApiResult reply = co_await player_bets(uuid);
        if (!self || _host.closed()) co_return;
        if (!reply.ok || !_followed.contains(uuid)) continue;
        merge_bets(reply);
        if (!all_final(_host.ledger()->for_round(uuid))) continue;

        _followed.remove(uuid);
        _last_settle_ask.remove(uuid);
        _remember_settled(uuid);
        if (_overdue.remove(uuid) > 0) {
            _host.settlement_pending_changed();
            if (!self) co_return;
        }
        co_await _refresh_wallet();
        // The pipeline may be gone with its screen while the wallet answered;
        // a closed screen still announces what it settled.
        if (!self) co_return;
        const SettlementSummary summary = SettlementSummary::of(uuid, _host.ledger()->for_round(uuid));
        if (summary.stake_cents > 0) {
            _host.settled(summary);
            if (!self) co_return;
        }
        _host.round_settled(uuid);
        if (!self) co_return;
    }
}

QCoro::Task<> BetPipeline::_refresh_wallet() {
    Wallet* wallet = Wallet::instance();
    if (!wallet) co_return;
    const std::optional<ApiResult> done = co_await wallet->refresh();
    (void)done;
}
