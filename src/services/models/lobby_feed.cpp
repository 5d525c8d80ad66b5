/*
 * Feeds the lobby from the game list, then from the current round and the gullak of the games in
 * it. load() fills _rows and starts both passes, and a pass called while it is already running
 * returns at once. Round replies sync the server clock and fill _rounds, which live_text() turns
 * into a countdown each time it is asked. Gullak statuses are kept by slug, and the latest
 * distribution is compared with the last one seen to announce a burst. After an await, a QPointer
 * tells whether the feed still exists before a member is touched.
 */
#include "services/models/lobby_feed.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/game_catalog.h"
#include "services/wallet.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
// Comparisons with an absent time (-1) are false either way.
bool reached(qint64 now, qint64 t) { return t >= 0 && now >= t; }
bool before(qint64 now, qint64 t) { return t >= 0 && now < t; }
}  // namespace

LobbyFeed::Window LobbyFeed::Window::parse(const QJsonValue& value) {
    Window w;
    if (!value.isObject()) return w;
    const QJsonObject o = value.toObject();
    // An object counts as present even when its times can't be read; without an end time
    // live_text() then says "Waiting for round".
    w.present = true;
    w.starts_ms = IsoTime::parse_ms(o.value(QStringLiteral("starts_at")));
    w.closes_ms = IsoTime::parse_ms(o.value(QStringLiteral("bet_closes_at")));
    w.ends_ms = IsoTime::parse_ms(o.value(QStringLiteral("ends_at")));
    return w;
}

LobbyFeed::LobbyFeed(QObject* parent) : QObject(parent) {}

bool LobbyFeed::unreachable(const ApiResult& r) {
    return !r.ok && r.status == 0 && r.kind == QLatin1String("network");
}

QString LobbyFeed::game_path(const QString& slug, const QString& tail) {
    // Server codes are outside input: one encoded segment, never "." or "..".
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(slug));
    // Percent-encoding turns "a/b" into "a%2Fb" but leaves dots as they are, so the two dot
    // segments need a test of their own. Callers take the empty result to mean there is nothing to
    // request.
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) return {};
    return QStringLiteral("/games/") + segment + tail;
}

void LobbyFeed::_go_offline(const QString& message) {
    _offline = true;
    emit offline_changed(true, message);
}

void LobbyFeed::_back_online() {
    if (!_offline) return;
    _offline = false;
    emit offline_changed(false, QString());
}

QCoro::Task<> LobbyFeed::load() {
    if (_loading) co_return;
    Api* api = Api::instance();
    if (!api) co_return;
    _loading = true;
    // Neither call is awaited, so the game list request goes out without waiting for the wallet's
    // replies.
    if (Wallet* wallet = Wallet::instance()) {
        wallet->refresh();
        wallet->refresh_free_points();
    }
    QPointer<LobbyFeed> self(this);
    const ApiResult r = co_await api->get_json(GAMES_PATH, QueryMap{}, true);
    if (!self) co_return;
    // Cleared before the signals below, so a slot of loaded or load_failed can call load() again.
    _loading = false;

    if (r.ok) {
        _back_online();
        _rows = GameCatalog::lobby_rows(r.rows());
        emit loaded(_rows);
        // The two passes are not awaited and run side by side. One still busy from an earlier load
        // ignores the call and goes on with its copy of the older rows.
        refresh_live();
        refresh_gullak();
        co_return;
    }
    if (r.kind == QLatin1String("unauthorized")) co_return;
    emit load_failed(r);
    if (tracks_offline && unreachable(r)) _go_offline(r.message);
}

