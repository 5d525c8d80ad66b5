#pragma once

#include "engine/stage.h"
#include "games/wheels/game_view.h"
#include "live_server_fixture.h"
#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QThread>

// One game played end to end against the local game server over loopback
// HTTP, on one manual clock: the player is signed in and the game is open
// through the navigation service, with its chips known, when a test starts.
template <class Screen>
class LiveGameFixture : public LiveServerFixture {
protected:
    explicit LiveGameFixture(QString slug) : _slug(std::move(slug)) {}

    DevServerConfig server_config() override {
        DevServerConfig c;
        c.accounts = {DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS}};
        c.epoch_base_ms = 1'710'000'000'000;
        c.set_schedule_for_all(DevSchedule{20000, 3000, 1000});
        return c;
    }

    void SetUp() override {
        LiveServerFixture::SetUp();
        if (HasFatalFailure()) return;
        sign_in();
        if (HasFatalFailure()) return;

        Router* router = services->router();
        // The stage is laid out but not shown: nothing needs painting here.
        router->stage()->resize(Router::LANDSCAPE_SIZE);
        if (qEnvironmentVariableIsSet("SW_SHOW")) router->stage()->show();
        router->open_game(_slug);
        ASSERT_TRUE(spin_until([&] { return screen() != nullptr; }, 10000));
        EXPECT_EQ(router->current, "game:" + _slug);
        ASSERT_TRUE(spin_until([&] { return !screen()->chip_list().isEmpty(); }, 20000));
    }
    void TearDown() override {
        // Requests still out when the app goes would wake into freed objects
        // later; let the last polls come home first.
        if (Screen* s = services ? screen() : nullptr) s->_exit_tree();
        spin_until([] { return false; }, 1500);
        LiveServerFixture::TearDown();
    }

    Screen* screen() const { return qobject_cast<Screen*>(services->router()->current_screen()); }

    // One frame of clock time, letting loopback sockets make real progress.
    void spin() {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(60);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        clock->advance(Clock::FRAME_MS);
    }
    template <typename Pred>
    bool spin_until(Pred pred, qint64 max_ms = 60000) {
        for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
            if (pred()) return true;
            spin();
        }
        return pred();
    }
    // Waits for a round with at least `ms` of betting left.
    void wait_for_betting(qint64 ms) {
        ASSERT_TRUE(spin_until(
            [&] {
                Screen* s = screen();
                return s->accepts_bets() && s->round.closes_ms - s->clock.now_ms() > ms;
            },
            90000));
    }
    void place() {
        auto done = std::make_shared<bool>(false);
        [](QPointer<Screen> s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (s) co_await s->place();
            *d = true;
        }(screen(), done);
        ASSERT_TRUE(spin_until([&] { return *done; }, 30000));
    }
    QString last_toast() const {
        const QList<QWidget*> t = services->router()->toasts();
        if (t.isEmpty()) return {};
        auto* l = t.last()->findChild<KitLabel*>();
        return l ? l->text() : QString();
    }
    // Milliseconds from the game view starting to land until it seats; -1 if it does not.
    qint64 landing_ms() {
        GameView* view = screen()->view();
        if (!spin_until([&] { return view->state() == GameView::State::LANDING; }, 60000)) return -1;
        const qint64 from = clock->ticks_msec();
        if (!spin_until([&] { return view->state() == GameView::State::SEATED; }, 20000)) return -1;
        return clock->ticks_msec() - from;
    }
    // The fairness panel opens on `round_uuid` and re-derives `drawn` on the device.
    void expect_verified_on_device(const QString& round_uuid, int drawn) {
        expect_verified_on_device(round_uuid, QString::number(drawn));
    }
    // The same, for a game whose verdict names the result in words.
    void expect_verified_on_device(const QString& round_uuid, const QString& drawn) {
        Screen* s = screen();
        EXPECT_EQ(s->fairness_round(), round_uuid);
        s->open_fairness();
        ASSERT_NE(s->fairness_dialog(), nullptr);
        KitLabel* verdict = nullptr;
        ASSERT_TRUE(spin_until(
            [&] { return (verdict = s->fairness_dialog()->template findChild<KitLabel*>("fairness_verdict")) != nullptr; },
            10000));
        EXPECT_EQ(verdict->text(),
                  QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                      .arg(drawn));
    }
    // The server's published result of a round (the newest for an empty
    // uuid), 0 until there is one.
    int server_number(const QString& round_uuid) {
        const QJsonArray rows =
            server->call("GET", "/games/" + _slug + "/results", {}, services->api()->token).object()["data"].toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            if (round_uuid.isEmpty() || row["round"].toObject()["uuid"].toString() == round_uuid)
                return row["winning_outcome"].toObject()["code"].toString().toInt();
        }
        return 0;
    }

private:
    QString _slug;
};
