// Every game screen while the server stops answering: no round is promoted
// from the device's own schedule, nothing counts down, the phase and the ring
// say the connection is lost, and the live round comes back with the server.
// The offline banner's reason stays readable at the smallest window.

#include "games/kit/screen/shown_game_fixture.h"

#include "core/round_phase.h"
#include "core/round_timer.h"
#include "engine/stage.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/api.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSet>

namespace {

// How the server is gone: refusing connections (stopped), or silent (its
// answers never come; each poll runs into its deadline).
enum class Outage { REFUSED, SILENT };

struct OfflineCase {
    const char* slug;
    Outage outage;
};

class RoundLoopOfflineTest : public ShownGameFixture {
protected:
    // r1 takes bets until 14 s in; r2 is announced to open at 16 s and
    // takes bets until 34 s in.
    static constexpr qint64 R1_CLOSE = 14000, R1_END = 16000, R2_CLOSE = 34000, R2_END = 36000;

    // Each game's rounds start from the server's time when it opens.
    qint64 base = T0;
    QJsonObject r1() const { return round_json("r1", 1, "open", base - 2000, base + R1_CLOSE, base + R1_END); }
    QJsonObject r2() const { return round_json("r2", 2, "open", base + R1_END, base + R2_CLOSE, base + R2_END); }
    void start_rounds() {
        base = server_now();
        set_round(r1(), r2());
        override_reply = nullptr;
    }

    void open(const QString& slug, QSize window = QSize(1280, 720)) {
        Stage* stage = services->router()->stage();
        stage->resize(window);
        stage->show();
        services->router()->open_game(slug);
        ASSERT_TRUE(run_until([&] { return game() && game()->slug == slug && game()->isVisible(); }, 5000));
        stage->resize(window);
        live(600);
        ASSERT_TRUE(game()->connection_ok);
        ASSERT_EQ(game()->round.uuid.toStdString(), "r1");
        QObject::connect(&game()->timer, &RoundTimer::countdown, game(), [this](const QString&, int) { ++countdowns; });
        QObject::connect(&game()->timer, &RoundTimer::closed, game(), [this](const QString&) { ++closes; });
    }

    void stop_answering(Outage outage) {
        override_reply = [outage](const SeenRequest&) -> std::optional<ScriptedReply> {
            if (outage == Outage::SILENT) return hold();
            return ScriptedReply{0, {}, HttpResult::CONNECTION_ERROR};
        };
    }

    int countdowns = 0;
    int closes = 0;
};

class EveryGameOffline : public RoundLoopOfflineTest, public ::testing::WithParamInterface<OfflineCase> {};

const OfflineCase CASES[] = {
    {"spin-wheel-12", Outage::REFUSED},     {"lucky-12-ball", Outage::SILENT},
    {"ping-pong", Outage::REFUSED},         {"10-ka-dam", Outage::SILENT},
    {"lucky-3-dice", Outage::REFUSED},      {"7-up-7-down", Outage::SILENT},
    {"bau-cua-ca-cop", Outage::SILENT},     {"jhandi-munda", Outage::REFUSED},
    {"european-roulette", Outage::SILENT},  {"american-roulette", Outage::REFUSED},
    {"titli-sorat-12", Outage::REFUSED},    {"lucky-card-12", Outage::SILENT},
    {"andar-bahar", Outage::REFUSED},       {"horse-race", Outage::SILENT},
};

}  // namespace

