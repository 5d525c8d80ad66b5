/*
 * Keeps a game screen in step with the server's rounds along two paths. A poll chain asks for the
 * current round, applies the reply to the scene, then looks after awaited results and followed
 * bets before it arms the next timer. Between replies, on_frame advances the countdown, phase and
 * next round from the times already known. Both paths replace the scene's round and record the one
 * they leave, so a late reply naming it is recognised as stale. Rounds owed a result stay in
 * _awaited until refresh_results finds them or gives up, or they turn void.
 */
#include "games/kit/round/round_loop.h"

#include "core/bonus_info.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "games/kit/screen/game_scene_base.h"
#include "games/kit/screen/result_reveal.h"
#include "services/api.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <cmath>

// Every coroutine here holds a QPointer to the loop (which goes with its
// screen) and returns as soon as it finds it gone after a wait or a hook.

namespace {

const QString KIND_FORBIDDEN = QStringLiteral("forbidden");
const QString KIND_UNAUTHORIZED = QStringLiteral("unauthorized");
const QString SOUND_RESULT = QStringLiteral("result");

}  // namespace

RoundLoop::RoundLoop(GameSceneBase& scene) : _scene(scene) {}

bool RoundLoop::has_result(const QString& round_uuid) const { return _scene._results_by_round.contains(round_uuid); }

// ---------------------------------------------------------------------------
// The poll chain

QCoro::Task<> RoundLoop::poll_tick() {
    // One poll runs at a time, and the flag stays set through _follow_up as well. Each exit that
    // leaves the loop alive must clear it, or every later poll would return here.
    if (_scene._closed || _poll_busy) co_return;
    Api* api = Api::instance();
    if (!api) co_return;
    QPointer<RoundLoop> self(this);
    _poll_busy = true;
    _poll_sent_tick = _scene.clock.ticks();
    ++polls_started;
    const QString path = QStringLiteral("/games/%1/current-round").arg(_scene.slug);
    const QueryMap no_query;
    const ApiResult reply = co_await api->get_json(path, no_query, true);
    if (!self) co_return;
    // A screen that is not live ends the chain: no timer is armed, so polling resumes only when
    // something calls in again.
    if (!_scene._live()) {
        _poll_busy = false;
        co_return;
    }
    if (reply.ok && !reply.data.isObject()) {
        // A 2xx that can't be read is a server in trouble, as a 5xx is;
        // read as "no round" it would show a live table with nothing on.
        ++_poll_failures;
        _set_connection(false, ApiResult::from_response(500, QString(), reply.request_ticks, reply.response_ticks).message);
        if (!self) co_return;
    } else if (reply.ok) {
        _polled_ok = true;
        // The reply is applied before the connection is reported, so _on_connection already finds
        // the new round in the scene.
        apply_current_round(reply);
        if (!self) co_return;
        _set_connection(true, QString());
        if (!self) co_return;
        _poll_failures = 0;
        co_await _follow_up();
        if (!self) co_return;
    } else if (reply.kind == KIND_FORBIDDEN) {
        // Cleared before the hook, which may end the screen and this loop with it; no member is
        // touched afterwards.
        _poll_busy = false;
        _scene._access_denied(reply.message);
        co_return;
    } else if (reply.kind == KIND_UNAUTHORIZED) {
        // The session ends and the app goes to sign-in.
        _poll_busy = false;
        co_return;
    } else {
        ++_poll_failures;
        _set_connection(false, reply.message);
        if (!self) co_return;
    }
    _poll_busy = false;
    if (_scene._live()) _schedule_poll(next_delay());
}

QCoro::Task<> RoundLoop::_follow_up() {
    QPointer<RoundLoop> self(this);
    // Results go first because refresh_results can hand rounds to the pipeline, and
    // check_settlements can then cover them in the same pass.
    if (!_awaited.isEmpty()) {
        co_await refresh_results();
        if (!self || _scene._closed) co_return;
    }
    if (_scene._pipeline.following_any()) {
        co_await _scene._pipeline.check_settlements();
        if (!self || _scene._closed) co_return;
    }
    if (_scene._gullak.status_due()) _scene._gullak.refresh_status();
}

