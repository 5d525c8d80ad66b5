// Duziv Uver 12 as the app meets it: its screen, the lobby's miniature wheel
// and its result tokens, which the shared "card12" palette draws.
#include "core/lucky_card_rules.h"
#include "games/lucky_card/lucky_card_screen.h"
#include "games/lucky_card/lucky_card_wheel.h"
#include "services/game_registry.h"

namespace {

constexpr double FEATURED_TURN = 0.6;  // radians per second of the page's time

GameModule lucky_card_module() {
    GameModule m;
    m.slugs = {LuckyCardRules::SLUG};
    m.make_screen = []() -> QWidget* { return new LuckyCardScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) { LuckyCardWheel::draw_mini(p, c, r); };
    m.paint_picture = [](QPainter& p, QPointF c, double r, double t) {
        LuckyCardWheel::draw_mini(p, c, r, FEATURED_TURN * t);
    };
    m.token_palette = QStringLiteral("card12");
    // "Queen of Spades", "All Hearts", "All Jacks".
    m.bet_label = [](const QString& spot) { return LuckyCardRules::spot_label(spot); };
    m.result_label = [](const QString& code) { return LuckyCardRules::card_name(code); };
    return m;
}

const GameRegistry::Registration registered{lucky_card_module()};
}  // namespace
