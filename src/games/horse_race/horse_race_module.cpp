// The Horse Race as the app meets it: its screen, the lobby's horse and its
// result balls, which the shared "ball12" palette draws.
#include "core/horse_race_rules.h"
#include "games/horse_race/horse_race_screen.h"
#include "services/game_registry.h"
#include "ui/components/game_card_art.h"

#include <cmath>

namespace {

// The featured page's horse nods as it trots.
constexpr double NOD_PER_S = 2.4;
constexpr double NOD = 0.04;

GameModule horse_race_module() {
    GameModule m;
    m.slugs = {HorseRaceRules::SLUG};
    m.make_screen = []() -> QWidget* { return new HorseRaceScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) { GameCard::Art::paint_horse(p, c, r); };
    m.paint_picture = [](QPainter& p, QPointF c, double r, double t) {
        GameCard::Art::paint_horse(p, c + QPointF(0, std::sin(NOD_PER_S * t) * NOD * r), r);
    };
    m.token_palette = QStringLiteral("ball12");
    // "Horse 7", "Odd", "1–6"; the winner as "Horse 7".
    m.bet_label = [](const QString& spot) { return HorseRaceRules::spot_label(spot); };
    m.result_label = [](const QString& code) {
        bool ok = false;
        const int n = code.toInt(&ok);
        return ok ? HorseRaceRules::spot_label(HorseRaceRules::horse_spot(n)) : QString();
    };
    return m;
}

const GameRegistry::Registration registered{horse_race_module()};
}  // namespace
