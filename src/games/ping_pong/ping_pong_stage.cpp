/*
 * Draws the reveal in three stacked widgets, a cached back, the performing animal and a moving
 * front, and runs the round on them. start_suspense puts the stage in WAITING, land_on in
 * REVEALING and, once the animal has been shown, in SHOWN; release returns it to IDLE. Operations
 * that change what is on stage raise _generation, and a coroutine that finds its own copy out of
 * date after a wait gives up. Frames and named tweens change plain numbers such as _medallion,
 * _plaque and _intro, which paint_front reads.
 */
#include "games/ping_pong/ping_pong_stage.h"

#include "core/ping_pong_animals.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_art.h"
#include "games/ping_pong/ping_pong_content.h"
#include "games/ping_pong/stage_layer.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/opaque_claim.h"
#include "ui/style_box.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
// Below this width neither the back nor the front paints.
constexpr double MIN_WIDTH = 8.0;
// How far the front leaves sway either way (radians).
constexpr double LEAF_SWAY = 0.03;
// How far a swaying leaf's tip moves before its picture is painted again.
constexpr double LEAF_STEP_PX = 0.5;

// The fixed front leaves: base (shares of width and height), angle, length
// and width (shares of the shorter side), curve and sway phase.
struct FrontLeafSpec {
    double x, y, angle, length, width, curve, phase;
};
// The right pair mirrors the left: x is 1 minus the left one's, the angle is PI minus it, and the
// curve changes sign. The bases lie at 1.05 or 1.08 of the height, below the edge, so the lower
// ends stay out of sight.
constexpr std::array<FrontLeafSpec, 4> FRONT_LEAVES{{
    {-0.02, 1.05, -0.55, 0.42, 0.1, 0.15, 0.0},
    {0.05, 1.08, -0.95, 0.36, 0.085, -0.1, 0.4},
    {1.02, 1.05, PI + 0.55, 0.42, 0.1, -0.15, 0.2},
    {0.95, 1.08, PI + 0.95, 0.36, 0.085, 0.1, 0.7},
}};

// May be null. The helpers below then fall back to full shading, ambient motion and unscaled
// durations.
Fx* fx() { return Fx::instance(); }
bool simple_shading() { return fx() && fx()->simple_shading(); }
bool ambient_motion() { return !fx() || fx()->ambient_motion(); }
double dur(double s) { return fx() ? fx()->dur(s) : s; }

void play(const QString& key, double pitch) {
    if (Sfx* s = Sfx::instance()) s->play(key, pitch);
}

// The size is cut to whole pixels and kept at 1 or more, as Qt rejects a pixel size of zero. A
// medallion just starting to grow gets there: a radius of 0.52 would be cut to 0.
QFont serif(double px) { return UiKit::sized(GameFonts::serif(), std::max(1, int(px))); }

QColor alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0) * c.alphaF()));
    return c;
}

// Leaves the painter without a pen and with this brush set, so code that strokes an outline after
// a disc has to set both again.
void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

// Text centred horizontally on x with its baseline at y.
void centred_text(QPainter& p, const QFont& font, const QString& text, double x, double baseline, const QColor& color) {
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2.0, baseline), text);
}

}  // namespace

PingPongStage::PingPongStage(QWidget* parent)
    : GameView(parent), _rng(quint64(QDateTime::currentMSecsSinceEpoch())) {
    PingPongContent::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The creation order is the stacking order: sibling widgets made later lie on top, so the
    // animal stands before the back and behind the front leaves and medallion. The callback uses
    // _back_claim, which is set just below; painting starts after the constructor, so it is there
    // by then.
    _back = new StageLayer(this, [this](QPainter& p) {
        paint_back(p);
        _back_claim->painted(_back_cache.opaque());
    });
    _back_claim = new OpaqueClaim(_back);
    performer = new AnimalReveal(this);
    _front = new StageLayer(this, [this](QPainter& p) { paint_front(p); });
    // The signal's own argument is dropped and number is read when the signal arrives, so number
    // has to be set before the performer starts.
    connect(performer, &AnimalReveal::roared, this, [this](const QString&) { emit revealed(number); });
    connect(performer, &AnimalReveal::finished, this, [this](const QString&) { emit finished(number); });
    // On the animated path the plaque waits for the animal to be in place; the paths that show an
    // animal at once set _plaque to 1 themselves.
    connect(performer, &AnimalReveal::entered, this, [this](const QString&) {
        _animate("plaque", &_plaque, 1.0, PLAQUE_IN_S, QEasingCurve::OutQuad);
    });
    // Without a clock _on_frame is never connected, and land_on and reveal take their immediate
    // paths.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &PingPongStage::_on_frame);
    if (Fx* f = fx()) {
        // A change of quality or render scale alters how the back looks, so its cached picture is
        // thrown away and made again.
        auto relayout = [this]() {
            _layout_leaves();
            _repaint_back();
            _redraw_front();
        };
        connect(f, &Fx::quality_changed, this, relayout);
        connect(f, &Fx::render_scale_changed, this, relayout);
    }
    _layout_leaves();
}