// Dropping the timer first keeps a single chain. If a poll is already out, poll_tick returns at
// once and the running poll arms the next timer when it ends on a live screen.
void RoundLoop::poll_now() {
    stop_poll_timer();
    poll_tick();
}

void RoundLoop::_schedule_poll(double seconds) {
    stop_poll_timer();
    Clock* c = Clock::instance();
    if (!c) return;
    const qint64 ms = static_cast<qint64>(std::llround(seconds * 1000.0));
    _poll_timer = c->call_after(ms, this, [this]() {
        // The id is spent once the timer fires; zeroing it first keeps stop_poll_timer from
        // cancelling it later.
        _poll_timer = 0;
        poll_tick();
    });
}

void RoundLoop::stop_poll_timer() {
    if (_poll_timer == 0) return;
    if (Clock* c = Clock::instance()) c->cancel(_poll_timer);
    _poll_timer = 0;
}

double RoundLoop::next_delay() const {
    // The first failure waits POLL_NORMAL, as the exponent is 0; the third waits POLL_NORMAL times
    // the factor squared, until POLL_MAX_BACKOFF caps it.
    if (_poll_failures > 0)
        return std::min(POLL_MAX_BACKOFF, POLL_NORMAL * std::pow(POLL_BACKOFF_FACTOR, _poll_failures - 1));
    const RoundRecord& round = _scene.round;
    const RoundRecord& previous = _scene.previous_round;
    if (round.is_empty()) return POLL_NORMAL;
    const qint64 now = _scene.clock.now_ms();
    // The quickest pace holds only for a short window after the previous round's end while a
    // result is owed. After that an awaited result still keeps POLL_FAST.
    if (!_awaited.isEmpty() && !previous.is_empty() && previous.ends_ms >= 0) {
        const qint64 since_end = now - previous.ends_ms;
        if (since_end >= 0 && since_end < RESULT_RUSH_WINDOW_MS) return POLL_RESULT;
    }
    // Counts on both sides of the deadline, before and after; a negative time is unknown and never
    // near.
    auto near = [now](qint64 t) { return t >= 0 && std::llabs(t - now) < NEAR_DEADLINE_MS; };
    const RoundPhase::Phase phase = _scene.phase;
    if (near(round.closes_ms) || near(round.ends_ms) || phase == RoundPhase::DRAWING ||
        phase == RoundPhase::RESULT || phase == RoundPhase::WAITING || !_awaited.isEmpty())
        return POLL_FAST;
    return POLL_NORMAL;
}

// ---------------------------------------------------------------------------
// Applying a current-round reply

