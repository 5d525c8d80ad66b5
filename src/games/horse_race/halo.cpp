/*
 * Draws a pulsing glow band and outline around a board button. The clock's frame signal advances a
 * phase, the phase gives a level, and paintEvent() uses the level as opacity; while hidden the
 * phase stands still.
 */
#include "games/horse_race/halo.h"

#include "engine/clock.h"
#include "games/horse_race/horse_cards.h"
#include "services/fx.h"

#include <QPainter>

#include <cmath>
#include <numbers>

Halo::Halo(QWidget* target, double radius, QWidget* parent) : ButtonOverlay(target, MARGIN, parent), _radius(radius) {
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &Halo::_on_frame);
}

void Halo::set_shown(bool on) {
    if (on == isVisible()) return;
    if (on) {
        // Starts at full brightness from phase 0, and placed around the button before it is seen.
        resync();
        follow();
    }
    setVisible(on);
}

void Halo::resync() {
    _phase = 0.0;
    _level = 1.0;
    update();
}

void Halo::_on_frame(double dt) {
    if (!isVisible()) return;
    Fx* fx = Fx::instance();
    if (!fx || !fx->ambient_motion()) {
        // When ambient motion goes off, one repaint returns the halo to full; later frames cost
        // nothing.
        if (_level != 1.0) resync();
        return;
    }
    _phase = std::fmod(_phase + dt, 2.0 * PULSE_S);
    // 1 -> 0.45 -> 1, eased by a sine each way.
    const double k = 0.5 - 0.5 * std::cos(std::numbers::pi * _phase / PULSE_S);
    _level = 1.0 - 0.55 * k;
    update();
}

void Halo::paintEvent(QPaintEvent*) {
    const QRectF r = target_rect();
    if (r.width() <= 0 || r.height() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_level);
    const QPolygonF inner = HorseCards::rounded(r, _radius);
    const QPolygonF outer = HorseCards::rounded(r.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN), _radius + MARGIN);
    HorseCards::glow_band(p, inner, outer, QColor::fromRgbF(1.0f, 0.82f, 0.3f, 0.75f));
    p.setPen(QPen(QColor(0xfff1b8), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);
}
