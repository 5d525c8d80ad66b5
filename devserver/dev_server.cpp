/*
 * Answers the API of a local game server, over HTTP on the loopback address or through in-process
 * calls. A request that reaches handle() first brings the games up to the present and then runs
 * the first route that fits its path and method; the handlers check the bearer token themselves
 * and pass the work on to the accounts, wallets, games, content or update members. Bets still
 * unsettled after that are worked off by a timer between requests. HTTP requests can also meet a
 * registered fault that delays, drops or replaces the answer, while control requests have a route
 * list of their own.
 */
#include "devserver/dev_server.h"

#include "core/points.h"
#include "devserver/dev_http_listener.h"
#include "devserver/dev_path_pattern.h"
#include "devserver/dev_random.h"
#include "devserver/dev_tcp_guard.h"
#include "engine/clock.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {

constexpr qint64 MS_PER_S = 1000;

const QString UNAUTHENTICATED = "Unauthenticated.";
const QString NOT_A_PLAYER = "This action is unauthorized.";
const QString BAD_CREDENTIALS = "These credentials do not match our records.";

// Underscores become spaces, so "current_password" reads "The current password field is required."
QString required(const QString& field) {
    return QString("The %1 field is required.").arg(QString(field).replace('_', ' '));
}

// At least 12 characters with upper and lower case, a number and a symbol.
bool password_acceptable(const QString& p) {
    if (p.size() < 12) return false;
    bool upper = false, lower = false, digit = false, symbol = false;
    // Whatever is no cased letter, digit or space counts as a symbol, including letters of scripts
    // without case. A space adds to the length but meets none of the four demands.
    for (const QChar c : p) {
        if (c.isUpper()) upper = true;
        else if (c.isLower()) lower = true;
        else if (c.isDigit()) digit = true;
        else if (!c.isSpace()) symbol = true;
    }
    return upper && lower && digit && symbol;
}

}  // namespace

// A negative epoch base means the real time at construction; any other value fixes the server's
// starting time. The clock's ticks are noted alongside, so now_ms() starts out at that base
// whatever the clock has already counted.
DevServer::DevServer(DevServerConfig config, Clock* clock, QObject* parent)
    : QObject(parent),
      _config(std::move(config)),
      _clock(clock ? clock : Clock::instance()),
      _epoch_base_ms(_config.epoch_base_ms >= 0 ? _config.epoch_base_ms
                                                : QDateTime::currentMSecsSinceEpoch()),
      _ticks_at_start(_clock ? _clock->ticks_msec() : 0),
      _free_points(_config.free_points),
      _play(_config.play, _wallets, _epoch_base_ms),
      _content(_config.content_signing_key.isEmpty() ? nullptr
                                                     : DevPackSigner::from_pem(_config.content_signing_key)) {
    Q_ASSERT_X(_clock, "DevServer", "needs a Clock");
    // The generator is shared by the whole process, so building a second server reseeds it, or
    // with 0 resets it, for the first one too.
    DevRandom::seed(_config.random_seed);
    // Iterates by reference, because clearing the password must reach the stored config and not a
    // loop copy.
    for (DevAccount& a : _config.accounts) {
        _accounts.add(a);
        _wallets.open(a.username, a.balance_cents);
        a.password.clear();  // only the salted digest is kept
    }
    _add_routes();
    _add_control_routes();
    if (_config.content_demo_packs) _content.publish_demo_packs();
    // A zero timer fires once per pass of the event loop, after the sockets
    // have had theirs (a queued call would run again in the same pass).
    _settle_timer.setInterval(0);
    // The timer stops itself once the queue is empty; _keep_settling() starts it again when a
    // later catch-up leaves bets waiting.
    connect(&_settle_timer, &QTimer::timeout, this, [this]() {
        if (!_play.settle_slice()) _settle_timer.stop();
    });
}

DevServer::~DevServer() = default;

