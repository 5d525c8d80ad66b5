/*
 * Draws a fixed red core over a halo whose size and opacity follow a sine of the time summed from
 * clock frames. The constructor connects to the clock only when motion is wanted; otherwise the
 * phase stays 0 and swell stays 0.5.
 */
#include "ui/components/game_card_live_dot.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "ui/components/art_paint.h"
#include "ui/kit_paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

GameCard::LiveDot::LiveDot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _animated = Fx::instance() && Fx::instance()->ambient_motion();
    if (_animated)
        if (Clock* clock = Clock::instance())
            connect(clock, &Clock::frame, this, [this](double dt) {
                _phase += dt;
                Stage::update_apart(this);
            });
}

// Runs from 0 to 1 and back, once per 2π / 4, about 1.57 units of phase.
double GameCard::LiveDot::swell() const { return 0.5 + 0.5 * std::sin(PULSE_RATE * _phase); }

void GameCard::LiveDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double side = std::min(width(), height());
    const double core = side * 0.26;
    const double k = swell();
    QColor halo = RED;
    // The halo fades as it grows: opacity 0.63 at k = 0, 0.08 at k = 1.
    halo.setAlphaF(float(0.55 * (1.0 - k) + 0.08));
    const double swollen = core * (1.25 + 0.7 * k);
    const auto paint = [&](QPainter& q) {
        KitPaint::disc(q, c, swollen, halo);
        KitPaint::disc(q, c, core, RED);
    };
    // The edge rows of a smoothed disc taller than a few device rows add up
    // to a fill for Qt's painting threads: a few rows at a time, then.
    if (2 * swollen * std::abs(p.deviceTransform().m22()) <= ROWS_AT_ONCE)
        paint(p);
    else
        ArtPaint::in_bands(p, QRectF(c.x() - swollen, c.y() - swollen, 2 * swollen, 2 * swollen), paint, BAND_ROWS);
}
