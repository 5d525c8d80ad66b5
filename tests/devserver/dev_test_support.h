#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/qt_http_transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

// One answer seen over the wire.
struct WireReply {
    int result = -1;  // HttpResult
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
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

    // Sends one request over HTTP and steps the manual clock (with events)
    // until the answer arrives or max_ms of clock time have passed.
    WireReply send(const QString& method, const QString& path, const QJsonObject& body = {},
                   const QString& token = {}, qint64 max_ms = 30000) {
        HttpRequestSpec spec;
        spec.url = server->base_url() + "/api/v1" + path;
        spec.method = method;
        spec.headers << "Accept: application/json";
        if (method != "GET") {
            spec.headers << "Content-Type: application/json";
            spec.payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        if (!token.isEmpty()) spec.headers << "Authorization: Bearer " + token;
        QString error;
        std::unique_ptr<HttpExchange> ex(transport.start(spec, &error));
        WireReply out;
        if (!ex) return out;
        bool done = false;
        QObject::connect(ex.get(), &HttpExchange::finished, [&done]() { done = true; });
        for (qint64 spent = 0; !done && spent < max_ms; spent += Clock::FRAME_MS)
            clock.advance_with_events(Clock::FRAME_MS);
        if (!done) {
            ex->abort();
            return out;
        }
        out.result = ex->result;
        out.status = ex->status;
        out.body = ex->body;
        return out;
    }

    QString login(const QString& user, const QString& pass) {
        const DevReply r = server->call("POST", "/auth/login", {{"username", user}, {"password", pass}});
        return r.object().value("token").toString();
    }

    Clock clock{Clock::Mode::Manual};
    QtHttpTransport transport;
    std::unique_ptr<DevServer> server;
};
