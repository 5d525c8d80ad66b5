// Andar Bahar as the app meets it: its screen, its lobby picture (the joker
// between one card for each side) and its result balls, which the shared
// "andar_bahar" palette letters A and B by side number.
#include "core/andar_bahar_rules.h"
#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/cards/card_atlas.h"
#include "services/game_registry.h"

#include <QPainter>

namespace {

void paint_card(QPainter& p, QPointF c, double r) {
    const double w = 0.82 * r, h = w * CardAtlas::CH / CardAtlas::CW;
    const auto card = [&](const char* code, QPointF at, double rot, double scale) {
        CardAtlas::draw_card_simple(p, QRectF(at.x() - scale * w / 2, at.y() - scale * h / 2, scale * w, scale * h),
                                    QString::fromLatin1(code), rot);
    };
    card("7C", c + QPointF(-0.72 * r, 0.16 * r), -0.3, 0.9);
    card("7D", c + QPointF(0.72 * r, 0.16 * r), 0.3, 0.9);
    card("7H", c + QPointF(0, -0.04 * r), 0.0, 1.0);
}

GameModule andar_bahar_module() {
    GameModule m;
    m.slugs = {AndarBaharRules::SLUG};
    m.make_screen = []() -> QWidget* { return new AndarBaharScreen; };
    m.paint_card = paint_card;
    // The sides in capitals, as the felt and the banner write them.
    const auto label = [](const QString& side) { return AndarBaharRules::is_side(side) ? side.toUpper() : QString(); };
    m.bet_label = label;
    m.result_label = label;
    return m;
}

const GameRegistry::Registration registered{andar_bahar_module()};

}  // namespace
