#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "task_runner.h"

// The app's services over real HTTP to an in-process local game server on
// 127.0.0.1, both on one manual clock. make_services() again is a restart of
// the app over the same data folder; the server address stays in its settings.
class LiveServerFixture : public ::testing::Test {
protected:
    static constexpr auto PLAYER = "ana";
    static constexpr auto PLAYER_PASS = "ana-pass-0001";
    static constexpr auto STAFF = "root";
    static constexpr auto STAFF_PASS = "root-pass-0003";
    static constexpr qint64 START_CENTS = 100000;
    // Clock time runs fast while sockets connect: wait on results, not on time.
    static constexpr qint64 WAIT_MS = 120000;

    void SetUp() override {
        clock = std::make_unique<Clock>(Clock::Mode::Manual);
        server = start_server();
        ASSERT_TRUE(server);
        make_services();
        ASSERT_EQ(config()->set_base_url(server->base_url()), "");
        ASSERT_EQ(config()->base_url(), server->base_url());
    }
    void TearDown() override {
        services.reset();
        server.reset();
        clock.reset();
        // The exchanges the services let go are freed on the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    virtual DevServerConfig server_config() {
        DevServerConfig c;
        c.accounts = {
            DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS},
            DevAccount{"ben", "ben-pass-0002", "player", "Ben", START_CENTS},
            DevAccount{STAFF, STAFF_PASS, "admin", "Root", 0},
        };
        return c;
    }

    // A server of this fixture's configuration on the test clock; null if it cannot listen.
    std::unique_ptr<DevServer> start_server() {
        auto s = std::make_unique<DevServer>(server_config(), clock.get());
        if (!s->listen(0)) return nullptr;
        return s;
    }

    void make_services() {
        services.reset();
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        o.transport = app_transport;
        if (!environment.isEmpty()) o.config.environment_path = environment;
        services = std::make_unique<Services>(o);
    }

    template <typename T>
    std::optional<T> run(QCoro::Task<T>&& task, qint64 max_ms = WAIT_MS) {
        return drive(std::move(task), *clock, max_ms, true);
    }
    bool run_void(QCoro::Task<>&& task) { return drive_void(std::move(task), *clock, WAIT_MS, true); }

    // Signed in, and the session file sealed (beside the sign-in, once the
    // credential store has answered), so a restart finds it.
    void sign_in() {
        auto r = run(session()->sign_in(PLAYER, PLAYER_PASS));
        ASSERT_TRUE(r);
        ASSERT_EQ(*r, "");
        for (qint64 t = 0; !QFile::exists(session()->file_path()) && t < WAIT_MS; t += Clock::FRAME_MS)
            clock->advance_with_events(Clock::FRAME_MS);
        ASSERT_TRUE(QFile::exists(session()->file_path()));
    }
    bool token_works(const QString& token) { return server->call("GET", "/me", {}, token).ok(); }

    AppConfig* config() const { return services->config(); }
    Api* api() const { return services->api(); }
    Session* session() const { return services->session(); }
    Wallet* wallet() const { return services->wallet(); }

    QTemporaryDir dir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
    // The app's transport when a test brings its own (null: real HTTP).
    HttpTransport* app_transport = nullptr;
    // The app's environment file (empty: the packaged one).
    QString environment;
};