// Once listening, a further call ignores its port and just reports success. A failed attempt drops
// the listener again, so listen() can be retried, for example with another port.
bool DevServer::listen(quint16 port) {
    if (_listener) return _port != 0;
    _listener = std::make_unique<DevHttpListener>(
        [this](DevHttpListener::Area area, DevRequest request, DevConnection connection) {
            _on_http(int(area), std::move(request), connection);
        });
    // Our own listening socket, so every connection is guarded before the
    // HTTP server reads from it.
    auto* tcp = new DevTcpGuard(_config.limits, _clock, _listener.get());
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        _listener.reset();
        return false;
    }
    _listener->bind(tcp);
    // Read back rather than copied from the argument: with port 0 the system picks a free one.
    _port = tcp->serverPort();
    return _port != 0;
}

// Of use once listen() has succeeded, since the port is filled in there.
QString DevServer::base_url() const {
    return QString("http://127.0.0.1:%1").arg(_port);
}

// --- time ---

qint64 DevServer::now_ms() const {
    // With a base of 1,000,000, a start at tick 500, a present tick of 2,500 and a shift of
    // 60,000, the server's time is 1,000,000 + 2,000 + 60,000 = 1,062,000.
    const qint64 ticks = _clock ? _clock->ticks_msec() - _ticks_at_start : 0;
    return _epoch_base_ms + ticks + _time_shift_ms;
}

// Shifts add up, and a negative one moves time back. No round is drawn here; those that became due
// are drawn by the next catch_up(). Answers already waiting in _answer_later() run on the clock
// itself and are not moved.
void DevServer::shift_time(qint64 ms) {
    _time_shift_ms += ms;
}

// --- requests ---

DevReply DevServer::call(const QString& method, const QString& path, const QJsonObject& body,
                         const QString& token, const QUrlQuery& query) {
    // Goes straight to handle(), so the faults, which are looked up in _on_http(), do not touch
    // in-process calls. The path is taken as given, and query parameters must come in the query
    // argument.
    DevRequest r;
    r.method = method.toUpper();
    r.path = path;
    r.query = query;
    r.json = body;  // handlers read the parsed body only
    r.bearer = token;
    return handle(r);
}

// Catching up comes before the handler, so that it sees the rounds drawn that are due by now;
// without it a request after a quiet spell would be answered from an old state.
DevReply DevServer::handle(const DevRequest& request) {
    catch_up();
    return _dispatch(_routes, request);
}

// One slice is settled at once and the rest is left to the timer. With 450 queued bets and slices
// of 200, this call settles 200 and the timer does 200 and then 50.
void DevServer::catch_up() {
    _play.catch_up(now_ms());
    _keep_settling();
}

void DevServer::_keep_settling() {
    // Calling start() on a running QTimer restarts it, so one that is already active is left
    // alone.
    if (_play.settling() && !_settle_timer.isActive()) _settle_timer.start();
}

DevReply DevServer::_dispatch(const QList<Route>& routes, const DevRequest& request) {
    // This comes before the route lookup, so a malformed body gets a 400 even on an unknown path
    // or on a route that reads no body.
    if (!request.json_ok) return DevReply::error(400, "The request body is not a JSON object.");
    const QStringList path = DevPathPattern::split(request.path);
    bool path_known = false;
    // A path that fits with the wrong method does not end the search, since the same path may be
    // listed again: /wallet/free-points has a GET and a POST. It is only remembered, to answer 405
    // instead of 404 at the end.
    for (const Route& route : routes) {
        QStringList args;
        if (!DevPathPattern::match(route.pattern, path, &args)) continue;
        path_known = true;
        if (route.method == request.method) return route.fn(request, args);
    }
    if (path_known) return DevReply::error(405, "Method not allowed.");
    return DevReply::error(404, "Not found.");
}

void DevServer::_route(const QString& method, const QString& pattern, RouteFn fn) {
    _routes.append(Route{method, DevPathPattern::split(pattern), std::move(fn)});
}

