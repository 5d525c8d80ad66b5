// Spin Wheel 12 as the app meets it: its screen and its pictures.
#include "core/number_bet.h"
#include "core/spin_wheel_rules.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "services/game_registry.h"

namespace {
constexpr double FEATURED_TURN = 0.6;  // radians per second of the page's time

// "Number 7 (red)", as the history strip's line names it; empty for no number.
QString number_name(int n) {
    return SpinWheelRules::is_number(n) ? QStringLiteral("Number %1 (%2)").arg(n).arg(SpinWheelRules::color_name(n))
                                        : QString();
}

GameModule spin_wheel_module() {
    GameModule m;
    m.slugs = {QStringLiteral("spin-wheel-12")};
    m.make_screen = []() -> QWidget* { return new SpinWheelScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) { SpinWheel12View::draw_mini(p, c, r); };
    m.paint_picture = [](QPainter& p, QPointF c, double r, double t) {
        SpinWheel12View::draw_mini(p, c, r, FEATURED_TURN * t);
    };
    // Its tokens are the shared segment tokens, drawn by MiniBall itself.
    m.token_palette = QStringLiteral("wheel12");
    m.bet_label = [](const QString& spot) {
        return number_name(NumberBet::whole_number(spot, SpinWheelRules::SPOT_PREFIX));
    };
    m.result_label = [](const QString& code) { return number_name(NumberBet::whole_number(code, QString())); };
    return m;
}

const GameRegistry::Registration registered{spin_wheel_module()};
}  // namespace
