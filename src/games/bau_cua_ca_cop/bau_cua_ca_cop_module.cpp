// Bau Cua Ca Cop as the app meets it: its screen, its rolls as plaques in the
// history strip and the result banner's words.
#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/dice/bowl/dice_bowl_module.h"
#include "services/game_registry.h"

namespace {

GameModule bau_cua_ca_cop_module() {
    DiceBowlModuleParts parts;
    parts.make_screen = []() -> QWidget* { return new BauCuaScreen; };
    parts.palette = QStringLiteral("bau");
    parts.plaque = &DicePlaque::BAU;
    parts.draw_symbol = [](QPainter& q, int face, const QRectF& cell, bool) {
        BauSymbols::draw(q, BauCuaRules::SYMBOLS[size_t(face)], cell);
    };
    parts.reveal_sub = QStringLiteral("The bowl is coming off\u2026");
    parts.reveal_result_sub = QStringLiteral("Every symbol shown pays");
    return dice_bowl_module(BauCuaRules::SLUG, BauCuaRules::game(), std::move(parts));
}

const GameRegistry::Registration registered{bau_cua_ca_cop_module()};
}  // namespace
