// Zediz 12 Eduv as the app meets it: its screen, its pictures and its result balls.
#include "core/lucky_ball_rules.h"
#include "core/number_bet.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/lucky_ball/ball_machine_view.h"
#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/wheels/ball_textures.h"
#include "services/game_registry.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <cmath>

namespace {
const QColor LABEL_DISC(0xf7f3ea);

void paint_ball(QPainter& p, QPointF c, double d, int n, bool show_number) {
    const QRectF square(c.x() - d / 2, c.y() - d / 2, d, d);
    TintPaint::image(p, square, BallTextures::ball(), LuckyBallRules::color(n));
    // The light disc stays when the number is hidden: the banner prints its own label on it.
    KitPaint::disc(p, c, 0.28 * d, LABEL_DISC);
    if (show_number) {
        const int px = QString::number(n).size() == 1 ? int(0.34 * d) : int(0.27 * d);
        OutlinedText::draw(p, c, UiKit::sized(UiKit::black_font(), px), QString::number(n), LuckyBallRules::ink(n));
    }
    const QImage& spec = BallTextures::spec();
    p.drawImage(square, spec, QRectF(spec.rect()));
}

// "Ball 7 (green)", as the history strip's line names it; empty for no ball.
QString ball_name(int n) {
    return LuckyBallRules::is_number(n) ? QStringLiteral("Ball %1 (%2)").arg(n).arg(LuckyBallRules::color_name(n))
                                        : QString();
}

GameModule lucky_ball_module() {
    GameModule m;
    m.slugs = {QStringLiteral("lucky-12-ball")};
    m.make_screen = []() -> QWidget* { return new LuckyBallScreen; };
    m.paint_card = [](QPainter& p, QPointF c, double r) {
        BallMachineView::draw_mini(p, c + QPointF(0, -0.14 * r), 0.72 * r);
    };
    m.paint_picture = [](QPainter& p, QPointF c, double r, double t) {
        BallMachineView::draw_mini(p, c + QPointF(0, std::sin(1.6 * t) * 0.03 * r), 0.85 * r);
    };
    m.token_palette = QStringLiteral("ball12");
    m.paint_token = paint_ball;
    m.bet_label = [](const QString& spot) {
        return ball_name(NumberBet::whole_number(spot, LuckyBallRules::SPOT_PREFIX));
    };
    m.result_label = [](const QString& code) { return ball_name(NumberBet::whole_number(code, QString())); };
    return m;
}

const GameRegistry::Registration registered{lucky_ball_module()};
}  // namespace
