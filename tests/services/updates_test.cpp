#include "service_fixture.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "services/updates.h"

#include <QWidget>

TEST_F(ServiceFixture, UpdatesFollowsTheRouteToTheCurrentGame) {
    GameRegistry::set_screen("spin-wheel-12", []() -> QWidget* { return new QWidget; });
    Updates* updates = services->updates();
    services->router()->open_game("spin-wheel-12");
    clock->advance(1000);
    EXPECT_EQ(updates->current_game(), "spin-wheel-12");
    EXPECT_FALSE(updates->has_content);
    EXPECT_TRUE(updates->content_path("gfx/coin.png").isEmpty());
    EXPECT_TRUE(updates->content_texture("gfx/coin.png").isNull());
    services->router()->go("lobby");
    clock->advance(1000);
    EXPECT_EQ(updates->current_game(), "");
    GameRegistry::reset();
}
