#pragma once

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "screens/screen_table.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/kit_label.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "task_runner.h"

// The app's screens over real HTTP to a local game server in this process,
// on one manual clock: what a new player does, step by step.
class LiveScreenTest : public ::testing::Test {
protected:
    static constexpr auto PLAYER = "ana";
    static constexpr auto PLAYER_PASS = "ana-pass-0001";
    static constexpr qint64 START_CENTS = 100000;
    // Socket work spins many 16 ms frames: wait on conditions, not on time.
    static constexpr int MAX_SPINS = 20000;

    void SetUp() override {
        clock = std::make_unique<Clock>(Clock::Mode::Manual);
        server = start_server();
        ASSERT_TRUE(server);
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.features.dev_server = true;
        o.config.features.debug_build = true;
        services = std::make_unique<Services>(o);
        ASSERT_EQ(services->config()->set_base_url(server->base_url()), "");
        // The entry screens are not under test here.
        for (const char* name : {"screens/login/login", "screens/lobby/lobby"})
            ScreenTable::set(name, []() -> QWidget* { return new QWidget; });
        Stage* stage = router()->stage();
        stage->resize(Router::PORTRAIT_SIZE);
        stage->show();
    }
    void TearDown() override {
        ScreenTable::reset();
        services.reset();
        server.reset();
        clock.reset();
    }

    std::unique_ptr<DevServer> start_server() {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS}};
        auto s = std::make_unique<DevServer>(std::move(c), clock.get());
        if (!s->listen(0)) return nullptr;
        return s;
    }

    bool wait_until(const std::function<bool()>& done, int spins = MAX_SPINS) {
        for (int i = 0; i < spins; ++i) {
            if (done()) return true;
            clock->advance_with_events(Clock::FRAME_MS);
        }
        return done();
    }
    void spin(int frames) {
        for (int i = 0; i < frames; ++i) clock->advance_with_events(Clock::FRAME_MS);
    }

    void sign_in() {
        const auto r = drive(session()->sign_in(PLAYER, PLAYER_PASS), *clock, 120000, true);
        ASSERT_TRUE(r);
        ASSERT_EQ(*r, "");
    }

    template <typename S>
    S* open(const QString& route) {
        router()->go(route);
        S* s = nullptr;
        wait_until([&]() {
            s = qobject_cast<S*>(router()->current_screen());
            return s && !router()->switching();
        });
        return s;
    }

    bool token_works(const QString& token) { return server->call("GET", "/me", {}, token).ok(); }

    static QStringList texts(const QWidget* root) {
        QStringList out;
        for (const KitLabel* l : root->findChildren<KitLabel*>())
            if (!l->text().isEmpty()) out << l->text();
        return out;
    }
    QStringList toast_texts() const {
        QStringList out;
        for (QWidget* t : router()->toasts()) out << texts(t);
        return out;
    }

    Router* router() const { return services->router(); }
    Session* session() const { return services->session(); }
    Wallet* wallet() const { return services->wallet(); }
    Api* api() const { return services->api(); }

    QTemporaryDir dir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Services> services;
};
