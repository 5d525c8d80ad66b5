// Ping Pong as the app meets it: its screen, its animals on the lobby's
// pictures and its animal medallions in the history strip.
#include "core/number_bet.h"
#include "core/ping_pong_animals.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/ping_pong/ping_pong_art.h"
#include "games/ping_pong/ping_pong_screen.h"
#include "services/game_registry.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor RIM(0x6b4c12);
const QColor GOLD(0xc9a24a);
const QColor FELT(0x0b2a1d);
const QColor BADGE_INK(0xf3d98b);

// Animals 8, 1 and 12 standing on one line, the middle one in front.
void paint_card(QPainter& p, QPointF c, double r) {
    const double base = c.y() + 0.8 * r;
    PingPongArt::draw_thumb(p, 8, QRectF(c.x() - 1.25 * r, base - 1.3 * r, 1.1 * r, 1.3 * r));
    PingPongArt::draw_thumb(p, 12, QRectF(c.x() + 0.15 * r, base - 1.3 * r, 1.1 * r, 1.3 * r));
    PingPongArt::draw_thumb(p, 1, QRectF(c.x() - 0.7 * r, base - 1.75 * r, 1.4 * r, 1.75 * r));
}

// The same three, each hopping on its own beat.
void paint_picture(QPainter& p, QPointF c, double r, double t) {
    const double base = c.y() + 0.95 * r;
    const struct {
        int n;
        double dx, w, h, beat;
    } animals[] = {{8, -0.72, 1.1, 1.3, 0.0}, {12, 0.72, 1.1, 1.3, 2.1}, {1, 0.0, 1.4, 1.75, 1.0}};
    for (const auto& a : animals) {
        const double hop = std::max(0.0, std::sin(2.4 * t + a.beat)) * 0.08 * r;
        PingPongArt::draw_thumb(p, a.n, QRectF(c.x() + (a.dx - a.w / 2) * r, base - a.h * r - hop, a.w * r, a.h * r));
    }
}

// The animal on a gold medallion, its number on a corner badge.
void paint_token(QPainter& p, QPointF c, double d, int n, bool show_number) {
    const double r = d / 2.0;
    KitPaint::disc(p, c, r, RIM);
    KitPaint::disc(p, c, 0.92 * r, GOLD);
    KitPaint::disc(p, c, 0.84 * r, FELT);
    PingPongArt::draw_thumb(p, n, QRectF(c.x() - 0.78 * r, c.y() - 0.78 * r, 1.56 * r, 1.56 * r));
    if (!show_number) return;
    const QPointF b = c + QPointF(0.62 * r, 0.62 * r);
    const double s = 0.36 * r;
    KitPaint::disc(p, b, s, GOLD);
    KitPaint::disc(p, b, 0.82 * s, FELT);
    const int px = QString::number(n).size() == 1 ? int(1.1 * s) : int(0.85 * s);
    OutlinedText::draw(p, b, UiKit::sized(UiKit::black_font(), px), QString::number(n), BADGE_INK);
}

GameModule ping_pong_module() {
    GameModule m;
    m.slugs = {QStringLiteral("ping-pong")};
    m.make_screen = []() -> QWidget* { return new PingPongScreen; };
    m.paint_card = paint_card;
    m.paint_picture = paint_picture;
    m.token_palette = QStringLiteral("animal12");
    m.paint_token = paint_token;
    // "4 · Cuckoo", as the history strip's line names it.
    m.bet_label = [](const QString& spot) { return PingPongAnimals::label(PingPongAnimals::number_of_spot(spot)); };
    m.result_label = [](const QString& code) {
        return PingPongAnimals::label(NumberBet::whole_number(code, QString()));
    };
    return m;
}

const GameRegistry::Registration registered{ping_pong_module()};
}  // namespace
