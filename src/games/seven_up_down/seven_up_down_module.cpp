// 7 Up 7 Down as the app meets it: its screen, its lobby picture (two dice
// about to settle) and its result balls, which the shared "sud" palette
// colours by total.
#include "core/seven_up_down_rules.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "services/game_registry.h"
#include "ui/components/die_3d.h"

#include <QMatrix4x4>
#include <QPainter>

namespace {

void paint_card(QPainter& p, QPointF c, double r) {
    QMatrix4x4 left = Die3D::basis_for(3, -0.35);
    left.rotate(-14.0f, 0, 0, 1);
    QMatrix4x4 right = Die3D::basis_for(4, 0.4);
    right.rotate(12.0f, 0, 0, 1);
    Die3D::draw(p, c + QPointF(-0.46 * r, 0.04 * r), 0.92 * r, left);
    Die3D::draw(p, c + QPointF(0.5 * r, 0.12 * r), 0.92 * r, right);
}

GameModule seven_up_down_module() {
    GameModule m;
    m.slugs = {SevenUpDownRules::SLUG};
    m.make_screen = []() -> QWidget* { return new SevenUpDownScreen; };
    m.paint_card = paint_card;
    // "7 DOWN", "LUCKY 7", "7 UP" for the bets and the results alike.
    const auto label = [](const QString& selection) { return SevenUpDownRules::LABELS.value(selection); };
    m.bet_label = label;
    m.result_label = label;
    return m;
}

const GameRegistry::Registration registered{seven_up_down_module()};
}  // namespace
