/*
 * Registers card painters for two games by slug, each forwarding to that game's own miniature
 * drawing.
 */
#include "screens/lobby/lobby_art.h"

#include "games/lucky_ball/ball_machine_view.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "ui/components/game_card_art.h"

#include <QPainter>

void LobbyArt::register_all() {
    GameCard::Art::set_painter(QStringLiteral("spin-wheel-12"),
                               [](QPainter& p, QPointF c, double r) { SpinWheel12View::draw_mini(p, c, r); });
    // Drawn smaller and lifted: at r = 100 the machine gets radius 72, its centre 14 higher.
    GameCard::Art::set_painter(QStringLiteral("lucky-12-ball"), [](QPainter& p, QPointF c, double r) {
        BallMachineView::draw_mini(p, c + QPointF(0, -0.14 * r), 0.72 * r);
    });
}
