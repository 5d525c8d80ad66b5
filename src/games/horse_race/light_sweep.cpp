/*
 * Paints a faint slanted band of light that crosses the widget again and again. _on_frame() moves
 * _time through a cycle of sweep and rest, band_x() turns it into a position and paintEvent()
 * draws there, while restart() sets the time back and shows or hides the widget.
 */
#include "games/horse_race/light_sweep.h"

#include "engine/clock.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

LightSweep::LightSweep(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &LightSweep::_on_frame);
    hide();
}

void LightSweep::restart(bool running) {
    _running = running;
    _time = 0.0;
    setVisible(running);
    update();
}

double LightSweep::band_width() const { return std::max(120.0, 0.16 * width()); }

double LightSweep::band_x() const {
    const double w = band_width();
    const double slant = height() / 2.0;
    // At this x the band's top right corner, x + slant + w, is exactly 0, so the whole leaning
    // shape starts out of sight.
    const double from = -w - slant;
    const double to = width() + 20.0;
    const double k = std::clamp(_time / SWEEP_S, 0.0, 1.0);
    const double eased = 0.5 - 0.5 * std::cos(std::numbers::pi * k);
    return from + (to - from) * eased;
}

void LightSweep::_on_frame(double dt) {
    if (!_running || !isVisible()) return;
    _time = std::fmod(_time + dt, SWEEP_S + REST_S);
    // The first frame past the sweep still asks for a repaint, which clears the last band; after
    // that the rest period costs no painting.
    if (_time <= SWEEP_S + dt) update();
}

void LightSweep::paintEvent(QPaintEvent*) {
    if (!_running || _time > SWEEP_S || width() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = band_width();
    const double x = band_x();
    const double slant = height() / 2.0;
    const QPolygonF band{QPointF(x + slant, 0), QPointF(x + slant + w, 0), QPointF(x + w, height()),
                         QPointF(x, height())};
    QLinearGradient g(QPointF(x + slant / 2, 0), QPointF(x + slant / 2 + w, 0));
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, QColor::fromRgbF(0.85f, 0.9f, 1.0f, 0.07f));
    g.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(band);
}
