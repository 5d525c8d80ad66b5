// What is in flight when its owner, the services or the clock go: every wait
// ends once, nothing touches what is gone, and (under leak detection) no
// coroutine frame is left behind.
#include "games/kit/screen/scene_fixture.h"

#include "games/kit/pieces/gullak_burst.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "services/router.h"
#include "services/updates.h"

#include <QApplication>
#include <QPointer>

#include <memory>
#include <optional>

namespace {

// A Qt message handler is a plain function pointer and can capture nothing, so the texts it
// collects sit at file scope. Each use clears the list before it installs the handler.
QStringList g_warnings;
void keep_warnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}

// The strings and the shared list are held in the coroutine's frame, so they outlast both waits.
// When the first wait ends inside services.reset(), the second request is made from within that
// teardown.
QCoro::Task<> two_requests(Api* api, std::shared_ptr<QStringList> kinds) {
    const QString path = QStringLiteral("/me");
    const QueryMap no_query;
    const ApiResult first = co_await api->get_json(path, no_query, true);
    kinds->append(first.kind);
    // A caller that asks again while the services close is answered at once.
    const ApiResult second = co_await api->get_json(path, no_query, true);
    kinds->append(second.kind);
}

// A count and not a flag: 0 means still waiting and 1 means ended once. After the wait only the
// counter is touched, because the view may be gone by then.
QCoro::Task<> land_and_note(SpinWheel12View* view, int n, double seconds, std::shared_ptr<int> returned) {
    co_await view->land_on(n, seconds);
    ++*returned;
}

QCoro::Task<> gate_and_note(Updates* updates, std::shared_ptr<QList<bool>> results) {
    const bool forced = co_await updates->startup_gate();
    results->append(forced);
}

class TeardownTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
    }
    // Widgets parented to the window go with it, before the base fixture takes down the rest.
    // After tear_down() the pointer is already null and the reset does nothing.
    void TearDown() override {
        window.reset();
        SceneFixture::TearDown();
    }
    // The app's order: the screens, the services, then the clock. Returns the
    // warnings raised meanwhile (a wait the clock could not end is one).
    QStringList tear_down() {
        g_warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(keep_warnings);
        screen.reset();
        window.reset();
        services.reset();
        clock.reset();
        // deleteLater() takes effect only when its event is delivered. Sending it here lets those
        // destructors run while warnings are still being collected.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(before);
        return g_warnings;
    }
    void hold_every_request() {
        // No request gets a reply from here on, so no reply can end a wait before the teardown
        // does.
        override_reply = [](const SeenRequest&) -> std::optional<ScriptedReply> { return hold(); };
    }
    Router* router() const { return services->router(); }

    std::unique_ptr<QWidget> window;
};