void RoundLoop::apply_current_round(const ApiResult& reply) {
    GameSceneBase& s = _scene;
    const QJsonObject body = reply.dict();
    QString server_now = J::text(J::obj(body, QStringLiteral("timing")), QStringLiteral("server_now"));
    // The first non-empty of three places supplies the server time. The clock is synced before the
    // rounds are applied because the timer below is set from now_ms.
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_now"));
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_time"));
    s.clock.sync(server_now, reply.request_ticks, reply.response_ticks);

    const QJsonValue game_v = body.value(QStringLiteral("game"));
    if (game_v.isObject()) {
        s.game = game_v.toObject();
        s.min_cents = Points::parse_or_zero(s.game.value(QStringLiteral("minimum_bet")));
        s.max_cents = Points::parse_or_zero(s.game.value(QStringLiteral("maximum_bet")));
        if (s.game.contains(QStringLiteral("flat_multiplier")))
            s.multiplier = J::text(s.game, QStringLiteral("flat_multiplier"));
    }

    const RoundRecord current = RoundRecord::parse(body.value(QStringLiteral("round")));
    const RoundRecord next = RoundRecord::parse(body.value(QStringLiteral("next_round")));
    RoundRecord previous = RoundRecord::parse(body.value(QStringLiteral("previous_round")));
    // A reply that still names a round this screen has left is older than
    // what the screen knows: its previous round is older still.
    const bool stale = !current.is_empty() && _left_rounds.contains(current.uuid);

    if (!previous.is_empty()) {
        previous.result_status =
            J::text(J::obj(body, QStringLiteral("previous_round")), QStringLiteral("result_status"));
        // Done even for a stale reply: a result still owed is worth awaiting, though the older
        // record must not replace s.previous_round.
        if (previous.result_status == QLatin1String("pending") && !has_result(previous.uuid))
            expect_result(previous.uuid);
        if (!stale) s.previous_round = previous;
    }
    if (stale) return;

    const RoundRecord old = s.round;
    s.round = current;
    // A next round repeating the current uuid is dropped, or _promote_next could later swap the
    // round for itself.
    s.next_round = (next.is_empty() || next.uuid == current.uuid) ? RoundRecord() : next;

    QPointer<RoundLoop> self(this);
    if (!s.round.is_empty()) {
        // Set on every reply, not just for a new round, so that moved deadlines reach the timer.
        s.timer.set_round(s.round.uuid, s.round.starts_ms, s.round.closes_ms, s.round.ends_ms, s.clock.now_ms());
        if (!self) return;
        // Runs on each reply while the round is void, so _on_round_void can be called repeatedly
        // for one round.
        if (s.round.status == QLatin1String("void")) _handle_void(s.round.uuid);
        if (!self) return;
    } else {
        s.timer.clear();
    }

    // Emptiness is compared along with the uuid, so gaining or losing a round counts as a change.
    if (s.round.uuid == old.uuid && s.round.is_empty() == old.is_empty()) return;
    if (!old.is_empty()) {
        _leave_round(old.uuid);
        // If the reply's previous round is not the one just left, the old record takes its place.
        // Its blank status lets pending_result_round judge it by time alone.
        if (s.previous_round.uuid != old.uuid || s.previous_round.is_empty()) {
            s.previous_round = old;
            s.previous_round.result_status.clear();
        }
        if (!has_result(old.uuid)) expect_result(old.uuid);
    }
    s._on_round_changed(s.round, old);
    if (!self) return;
    if (!s.round.is_empty()) _load_round_bets(s.round.uuid);
}

// The set answers lookups and the list keeps the order of leaving; past LEFT_ROUNDS_KEPT the
// oldest uuid is dropped from both.
void RoundLoop::_leave_round(const QString& round_uuid) {
    if (round_uuid.isEmpty() || _left_rounds.contains(round_uuid)) return;
    _left_rounds.insert(round_uuid);
    _left_order.append(round_uuid);
    while (_left_order.size() > LEFT_ROUNDS_KEPT) _left_rounds.remove(_left_order.takeFirst());
}

void RoundLoop::_handle_void(const QString& round_uuid) {
    // The round is no longer awaited, but its bets are still followed until they are final.
    _awaited.remove(round_uuid);
    _scene._pipeline.follow_if_bets(round_uuid);
    _scene._on_round_void(round_uuid);
}

QCoro::Task<> RoundLoop::_load_round_bets(QString round_uuid) {
    QPointer<RoundLoop> self(this);
    const ApiResult reply = co_await _scene._pipeline.player_bets(round_uuid);
    // A failed listing leaves the ledger as it was; nothing retries it here.
    if (!self || _scene._closed || !reply.ok) co_return;
    _scene._pipeline.merge_bets(reply);
}

void RoundLoop::_set_connection(bool ok, const QString& message) {
    // A restored connection is reported once, while each failure is passed on, since its message
    // may differ.
    if (ok && _scene.connection_ok) return;
    // Phases stand still while the connection is lost, so the next one is announced even if it is
    // unchanged.
    if (ok) _retell_phase = true;
    _scene.connection_ok = ok;
    _scene._on_connection(ok, message);
}

// ---------------------------------------------------------------------------
// Every frame

void RoundLoop::_set_phase(RoundPhase::Phase p) {
    if (p == _scene.phase && !_retell_phase) return;
    _retell_phase = false;
    // Entering the draw starts the wait for the result, without waiting for the server to name
    // another round.
    if (p == RoundPhase::DRAWING) expect_result(_scene.round.uuid);
    _scene.phase = p;
    _scene._on_phase_changed(p);
}

