// Jhandi Munda as the app meets it so far: its rolls as plaques in the
// history strip and the result banner's words. No screen yet, so the lobby lists it as coming soon.
#include "core/jhandi_munda_rules.h"
#include "games/jhandi_munda/jhandi_symbols.h"
#include "games/shared/dice_plaque.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"
#include "services/game_registry.h"

namespace {

GameModule jhandi_munda_module() {
    GameModule m;
    m.slugs = {JhandiMundaRules::SLUG};
    m.make_screen = []() -> QWidget* { return new JhandiMundaScreen; };
    m.token_palette = QStringLiteral("jhandi");
    m.paint_token = [](QPainter& p, QPointF c, double d, int n, bool) {
        DicePlaque::paint(p, c, d, n, JhandiMundaRules::game(), DicePlaque::JHANDI,
                          [](QPainter& q, int face, const QRectF& cell, bool detailed) {
                              JhandiSymbols::draw(q, JhandiMundaRules::SYMBOLS[size_t(face)], cell, detailed);
                          });
    };
    m.reveal_texts = GameModule::RevealTexts{[](int n) { return JhandiMundaRules::outcome_text(n); },
                                             QStringLiteral("REVEALING"),
                                             QStringLiteral("The cup is coming off\u2026"),
                                             QStringLiteral("Winning symbols (2 or more dice)")};
    // The symbol by name; a throw as the banner tells it ("Deer  ·  Fish ×2").
    m.bet_label = [](const QString& spot) {
        const int face = JhandiMundaRules::face_of(spot);
        return face < 0 ? QString() : JhandiMundaRules::LABELS[size_t(face)];
    };
    m.result_label = [](const QString& code) { return JhandiMundaRules::code_outcome_text(code); };
    return m;
}

const GameRegistry::Registration registered{jhandi_munda_module()};
}  // namespace