TEST_F(TeardownTest, ARequestInFlightEndsCancelledWhenTheServicesGoAndAskingAgainEndsAtOnce) {
    hold_every_request();
    auto kinds = std::make_shared<QStringList>();
    // A QCoro task starts at once and runs on when its handle is dropped. Its frame is freed only
    // when the coroutine ends, so a wait that never ended would leave the frame behind.
    two_requests(api(), kinds);
    run(500);
    ASSERT_EQ(api()->pending_waits(), 1);
    // Counted with the first request already out: the same count after the reset shows that the
    // second ask never reached the transport.
    const qsizetype started = transport.started.size();
    QPointer<ScriptedExchange> exchange = transport.last();
    ASSERT_TRUE(exchange);

    services.reset();
    EXPECT_EQ(*kinds, (QStringList{"network", "network"}));
    EXPECT_EQ(transport.started.size(), started);
    // Cancelled at the transport too, and freed.
    EXPECT_TRUE(!exchange || exchange->aborted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(exchange);
    EXPECT_TRUE(tear_down().isEmpty());
}

TEST_F(TeardownTest, ALobbyClosedDuringItsLoadIsLeftAloneAndItsRequestEndsWithTheServices) {
    hold_every_request();
    router()->go(QStringLiteral("lobby"));
    run(1000);
    QPointer<QWidget> lobby = router()->current_screen();
    ASSERT_TRUE(lobby);
    ASSERT_EQ(router()->current, "lobby");
    ASSERT_GT(api()->pending_waits(), 0);

    // The lobby leaves with its load unanswered, so whatever ends that load later finds the widget
    // already gone.
    router()->go(QStringLiteral("wallet"));
    run(1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lobby);
    EXPECT_EQ(router()->current, "wallet");
    EXPECT_TRUE(tear_down().isEmpty());
}

TEST_F(TeardownTest, ServicesDestroyedDuringAFadeEndTheSwitchWithoutBuildingItsScreen) {
    // Mid fade-out, and on the frames a turn to landscape waits for.
    for (const qint64 into_ms : {qint64(48), qint64(Router::FADE_OUT_SECONDS * 1000) + 16}) {
        SCOPED_TRACE(into_ms);
        // Each round destroys the services and the clock, so the next one needs new ones.
        make_services();
        auto done = std::make_shared<bool>(false);
        detail::mark_done(router()->open_game(SLUG), done);
        clock->advance(into_ms);
        ASSERT_TRUE(router()->switching());
        ASSERT_FALSE(*done);
        services.reset();
        // The switch is waiting on the clock, not on the services, so it is still unfinished here
        // and ends only when the clock goes.
        EXPECT_FALSE(*done);
        clock.reset();
        EXPECT_TRUE(*done);
    }
    EXPECT_TRUE(tear_down().isEmpty());
}

TEST_F(TeardownTest, AGullakBurstSleepingEndsWhetherItsWidgetOrTheClockGoesFirst) {
    for (const bool widget_first : {true, false}) {
        SCOPED_TRACE(widget_first);
        make_services();
        auto* burst = new GullakBurst(window.get());
        burst->play(500, QJsonObject{{"total_cents", 10000}, {"players", 4}, {"round_number", 812}});
        // Into the build-up, then into the hold after the burst.
        clock->advance(widget_first ? 300 : 2000);
        ASSERT_TRUE(burst->playing());
        ASSERT_GT(clock->pending_waits(), 0);
        // Noted before the teardown, to show that ending the sleep does not let the burst run on
        // and release more coins.
        const int released = burst->coins_released_count;
        if (widget_first) delete burst;
        g_warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(keep_warnings);
        services.reset();
        clock.reset();
        qInstallMessageHandler(before);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
        if (!widget_first) {
            // Its timeline stopped where the clock left it.
            EXPECT_EQ(burst->coins_released_count, released);
            // Deleting a child takes it out of its parent, so the window will not delete it a
            // second time.
            delete burst;
        }
    }
    EXPECT_TRUE(tear_down().isEmpty());
}

TEST_F(TeardownTest, ALandingEndsOnceWhenItsViewOrTheClockGoes) {
    for (const bool view_first : {true, false}) {
        SCOPED_TRACE(view_first);
        make_services();
        auto* view = new SpinWheel12View(window.get());
        view->resize(520, 520);
        view->show();
        auto returned = std::make_shared<int>(0);
        land_and_note(view, 7, 5.0, returned);
        // One second into a five-second landing, so the wait is surely still open when its view or
        // the clock goes.
        clock->advance(1000);
        ASSERT_EQ(*returned, 0);
        if (view_first) delete view;
        g_warnings.clear();
        const QtMessageHandler before = qInstallMessageHandler(keep_warnings);
        services.reset();
        clock.reset();
        qInstallMessageHandler(before);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
        // Checked after both are gone, so it holds for either order: the wait must have ended by
        // now, and no more than once.
        EXPECT_EQ(*returned, 1);
        if (!view_first) {
            // Cancelled, not landed: the number is not shown as the result.
            EXPECT_NE(view->highlight(), 7);
            delete view;
        }
    }
    EXPECT_TRUE(tear_down().isEmpty());
}

TEST_F(TeardownTest, AScheduledReconcileEndsWhenTheScreenThenTheServicesGo) {
    set_round(round_json("r1", 1, "open", T0, T0 + 20000, T0 + 25000));
    open();
    // Only the POST fails. A connection error does not tell whether the order was taken, so it
    // counts as unknown and a reconcile is scheduled to find out.
    override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        if (r.method == "POST") return ScriptedReply{0, {}, HttpResult::CONNECTION_ERROR};
        return as_usual();
    };
    const SubmitSummary s = submit({order("1", 100)});
    ASSERT_EQ(s.unknown, 1);
    ASSERT_TRUE(screen->reconcile_scheduled());
    ASSERT_GT(clock->pending_waits(), 0);
    // The screen goes alone first; tear_down() then finds it null and goes on with the window, the
    // services and the clock.
    screen.reset();
    EXPECT_TRUE(tear_down().isEmpty());
}

}  // namespace

TEST_F(TeardownTest, AStartUpGateWaitingForItsCheckEndsOnceWhenTheServicesGo) {
    hold_every_request();
    auto results = std::make_shared<QList<bool>>();
    gate_and_note(services->updates(), results);
    run(500);
    ASSERT_GT(api()->pending_waits(), 0);
    ASSERT_TRUE(results->isEmpty());

    services.reset();
    // Exactly one entry, and false: the gate returned once, and services that close are not taken
    // for a forced update.
    EXPECT_EQ(*results, QList<bool>{false});
    EXPECT_TRUE(tear_down().isEmpty());
}