void RoundLoop::on_frame() {
    GameSceneBase& s = _scene;
    QPointer<RoundLoop> self(this);
    // A request out this long counts as a lost connection, though it has not failed. It is left
    // running, and a good reply to it still restores the connection.
    if (_poll_busy && s.connection_ok && s.clock.ticks() - _poll_sent_tick >= ANSWER_OVERDUE_MS) {
        _set_connection(false, Api::TIMEOUT_MESSAGE);
        if (!self) return;
    }
    // Without answers the round may have been cut short, voided or moved:
    // nothing is promoted, counted down or re-phased until the server
    // answers again, and the screen shows the lost connection meanwhile.
    if (!s.connection_ok) return;
    if (s.round.is_empty()) {
        _set_phase(RoundPhase::NO_ROUND);
        return;
    }
    qint64 now = s.clock.now_ms();
    // An unknown time never counts as passed.
    if (!s.next_round.is_empty() && s.round.ends_ms >= 0 && now >= s.round.ends_ms && s.next_round.starts_ms >= 0 &&
        now >= s.next_round.starts_ms) {
        _promote_next();
        if (!self) return;
    }
    // Read again because the promotion's hooks may have taken time.
    now = s.clock.now_ms();
    s.timer.tick(now);
    if (!self) return;
    _set_phase(RoundPhase::compute(s.round, now, has_result(s.round.uuid)));
    if (!self || s.round.is_empty()) return;
    s._on_tick(s.round.closes_ms - now, s.round.ends_ms - now);
    if (!self) return;
    const qint64 pending = pending_result_round(now);
    // Reported only when the number changes; 0 tells the screen that no result is overdue any
    // more.
    if (pending != s._pending_shown) {
        s._pending_shown = pending;
        s._on_pending_result_changed(pending);
    }
}

void RoundLoop::_promote_next() {
    GameSceneBase& s = _scene;
    const RoundRecord old = s.round;
    _leave_round(old.uuid);
    s.previous_round = old;
    // No reply has described this round as previous yet, so its status is set from the results
    // held here.
    s.previous_round.result_status = has_result(old.uuid) ? QStringLiteral("published") : QStringLiteral("pending");
    s.round = s.next_round;
    s.next_round = RoundRecord();
    QPointer<RoundLoop> self(this);
    s.timer.set_round(s.round.uuid, s.round.starts_ms, s.round.closes_ms, s.round.ends_ms, s.clock.now_ms());
    if (!self) return;
    if (!has_result(old.uuid)) expect_result(old.uuid);
    s._on_round_changed(s.round, old);
    if (!self) return;
    _load_round_bets(s.round.uuid);
}

// Returns the number of the previous round when its result is overdue, otherwise 0. An unknown end
// gives 0, and the round counts from exactly PENDING_AFTER_MS after its end.
qint64 RoundLoop::pending_result_round(qint64 now_ms) const {
    const RoundRecord& p = _scene.previous_round;
    if (p.is_empty() || has_result(p.uuid) || p.status == QLatin1String("void")) return 0;
    if (p.result_status == QLatin1String("published") || p.result_status == QLatin1String("void")) return 0;
    if (p.ends_ms < 0 || now_ms - p.ends_ms < PENDING_AFTER_MS) return 0;
    return p.round_number;
}

qint64 RoundLoop::ms_since_draw(const ResultRecord& result) const {
    const RoundRecord& round = _scene.round;
    const RoundRecord& previous = _scene.previous_round;
    const QString& uuid = result.round_uuid;
    const qint64 now = _scene.clock.now_ms();
    // A round on screen is measured from its scheduled end: ending at 60000 with the clock at
    // 62500 gives 2500, and a time before the end is negative. Other results use their generation
    // time, or -1 without one.
    if (!uuid.isEmpty() && !round.is_empty() && uuid == round.uuid) return now - round.ends_ms;
    if (!uuid.isEmpty() && !previous.is_empty() && uuid == previous.uuid) return now - previous.ends_ms;
    return result.generated_ms > 0 ? now - result.generated_ms : -1;
}