PingPongStage::~PingPongStage() = default;

QPointF PingPongStage::center() const { return QPointF(width() / 2.0, height() / 2.0); }

// The same share of the shorter side as the fully grown medallion in paint_front; change the two
// together.
double PingPongStage::radius() const { return 0.26 * std::min(width(), height()); }

// The centre of the number badge that _paint_plaque draws, so the two positions have to stay
// equal.
QPointF PingPongStage::token_point() const { return QPointF(0.24 * width(), 0.3 * height()); }

// --- operations ---

void PingPongStage::start_suspense() {
    // A wait or landing already under way is left alone, so a repeated call neither restarts the
    // medallion nor breaks off a reveal.
    if (_state == WAITING || _state == REVEALING) return;
    ++_generation;
    _state = WAITING;
    _highlight = 0;
    number = 0;
    // With no animal chosen the medallion shows a question mark until the first switch.
    cycle_number = 0;
    // Stopped before the values are reset, or a running tween would write its own value over the
    // zero.
    _stop_animation("plaque");
    _stop_animation("flash");
    _plaque = 0.0;
    _flash = 0.0;
    // With reduced motion the free cycling stays off, and the question mark stands for the whole
    // wait.
    _free_on = !Fx::motion_reduced();
    _free_countdown = FIRST_STEP_S;
    _animate("medallion", &_medallion, 1.0, MEDALLION_IN_S, QEasingCurve::OutBack);
    if (performer->phase != AnimalReveal::Phase::NONE) performer->exit();
    _redraw_front();
}

// Splits the cycling time into waits that are each STEP_GROWTH times the one before, plus a last
// one that takes the rest. The total is 0.45 of the landing time, held between 0.6 and 2.4 s: 5 s
// gives 2.25 s, 1.8 s gives 0.81 s and 10 s is cut to 2.4 s. If the rest is shorter than
// LAST_STEP_MIN, the sum runs over the total. The list has at least one entry, so land_on reaches
// its final switch.
QList<double> PingPongStage::landing_steps(double seconds) {
    const double total = std::clamp(0.45 * seconds, 0.6, 2.4);
    QList<double> steps;
    double sum = 0.0;
    double step = FIRST_STEP;
    while (sum + step < total) {
        steps.append(step);
        sum += step;
        step *= STEP_GROWTH;
    }
    steps.append(std::max(LAST_STEP_MIN, total - sum));
    return steps;
}

