// Lucky 3 Dice as the app meets it: its screen, its lobby picture and its
// result balls (the "lucky" palette the shared balls and banner draw).
#include "core/lucky_dice_rules.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "services/game_registry.h"
#include "ui/components/die_3d.h"

namespace {

GameModule lucky_dice_module() {
    GameModule m;
    m.slugs = {LuckyDiceRules::SLUG};
    m.make_screen = []() -> QWidget* { return new LuckyDiceScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) {
        Die3D::draw(p, c + QPointF(-0.6 * r, -0.02 * r), 0.74 * r, Die3D::basis_for(3, -0.5));
        Die3D::draw(p, c + QPointF(0.62 * r, 0.02 * r), 0.74 * r, Die3D::basis_for(6, 0.45));
        Die3D::draw(p, c + QPointF(0.0, 0.34 * r), 0.9 * r, Die3D::basis_for(2, 0.15));
    };
    m.token_palette = QStringLiteral("lucky");
    return m;
}

const GameRegistry::Registration registered{lucky_dice_module()};
}  // namespace