TEST_P(EveryGameOffline, NoRoundIsInventedOrCountedDownWhileTheServerIsGone) {
    const OfflineCase& c = GetParam();
    ASSERT_TRUE(GameRegistry::has_screen(c.slug));
    start_rounds();
    open(c.slug);
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    const QString betting = RoundPhase::label(RoundPhase::BETTING);
    ASSERT_EQ(s->phase_label_text().toStdString(), betting.toStdString());

    // Gone during r1's betting; back 15 s after the screen noticed, when
    // r1 is over on any clock and r2, announced, would have opened on the
    // device's.
    stop_answering(c.outage);
    ASSERT_TRUE(run_until([&] { return !s->connection_ok; }, 10000));
    ASSERT_LT(s->clock.now_ms(), base + R1_CLOSE);
    const RoundPhase::Phase frozen = s->phase;
    countdowns = closes = 0;
    QSet<QString> rounds_seen;
    QSet<QString> phase_texts, ring_texts;
    for (qint64 t = 0; t < 15000; t += 100) {
        live(100);
        rounds_seen << s->round.uuid;
        phase_texts << s->phase_label_text();
        ring_texts << s->timer_ring()->seconds_text();
    }
    EXPECT_EQ(rounds_seen, QSet<QString>{"r1"});
    EXPECT_EQ(s->phase, frozen);
    EXPECT_EQ(countdowns, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(phase_texts, QSet<QString>{NumberGameScreen::OFFLINE_PHASE});
    EXPECT_EQ(ring_texts, QSet<QString>{"--"});
    EXPECT_EQ(s->timer_ring()->caption(), NumberGameScreen::OFFLINE_CAPTION);
    EXPECT_EQ(s->live_text().toStdString(), "RECONNECTING");
    EXPECT_FALSE(s->accepts_bets());

    // The server is back in r2's betting: the screen follows it, counts
    // down to its close and locks.
    set_round(r2(), {}, r1());
    override_reply = nullptr;
    ASSERT_TRUE(run_until([&] { return s->connection_ok; }, 20000));
    live(100);
    EXPECT_EQ(s->round.uuid.toStdString(), "r2");
    EXPECT_EQ(s->phase_label_text().toStdString(), betting.toStdString());
    EXPECT_EQ(s->live_text().toStdString(), "LIVE");
    EXPECT_TRUE(s->accepts_bets());
    EXPECT_NE(s->timer_ring()->seconds_text(), "--");
    ASSERT_TRUE(run_until([&] { return s->phase == RoundPhase::LOCKED; }, 30000));
    EXPECT_EQ(countdowns, 5);
    EXPECT_EQ(closes, 1);
}

// A short outage inside one betting window: the phase has not changed when the
// server answers again, and the screen still says so at once.
TEST_F(RoundLoopOfflineTest, AShortOutageGivesTheSamePhaseItsLabelBack) {
    for (const char* slug : {"spin-wheel-12", "lucky-3-dice", "bau-cua-ca-cop", "andar-bahar", "horse-race"}) {
        SCOPED_TRACE(slug);
        start_rounds();
        open(slug);
        if (HasFatalFailure()) return;
        NumberGameScreen* s = game();
        stop_answering(Outage::REFUSED);
        live(3000);
        ASSERT_EQ(s->phase_label_text().toStdString(), NumberGameScreen::OFFLINE_PHASE.toStdString());
        override_reply = nullptr;
        ASSERT_TRUE(run_until([&] { return s->connection_ok; }, 10000));
        live(100);
        EXPECT_EQ(s->phase, RoundPhase::BETTING);
        EXPECT_EQ(s->phase_label_text().toStdString(), RoundPhase::label(RoundPhase::BETTING).toStdString());
        EXPECT_NE(s->timer_ring()->caption(), NumberGameScreen::OFFLINE_CAPTION);
    }
}

// An answer that can't be read, or a redirect, says what an outage says, not
// "no round", and not a programmer's status text.
TEST_F(RoundLoopOfflineTest, AnUnreadableOrRedirectedAnswerIsALostConnection) {
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {200, "<html><body>Welcome to the portal</body></html>", "The server is having trouble. Please try again."},
        {200, "[1, 2, 3]", "The server is having trouble. Please try again."},
        {302, "", "Cannot reach the server. Check your connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        start_rounds();
        open("spin-wheel-12");
        if (HasFatalFailure()) return;
        NumberGameScreen* s = game();
        override_reply = [c](const SeenRequest&) -> std::optional<ScriptedReply> {
            return ScriptedReply{c.status, {}, HttpResult::SUCCESS, c.body};
        };
        ASSERT_TRUE(run_until([&] { return !s->connection_ok; }, 10000));
        live(500);
        EXPECT_EQ(s->connection_text().toStdString(), (NumberGameScreen::CONNECTION_LOST + c.message).toStdString());
        EXPECT_EQ(s->phase_label_text().toStdString(), NumberGameScreen::OFFLINE_PHASE.toStdString());
        EXPECT_EQ(s->round.uuid.toStdString(), "r1");
        override_reply = nullptr;
        ASSERT_TRUE(run_until([&] { return s->connection_ok; }, 10000));
    }
}

// A poll that hangs is a lost connection long before its 15 s deadline.
TEST_F(RoundLoopOfflineTest, APollLeftUnansweredCountsAsLostBeforeItsDeadline) {
    start_rounds();
    open("spin-wheel-12");
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    stop_answering(Outage::SILENT);
    ASSERT_TRUE(run_until([&] { return !s->connection_ok; }, 20000));
    const qint64 lost_at = clock->ticks_msec();
    EXPECT_EQ(s->connection_text(), NumberGameScreen::CONNECTION_LOST + Api::TIMEOUT_MESSAGE);
    // As long after the hanging poll as it may wait (the scripted server
    // notes a request in the frame after it was sent).
    const QList<qint64> polls = ticks_of("/current-round");
    ASSERT_FALSE(polls.isEmpty());
    EXPECT_GE(lost_at - polls.last(), RoundLoop::ANSWER_OVERDUE_MS - 2 * Clock::FRAME_MS);
    EXPECT_LE(lost_at - polls.last(), RoundLoop::ANSWER_OVERDUE_MS + 2 * Clock::FRAME_MS);
    EXPECT_EQ(s->round.uuid.toStdString(), "r1");
}

TEST_P(EveryGameOffline, TheBannerReasonFitsAtTheSmallestWindow) {
    const QString reason = QStringLiteral("Cannot reach the server. Check your connection.");
    const OfflineCase& c = GetParam();
    start_rounds();
    open(c.slug, QSize(720, 405));
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    stop_answering(Outage::REFUSED);
    ASSERT_TRUE(run_until([&] { return !s->connection_ok; }, 10000));
    live(200);
    const QString text = NumberGameScreen::CONNECTION_LOST + reason;
    KitLabel* label = nullptr;
    for (KitLabel* l : s->findChildren<KitLabel*>())
        if (l->isVisible() && l->text() == text) label = l;
    ASSERT_NE(label, nullptr) << "no shown label says " << text.toStdString();
    QWidget* banner = label->parentWidget();
    while (banner && !qobject_cast<KitPanel*>(banner)) banner = banner->parentWidget();
    ASSERT_NE(banner, nullptr);
    QWidget* holder = banner->parentWidget();
    EXPECT_TRUE(holder->rect().contains(banner->geometry()))
        << "banner " << banner->geometry().width() << " in " << holder->width();
    const QFontMetrics fm(label->font());
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    const QRect need = fm.boundingRect(QRect(0, 0, label->width(), 10000), flags, text);
    EXPECT_LE(need.width(), label->width());
    EXPECT_LE(need.height(), label->height());
    const QRect in_banner(label->mapTo(banner, QPoint(0, 0)), label->size());
    EXPECT_TRUE(banner->rect().contains(in_banner));
}

INSTANTIATE_TEST_SUITE_P(RoundLoop, EveryGameOffline, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<OfflineCase>& info) {
                             QString name = QString::fromLatin1(info.param.slug);
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });
