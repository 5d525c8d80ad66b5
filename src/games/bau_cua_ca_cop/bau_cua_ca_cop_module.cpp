// Bau Cua Ca Cop as the app meets it so far: its rolls as plaques in the
// history strip and the result banner's words. No screen yet, so the lobby lists it as coming soon.
#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/shared/dice_plaque.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "services/game_registry.h"

namespace {

GameModule bau_cua_ca_cop_module() {
    GameModule m;
    m.slugs = {BauCuaRules::SLUG};
    m.make_screen = []() -> QWidget* { return new BauCuaScreen; };
    m.token_palette = QStringLiteral("bau");
    m.paint_token = [](QPainter& p, QPointF c, double d, int n, bool) {
        DicePlaque::paint(p, c, d, n, BauCuaRules::game(), DicePlaque::BAU,
                          [](QPainter& q, int face, const QRectF& cell, bool) {
                              BauSymbols::draw(q, BauCuaRules::SYMBOLS[size_t(face)], cell);
                          });
    };
    m.reveal_texts = GameModule::RevealTexts{[](int n) { return BauCuaRules::outcome_text(n); },
                                             QStringLiteral("REVEALING"),
                                             QStringLiteral("The bowl is coming off\u2026"),
                                             QStringLiteral("Every symbol shown pays")};
    // The symbol by name; a throw as the banner tells it ("Deer  ·  Fish ×2").
    m.bet_label = [](const QString& spot) {
        const int face = BauCuaRules::face_of(spot);
        return face < 0 ? QString() : BauCuaRules::LABELS[size_t(face)];
    };
    m.result_label = [](const QString& code) { return BauCuaRules::code_outcome_text(code); };
    return m;
}

const GameRegistry::Registration registered{bau_cua_ca_cop_module()};
}  // namespace