QCoro::Task<> PingPongStage::land_on(int n, double seconds) {
    // A number that is no animal ends here, with the stage untouched and landed not emitted.
    if (!PingPongAnimals::is_number(n)) co_return;
    QPointer<PingPongStage> self(this);
    Clock* clock = Clock::instance();
    // Reduced motion, a very short time or a missing clock puts the final picture up at once.
    // Raising _generation ends a landing still waiting, and the tweens stop before the values are
    // set so they cannot overwrite them.
    if (Fx::motion_reduced() || seconds <= AT_ONCE_S || !clock) {
        ++_generation;
        _stop_animations();
        number = n;
        _free_on = false;
        _intro = 0.0;
        _medallion = 0.0;
        _flash = 0.0;
        _plaque = 1.0;
        _state = SHOWN;
        _highlight = n;
        performer->show_animal(PingPongAnimals::id_of(n));
        _redraw_front();
        if (self) emit landed(n);
        co_return;
    }

    // Keeps start_suspense and show_number out until the landing reaches SHOWN or is cancelled.
    _state = REVEALING;
    _highlight = 0;
    // Copied so that the checks after the waits below can tell whether another operation has
    // started meanwhile. self is tested before _generation, because the stage itself may be gone
    // by then.
    const int gen = ++_generation;
    _free_on = false;
    // Landed without the suspense first, the last animal still stands: it goes now.
    if (_plaque > 0.0) _animate("plaque", &_plaque, 0.0, PLAQUE_OUT_S, QEasingCurve::OutQuad);
    performer->exit();
    if (_medallion < 1.0) _animate("medallion", &_medallion, 1.0, MEDALLION_LAND_S, QEasingCurve::OutQuad);

    const QList<double> steps = landing_steps(seconds);
    for (int i = 0; i < steps.size(); ++i) {
        const double wait = steps.at(i);
        co_await clock->sleep(wait);
        if (!self || gen != _generation) co_return;
        // The last switch shows the winner. The one before it must avoid the winner, or the
        // medallion would already show n and the final switch would change nothing; earlier ones
        // may pass over n.
        if (i == steps.size() - 1)
            _switch_medallion(n);
        else if (i == steps.size() - 2)
            _switch_medallion(_random_other(n));
        else
            _switch_medallion(_random_other());
    }

    _flash = 1.0;
    play(QStringLiteral("reveal_land"), 1.0);
    _animate("flash", &_flash, 0.0, FLASH_S, QEasingCurve::Linear);

    const double hold = seconds >= FULL_LANDING_S ? 0.5 : 0.25;
    co_await clock->sleep(hold);
    if (!self || gen != _generation) co_return;

    _animate("medallion", &_medallion, 0.0, MEDALLION_OUT_S, QEasingCurve::InQuad);
    const bool skip = seconds < FULL_LANDING_S;
    // reveal raises _generation itself, so gen is out of date from here on and the returned value
    // takes its place.
    const int shown = co_await reveal(n, skip);
    if (!self) co_return;

    const qint64 started = clock->ticks_msec();
    // landed waits for the animal's call, but for CALL_WAIT_S at most, so an animal that never
    // reports one cannot hold up the round. The loop also ends when the stage is gone or another
    // operation has begun.
    while (self && shown == _generation && !performer->called() &&
           clock->ticks_msec() - started < qint64(CALL_WAIT_S * 1000.0)) {
        co_await clock->next_frame();
    }
    if (!self || shown != _generation) co_return;
    _state = SHOWN;
    _highlight = n;
    emit landed(n);
}

// Brings the animal on and returns the generation it claimed, which lets land_on go on watching
// for newer operations; a number that is no animal gives -1. The value also comes back when the
// reveal was overtaken during its wait, so the caller has to compare it with _generation.
QCoro::Task<int> PingPongStage::reveal(int n, bool skip_entrance) {
    if (!PingPongAnimals::is_number(n)) co_return -1;
    QPointer<PingPongStage> self(this);
    const int gen = ++_generation;
    number = n;
    ++reveals;
    _stop_animation("plaque");
    _plaque = 0.0;
    set_pending_text(QString());
    performer->release();
    const QString id = PingPongAnimals::id_of(n);
    Clock* clock = Clock::instance();
    if (Fx::motion_reduced() || !clock) {
        _intro = 0.0;
        performer->show_animal(id);
        _redraw_front();
        co_return gen;
    }
    play(QStringLiteral("reveal_land"), 0.8);
    _intro = 1.0;
    _animate("intro", &_intro, 0.0, INTRO_S, QEasingCurve::OutSine);
    // The animal comes on while the leaves and the ring still move: at 55 percent of an unscaled
    // intro the OutSine curve has brought _intro down to about 0.24.
    const double wait = INTRO_S * 0.55;
    co_await clock->sleep(wait);
    if (!self || gen != _generation) co_return gen;
    performer->show_animal(id, skip_entrance);
    co_return gen;
}

void PingPongStage::show_number(int n) {
    // For an animal that is already known, so there is no cycling and no landed signal. A wait or
    // landing in progress has precedence and the call is ignored.
    if (!PingPongAnimals::is_number(n) || _state == WAITING || _state == REVEALING) return;
    ++_generation;
    number = n;
    _intro = 0.0;
    _plaque = 1.0;
    _state = SHOWN;
    // The same animal already on stage (a landed one after a release) keeps
    // performing; standing it again would cut its motion and its call.
    const QString id = PingPongAnimals::id_of(n);
    const bool on_stage = performer->animal == id && (performer->phase == AnimalReveal::Phase::REVEAL ||
                                                      performer->phase == AnimalReveal::Phase::IDLE);
    if (!on_stage) performer->show_idle(id);
    _redraw_front();
}

void PingPongStage::release() {
    if (_state != SHOWN) return;
    _state = IDLE;
    _highlight = 0;
    // Left standing, last round's animal reads as this round's.
    clear();
}

// Sends the animal off and fades the plaque. number keeps its value, because the plaque still
// draws it while it fades; raising _generation stops a coroutine that would bring the animal back.
void PingPongStage::clear() {
    ++_generation;
    _animate("plaque", &_plaque, 0.0, PLAQUE_OUT_S, QEasingCurve::OutQuad);
    performer->exit();
}

