#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// One answer seen over the wire.
struct WireReply {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    qint64 declared_length = -1;  // Content-Length, when given
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // The connection closed before a whole answer arrived. Qt reports that
    // as a closed connection, or, when the close and the last bytes come
    // together, as an answer shorter than it said it was.
    bool dropped() const {
        return finished && (error == QNetworkReply::RemoteHostClosedError ||
                            (declared_length >= 0 && body.size() < declared_length));
    }
};

// A manual clock, a server on a free loopback port and a real HTTP client.
class DevServerTest : public ::testing::Test {
protected:
    static constexpr auto PLAYER = "ana";
    static constexpr auto PLAYER_PASS = "ana-pass-0001";
    static constexpr auto PLAYER2 = "ben";
    static constexpr auto PLAYER2_PASS = "ben-pass-0002";
    static constexpr auto STAFF = "root";
    static constexpr auto STAFF_PASS = "root-pass-0003";
    static constexpr qint64 START_CENTS = 100000;  // 1,000 points

    static DevServerConfig test_config() {
        DevServerConfig c;
        c.accounts = {
            DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS},
            DevAccount{PLAYER2, PLAYER2_PASS, "player", "", START_CENTS},
            DevAccount{STAFF, STAFF_PASS, "admin", "Root", 0},
        };
        c.token_ttl_seconds = 3600;
        // A fixed instant, so schedules and dates do not depend on the test machine.
        c.epoch_base_ms = 1'710'000'000'000;  // 2024-03-09T16:00:00Z
        return c;
    }

    void SetUp() override { start(test_config()); }

    void start(DevServerConfig config) {
        server.reset();
        server = std::make_unique<DevServer>(std::move(config), &clock);
        ASSERT_TRUE(server->listen(0));
        ASSERT_NE(server->port(), 0);
    }

    // Starts one request over HTTP; the reply object lives until the test ends.
    QNetworkReply* start_request(const QString& method, const QString& path,
                                 const QJsonObject& body = {}, const QString& token = {}) {
        QNetworkRequest req(QUrl(server->base_url() + "/api/v1" + path));
        req.setRawHeader("Accept", "application/json");
        if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = nullptr;
        if (method == "GET") {
            reply = nam.get(req);
        } else {
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            reply = nam.sendCustomRequest(req, method.toUtf8(),
                                          QJsonDocument(body).toJson(QJsonDocument::Compact));
        }
        reply->setParent(&nam);
        return reply;
    }

    // Steps the manual clock (delivering socket events) until cond holds or
    // max_ms of clock time have passed. Clock time runs fast here: every
    // spin of the event loop is a frame.
    bool pump_until(const std::function<bool()>& cond, qint64 max_ms = 60000) {
        for (qint64 spent = 0; spent < max_ms; spent += Clock::FRAME_MS) {
            if (cond()) return true;
            clock.advance_with_events(Clock::FRAME_MS);
        }
        return cond();
    }

    static WireReply read(QNetworkReply* reply) {
        WireReply out;
        out.finished = reply->isFinished();
        if (!out.finished) return out;
        out.error = reply->error();
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        bool given = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&given);
        if (given && reply->hasRawHeader("Content-Length")) out.declared_length = length;
        return out;
    }

    WireReply send(const QString& method, const QString& path, const QJsonObject& body = {},
                   const QString& token = {}) {
        QNetworkReply* reply = start_request(method, path, body, token);
        pump_until([reply]() { return reply->isFinished(); });
        return read(reply);
    }

    QString login(const QString& user, const QString& pass) {
        const DevReply r = server->call("POST", "/auth/login", {{"username", user}, {"password", pass}});
        return r.object().value("token").toString();
    }

    // --- in-process helpers for the games side ---

    static constexpr auto WHEEL = "spin-wheel-12";
    // A short schedule for every game: 10 s betting, then 2 s locked, drawn
    // as betting closes and published 1 s later.
    static constexpr qint64 BETTING_MS = 10000;
    static constexpr qint64 LOCK_MS = 2000;
    static constexpr qint64 RESULT_MS = 1000;

    static DevServerConfig fast_config() {
        DevServerConfig c = test_config();
        c.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS, RESULT_MS});
        return c;
    }
    // The same with the late draw: at the lock's end, published 1 s later.
    static DevServerConfig late_config() {
        DevServerConfig c = test_config();
        c.set_schedule_for_all(DevSchedule{BETTING_MS, LOCK_MS}.late(RESULT_MS));
        return c;
    }

    QJsonObject current_round(const QString& slug, const QString& token) {
        return server->call("GET", "/games/" + slug + "/current-round", {}, token).object();
    }
    QString open_round_uuid(const QString& slug, const QString& token) {
        return current_round(slug, token).value("round").toObject().value("uuid").toString();
    }
    static QJsonObject bet_body(const QString& round_uuid, const QJsonValue& selection,
                                const QString& amount, const QString& key) {
        return QJsonObject{{"round_uuid", round_uuid}, {"bet_type", "single_number"},
                           {"selection", selection}, {"amount", amount},
                           {"idempotency_key", key}};
    }
    DevReply place(const QString& slug, const QString& token, const QJsonObject& body) {
        return server->call("POST", "/games/" + slug + "/bets", body, token);
    }
    DevReply get(const QString& path, const QString& token, const QUrlQuery& query = {}) {
        return server->call("GET", path, {}, token, query);
    }
    // Moves server time without sockets (fast: no event loop).
    void run_ms(qint64 ms) { clock.advance(ms); }

    Clock clock{Clock::Mode::Manual};
    QNetworkAccessManager nam;
    std::unique_ptr<DevServer> server;
};
