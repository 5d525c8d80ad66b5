#pragma once

#include "engine/stage.h"
#include "screens/screen_table.h"
#include "services/router.h"
#include "ui/kit_label.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include "live_server_fixture.h"

// The app's screens over real HTTP to a local game server in this process,
// on one manual clock: what a new player does, step by step.
class LiveScreenTest : public LiveServerFixture {
protected:
    // Socket work spins many 16 ms frames: wait on conditions, not on time.
    static constexpr int MAX_SPINS = 20000;

    void SetUp() override {
        LiveServerFixture::SetUp();
        if (HasFatalFailure()) return;
        // The entry screens are not under test here.
        for (const char* name : {"screens/login/login", "screens/lobby/lobby"})
            ScreenTable::set(name, []() -> QWidget* { return new QWidget; });
        Stage* stage = router()->stage();
        stage->resize(Router::PORTRAIT_SIZE);
        stage->show();
    }
    void TearDown() override {
        ScreenTable::reset();
        LiveServerFixture::TearDown();
    }

    DevServerConfig server_config() override {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS}};
        return c;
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
};