void PingPongStage::cancel() {
    // Unlike clear, this drops everything at once without a fade. The tweens are stopped before
    // their values are zeroed, so none can raise a value again, and number can go to 0 because no
    // plaque is left to draw it.
    ++_generation;
    cycle_number = 0;
    _free_on = false;
    _stop_animations();
    _medallion = _flash = _intro = _plaque = 0.0;
    number = 0;
    _highlight = 0;
    _state = IDLE;
    performer->release();
    _redraw_front();
}

// --- motion ---

void PingPongStage::_on_frame(double dt) {
    _t += dt;
    _tick_cooldown -= dt;
    if (_state == WAITING && _free_on) {
        _free_countdown -= dt;
        if (_free_countdown <= 0.0) {
            // Set afresh rather than added to, so one long frame causes a single switch and not a
            // burst of them.
            _free_countdown = FREE_STEP_S;
            _switch_medallion(_random_other());
        }
    }
    // With ambient motion off a resting stage is not repainted on each frame. The plaque and flash
    // need no test here, since _animate asks for a repaint itself.
    if (ambient_motion() || _intro > 0.0 || _state == WAITING || _state == REVEALING || _medallion > 0.01)
        _redraw_front();
}

void PingPongStage::_switch_medallion(int k) {
    cycle_number = k;
    emit cycled(k);
    // During the cooldown a switch is silent, but it still changes the picture and emits cycled,
    // so the fast first steps do not pile up sounds.
    if (_tick_cooldown <= 0.0) {
        play(QStringLiteral("reveal_tick"), 0.9 + 0.25 * _rng.randf());
        _tick_cooldown = TICK_COOLDOWN_S;
    }
    _redraw_front();
}

int PingPongStage::_random_other(int avoid) {
    // Draws again until the animal differs from the one on the medallion and from avoid. Two of
    // the twelve are ruled out at most, so the loop finds one quickly.
    for (;;) {
        const int k = _rng.range(1, PingPongAnimals::COUNT);
        if (k != cycle_number && k != avoid) return k;
    }
}

// Moves a member from its present value, not from a fixed start, so a tween that takes over
// halfway does not make the picture jump. The name is the handle _stop_animation looks for. value
// points into this stage, which is why the callback tests self before writing.
void PingPongStage::_animate(const char* name, double* value, double to, double seconds, int curve) {
    const double from = *value;
    const double length = dur(seconds);
    QPointer<PingPongStage> self(this);
    Tween::run_named(QString::fromLatin1(name), this, length, QEasingCurve(QEasingCurve::Type(curve)),
                     [self, value, from, to](double p) {
                         if (!self) return;
                         *value = from + (to - from) * p;
                         self->_redraw_front();
                     });
}

void PingPongStage::_stop_animation(const char* name) {
    if (Tween* t = Tween::find(this, QString::fromLatin1(name))) t->stop();
}

void PingPongStage::_stop_animations() {
    // Holds the names passed to _animate in this file. A new one has to be added here, or cancel
    // would leave its tween running.
    for (const char* name : {"medallion", "flash", "intro", "plaque"}) _stop_animation(name);
}

void PingPongStage::_redraw_front() {
    if (_front) _front->update();
}

// --- layout and the back layer ---

void PingPongStage::resizeEvent(QResizeEvent*) {
    const QRect r = rect();
    _back->setGeometry(r);
    performer->setGeometry(r);
    _front->setGeometry(r);
    _layout_leaves();
    _repaint_back();
    _redraw_front();
}

void PingPongStage::_layout_leaves() {
    // The constant seed gives the same leaves at each layout, so a resize does not reshuffle them.
    // They are stored as shares of the size. Adding or reordering a draw changes the leaves that
    // follow.
    SeededRng rng(LEAF_SEED);
    _back_leaves.clear();
    for (int s = -1; s <= 1; s += 2) {
        for (int k = 0; k < BACK_LEAVES; ++k) {
            BackLeaf leaf;
            // s picks the side: -1 puts the base between -0.02 and 0.14 of the width, 1 between
            // 0.86 and 1.02. The angle below comes to -PI/2 - s * u, so the two sides lean
            // opposite ways by 0.3 to 1.3 radians.
            leaf.x = 0.5 + s * rng.uniform(0.36, 0.52);
            leaf.y = rng.uniform(0.15, 1.0);
            leaf.angle = PI / 2 - s * rng.uniform(0.3, 1.3) - PI;
            leaf.length = rng.uniform(0.18, 0.34);
            leaf.width = rng.uniform(0.05, 0.09);
            leaf.curve = rng.uniform(-0.25, 0.25);
            leaf.shade = rng.uniform(0.0, 1.0);
            _back_leaves.append(leaf);
        }
    }
}

