#include "screens/screen_table.h"
#include "services/router.h"
#include "ui/components/bottom_nav.h"
#include "ui/components/brand_mark.h"
#include "ui_fixture.h"

#include <QAbstractButton>

#include <cmath>
#include <numbers>

using BottomNavTest = UiFixture;

TEST_F(BottomNavTest, ActiveTabDoesNothingOthersClickAndSwitch) {
    Router* router = services->router();
    router->go("wallet");
    clock->advance(1000);
    auto* nav = new BottomNav("wallet", host.get());
    nav->resize(680, 110);
    nav->show();
    int before = sounds_played();
    tap(nav->tab("wallet"));
    EXPECT_EQ(sounds_played(), before);
    clock->advance(1000);
    EXPECT_EQ(router->current, "wallet");
    tap(nav->tab("history"));
    EXPECT_EQ(sounds_played(), before + 1);
    clock->advance(1000);
    EXPECT_EQ(router->current, "history");
    ASSERT_EQ(BottomNav::ITEMS.size(), 5);
    for (const auto& item : BottomNav::ITEMS) EXPECT_NE(nav->tab(item.key), nullptr);
}

TEST_F(BottomNavTest, EmblemTurnsOnceEveryTwoPiOverOnePointFourSeconds) {
    auto* mark = new BrandMark(host.get());
    mark->resize(40, 40);
    mark->show();
    const double period_ms = 2 * std::numbers::pi / BrandMark::TURN_SPEED * 1000;
    double travelled = 0;
    double last = mark->angle();
    for (qint64 t = 0; t < qint64(period_ms); t += Clock::FRAME_MS) {
        clock->advance(Clock::FRAME_MS);
        double d = mark->angle() - last;
        if (d < 0) d += 2 * std::numbers::pi;
        travelled += d;
        last = mark->angle();
    }
    EXPECT_NEAR(travelled, 2 * std::numbers::pi, 0.03);
    mark->animate = false;
    const double frozen = mark->angle();
    clock->advance(500);
    EXPECT_DOUBLE_EQ(mark->angle(), frozen);
    mark->grab();
}
