// Jhandi Munda as the app meets it: its screen, its rolls as plaques in the
// history strip and the result banner's words.
#include "core/jhandi_munda_rules.h"
#include "games/dice/bowl/dice_bowl_module.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"
#include "games/jhandi_munda/jhandi_symbols.h"
#include "services/game_registry.h"

namespace {

GameModule jhandi_munda_module() {
    DiceBowlModuleParts parts;
    parts.make_screen = []() -> QWidget* { return new JhandiMundaScreen; };
    parts.palette = QStringLiteral("jhandi");
    parts.plaque = &DicePlaque::JHANDI;
    parts.draw_symbol = [](QPainter& q, int face, const QRectF& cell, bool detailed) {
        JhandiSymbols::draw(q, JhandiMundaRules::SYMBOLS[size_t(face)], cell, detailed);
    };
    parts.reveal_sub = QStringLiteral("The cup is coming off\u2026");
    parts.reveal_result_sub = QStringLiteral("Winning symbols (2 or more dice)");
    return dice_bowl_module(JhandiMundaRules::SLUG, JhandiMundaRules::game(), std::move(parts));
}

const GameRegistry::Registration registered{jhandi_munda_module()};
}  // namespace