void DevServer::_add_routes() {
    // Fits member handlers that take no path arguments to the common route signature.
    auto bind = [this](DevReply (DevServer::*m)(const DevRequest&)) {
        return [this, m](const DevRequest& r, const QStringList&) { return (this->*m)(r); };
    };
    // A route that does nothing: the reference for timing the others.
    _route("GET", "/ping", [](const DevRequest&, const QStringList&) {
        return DevReply::json(QJsonObject{{"ok", true}});
    });
    _route("POST", "/auth/login", bind(&DevServer::_login));
    _route("POST", "/auth/logout", bind(&DevServer::_logout));
    _route("POST", "/auth/revoke", bind(&DevServer::_revoke));
    _route("POST", "/auth/password", bind(&DevServer::_password));
    _route("GET", "/me", bind(&DevServer::_me));
    _route("GET", "/wallet/balance", bind(&DevServer::_wallet_balance));
    _route("GET", "/wallet/transactions", bind(&DevServer::_wallet_transactions));
    _route("GET", "/wallet/free-points", bind(&DevServer::_free_points_status));
    _route("POST", "/wallet/free-points", bind(&DevServer::_free_points_claim));

    _route("GET", "/client/app-update", [this](const DevRequest& r, const QStringList&) {
        // base_url() is asked for at request time, because the routes are added in the
        // constructor, before listen() has set the port.
        return _app_update.check(r, base_url());
    });
    _route("GET", QString(DevAppUpdate::INSTALLER_PATH) + "*", [this](const DevRequest& r, const QStringList& a) {
        return _app_update.download(r, a[0]);
    });
    _route("GET", "/client/catalog", [this](const DevRequest&, const QStringList&) { return _content.catalog(); });
    _route("GET", "/client/content/*", [this](const DevRequest&, const QStringList& a) {
        return _content.content(a[0], base_url());
    });
    _route("POST", "/client/content/ack", [this](const DevRequest& r, const QStringList&) {
        Caller c;
        // With false, a signed-in caller of any role gets through; the player routes below pass
        // true, which answers other roles with 403.
        if (auto refusal = _auth(r, &c, false)) return *refusal;
        return _content.ack(r);
    });
    _route("POST", "/client/report", [this](const DevRequest& r, const QStringList&) {
        Caller c;
        if (auto refusal = _auth(r, &c, false)) return *refusal;
        return _content.report(r);
    });
    _route("GET", QString(DevContent::PACKS_PATH) + "*", [this](const DevRequest& r, const QStringList& a) {
        return _content.download(r, a[0], base_url());
    });
    _route("GET", "/games", [this](const DevRequest&, const QStringList&) { return _play.games(); });
    _route("GET", "/player/games", [this](const DevRequest& r, const QStringList&) {
        Caller c;
        if (auto refusal = _auth(r, &c, true)) return *refusal;
        return _play.player_games(c.username);
    });
    _route("GET", "/player/bets", [this](const DevRequest& r, const QStringList&) {
        Caller c;
        if (auto refusal = _auth(r, &c, true)) return *refusal;
        return _play.player_bets(c.username, r.query);
    });
    _route("GET", "/player/gullak/rewards", [this](const DevRequest& r, const QStringList&) {
        Caller c;
        if (auto refusal = _auth(r, &c, true)) return *refusal;
        return _play.gullak_rewards(c.username);
    });
    _route("GET", "/games/*/current-round", [this](const DevRequest& r, const QStringList& a) {
        // The inner function may capture by reference because _game_route() runs it before
        // returning, while r and a are still alive.
        return _game_route(r, a[0], [&](const QString&) { return _play.current_round(a[0], now_ms()); });
    });
    _route("GET", "/games/*/results", [this](const DevRequest& r, const QStringList& a) {
        return _game_route(r, a[0], [&](const QString&) { return _play.results(a[0], r.query); });
    });
    _route("POST", "/games/*/bets", [this](const DevRequest& r, const QStringList& a) {
        // The bet is booked to the user the token belongs to; a username in the body plays no part
        // in that choice.
        return _game_route(r, a[0], [&](const QString& user) {
            return _play.place_bet(a[0], user, r.json, now_ms());
        });
    });
    _route("GET", "/games/*/rounds/*/fairness", [this](const DevRequest& r, const QStringList& a) {
        return _game_route(r, a[0], [&](const QString&) { return _play.fairness(a[0], a[1]); });
    });
    _route("GET", "/games/*/gullak/status", [this](const DevRequest& r, const QStringList& a) {
        return _game_route(r, a[0], [&](const QString&) { return _play.gullak_status(a[0]); });
    });
    _route("GET", "/games/*/gullak/latest", [this](const DevRequest& r, const QStringList& a) {
        return _game_route(r, a[0], [&](const QString& user) { return _play.gullak_latest(a[0], user); });
    });
}

