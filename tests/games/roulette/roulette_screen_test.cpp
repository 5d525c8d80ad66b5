// The roulette screen over a scripted game server: which results land and
// where, the stacks a landing and a settlement take off the table, and the
// texts that follow the variant and the round's payouts.

#include "games/kit/screen/number_screen_fixture.h"
#include "paints_over.h"

#include "core/roulette_layout.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "games/roulette/roulette_screen.h"
#include "games/roulette/roulette_table.h"
#include "games/roulette/roulette_wheel.h"
#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

namespace {

using State = RouletteWheel::State;

class ProbeScreen : public RouletteScreen {
public:
    void _on_result(const QJsonObject& row, bool live) { RouletteScreen::_on_result(ResultRecord::parse(row), live); }
};

class RouletteScreenTest : public NumberScreenFixture<ProbeScreen> {
protected:
    void TearDown() override {
        if (Router* r = Router::instance()) r->params.remove("slug");
        NumberScreenFixture::TearDown();
        RouletteLayout::set_variant(RouletteLayout::SLUG);
    }
    void open_as(const QString& slug) {
        Router::instance()->params.insert("slug", slug);
        open_screen();
    }
    void advance_to_round_2() {
        QJsonObject prev = r1;
        set_round(r2, {}, prev);
        QJsonObject p = current["previous_round"].toObject();
        p["result_status"] = "pending";
        current["previous_round"] = p;
    }
    RouletteWheel* wheel() const { return screen->wheel(); }
    qint64 landing_ms(qint64 max_ms = 30000) {
        if (!run_until([&] { return wheel()->state == State::LANDING; }, max_ms)) return -1;
        const qint64 from = clock->ticks_msec();
        if (!run_until([&] { return wheel()->state == State::SEATED; }, max_ms)) return -1;
        return clock->ticks_msec() - from;
    }
    QList<int> history_numbers() const { return screen->history()->numbers(); }
};

TEST_F(RouletteScreenTest, TheEuropeanWheelLandsOnlyItsOwnPocketsAndEachResultOnce) {
    open_as(RouletteLayout::SLUG);
    EXPECT_EQ(screen->title_text(), "EUROPEAN ROULETTE");
    run_until([&] { return screen->phase == RoundPhase::LOCKED; }, 10000);
    EXPECT_EQ(wheel()->state, State::SPINNING);
    EXPECT_TRUE(screen->table()->locked);
    // Into the draw: the wheel was started once for the round.
    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    EXPECT_EQ(screen->wheel_starts, 1);

    // "00" is no pocket here: neither landed nor shown, not even as a 0.
    const QJsonObject double_zero = result_row("r1", 1, "00", server_now());
    screen->_on_result(double_zero, true);
    run(200);
    EXPECT_EQ(wheel()->state, State::SPINNING);
    screen->history()->sync(QJsonArray{double_zero, result_row("r0", 0, "0", server_now() - 30000)});
    EXPECT_EQ(history_numbers(), QList<int>{0});

    // Not live and long generated, but the wheel spins for its round: it lands, short.
    const QJsonObject mine = result_row("r1", 1, "26", server_now() - 60000);
    screen->_on_result(mine, false);
    EXPECT_NEAR(landing_ms(), 1800, 50);
    EXPECT_EQ(wheel()->highlight, 26);
    EXPECT_EQ(screen->table()->winning, 26);
    // The same row again, and an old one of another round, land nothing.
    screen->_on_result(mine, true);
    screen->_on_result(result_row("r0", 0, "5", server_now() - 60000), true);
    run(2000);
    EXPECT_EQ(wheel()->state, State::SEATED);
    EXPECT_EQ(wheel()->highlight, 26);
    EXPECT_EQ(screen->landings, 1);
}

TEST_F(RouletteScreenTest, TheAmericanWheelLandsDoubleZeroOnTime) {
    open_as(RouletteLayout::SLUG_US);
    EXPECT_TRUE(RouletteLayout::american());
    EXPECT_EQ(screen->title_text(), "AMERICAN ROULETTE");
    EXPECT_TRUE(screen->plaque_text().contains(QStringLiteral("TOP LINE 7\u00d7  \u00b7  LINE 6\u00d7")))
        << screen->plaque_text().toStdString();
    run_until([&] { return clock->ticks_msec() >= END_1 + 600; });
    advance_to_round_2();
    publish_fair("r1", 1, "00", server_now());
    EXPECT_NEAR(landing_ms(), 4200, 50);
    EXPECT_EQ(wheel()->highlight, RouletteLayout::DOUBLE_ZERO);
    EXPECT_EQ(screen->banner()->revealed_number, RouletteLayout::DOUBLE_ZERO);
    run(9000);
    EXPECT_EQ(history_numbers().value(0), RouletteLayout::DOUBLE_ZERO);
}

TEST_F(RouletteScreenTest, AZeroTakesTheOutsideStacksAtTheLandingAndTheBannerTheRest) {
    open_as(RouletteLayout::SLUG);
    screen->choose_chip(screen->chip_list().first());
    const qint64 chip = screen->chip_list().first();
    screen->stage_spot("red", "");
    screen->stage_spot("straight", "0");
    screen->stage_spot("topline", "0-1-2-3-00");  // not on this table: ignored
    EXPECT_EQ(screen->table()->staged, (QMap<QString, qint64>{{"red", chip}, {"straight:0", chip}}));
    place_now();
    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    run(600);
    // Round 1's chips wait on the table for its result.
    EXPECT_EQ(screen->table()->settling, (QMap<QString, qint64>{{"red", chip}, {"straight:0", chip}}));

    publish_fair("r1", 1, "0", server_now());
    landing_ms();
    EXPECT_EQ(screen->table()->settling, (QMap<QString, qint64>{{"straight:0", chip}}));
    EXPECT_EQ(screen->chips_collected, 1);
    // Whatever is left goes with the winner mark when the banner has gone.
    run_until([&] { return !screen->banner()->isVisible(); }, 20000);
    EXPECT_TRUE(screen->table()->settling.isEmpty());
    EXPECT_EQ(screen->table()->winning, -1);
}

TEST_F(RouletteScreenTest, TextsFollowTheRoundsPayoutsAndTheUnknownLimits) {
    r2["details"] = QJsonObject{{"roulette", QJsonObject{{"multipliers", QJsonObject{{"split", "17.5"}}}}}};
    set_round(r1, r2);
    set_game("minimum_bet", QJsonValue::Undefined);
    set_game("maximum_bet", QJsonValue::Undefined);
    open_as(RouletteLayout::SLUG);
    EXPECT_TRUE(screen->plaque_text().startsWith(QStringLiteral("TABLE LIMITS 1 \u2013 5,000\n")))
        << screen->plaque_text().toStdString();
    EXPECT_FALSE(screen->plaque_text().contains("TOP LINE"));
    EXPECT_TRUE(screen->chip_list().isEmpty());
    Modal* rules = screen->open_rules();
    ASSERT_NE(rules, nullptr);
    QStringList texts;
    for (KitLabel* l : rules->findChildren<KitLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("First four")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("18\u00d7")));
    rules->close();