void PingPongStage::_repaint_back() {
    // Painted again at the next paint, in that painter's device pixels.
    if (_back_claim) _back_claim->drop();
    _back_cache.clear();
    if (_back) _back->update();
}

void PingPongStage::paint_back(QPainter& p) const {
    const int w = width(), h = height();
    if (w < MIN_WIDTH || h <= 0) return;
    const bool simple = simple_shading();
    // The key holds what the picture depends on, size and shading level; the leaves are the same
    // for a given seed, and _repaint_back clears the cache for other changes.
    _back_cache.draw(p, rect(), QStringLiteral("%1x%2:%3").arg(w).arg(h).arg(simple),
                     [&](QPainter& q) { _paint_back(q, w, h, simple); });
    const_cast<PingPongStage*>(this)->static_paints = _back_cache.renders;
}

int PingPongStage::leaf_renders() const {
    int n = 0;
    for (const PaintCache& c : _leaf_caches) n += c.renders;
    return n;
}

void PingPongStage::_paint_back(QPainter& p, double w, double h, bool simple) const {
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xfdfdf4));
    sky.setColorAt(1, QColor(0xcfeac0));
    p.fillRect(QRectF(0, 0, w, h), sky);
    if (!simple) TintPaint::glow(p, QRectF(0.15 * w, -0.25 * h, 0.7 * w, 0.9 * h), QColor::fromRgbF(1, 0.97f, 0.8f, 0.95f));

    for (const BackLeaf& b : _back_leaves) {
        LeafShape leaf;
        leaf.base = QPointF(b.x * w, b.y * h);
        leaf.angle = b.angle;
        leaf.length = b.length * h;
        leaf.width = b.width * h;
        leaf.curve = b.curve;
        const double k = 0.6 + 0.4 * b.shade;
        leaf.color = QColor::fromRgbF(float(0.45 * k), float(0.72 * k), float(0.4 * k));
        leaf.rim = simple ? QColor(Qt::transparent) : QColor::fromRgbF(0.85f, 0.95f, 0.75f, 0.5f);
        leaf.paint(p);
    }

    // The arch.
    QPolygonF arch;
    arch << QPointF(0.13 * w, 0.92 * h);
    const QPointF ac(w / 2.0, 0.3 * h);
    // The angle runs from PI to 2 PI, from the left end over the top to the right. The curve
    // starts at 0.13 w, right above the left foot, peaks at 0.3 h - 0.24 h = 0.06 h, where the
    // keystone sits, and comes down at 0.87 w above the right foot.
    for (int i = 0; i <= 32; ++i) {
        const double a = PI + PI * i / 32.0;
        arch << QPointF(ac.x() + std::cos(a) * 0.37 * w, ac.y() + std::sin(a) * 0.24 * h);
    }
    arch << QPointF(0.87 * w, 0.92 * h);
    p.setBrush(Qt::NoBrush);
    auto stroke = [&](const QPolygonF& line, const QColor& c, double px) {
        QPen pen(c, px);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPolyline(line);
    };
    // Wide to narrow, so each stroke leaves a rim of the one below. At a width of 800 they are
    // 11.2, 8 and 4 pixels; the minimum widths keep the rims visible on a small stage.
    stroke(arch, QColor::fromRgbF(0.2f, 0.3f, 0.15f, 0.3f), std::max(6.0, 0.014 * w));
    stroke(arch, GOLD_DARK, std::max(4.0, 0.01 * w));
    stroke(arch, GOLD, std::max(2.0, 0.005 * w));
    QPolygonF inner;
    for (const QPointF& pt : arch) inner << QPointF(w / 2.0 + (pt.x() - w / 2.0) * 0.965, pt.y() + 0.018 * h);
    stroke(inner, alpha(GOLD_LIGHT, 0.35), 1.0);

    // Keystone.
    const QPointF ks(w / 2.0, 0.06 * h);
    QPolygonF diamond;
    diamond << ks + QPointF(0, -0.035 * h) << ks + QPointF(0.025 * h, 0) << ks + QPointF(0, 0.035 * h)
            << ks + QPointF(-0.025 * h, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD);
    p.drawPolygon(diamond);
    disc(p, ks, 0.01 * h, EMERALD_DEEP);

    // The pedestal.
    const QPointF c(w / 2.0, 0.9 * h);
    const double rx = 0.3 * w, ry = 0.065 * h;
    if (!simple)
        TintPaint::glow(p, QRectF(c.x() - 1.2 * rx, c.y() - 1.4 * ry, 2.4 * rx, 3.6 * ry),
                        QColor::fromRgbF(0.1f, 0.25f, 0.08f, 0.45f));
    // The front of the pedestal is the lower half of the ellipse, drawn from right to left, closed
    // by a slightly narrower copy 0.04 h further down. The copy is added from left to right, as
    // otherwise the outline would cross itself.
    QPolygonF lower, band;
    for (int i = 0; i <= 24; ++i) {
        const double a = PI * i / 24.0;
        lower << QPointF(c.x() + std::cos(a) * rx, c.y() + std::sin(a) * ry);
    }
    band = lower;
    for (int i = 24; i >= 0; --i) {
        const double a = PI * i / 24.0;
        band << QPointF(c.x() + std::cos(a) * rx * 0.985, c.y() + std::sin(a) * ry + 0.04 * h);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa8794a));
    p.drawPolygon(band);
    QPolygonF top;
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * PI * i / 48.0;
        top << QPointF(c.x() + std::cos(a) * rx, c.y() + std::sin(a) * ry);
    }
    p.setBrush(QColor(0xe8cfa0));
    p.drawPolygon(top);
    if (!simple)
        TintPaint::glow(p, QRectF(c.x() - 0.7 * rx, c.y() - 0.8 * ry, 1.4 * rx, 1.2 * ry),
                        QColor::fromRgbF(1, 0.97f, 0.85f, 0.5f));
    // The rim is stroked after the glow, so the glow does not wash it out.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, std::max(1.5, 0.004 * h)));
    p.drawPolygon(top);
    QPolygonF band_edge;
    for (int i = 0; i <= 24; ++i) {
        const double a = PI * i / 24.0;
        band_edge << QPointF(c.x() + std::cos(a) * rx * 0.985, c.y() + std::sin(a) * ry + 0.04 * h);
    }
    p.setPen(QPen(GOLD_DARK, std::max(1.0, 0.003 * h)));
    p.drawPolyline(band_edge);
}