// The common gate of the per-game routes, checked in this order: a signed-in player, a known game,
// and a game enabled for that player. fn runs only when all three hold, so the game handlers
// called from it can count on an existing table.
DevReply DevServer::_game_route(const DevRequest& r, const QString& slug,
                                const std::function<DevReply(const QString& username)>& fn) {
    Caller c;
    if (auto refusal = _auth(r, &c, true)) return *refusal;
    if (!_play.table(slug)) return DevReply::error(404, "Game not found.");
    if (!_play.game_enabled(c.username, slug)) return DevReply::error(403, DevPlay::GAME_UNAVAILABLE);
    return fn(c.username);
}

// An empty result means the caller may go on and *caller is filled. Otherwise the result is the
// finished refusal, which the handler must return as it is. On a 403 for the wrong role *caller
// has been filled too, so test the result and not the caller.
std::optional<DevReply> DevServer::_auth(const DevRequest& request, Caller* caller,
                                         bool player_only) {
    QString username;
    // Just one state gets a reason in its reply, which lets the app tell a sign-in on another
    // device from other token failures; the rest share the plain 401.
    switch (_accounts.check_token(request.bearer, now_ms(), &username)) {
    case DevAccounts::TokenState::Valid:
        break;
    case DevAccounts::TokenState::SignedInElsewhere:
        return DevReply::error(401, SIGNED_IN_ELSEWHERE_MESSAGE, {}, "signed_in_elsewhere");
    default:
        return DevReply::error(401, UNAUTHENTICATED);
    }
    caller->username = username;
    caller->role = _accounts.role(username);
    caller->token = request.bearer;
    if (player_only && caller->role != "player") return DevReply::error(403, NOT_A_PLAYER);
    return std::nullopt;
}

// --- HTTP and faults ---