QCoro::Task<> LobbyFeed::refresh_live() {
    if (_live_busy) co_return;
    _live_busy = true;
    QPointer<LobbyFeed> self(this);
    // A copy, because load() or set_rows() may replace _rows while a reply is awaited.
    const QList<QVariantMap> rows = _rows;
    // An index, not a range-for: GCC 12 lays this loop's hidden iterator over
    // the list in the coroutine frame once a row is skipped before an await.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i);
        if (!row.value(QStringLiteral("playable")).toBool()) continue;
        const QString slug = row.value(QStringLiteral("slug")).toString();
        const QString path = game_path(slug, QStringLiteral("/current-round"));
        if (path.isEmpty() || !Api::instance()) continue;
        const ApiResult r = co_await Api::instance()->get_json(path, QueryMap{}, true);
        if (!self) co_return;
        // A failed reply leaves the game's stored RoundEntry alone, so its countdown can go on
        // from the last good answer.
        if (r.ok) {
            _back_online();
            apply_round(slug, r.dict(), r.request_ticks, r.response_ticks);
        } else if (tracks_offline && unreachable(r)) {
            // The other games would only wait out the same failure.
            _go_offline(r.message);
            // Leaves the loop rather than the coroutine, so that _live_busy is still cleared
            // below.
            break;
        }
    }
    _live_busy = false;
}

void LobbyFeed::apply_round(const QString& slug, const QJsonObject& body, qint64 request_ticks,
                            qint64 response_ticks) {
    // The first non-empty time wins: timing.server_now, then server_now, then server_time. With
    // none of them the clock keeps its earlier sync.
    QString server_now;
    const QJsonValue timing = body.value(QStringLiteral("timing"));
    if (timing.isObject()) server_now = J::text(timing, QStringLiteral("server_now"));
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_now"));
    if (server_now.isEmpty()) server_now = J::text(body, QStringLiteral("server_time"));
    if (!server_now.isEmpty()) _clock.sync(server_now, request_ticks, response_ticks);
    // The entry is replaced whole: a reply without next_round also drops the next round stored
    // before.
    RoundEntry entry;
    entry.round = Window::parse(body.value(QStringLiteral("round")));
    entry.next = Window::parse(body.value(QStringLiteral("next_round")));
    _rounds.insert(slug, entry);
    emit rounds_changed();
}

QString LobbyFeed::mmss(qint64 ms) {
    // Rounds up, so "0:00" appears only when no time is left: 1 ms gives (1 + 999) / 1000 = 1 and
    // "0:01", and 61500 ms gives 62 and "1:02". Minutes do not roll over into hours.
    const qint64 s = ms > 0 ? (ms + 999) / 1000 : 0;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString LobbyFeed::live_text(const QString& slug) {
    auto it = _rounds.find(slug);
    // Going offline hides the texts but keeps the entries, so they can show again once the server
    // answers.
    if (_offline || it == _rounds.end() || !_clock.is_synced()) return {};
    const qint64 now = _clock.now_ms();
    RoundEntry& e = it.value();
    // Moves on to the next round without a new poll, once the current one is over and the next has
    // begun. If the current ends at 60000 and the next starts at 65000, 62000 still reads
    // "Drawing…" and 65000 switches. The move is stored in _rounds, which is why this method isn't
    // const.
    if (e.next.present && (!e.round.present || reached(now, e.round.ends_ms)) && reached(now, e.next.starts_ms)) {
        e.round = e.next;
        e.next = Window();
    }
    const Window& w = e.round;
    if (!w.present || w.ends_ms <= 0) return QStringLiteral("Waiting for round");
    // The first time still ahead picks the text, so the order of these tests matters; an absent
    // time falls through to the next test. With start 10000, close 40000 and end 60000, now = 5000
    // gives "Next round 0:05", 30000 gives "Betting · draw 0:30" and 50000 gives "No more bets ·
    // 0:10".
    if (before(now, w.starts_ms)) return QStringLiteral("Next round %1").arg(mmss(w.starts_ms - now));
    if (before(now, w.closes_ms)) return QStringLiteral("Betting · draw %1").arg(mmss(w.ends_ms - now));
    if (before(now, w.ends_ms)) return QStringLiteral("No more bets · %1").arg(mmss(w.ends_ms - now));
    return QStringLiteral("Drawing…");
}

QCoro::Task<> LobbyFeed::refresh_gullak() {
    if (_gullak_busy) co_return;
    _gullak_busy = true;
    QPointer<LobbyFeed> self(this);
    const QList<QVariantMap> rows = _rows;
    // By index, as in the live pass: a row skipped before an await left
    // GCC 12's hidden range-for iterator reading a corrupted list.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i);
        if (!row.value(QStringLiteral("allowed")).toBool()) continue;
        const QString slug = row.value(QStringLiteral("slug")).toString();
        const QString status_path = game_path(slug, QStringLiteral("/gullak/status"));
        // Whether a path is empty depends on the slug alone, so the test of status_path below
        // covers this one too.
        const QString latest_path = game_path(slug, QStringLiteral("/gullak/latest"));
        if (status_path.isEmpty() || !Api::instance()) continue;
        const ApiResult status = co_await Api::instance()->get_json(status_path, QueryMap{}, true);
        if (!self) co_return;
        if (status.ok) apply_gullak_status(slug, J::obj(status.dict(), QStringLiteral("data")));
        if (!reads_gullak_latest) continue;
        // Looked up again because the Api may have gone during the await above.
        if (!Api::instance()) break;
        const ApiResult latest = co_await Api::instance()->get_json(latest_path, QueryMap{}, true);
        if (!self) co_return;
        if (latest.ok) apply_gullak_latest(slug, J::obj(latest.dict(), QStringLiteral("data")));
    }
    _gullak_busy = false;
}