// --- the front layer ---

void PingPongStage::paint_front(QPainter& p) const {
    const double w = width(), h = height();
    if (w < MIN_WIDTH || h <= 0) return;
    const bool simple = simple_shading();
    const bool ambient = ambient_motion();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    if (!simple) _rays.draw(p, w, h, _t);

    if (_intro > 0.0) {
        const QPointF c(w / 2.0, 0.6 * h);
        const double r = (1.0 - _intro) * 0.7 * h;
        if (!simple) TintPaint::glow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), QColor::fromRgbF(1, 0.85f, 0.5f, float(0.35 * _intro)));
        QPen pen(alpha(GOLD_LIGHT, 0.8 * _intro), std::max(2.0, 0.012 * h * _intro));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPolygonF ring;
        for (int i = 0; i < 64; ++i) ring << c + QPointF(std::cos(2 * PI * i / 64), std::sin(2 * PI * i / 64)) * r;
        p.drawPolygon(ring);
    }

    if (!simple && ambient) {
        for (int k = 0; k < 12; ++k) {
            // Twelve drifting lights, placed from k and _t alone, so no state is kept for them.
            // Subtracting the floor wraps a position back into 0 to 1: at time 0 the light k = 5
            // has 1.85, which becomes 0.85 and a height of 0.25 + 0.6 * 0.85 = 0.76.
            double x = 0.08 * k + 0.05 * std::sin(0.3 * _t + 1.7 * k);
            x -= std::floor(x);
            double yy = 0.37 * k + 0.02 * _t;
            yy -= std::floor(yy);
            const double y = 0.25 + 0.6 * yy;
            const double s = 0.024 * h;
            const double a = 0.7 * (0.5 + 0.5 * std::sin(2 * _t + 2.3 * k));
            TintPaint::glow(p, QRectF(x * w - s / 2, y * h - s / 2, s, s), QColor::fromRgbF(1, 1, 0.9f, float(a)));
        }
    }

    _paint_leaves(p, w, h, ambient);

    const double shorter = std::min(w, h);
    // A pending text takes the medallion's place in the middle, so the two are not drawn together.
    if (_medallion > 0.01 && _pending_text.isEmpty()) {
        const QPointF c(w / 2.0, 0.48 * h);
        // On a stage of 800 by 400 the full radius is 0.26 * 400 = 104, and the pulse while
        // waiting moves it between about 99.8 and 108.2.
        double r = 0.26 * shorter * _medallion;
        if (_state == WAITING) r *= 1.0 + 0.04 * std::sin(6 * _t);
        if (!simple)
            TintPaint::glow(p, QRectF(c.x() - 1.9 * r, c.y() - 1.9 * r, 3.8 * r, 3.8 * r),
                            QColor::fromRgbF(1, 0.85f, 0.4f, float(std::min(1.0, 0.45 + 0.4 * _flash))));
        disc(p, c + QPointF(0, 0.06 * r), 1.03 * r, QColor::fromRgbF(0, 0, 0, 0.25f));
        disc(p, c, r, GOLD_DARK);
        disc(p, c, 0.93 * r, GOLD);
        disc(p, c, 0.85 * r, QColor(0xfffdf5));
        const double turn = _state == WAITING ? _t * 3.0 : _t;
        for (int i = 0; i < 24; ++i) {
            const double a = turn + 2 * PI * i / 24.0;
            const QPointF d(std::cos(a), std::sin(a));
            p.setPen(QPen(alpha(GOLD_LIGHT, i % 2 == 0 ? 0.9 : 0.4), std::max(1.0, 0.03 * r)));
            p.drawLine(c + d * 0.88 * r, c + d * 0.97 * r);
        }
        if (cycle_number > 0) {
            PingPongArt::draw_thumb(p, cycle_number, QRectF(c.x() - 0.66 * r, c.y() - 0.66 * r, 1.25 * r, 1.25 * r));
        } else {
            const QFont f = serif(r);
            centred_text(p, f, QStringLiteral("?"), c.x(), c.y() + 0.36 * f.pixelSize(), GOLD_DARK);
        }
        if (_flash > 0.0) {
            disc(p, c, 0.85 * r, QColor::fromRgbF(1, 1, 0.9f, float(0.55 * _flash)));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(alpha(GOLD_LIGHT, _flash), std::max(2.0, 0.06 * r)));
            // As _flash falls from 1 to 0 the ring widens from r to 1.8 r and fades out.
            const double rr = r * (1.0 + 0.8 * (1.0 - _flash));
            p.drawEllipse(c, rr, rr);
        }
    }

    if (number > 0 && _plaque > 0.0) _paint_plaque(p, w, h);

    if (!_pending_text.isEmpty()) _paint_pending(p, w, h);
}