void DevServer::_on_http(int area, DevRequest request, DevConnection connection) {
    // Control requests branch off before the fault lookup, so a registered fault cannot block the
    // request that would clear it. They also bypass handle(); the control calls that depend on the
    // games' state catch up on their own.
    if (area == int(DevHttpListener::Area::Control)) {
        if (!_config.control_route) {
            connection.send(DevReply::error(404, "Not found."));
            return;
        }
        connection.send(_dispatch(_control_routes, request));
        return;
    }
    // A pack download with a fault that plays out over time answers itself.
    if (request.method == "GET" && request.path.startsWith(DevContent::PACKS_PATH) && _content.streams(request)) {
        // The content side gets the part of the path after the prefix, and the connection to
        // answer on. Returning here means neither handle() nor the fault lookup sees this request.
        _content.stream(request, request.path.mid(int(strlen(DevContent::PACKS_PATH))), connection);
        return;
    }
    const std::optional<DevFault> fault = _faults.take(request.method, request.path);
    if (!fault) {
        connection.send(handle(request));
        return;
    }
    const DevFault f = *fault;
    const bool after = f.when == DevFault::When::AfterActing;
    // Acting after the fault's delay when it fires before the server acts:
    // a delayed request is carried out late, as on a slow network.
    std::optional<DevReply> real;
    // An "after" fault has the server act now and spoils only the answer: a bet whose reply is
    // then dropped has still gone through place_bet(). With a "before" fault, drop and replace
    // never reach handle() at all.
    if (after) real = handle(request);
    // Everything is captured by value, since with a delay this runs after _on_http() has returned
    // and its arguments are gone.
    auto finish = [this, f, after, real, request, connection]() mutable {
        switch (f.kind) {
        case DevFault::Kind::Delay:
            // In the "before" case handle() reads the time when the delay is over, so a bet sent 2
            // s before betting closes and delayed by 3 s is judged as 1 s late.
            connection.send(after ? *real : handle(request));
            break;
        case DevFault::Kind::Drop:
            connection.drop();
            break;
        case DevFault::Kind::Replace:
            connection.send(DevReply::raw(f.status, f.body, f.content_type));
            break;
        }
    };
    _answer_later(f.delay_ms, std::move(finish));
}

// Without a delay fn runs before this returns; otherwise the clock runs it later, so fn must own
// whatever it uses.
void DevServer::_answer_later(qint64 delay_ms, std::function<void()> fn) {
    if (delay_ms <= 0 || !_clock) {
        fn();
        return;
    }
    _clock->call_after(delay_ms, this, std::move(fn));
}

DevFaults::Id DevServer::add_fault(const DevFault& fault) {
    return _faults.add(fault);
}

bool DevServer::remove_fault(DevFaults::Id id) {
    return _faults.remove(id);
}

void DevServer::clear_faults() {
    _faults.clear();
}

int DevServer::fault_fired(DevFaults::Id id) const {
    return _faults.fired(id);
}

// --- accounts ---

DevReply DevServer::_login(const DevRequest& r) {
    // The username is trimmed but the password is not, so spaces around a password count as part
    // of it.
    const QString username = r.json.value("username").toString().trimmed();
    const QString password = r.json.value("password").toString();
    QJsonObject errors;
    if (username.isEmpty()) errors.insert("username", QJsonArray{required("username")});
    if (password.isEmpty()) errors.insert("password", QJsonArray{required("password")});
    // Both missing fields are reported together, and the message repeats the first in key order.
    // QJsonObject sorts its keys, so with both missing it is the password's text.
    if (!errors.isEmpty())
        return DevReply::error(422, errors.begin()->toArray().first().toString(), errors);
    // The refusal does not say which of the two was wrong; it is filed under the username field.
    if (!_accounts.check_password(username, password))
        return DevReply::field_error("username", BAD_CREDENTIALS);
    // The config and the reply count in seconds, the accounts in milliseconds: 3600 becomes
    // 3,600,000.
    const qint64 ttl_ms = _config.token_ttl_seconds * MS_PER_S;
    const QString token = _accounts.issue_token(username, now_ms(), ttl_ms);
    // An empty token stands for failure. It is tested before note_login(), so a sign-in that
    // produced no session is not noted as one.
    if (token.isEmpty()) return DevReply::error(500, "Could not create a session.");
    _accounts.note_login(username, now_ms());
    return DevReply::json(QJsonObject{
        {"token", token},
        {"token_type", "Bearer"},
        {"expires_in", _config.token_ttl_seconds},
        {"user", _accounts.user_record(username)},
    });
}

DevReply DevServer::_logout(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, false)) return *refusal;
    // Ends just the token that made this request; _revoke() ends all of the user's tokens, the
    // presented one included.
    _accounts.end_token(c.token);
    return DevReply::json(QJsonObject{{"message", "Signed out."}});
}

DevReply DevServer::_revoke(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, false)) return *refusal;
    _accounts.end_all_tokens(c.username);
    return DevReply::json(QJsonObject{{"message", "Signed out on all devices."}});
}