    run_until([&] { return clock->ticks_msec() >= END_1 + 300; });
    advance_to_round_2();
    set_game("minimum_bet", QJsonValue::Undefined);
    set_game("maximum_bet", QJsonValue::Undefined);
    run(600);
    ASSERT_EQ(screen->round.uuid, "r2");
    EXPECT_TRUE(screen->plaque_text().contains(QStringLiteral("SPLIT 17.5\u00d7"))) << screen->plaque_text().toStdString();
    EXPECT_TRUE(screen->status_text().contains(QStringLiteral("split 17.5\u00d7"))) << screen->status_text().toStdString();
}

// The backdrop paints its table where the body and the wheel stand once the
// screen is painted, also after the window changes size.
TEST_F(RouletteScreenTest, TheBackdropsTableFollowsTheLaidOutScreenWhenPainted) {
    open_as(RouletteLayout::SLUG);
    for (const QSize size : {QSize(1280, 720), QSize(972, 546), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        screen->resize(size);
        run(100);
        // Two frames of a window's event loop, which paints.
        ASSERT_GT(test::paints_over(clock.get(), screen->backdrop(), 2), 0);
        const QWidget* body = screen->body();
        const QPoint body_top = body->mapTo(screen.get(), QPoint(0, 0));
        const QRectF table = screen->backdrop()->table_rect();
        EXPECT_DOUBLE_EQ(table.top(), body_top.y());
        EXPECT_DOUBLE_EQ(table.height(), body->height());
        EXPECT_DOUBLE_EQ(table.width(), screen->backdrop()->width() + 12);
        EXPECT_EQ(screen->backdrop()->wheel_rect(), screen->wheel()->bowl_ellipse_global());
    }
}

}  // namespace