void LobbyFeed::read_gullak(const QJsonObject& status, bool* enabled, double* percent, bool* hot) {
    const bool on = status.value(QStringLiteral("enabled")).toBool(false);
    const QJsonValue v = status.value(QStringLiteral("progress_percent"));
    double pct = 0.0;
    if (v.isDouble()) pct = v.toDouble();
    else if (v.isString()) pct = v.toString().trimmed().toDouble();
    if (!std::isfinite(pct)) pct = 0.0;
    pct = std::clamp(pct, 0.0, 100.0);
    const bool armed = status.value(QStringLiteral("state")).toString() == QLatin1String("armed");
    if (enabled) *enabled = on;
    if (percent) *percent = pct;
    // An armed pot is hot at any percentage, others from HOT_PERCENT up: armed at 10 is hot,
    // unarmed at 89.9 is not. A disabled one never is.
    if (hot) *hot = on && (armed || pct >= HOT_PERCENT);
}

void LobbyFeed::apply_gullak_status(const QString& slug, const QJsonObject& status) {
    _gullak.insert(slug, status);
    emit gullak_changed(slug);
}

void LobbyFeed::apply_gullak_latest(const QString& slug, const QJsonObject& data) {
    const QString round_uuid = J::text(data, QStringLiteral("round_uuid"));
    // Round and time together form the mark. When both are empty it is "|", so a game's first real
    // distribution after that differs from it and is announced.
    const QString key = QStringLiteral("%1|%2").arg(round_uuid, J::text(data, QStringLiteral("distributed_at")));
    // The first answer of each game only sets the mark: that pot burst before we looked.
    if (!_burst_seen.contains(slug)) {
        _burst_seen.insert(slug, key);
        return;
    }
    if (_burst_seen.value(slug) == key || round_uuid.isEmpty()) return;
    _burst_seen.insert(slug, key);
    if (AppConfig* config = AppConfig::instance()) config->set_pref(GULLAK_SEEN_PREFIX + slug, round_uuid);

    const QString catalog_name = GameCatalog::get_definition(slug).value(QStringLiteral("name")).toString();
    QJsonObject info;
    info.insert(QStringLiteral("total_cents"), Points::parse_or_zero(data.value(QStringLiteral("total_pool"))));
    info.insert(QStringLiteral("players"), J::num(data, QStringLiteral("eligible_players"), 0));
    info.insert(QStringLiteral("round_number"), J::text(data, QStringLiteral("round_number"), QStringLiteral("?")));
    info.insert(QStringLiteral("game"), catalog_name.isEmpty() ? slug : catalog_name);

    const QJsonValue reward = data.value(QStringLiteral("player_reward"));
    const qint64 share = reward.isUndefined() || reward.isNull() ? 0 : Points::parse_or_zero(reward);
    emit gullak_burst(slug, share, info);
    // The burst is announced even with no share, but only a share calls for a fresh balance.
    if (share > 0)
        if (Wallet* wallet = Wallet::instance()) wallet->refresh();
}
