// Lucky 3 Dice as the app meets it: its screen, its lobby picture and its
// result balls (the "lucky" palette the shared balls and banner draw).
#include "core/lucky_dice_rules.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "services/game_registry.h"
#include "ui/components/die_3d.h"

namespace {

// A result code ("3-3-5") as the history strip's line reads it:
// "3 · 3 · 5 = 11 · BIG ODD", or TRIPLE when no even-money spot wins.
QString roll_name(const QString& code) {
    const QStringList parts = code.split(QLatin1Char('-'));
    if (parts.size() != LuckyDiceRules::DICE) return QString();
    QList<int> dice;
    int sum = 0;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 1 || v > LuckyDiceRules::SIDES) return QString();
        dice << v;
        sum += v;
    }
    QStringList wins;
    for (const QString& spot : LuckyDiceRules::EVEN_MONEY)
        if (LuckyDiceRules::wins(spot, dice)) wins << LuckyDiceRules::LABELS.value(spot);
    return QStringLiteral("%1 = %2  \u00b7  %3")
        .arg(parts.join(QStringLiteral(" \u00b7 ")))
        .arg(sum)
        .arg(wins.isEmpty() ? QStringLiteral("TRIPLE") : wins.join(QLatin1Char(' ')));
}

GameModule lucky_dice_module() {
    GameModule m;
    m.slugs = {LuckyDiceRules::SLUG};
    m.make_screen = []() -> QWidget* { return new LuckyDiceScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) {
        Die3D::draw(p, c + QPointF(-0.6 * r, -0.02 * r), 0.74 * r, Die3D::basis_for(3, -0.5));
        Die3D::draw(p, c + QPointF(0.62 * r, 0.02 * r), 0.74 * r, Die3D::basis_for(6, 0.45));
        Die3D::draw(p, c + QPointF(0.0, 0.34 * r), 0.9 * r, Die3D::basis_for(2, 0.15));
    };
    m.token_palette = QStringLiteral("lucky");
    m.bet_label = [](const QString& spot) {
        if (!LuckyDiceRules::is_spot(spot)) return QString();
        const LuckyDiceRules::Spot s = LuckyDiceRules::parse_spot(spot);
        return s.type == LuckyDiceRules::TOTAL_TYPE ? QStringLiteral("Total ") + s.selection
                                                    : LuckyDiceRules::LABELS.value(spot);
    };
    m.result_label = roll_name;
    return m;
}

const GameRegistry::Registration registered{lucky_dice_module()};
}  // namespace
