/*
 * Shows a countdown as an arc around the seconds and a caption, with a pulse on urgent steps and a
 * padlock while locked. set_state stores new values and may start the pulse, which _on_frame wears
 * down with the clock; set_locked runs a tween that brings the padlock's _lift to zero. paintEvent
 * draws three cached layers, each under a text key built from this state. Anything new that a
 * layer draws must therefore enter its key, or an old picture stays on screen.
 */
#include "ui/components/timer_ring.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "ui/kit_paint.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

TimerRing::TimerRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &TimerRing::_on_frame);
}

// Leaves 3 pixels at the edge: a 100 by 80 widget gives 37. A tiny widget can give a negative
// radius, which paintEvent turns away.
double TimerRing::radius() const { return std::min(width(), height()) / 2.0 - 3.0; }

void TimerRing::set_state(double frac, const QString& seconds, const QString& text, const QColor& ring_color,
                          bool is_urgent) {
    const double clamped = std::clamp(frac, 0.0, 1.0);
    // The comparison is with the last stored fraction, so steps too small to show add up until
    // they pass the tolerance.
    if (std::abs(clamped - _fraction) < FRACTION_TOLERANCE && seconds == _seconds && text == _caption &&
        ring_color == _color && is_urgent == _urgent)
        return;
    const bool reduced = Fx::motion_reduced();
    // This needs the old _seconds, so it must run before the fields are assigned below.
    if (seconds != _seconds && is_urgent && !reduced) {
        _pulse = 1.0;
        _pulsing = true;
        ++pulses;
    }
    _fraction = clamped;
    _seconds = seconds;
    _caption = text;
    _color = ring_color;
    _urgent = is_urgent;
    ++redraws;
    Stage::update_apart(this);
}

void TimerRing::_on_frame(double dt) {
    if (!_pulsing) return;
    // Scaling by dt makes the fade independent of the frame rate. The clamp ends it at exactly 0,
    // so the cache keys return to their resting values.
    _pulse = std::max(0.0, _pulse - PULSE_DECAY * dt);
    if (_pulse <= 0.0) _pulsing = false;
    // Also reached on the step that ends the pulse, so the ring is repainted at its normal size.
    Stage::update_apart(this);
}

void TimerRing::set_locked(bool on) {
    if (on == _locked) return;
    _locked = on;
    // A tween still running would go on writing _lift after an unlock or beside a new tween.
    if (_lock_anim) _lock_anim->stop();
    _lock_anim = nullptr;
    if (!on) {
        _lift = 0.0;
        update();
        return;
    }
    ++lock_animations;
    _lift = 1.0;
    const double seconds = Fx::instance() ? Fx::instance()->dur(LOCK_SECONDS) : LOCK_SECONDS;
    // OutBounce reaches 1 several times before it ends, so the shackle hits the lock body and
    // rebounds.
    _lock_anim = Tween::run(
        this, seconds, QEasingCurve::OutBounce,
        [this](double k) {
            _lift = 1.0 - k;
            update();
        },
        [this]() {
            _lift = 0.0;
            update();
        });
    update();
}

int TimerRing::seconds_size() const {
    const double r = radius();
    // Measuring text is costly, and painting asks for the size more than once, so the result is
    // kept until the radius or text changes.
    if (r == _sized_radius && _seconds == _sized_text) return _sized;
    _sized_radius = r;
    _sized_text = _seconds;
    _sized = _fit_seconds(r);
    return _sized;
}

int TimerRing::_fit_seconds(double r) const {
    // With r = 50, up to two characters get size 39 and longer text 30.
    const int size = int(_seconds.size() <= 2 ? r * 0.78 : r * 0.6);
    // A long count (a close far ahead) gets smaller until it fits inside the arc.
    const double room = SECONDS_ROOM * r;
    const double w = QFontMetricsF(UiKit::sized(UiKit::black_font(), std::max(1, size))).horizontalAdvance(_seconds);
    if (w <= room) return size;
    // Text width grows nearly in step with font size, so one scaling is enough: size 30 at 90 wide
    // with room for 60 becomes 20.
    return std::max(1, int(size * room / w));
}

double TimerRing::seconds_baseline_offset() const {
    const int size = seconds_size();
    // The offset runs from the centre down to the baseline. At size 50 it is 18 when the seconds
    // stand alone and 11 with a caption, which lifts them to make room below.
    return (compact() || _caption.isEmpty()) ? size * 0.36 : size * 0.22;
}

void TimerRing::paintEvent(QPaintEvent*) {
    if (radius() <= 2) return;
    QPainter p(this);
    // Between countdown steps and pulses the layers under and over the arc
    // are the same pictures; the arc's fraction is in neither key.
    const bool simple = Fx::instance() && Fx::instance()->simple_shading();
    // The three flags share one number without clashing: urgent and compact give 1 + 8 = 9.
    // Seventeen digits keep different pulse values from sharing a key.
    const QString shared = QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(QString::number(_color.rgba()))
                               .arg(int(_urgent) + 4 * int(simple) + 8 * int(compact()))
                               .arg(_pulse, 0, 'g', 17)
                               .arg(width())
                               .arg(height());
    _under.draw(p, rect(), shared, [this](QPainter& q) {
        _pulse_scale(q);
        _paint_under(q);
    });
    // The fraction is in this key alone, so a moving arc doesn't force the other two layers to be
    // redrawn.
    _arc.draw(p, rect(), shared + QStringLiteral("|%1").arg(_fraction, 0, 'g', 17), [this](QPainter& q) {
        _pulse_scale(q);
        _paint_arc(q);
    });
    const QString over = shared + QStringLiteral("|%1|%2|%3|%4")
                                      .arg(_seconds, _caption)
                                      .arg(int(_locked))
                                      .arg(_lift, 0, 'g', 17);
    _over.draw(p, rect(), over, [this](QPainter& q) {
        _pulse_scale(q);
        _paint_over(q);
    });
}