// ---------------------------------------------------------------------------
// Results

void RoundLoop::expect_result(const QString& round_uuid) {
    // Repeated calls return here, so the stored tick stays that of the first request, from which
    // refresh_results measures when to give up.
    if (round_uuid.isEmpty() || has_result(round_uuid) || _awaited.contains(round_uuid)) return;
    _awaited.insert(round_uuid, _scene.clock.ticks());
    // Deferred by a zero timer because callers are in the middle of updating the round or phase;
    // the poll starts after they return.
    if (Clock* c = Clock::instance()) c->call_after(0, this, [this]() { poll_now(); });
}

QCoro::Task<> RoundLoop::refresh_results() {
    GameSceneBase& s = _scene;
    Api* api = Api::instance();
    if (!api || s._closed) co_return;
    QPointer<RoundLoop> self(this);
    const QString path = QStringLiteral("/games/%1/results").arg(s.slug);
    QueryMap query;
    query.append({QStringLiteral("limit"), RESULTS_LIMIT});
    const ApiResult reply = co_await api->get_json(path, query, true);
    if (!self || s._closed || !reply.ok) co_return;

    const bool first_load = !_results_loaded;
    _results_loaded = true;
    s.results = reply.rows();
    // The loop walks its own copy, so hooks that lead to new s.results do not disturb it.
    const QJsonArray rows = s.results;
    for (const QJsonValue& v : rows) {
        const ResultRecord row = ResultRecord::parse(v);
        const QString& uuid = row.round_uuid;
        // Rows already held are skipped, so a result is announced once however often the list
        // repeats it.
        if (uuid.isEmpty() || has_result(uuid)) continue;
        // Stored before the hooks run, so has_result is already true for them. Rows nobody awaited
        // are kept too, but silently.
        s._results_by_round.insert(uuid, row);
        if (!_awaited.contains(uuid)) continue;

        _awaited.remove(uuid);
        // In the first list loaded, only the current round's result is live; in later lists every
        // awaited one is.
        const bool live = uuid == s.round.uuid || !first_load;
        const BonusInfo info = BonusInfo::of(row.raw);
        if (ResultReveal* reveal = s._reveal.data()) reveal->set_bonus(row.round_number, info);
        s._on_bonus(row, info);
        if (!self) co_return;
        s._on_result(row, live);
        if (!self) co_return;
        s._play(SOUND_RESULT);
        s._pipeline.follow_if_bets(uuid);
        s._gullak.observe(uuid);
        s._gullak.check_reward();
        s._gullak.check_reward_later();
    }

    const qint64 now = s.clock.ticks();
    // The keys are copied because the loop removes entries from _awaited.
    const QStringList awaited = _awaited.keys();
    for (const QString& uuid : awaited) {
        if (now - _awaited.value(uuid) <= RESULT_GIVE_UP_MS) continue;
        _awaited.remove(uuid);
        // Giving up on the result does not give up on the bets, which are followed to their end
        // all the same.
        s._pipeline.follow_if_bets(uuid);
    }
    _forget_old_results();
    s._on_results_history(s.results);
}

void RoundLoop::_forget_old_results() {
    QHash<QString, ResultRecord>& kept = _scene._results_by_round;
    if (kept.size() <= RESULTS_KEPT) return;
    // The lowest round numbers go first; the rounds on screen stay.
    QList<std::pair<qint64, QString>> by_number;
    // Both rounds on screen are left out of the candidates, since has_result must keep answering
    // for them.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (it.key() != _scene.round.uuid && it.key() != _scene.previous_round.uuid)
            by_number.append({it.value().round_number, it.key()});
    // Pairs sort by round number first. With a limit of 3 and rounds 10 to 14 held, 13 and 14
    // being on screen, 10 and 11 go and 12 stays.
    std::sort(by_number.begin(), by_number.end());
    for (const auto& [number, uuid] : by_number) {
        if (kept.size() <= RESULTS_KEPT) break;
        kept.remove(uuid);
    }
}
