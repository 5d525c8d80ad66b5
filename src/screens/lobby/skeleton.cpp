/*
 * Draws the loading tile and moves its light band: each clock frame advances the phase and asks
 * for a repaint, and paintEvent turns the phase into the band's position.
 */
#include "screens/lobby/skeleton.h"

#include "engine/clock.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

LobbyScreen::Skeleton::Skeleton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (Clock* clock = Clock::instance())
        connect(clock, &Clock::frame, this, [this](double dt) {
            // fmod carries the overshoot into the next sweep, so 1.9 plus 0.12 becomes 0.02.
            _phase = std::fmod(_phase + SPEED * dt, 2.0);
            update();
        });
}

void LobbyScreen::Skeleton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(r, 22, 22);
    p.fillPath(shape, UiKit::at(UiKit::PANEL, 70));
    const double band = r.width() * 0.45;
    // For a box 400 wide the band is 180 wide and runs from -180 to 400 relative to the left edge,
    // so it is out of sight when the phase wraps.
    const double x = r.left() - band + (_phase / 2.0) * (r.width() + band);
    QLinearGradient sweep(QPointF(x, 0), QPointF(x + band, 0));
    sweep.setColorAt(0.0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 255, 255, 22));
    sweep.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(shape, sweep);
    p.setPen(QPen(UiKit::LINE, 1));
    p.drawPath(shape);
}
