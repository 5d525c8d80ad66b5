/*
 * Paints a soft glow in a sibling widget stacked under the button. set_state() shows it and ties
 * the pulse to the clock's frame signal, _on_frame() turns elapsed time into a strength, and
 * paintEvent() scales the tint by it. An event filter on the button keeps the geometry in step.
 */
#include "games/horse_race/confirm_glow.h"

#include "engine/clock.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
const QColor WARM = QColor::fromRgbF(1.0f, 0.75f, 0.25f);
}  // namespace

ConfirmGlow::ConfirmGlow(QWidget* button) : QWidget(button ? button->parentWidget() : nullptr), _button(button) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_button) {
        _button->installEventFilter(this);
        stackUnder(_button);
    }
    hide();
    follow();
}

void ConfirmGlow::set_state(bool shown, bool pulsing) {
    Clock* c = Clock::instance();
    const bool pulse = shown && pulsing && c;
    // Acts only on a change: repeated calls with the same state neither connect twice nor restart
    // the wave. Without a clock the glow stays steady.
    if (pulse != _pulsing) {
        _pulsing = pulse;
        if (pulse) {
            _pulse_from = c->ticks_msec();
            connect(c, &Clock::frame, this, &ConfirmGlow::_on_frame);
        } else if (c) {
            disconnect(c, &Clock::frame, this, nullptr);
        }
    }
    if (!pulse) _strength = 1.0;
    setVisible(shown);
    if (shown) {
        follow();
        update();
    }
}

void ConfirmGlow::follow() {
    if (!_button) return;
    // Both widgets share a parent, so the button's geometry can be used without mapping.
    const QRect b = _button->geometry();
    setGeometry(b.adjusted(-REACH_SIDE, -REACH_ABOVE, REACH_SIDE, REACH_BELOW));
    stackUnder(_button);
}

void ConfirmGlow::_on_frame() {
    Clock* c = Clock::instance();
    if (!c) return;
    // A sine from full down to LOW and back, HALF_PERIOD_S each way.
    const double t = (c->ticks_msec() - _pulse_from) / 1000.0;
    // At 0 s the wave is 1 and the strength 1.0, at 0.4 s 0.7, at 0.8 s 0.4, and at 1.6 s full
    // again.
    const double wave = 0.5 + 0.5 * std::cos(std::numbers::pi * t / HALF_PERIOD_S);
    _strength = LOW + (1.0 - LOW) * wave;
    if (isVisible()) update();
}

bool ConfirmGlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _button && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) follow();
    return QWidget::eventFilter(watched, event);
}

void ConfirmGlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Rings of the button's shape laid over one another, densest at its
    // edge: a stretched radial glow would have faded out where the button ends.
    const QRectF button = QRectF(rect()).adjusted(REACH_SIDE, REACH_ABOVE, -REACH_SIDE, -REACH_BELOW);
    constexpr int RINGS = 10;
    QColor tint = WARM;
    // At full strength each ring has alpha 0.55 / 10 * 2 = 0.11. One ring covers the outer rim,
    // while the ten stacked at the button's edge add up to about 0.69.
    tint.setAlphaF(float(STRENGTH * _strength / RINGS * 2.0));
    p.setBrush(tint);
    for (int i = 0; i < RINGS; ++i) {
        // Runs from 1.0 to 0.1, so the rings shrink from the full reach towards the button and
        // their corners tighten from 24 to 15.
        const double k = 1.0 - double(i) / RINGS;
        const QRectF r = button.adjusted(-REACH_SIDE * k, -REACH_ABOVE * k, REACH_SIDE * k, REACH_BELOW * k);
        p.drawRoundedRect(r, 14 + 10 * k, 14 + 10 * k);
    }
}