// Changes the password only when both fields pass. Each field reports at most one error, but the
// two are checked independently, so a wrong current password and a weak new one are reported
// together.
DevReply DevServer::_password(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, false)) return *refusal;
    const QString current = r.json.value("current_password").toString();
    const QString next = r.json.value("password").toString();
    const QString confirmation = r.json.value("password_confirmation").toString();
    QJsonObject errors;
    if (current.isEmpty())
        errors.insert("current_password", QJsonArray{required("current_password")});
    else if (!_accounts.check_password(c.username, current))
        errors.insert("current_password", QJsonArray{"The current password is incorrect."});
    // The order decides which text a password failing several tests gets: missing first, then too
    // weak, then not matching its confirmation, and last unchanged.
    if (next.isEmpty())
        errors.insert("password", QJsonArray{required("password")});
    else if (!password_acceptable(next))
        errors.insert("password",
                      QJsonArray{"The password must be at least 12 characters and contain upper "
                                 "and lower case letters, a number and a symbol."});
    else if (next != confirmation)
        errors.insert("password", QJsonArray{"The password confirmation does not match."});
    else if (next == current)
        errors.insert("password",
                      QJsonArray{"The new password must be different from the current one."});
    if (!errors.isEmpty()) {
        // QJsonObject sorts its keys; "current_password" comes first either way.
        return DevReply::error(422, errors.begin()->toArray().first().toString(), errors);
    }
    _accounts.set_password(c.username, next);
    // Every session ends; the app signs in again with the new password.
    _accounts.end_all_tokens(c.username);
    return DevReply::json(QJsonObject{{"message", "Password changed."}});
}

DevReply DevServer::_me(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, false)) return *refusal;
    return DevReply::json(QJsonObject{{"data", _accounts.user_record(c.username)}});
}

// Opens a session in-process without a password. An unknown user gets an empty string, and unlike
// _login() the sign-in is not noted on the account.
QString DevServer::issue_token(const QString& username) {
    if (!_accounts.exists(username)) return {};
    return _accounts.issue_token(username, now_ms(), _config.token_ttl_seconds * MS_PER_S);
}

void DevServer::sign_in_elsewhere(const QString& username) {
    _accounts.end_all_tokens(username, true);
}

void DevServer::expire_sessions(const QString& username) {
    _accounts.expire_all_tokens(username);
}

// --- wallet ---

DevReply DevServer::_wallet_balance(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, true)) return *refusal;
    return DevReply::json(QJsonObject{
        {"balance", Points::to_api(_wallets.balance(c.username))},
        {"currency", "points"},
        {"disclaimer", DISCLAIMER},
    });
}

// Catches up itself, because a direct call does not pass through handle().
qint64 DevServer::balance(const QString& username) {
    catch_up();
    return _wallets.balance(username);
}

// Payouts settled by this catch-up are booked before the new balance is written, so they do not
// add to it.
void DevServer::set_balance(const QString& username, qint64 cents) {
    catch_up();
    _wallets.set_balance(username, cents, now_ms());
}

