#pragma once

#include "devserver/dev_accounts.h"
#include "devserver/dev_app_update.h"
#include "devserver/dev_connection.h"
#include "devserver/dev_content.h"
#include "devserver/dev_fault.h"
#include "devserver/dev_faults.h"
#include "devserver/dev_free_points.h"
#include "devserver/dev_play.h"
#include "devserver/dev_reply.h"
#include "devserver/dev_request.h"
#include "devserver/dev_server_config.h"
#include "devserver/dev_wallets.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class DevHttpListener;

// The local game server: accounts, wallets, rounds, bets and fairness under
// "/api/v1" on 127.0.0.1. Tests make one per case (port 0) and drive it over
// HTTP, or call it in-process through call(); its time follows the Clock, so
// under a manual clock a test moves it with clock.advance_with_events(ms).
class DevServer : public QObject {
    Q_OBJECT
public:
    // Uses Clock::instance() when no clock is given; one must exist.
    explicit DevServer(DevServerConfig config, Clock* clock = nullptr, QObject* parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one. Connections are
    // held to the config's limits and timeout (DevSocketGuard).
    bool listen(quint16 port = 0);
    quint16 port() const { return _port; }
    // "http://127.0.0.1:<port>" (without the "/api/v1" prefix).
    QString base_url() const;

    // In-process request, as if sent over HTTP (faults do not apply).
    DevReply call(const QString& method, const QString& path, const QJsonObject& body = {},
                  const QString& token = {}, const QUrlQuery& query = {});
    DevReply handle(const DevRequest& request);

    // --- control: faults (HTTP only) ---
    DevFaults::Id add_fault(const DevFault& fault);
    bool remove_fault(DevFaults::Id id);
    void clear_faults();
    int fault_fired(DevFaults::Id id) const;

    // --- control: time ---
    // Server wall time in epoch ms: start time + Clock ticks + any shift.
    qint64 now_ms() const;
    // Moves the server's wall time without moving the Clock.
    void shift_time(qint64 ms);

    // --- control: accounts and wallets ---
    // A token for the user without a sign-in request (empty for an unknown user).
    QString issue_token(const QString& username);
    // Ends every session of the user as if it signed in on another device.
    void sign_in_elsewhere(const QString& username);
    void expire_sessions(const QString& username);
    qint64 balance(const QString& username);
    void set_balance(const QString& username, qint64 cents);
    const DevWallets& wallets() const { return _wallets; }
    const DevAccounts& accounts() const { return _accounts; }

    // --- control: games ---
    // Draws every round due by now (every request does this first) and settles
    // its bets; a round with many bets over several turns of the event loop.
    void catch_up();
    // Voids a round of the game (the current one when round_uuid is empty) and
    // refunds its bets; false when the round is unknown or already drawn.
    bool force_void(const QString& slug, const QString& round_uuid = {});
    // Holds back the next result of the game by ms.
    bool delay_result(const QString& slug, qint64 ms);
    // Adds points to the game's gullak pool (it arms at its threshold).
    bool fill_gullak(const QString& slug, qint64 cents);
    void set_game_enabled(const QString& username, const QString& slug, bool enabled);
    DevPlay& play() { return _play; }
    // Content packs, their downloads and what the app reported.
    DevContent& content() { return _content; }
    // The app-update offer and its installer.
    DevAppUpdate& app_update() { return _app_update; }

    static constexpr auto DISCLAIMER =
        "Points are virtual entertainment credits with no cash value. They cannot be bought, "
        "sold, exchanged, transferred or redeemed.";
    static constexpr auto SIGNED_IN_ELSEWHERE_MESSAGE =
        "You signed in on another device. Please sign in again.";

private:
    using RouteFn = std::function<DevReply(const DevRequest&, const QStringList& args)>;
    struct Route {
        QString method;
        QStringList pattern;
        RouteFn fn;
    };
    // Who made a request; filled by _auth.
    struct Caller {
        QString username;
        QString role;
        QString token;
    };

    void _add_routes();
    void _route(const QString& method, const QString& pattern, RouteFn fn);
    DevReply _dispatch(const QList<Route>& routes, const DevRequest& request);
    // Refusal to send when the request is not from a signed-in user (or not
    // a player when player_only), else nothing and *caller filled in.
    std::optional<DevReply> _auth(const DevRequest& request, Caller* caller, bool player_only);

    void _on_http(int area, DevRequest request, DevConnection connection);
    void _answer_later(qint64 delay_ms, std::function<void()> fn);
    // Settles the rest of a big round one slice per turn of the event loop.
    void _keep_settling();

    DevReply _login(const DevRequest& r);
    DevReply _logout(const DevRequest& r);
    DevReply _revoke(const DevRequest& r);
    DevReply _password(const DevRequest& r);
    DevReply _me(const DevRequest& r);
    DevReply _wallet_balance(const DevRequest& r);
    DevReply _wallet_transactions(const DevRequest& r);
    DevReply _free_points_status(const DevRequest& r);
    DevReply _free_points_claim(const DevRequest& r);
    // A game route: the caller must be a player the game is enabled for.
    DevReply _game_route(const DevRequest& r, const QString& slug,
                         const std::function<DevReply(const QString& username)>& fn);

    void _add_control_routes();
    DevReply _control_fault(const DevRequest& r);

    DevServerConfig _config;
    QPointer<Clock> _clock;
    qint64 _epoch_base_ms = 0;
    qint64 _ticks_at_start = 0;
    qint64 _time_shift_ms = 0;

    std::unique_ptr<DevHttpListener> _listener;
    quint16 _port = 0;

    QList<Route> _routes;
    QList<Route> _control_routes;
    DevFaults _faults;
    DevAccounts _accounts;
    DevWallets _wallets;
    DevFreePoints _free_points;
    DevPlay _play;
    DevContent _content;
    DevAppUpdate _app_update;
    QTimer _settle_timer;
};
