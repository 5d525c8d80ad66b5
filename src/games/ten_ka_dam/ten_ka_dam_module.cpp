// 10 Ka Dam as the app meets it: its screen and its card's picture. Its
// featured page shows the lobby's default balls and its tokens are MiniBall's
// own "kadam" balls.
#include "core/number_bet.h"
#include "core/ten_ka_dam_rules.h"
#include "games/ten_ka_dam/ten_ka_dam_screen.h"
#include "services/game_registry.h"
#include "ui/components/art_paint.h"

namespace {
// "Number 4"; empty for anything else.
QString number_name(int n) {
    return TenKaDamRules::is_valid_number(n) ? QStringLiteral("Number %1").arg(n) : QString();
}

GameModule ten_ka_dam_module() {
    GameModule m;
    m.slugs = {QStringLiteral("10-ka-dam")};
    m.make_screen = []() -> QWidget* { return new TenKaDamScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) {
        ArtPaint::ball(p, c + QPointF(-0.48 * r, 0.12 * r), 1.05 * r, 3);
        ArtPaint::ball(p, c + QPointF(0.46 * r, -0.14 * r), 1.15 * r, 7);
    };
    m.token_palette = QStringLiteral("kadam");
    // The server's spot may carry the "number:" prefix the app's own does not.
    m.bet_label = [](const QString& spot) { return number_name(NumberBet::whole_number(spot, QStringLiteral("number:"))); };
    m.result_label = [](const QString& code) { return number_name(NumberBet::whole_number(code, QString())); };
    return m;
}

const GameRegistry::Registration registered{ten_ka_dam_module()};
}  // namespace