DevReply DevServer::_wallet_transactions(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, true)) return *refusal;
    constexpr int PER_PAGE = 20;
    constexpr int PER_PAGE_MAX = 100;
    bool ok = false;
    // A missing, unreadable or non-positive page falls back to 1.
    int page = r.query.queryItemValue("page").toInt(&ok);
    if (!ok || page < 1) page = 1;
    int per_page = r.query.queryItemValue("per_page").toInt(&ok);
    // A missing or unreadable size becomes 20, while a number out of range is clamped: 0 gives 1
    // and 500 gives 100.
    if (!ok) per_page = PER_PAGE;
    per_page = std::clamp(per_page, 1, PER_PAGE_MAX);
    const QList<DevWallets::Transaction> all = _wallets.transactions(c.username);
    QJsonArray rows;
    // In 64 bits: a page near the top of int would overflow the offset.
    const qint64 first = (qint64(page) - 1) * per_page;
    // A page past the end is no error: with 45 rows at 20 a page, page 4 would start at 60, so
    // data stays empty while meta still gives the true totals.
    if (first < all.size())
        for (const auto& tx : all.mid(first, per_page)) rows.append(DevWallets::to_json(tx));
    // The last page is rounded up, (45 + 19) / 20 = 3, and is 1 for a wallet without transactions.
    const int total = int(all.size());
    return DevReply::json(QJsonObject{
        {"data", rows},
        {"meta", QJsonObject{{"current_page", page},
                             {"last_page", std::max(1, (total + per_page - 1) / per_page)},
                             {"per_page", per_page},
                             {"total", total}}},
    });
}

DevReply DevServer::_free_points_status(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, true)) return *refusal;
    // The status depends on the present balance as well as on the time, so both are read afresh at
    // each request.
    return DevReply::json(QJsonObject{
        {"data", _free_points.status(c.username, _wallets.balance(c.username), now_ms())}});
}

DevReply DevServer::_free_points_claim(const DevRequest& r) {
    Caller c;
    if (auto refusal = _auth(r, &c, true)) return *refusal;
    return _free_points.claim(c.username, r.json, _wallets, now_ms());
}

// --- games control ---

bool DevServer::force_void(const QString& slug, const QString& round_uuid) {
    // As in the two calls below, due rounds are drawn first, so the change meets the same state
    // that a request would see at this moment.
    catch_up();
    return _play.force_void(slug, round_uuid, now_ms());
}

bool DevServer::delay_result(const QString& slug, qint64 ms) {
    catch_up();
    return _play.delay_result(slug, ms, now_ms());
}

bool DevServer::fill_gullak(const QString& slug, qint64 cents) {
    catch_up();
    return _play.fill_gullak(slug, cents, now_ms());
}

// Needs no catch-up, as the switch does not depend on time. _game_route() asks for it at each game
// request, so a change takes effect with the next one.
void DevServer::set_game_enabled(const QString& username, const QString& slug, bool enabled) {
    _play.set_game_enabled(username, slug, enabled);
}

// --- control over HTTP ---