// Each front leaf keeps its picture while its tip sways less than half a
// device pixel; the intro's parting moves it and paints it again.
void PingPongStage::_paint_leaves(QPainter& p, double w, double h, bool ambient) const {
    const double shorter = std::min(w, h);
    const double scale = std::max(1e-6, std::abs(p.deviceTransform().m11()));
    for (int i = 0; i < int(FRONT_LEAVES.size()); ++i) {
        const FrontLeafSpec& f = FRONT_LEAVES[size_t(i)];
        LeafShape leaf;
        // The intro pushes the leaves outwards by up to 0.08 of the width and lets them back as
        // _intro falls; a base at 0.05 starts at -0.03.
        const double part = (f.x < 0.5 ? -1.0 : 1.0) * 0.08 * _intro;
        leaf.base = QPointF((f.x + part) * w, f.y * h);
        leaf.length = f.length * shorter;
        leaf.width = f.width * shorter;
        leaf.curve = f.curve;
        leaf.color = QColor(0x2f7d32);
        leaf.rim = QColor::fromRgbF(0.75f, 0.92f, 0.6f, 0.7f);
        const double sway = ambient ? LEAF_SWAY * std::sin(0.8 * _t + 4 * f.phase) : 0.0;
        // The angle that moves the tip by LEAF_STEP_PX device pixels. A leaf of 168 at scale 2 is
        // 336 device pixels long, so a step is about 0.0015 radians and the whole sway spans steps
        // -20 to 20. The lower bound of 1 keeps the division sound for a tiny leaf.
        const double step = LEAF_STEP_PX / std::max(1.0, leaf.length * scale);
        const qint64 steps = std::llround(sway / step);
        // Room for the whole sway, so the area stays put while the leaf moves.
        QRectF reach;
        for (const double s : {-LEAF_SWAY, 0.0, LEAF_SWAY}) {
            leaf.angle = f.angle + s;
            reach = reach.united(leaf.outline().boundingRect());
        }
        // Uses the rounded sway, not the exact one, so that equal keys stand for equal pictures.
        leaf.angle = f.angle + double(steps) * step;
        const QRect area = reach.adjusted(-2, -2, 2, 2).toAlignedRect() & rect();
        if (area.isEmpty()) continue;
        // Width, curve and colours are left out, because for a given leaf they are fixed or follow
        // from the length. step is in the key since the same count means another angle at another
        // scale.
        const QString key = QStringLiteral("%1,%2:%3:%4/%5")
                                .arg(leaf.base.x(), 0, 'g', 12)
                                .arg(leaf.base.y(), 0, 'g', 12)
                                .arg(leaf.length, 0, 'g', 12)
                                .arg(steps)
                                .arg(step, 0, 'g', 12);
        _leaf_caches[i].draw(p, area, key, [&](QPainter& lp) { leaf.paint(lp); });
    }
}

