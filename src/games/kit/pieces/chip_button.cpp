/*
 * Paints one selectable chip and moves it between a resting and a lifted look. set_selected starts
 * the lift, the pop and the halo's pulse; animation steps and clock frames then change _lift or
 * _glow_phase and call _redraw, which asks the button or its row for a repaint. Both routes end in
 * paint_chip, which draws the glows afresh from that state and takes the face, ring and value from
 * _top.
 */
#include "games/kit/pieces/chip_button.h"

#include "core/points.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/kit/pieces/outlined_text.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr double TAU = 2.0 * M_PI;
constexpr double RING_WIDTH = 2.5;
constexpr int RING_SEGMENTS = 48;
// Room past the button's edges, as a fraction of its larger side.
constexpr double OVERFLOW = 0.42;
}  // namespace

ChipButton::ChipButton(qint64 value_cents, QWidget* parent) : QAbstractButton(parent), value(value_cents) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(MIN_W, MIN_H);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

ChipButton::~ChipButton() { _stop_pulse(); }

// A 74 by 84 button gives a chip 74 wide. A button 10 high or less gives 0, which paint_chip
// treats as nothing to draw.
double ChipButton::chip_width() const { return std::max(0, std::min(width(), height() - 10)); }

// Longer texts take a smaller share of the width: at 74 wide, two characters give 22 px, three
// give 18 and four or more give 15.
int ChipButton::value_px(double w, const QString& text) {
    const double k = text.size() <= 2 ? 0.3 : text.size() == 3 ? 0.25 : 0.21;
    return int(w * k);
}

void ChipButton::set_selected(bool on) {
    if (on == _selected) return;
    _selected = on;
    Fx* fx = Fx::instance();
    _stop_pulse();
    if (on && fx && fx->ambient_motion()) {
        if (Clock* clock = Clock::instance()) _pulse = connect(clock, &Clock::frame, this, &ChipButton::_on_frame);
    }
    if (_lift_anim) {
        _lift_anim->stop();
        delete _lift_anim;
    }
    _lift_anim = new QVariantAnimation(this);
    // Starting from the current _lift lets a selection that changes halfway turn round without a
    // jump.
    _lift_anim->setStartValue(_lift);
    _lift_anim->setEndValue(on ? 1.0 : 0.0);
    _lift_anim->setDuration(std::max(1, int(std::lround((fx ? fx->dur(LIFT_SECONDS) : LIFT_SECONDS) * 1000.0))));
    _lift_anim->setEasingCurve(QEasingCurve::OutBack);
    connect(_lift_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _lift = v.toDouble();
        _redraw();
    });
    // Clearing the pointer here means set_selected finds a lift only while it is still running,
    // and never deletes one twice.
    connect(_lift_anim, &QVariantAnimation::finished, this, [this]() {
        _lift_anim->deleteLater();
        _lift_anim = nullptr;
    });
    _lift_anim->start();
    if (on && fx && !fx->reduced_motion) {
        ++pops;
        fx->pop(this, POP_PEAK, POP_SECONDS);
    }
    _redraw();
}

void ChipButton::_stop_pulse() {
    if (_pulse) disconnect(_pulse);
    _pulse = {};
}

void ChipButton::_on_frame(double dt) {
    // Wrapping at a full turn keeps the phase small without a visible step, since it is only used
    // inside a sine.
    _glow_phase = std::fmod(_glow_phase + GLOW_RATE * dt, TAU);
    _redraw();
}

void ChipButton::_redraw() {
    QWidget* row = parentWidget();
    if (!_drawn_by_row || !row) {
        Stage::update_apart(this);
        return;
    }
    // For a 74 by 84 button this is 0.42 * 84 = 35.28, rounded up to 36 pixels on each side.
    const int m = int(std::ceil(OVERFLOW * std::max(width(), height())));
    Stage::update_apart(row, geometry().adjusted(-m, -m, m, m));
}

void ChipButton::paintEvent(QPaintEvent*) {
    // In a chip row the row paints it, past the button's edges.
    if (_drawn_by_row) return;
    QPainter p(this);
    paint_chip(p);
}

void ChipButton::paint_chip(QPainter& p) const {
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    const double w = chip_width();
    if (w <= 0) {
        p.restore();
        return;
    }
    // In an 84 high button the centre rests at y 46 and lifts to 37. OutBack runs a little past
    // its end, so _lift can leave 0 to 1 for a moment.
    const QPointF c(width() / 2.0, height() / 2.0 + 4 - LIFT_PX * _lift);
    if (!simple)
        TintPaint::glow(p, QRectF(c.x() - 0.55 * w, height() / 2.0 + 0.22 * w, 1.1 * w, 0.36 * w),
                        QColor::fromRgbF(0, 0, 0, float(std::clamp(0.55 - 0.2 * _lift, 0.0, 1.0))));
    if (_selected && !simple)
        TintPaint::glow(p, QRectF(c.x() - 0.8 * w, c.y() - 0.8 * w, 1.6 * w, 1.6 * w),
                        QColor::fromRgbF(1, 0.85f, 0.35f, float(0.55 * (0.75 + 0.25 * std::sin(_glow_phase)))));
    // The ring reaches past the button's edges.
    const int m = int(std::ceil(RING_WIDTH)) + 4;
    const QRect area = rect().adjusted(-m, -m, m, m);
    // The key names what changes the cached picture: lift, selected and enabled packed into 0 to
    // 3, and size. The glow phase is left out, so a pulsing chip at rest repaints only its halo.
    // Anything new that _paint_top reads and that can change belongs here too.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(_lift, 0, 'g', 17).arg(int(_selected) + 2 * int(isEnabled())).arg(width()).arg(height());
    _top.draw(p, area, key, [this, c, w](QPainter& q) {
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        _paint_top(q, c, w);
    });
    p.restore();
}

void ChipButton::_paint_top(QPainter& p, QPointF c, double w) const {
    Fx* fx = Fx::instance();
    const QImage face = fx ? fx->chip_face(value) : QImage();
    const QRectF square(c.x() - w / 2, c.y() - w / 2, w, w);
    TintPaint::image(p, square, face, isEnabled() ? QColor(Qt::white) : QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    if (_selected) KitPaint::circle(p, c, w / 2 + 2, RING_SEGMENTS, UiKit::GOLD_2, RING_WIDTH);
    const QString text = Points::compact(value);
    const QFont font = UiKit::sized(UiKit::black_font(), value_px(w, text));
    OutlinedText::draw(p, c, font, text, Qt::white, QColor::fromRgbF(0, 0, 0, 0.55f), 4);
}