void DevServer::_add_control_routes() {
    // These go into a separate list that handle() does not search, so a control path asked for
    // through the API or call() is not found.
    auto add = [this](const QString& method, const QString& pattern, RouteFn fn) {
        _control_routes.append(Route{method, DevPathPattern::split(pattern), std::move(fn)});
    };
    add("POST", "/faults", [this](const DevRequest& r, const QStringList&) {
        return _control_fault(r);
    });
    add("DELETE", "/faults", [this](const DevRequest&, const QStringList&) {
        clear_faults();
        return DevReply::json(QJsonObject{{"ok", true}});
    });
    add("POST", "/time", [this](const DevRequest& r, const QStringList&) {
        // A missing shift counts as 0, so an empty body just reads the server's time.
        shift_time(r.json.value("shift_ms").toInteger());
        return DevReply::json(QJsonObject{{"server_now_ms", now_ms()}});
    });
    add("POST", "/balance", [this](const DevRequest& r, const QStringList&) {
        const QString user = r.json.value("username").toString();
        const qint64 cents = Points::parse(r.json.value("balance"));
        // The user is checked before anything is written. Zero is a balance that can be set; a
        // negative result of parse() is refused.
        if (!_wallets.has(user) || cents < 0) return DevReply::error(422, "Unknown user or bad balance.");
        set_balance(user, cents);
        return DevReply::json(QJsonObject{{"balance", Points::to_api(balance(user))}});
    });
    add("POST", "/sessions/elsewhere", [this](const DevRequest& r, const QStringList&) {
        sign_in_elsewhere(r.json.value("username").toString());
        return DevReply::json(QJsonObject{{"ok", true}});
    });
    // Turns the yes or no of the control calls below into a reply. The routes hold their own copy,
    // since they outlive this function.
    auto done = [](bool ok) {
        return ok ? DevReply::json(QJsonObject{{"ok", true}})
                  : DevReply::error(422, "Nothing to do for that game or round.");
    };
    add("POST", "/rounds/void", [this, done](const DevRequest& r, const QStringList&) {
        return done(force_void(r.json.value("slug").toString(), r.json.value("round_uuid").toString()));
    });
    add("POST", "/results/delay", [this, done](const DevRequest& r, const QStringList&) {
        return done(delay_result(r.json.value("slug").toString(), r.json.value("ms").toInteger()));
    });
    add("POST", "/gullak/fill", [this, done](const DevRequest& r, const QStringList&) {
        const qint64 cents = Points::parse(r.json.value("amount"));
        // The && keeps an amount of zero or less from reaching fill_gullak(); it gets the same 422
        // as an unknown game.
        return done(cents > 0 && fill_gullak(r.json.value("slug").toString(), cents));
    });
    add("POST", "/app-update", [this](const DevRequest& r, const QStringList&) {
        DevAppUpdate::Offer offer;
        // Refused before set_offer(), so a misspelt offer leaves the current one in place.
        if (!DevAppUpdate::parse_offer(r.json.value("offer").toString(), &offer))
            return DevReply::field_error("offer", "The offer must be none, optional or forced.");
        _app_update.set_offer(offer, r.json.value("version_code").toInt(DevAppUpdate::DEFAULT_VERSION_CODE),
                              r.json.value("version_name").toString(), r.json.value("notes").toString(),
                              r.json.value("size").toInteger(DevAppUpdate::DEFAULT_SIZE));
        // The digest is read after set_offer(), so that it goes with the offer just made.
        return DevReply::json(QJsonObject{{"ok", true}, {"sha256", _app_update.sha256()}});
    });
    add("POST", "/games/enabled", [this](const DevRequest& r, const QStringList&) {
        // A missing "enabled" counts as true; switching a game off takes an explicit false.
        set_game_enabled(r.json.value("username").toString(), r.json.value("slug").toString(),
                         r.json.value("enabled").toBool(true));
        return DevReply::json(QJsonObject{{"ok", true}});
    });
}

// Builds a fault from the body and answers with its id. Kind and path must be given; the other
// fields have defaults, so {"kind": "drop", "path": "/me"} is enough, and it drops the request
// before the server acts.
DevReply DevServer::_control_fault(const DevRequest& r) {
    const QJsonObject& o = r.json;
    DevFault f;
    f.method = o.value("method").toString("*");
    f.path = o.value("path").toString();
    const QString kind = o.value("kind").toString();
    // An unknown kind is refused rather than left at the struct's default, which would register a
    // fault nobody asked for.
    if (kind == "delay") f.kind = DevFault::Kind::Delay;
    else if (kind == "drop") f.kind = DevFault::Kind::Drop;
    else if (kind == "replace") f.kind = DevFault::Kind::Replace;
    else return DevReply::field_error("kind", "The kind must be delay, drop or replace.");
    if (f.path.isEmpty()) return DevReply::field_error("path", required("path"));
    // Any text but "after", or none, means before acting.
    f.when = o.value("when").toString() == "after" ? DevFault::When::AfterActing
                                                    : DevFault::When::BeforeActing;
    f.delay_ms = o.value("delay_ms").toInteger();
    // Status, body and content type matter to a replace fault alone; delay and drop carry them
    // unused.
    f.status = o.value("status").toInt(503);
    f.body = o.value("body").toString().toUtf8();
    f.content_type = o.value("content_type").toString("application/json").toUtf8();
    f.sticky = o.value("sticky").toBool();
    return DevReply::json(QJsonObject{{"id", add_fault(f)}});
}