void PingPongStage::_paint_plaque(QPainter& p, double w, double h) const {
    const double a = std::clamp(_plaque, 0.0, 1.0);
    // Opacity is part of the key, so badge and plate are painted again while the plaque fades and
    // reused once it stands still. The name needs no place in it, as it follows from number.
    const QString look = QStringLiteral("%1:%2:%3x%4").arg(number).arg(a, 0, 'g', 12).arg(w).arg(h);

    const QPointF c(0.24 * w, 0.3 * h);
    const double r = 0.085 * h;
    // Reaches 1.2 r below the centre to hold the shadow, which ends at 0.12 r + 1.04 r = 1.16 r.
    // The 2 pixels around it leave room for smoothed edges.
    const QRect badge = QRectF(c.x() - 1.1 * r, c.y() - 1.1 * r, 2.2 * r, 2.3 * r).toAlignedRect().adjusted(-2, -2, 2, 2);
    _badge_cache.draw(p, badge, look, [&](QPainter& q) {
        disc(q, c + QPointF(0, 0.12 * r), 1.04 * r, QColor::fromRgbF(0, 0, 0, float(0.5 * a)));
        disc(q, c, r, alpha(GOLD_DARK, a));
        disc(q, c, 0.9 * r, alpha(GOLD, a));
        disc(q, c, 0.78 * r, alpha(EMERALD_DEEP, a));
        const QFont nf = serif(r);
        centred_text(q, nf, QString::number(number), c.x(), c.y() + 0.36 * nf.pixelSize(), alpha(GOLD_LIGHT, a));
    });

    const double pp = 0.065 * h;
    const QFont pf = serif(pp);
    const QString name = PingPongAnimals::display_name(PingPongAnimals::id_of(number)).toUpper();
    const double tw = QFontMetricsF(pf).horizontalAdvance(name);
    // The plate is as wide as the name plus 0.9 pp on either side, so longer names widen it evenly
    // about the middle.
    const QRectF box(w / 2.0 - tw / 2.0 - 0.9 * pp, 0.955 * h - 1.05 * pp, tw + 1.8 * pp, 1.3 * pp);
    _plate_cache.draw(p, box.toAlignedRect().adjusted(-2, -2, 2, 2), look, [&](QPainter& q) {
        StyleBox style;
        style.bg = QColor::fromRgbF(0.02f, 0.05f, 0.035f, float(0.9 * a));
        style.radius = std::floor(0.3 * pp);
        style.border = alpha(GOLD, a);
        style.border_w = 2;
        style.paint(q, box);
        centred_text(q, pf, name, w / 2.0, box.center().y() + 0.35 * pp, alpha(GOLD_LIGHT, a));
    });
}

void PingPongStage::_paint_pending(QPainter& p, double w, double h) const {
    // The text follows the height between 240 and 520 and stays at 12 or 26 pixels beyond that; a
    // height of 400 gives 20.
    const double pp = std::clamp(0.05 * h, 12.0, 26.0);
    const QFont f = serif(pp);
    const double tw = QFontMetricsF(f).horizontalAdvance(_pending_text);
    const QRectF box(w / 2.0 - tw / 2.0 - pp, 0.5 * h - pp, tw + 2 * pp, 1.8 * pp);
    const QString look = QStringLiteral("%1:%2x%3").arg(_pending_text).arg(w).arg(h);
    _pending_cache.draw(p, box.toAlignedRect().adjusted(-2, -2, 2, 2), look, [&](QPainter& q) {
        StyleBox style;
        style.bg = QColor::fromRgbF(0.02f, 0.05f, 0.035f, 0.9f);
        style.radius = std::floor(0.5 * pp);
        style.border = GOLD;
        style.border_w = 1;
        style.paint(q, box);
        centred_text(q, f, _pending_text, w / 2.0, box.center().y() + 0.35 * pp, GOLD_LIGHT);
    });
}