void TimerRing::_pulse_scale(QPainter& p) const {
    const QPointF c = QRectF(rect()).center();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = 1.0 + _pulse * 0.08;
    // Moving the centre to the origin and back makes the ring swell in place, by 8% at full pulse.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
}

void TimerRing::_paint_under(QPainter& p) const {
    const double pi = std::numbers::pi;
    const double r = radius();
    const QPointF c = QRectF(rect()).center();
    // The same factor as in _pulse_scale, needed to undo it for the glow: at 1.08 a 100 pixel
    // control allows a side of 92.6, which scales back to 100.
    const double s = 1.0 + _pulse * 0.08;

    const QColor glow = _urgent ? UiKit::DANGER : _color;
    Fx* fx = Fx::instance();
    if (fx && !fx->simple_shading()) {
        // The shared glow's stops, tinted. A widget can't draw outside
        // itself, so the glow fades out by the edge of the control.
        const double side = std::min(2.9 * r, double(std::min(width(), height())) / s);
        const double alpha = 0.22 + _pulse * 0.35;
        QRadialGradient g(c, side / 2);
        QColor a = glow, b = glow, z = glow;
        a.setAlphaF(float(alpha));
        b.setAlphaF(float(alpha * 0.55));
        z.setAlphaF(0.0f);
        g.setColorAt(0, a);
        g.setColorAt(0.35, b);
        g.setColorAt(1, z);
        p.fillRect(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), g);
    }

    KitPaint::disc(p, c, r, QColor(0x3b2a0c));
    // The light arc over the top and the dark one round the bottom meet at -0.15 pi, giving the
    // rim a bevel.
    KitPaint::arc(p, c, r - 2, 0.95 * pi, 1.85 * pi, 32, QColor(0xffe7a3), 3);
    KitPaint::arc(p, c, r - 2, -0.15 * pi, 0.75 * pi, 32, QColor(0x7a5414), 3);
    KitPaint::disc(p, c, 0.86 * r, QColor(0x0c1230));
    KitPaint::disc(p, c, 0.8 * r, QColor(0x101a44));

    const double w = std::max(3.0, 0.12 * r);
    // The faint full track has the radius and width of the arc that _paint_arc lays over it.
    KitPaint::circle(p, c, 0.83 * r, 72, QColor(255, 255, 255, 18), w);
}

void TimerRing::_paint_arc(QPainter& p) const {
    const double pi = std::numbers::pi;
    const double r = radius();
    const QPointF c = QRectF(rect()).center();
    const QColor glow = _urgent ? UiKit::DANGER : _color;
    const double w = std::max(3.0, 0.12 * r);
    if (_fraction > 0) {
        // Starts at the top; a fraction of 0.25 ends at angle 0, a quarter turn on.
        const double from = -pi / 2;
        const double to = from + _fraction * 2 * pi;
        // The wider translucent stroke goes first, as a halo around the solid one.
        KitPaint::arc(p, c, 0.83 * r, from, to, 72, UiKit::at(glow, 35), 1.8 * w);
        KitPaint::arc(p, c, 0.83 * r, from, to, 72, UiKit::lightened(glow, 0.15), w);
    }
}

void TimerRing::_paint_over(QPainter& p) const {
    const double pi = std::numbers::pi;
    const double r = radius();
    const QPointF c = QRectF(rect()).center();

    const int size = seconds_size();
    QFont big = UiKit::sized(UiKit::black_font(), std::max(1, size));
    QFontMetricsF fm(big);
    p.setFont(big);
    p.setPen(_urgent ? UiKit::lightened(UiKit::DANGER, 0.25) : UiKit::TEXT);
    p.drawText(QPointF(c.x() - fm.horizontalAdvance(_seconds) / 2.0, c.y() + seconds_baseline_offset()), _seconds);

    if (!compact() && !_caption.isEmpty()) {
        QFont small = UiKit::sized(UiKit::black_font(), std::max(1, int(r * 0.17)));
        QFontMetricsF sm(small);
        p.setFont(small);
        p.setPen(UiKit::TEXT_SOFT);
        p.drawText(QPointF(c.x() - sm.horizontalAdvance(_caption) / 2.0, c.y() + 0.5 * r), _caption);
    }

    if (_locked) {
        const double k = 0.24 * r;
        const double x = c.x() + 0.66 * r;
        const double y = c.y() + 0.62 * r;
        const QRectF body(x - 0.8 * k, y - 0.15 * k, 1.6 * k, 1.2 * k);
        // With r = 50, k is 12 and a full lift raises the shackle 5.4 pixels. At zero its ends
        // rest on the body's top edge, and the body is painted after it to cover them.
        KitPaint::arc(p, QPointF(x, y - 0.15 * k - _lift * 0.45 * k), 0.52 * k, pi, 2 * pi, 24, QColor(0xd9dde8),
                      std::max(2.0, 0.2 * k));
        p.setPen(QPen(QColor(0x8a5a10), 2));
        p.setBrush(QColor(0xf5b82e));
        const double cr = int(0.25 * k);
        p.drawRoundedRect(body, cr, cr);
        KitPaint::disc(p, QPointF(x, body.top() + 0.45 * body.height()), 0.16 * k, QColor(0x3b2306));
    }
}
