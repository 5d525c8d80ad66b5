#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "services/api.h"
#include "services/services.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "task_runner.h"

// The app's services over real HTTP to an in-process local game server on
// 127.0.0.1, both on one manual clock.
class LiveServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_unique<Clock>(Clock::Mode::Manual);
        server = std::make_unique<DevServer>(server_config());
        ASSERT_TRUE(server->listen(0));
        make_services();
    }
    void TearDown() override {
        services.reset();
        server.reset();
        clock.reset();
    }

    static constexpr auto PLAYER = "ana";
    static constexpr auto PLAYER_PASS = "ana-pass-0001";
    static constexpr auto STAFF = "root";
    static constexpr auto STAFF_PASS = "root-pass-0003";
    static constexpr qint64 START_CENTS = 100000;

    virtual DevServerConfig server_config() {
        DevServerConfig c;
        c.accounts = {
            DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS},
            DevAccount{"ben", "ben-pass-0002", "player", "Ben", START_CENTS},
            DevAccount{STAFF, STAFF_PASS, "admin", "Root", 0},
        };
        return c;
    }

    // Builds the services afresh (as after a restart of the app), same data folder.
    void make_services() {
        services.reset();
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        services = std::make_unique<Services>(o);
        services->config()->set_base_url(server->base_url());
    }

    template <typename T>
    std::optional<T> run(QCoro::Task<T>&& task, qint64 max_ms = 60000) {
        return drive(std::move(task), *clock, max_ms, true);
    }

    Api* api() const { return services->api(); }

    QTemporaryDir dir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
};
