/*
 * Plays a piggy bank's burst over its parent: the pig drops in, cracks and shakes, then breaks
 * into shards, crumbs and coins while the amount counts up. play starts a burst or queues it;
 * _timeline, a coroutine, sleeps between phases and sets up tweens and pieces, _on_frame advances
 * both, and paintEvent draws the state they leave. _end fades out, goes idle and starts the next
 * queued burst. Each start takes a new _gen, and delayed work compares it so that an outdated wait
 * does nothing.
 */
#include "games/kit/pieces/gullak_burst.h"

#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "ui/components/modal.h"
#include "ui/components/tint_paint.h"
#include "ui/device_painter.h"
#include "ui/paint_cache.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/ui_kit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
constexpr double TAU = 2.0 * M_PI;
constexpr double BURST_AT_S = GullakBurst::DROP_S + GullakBurst::BUILD_S;  // 1.65
// A fraction of the pig's picture, as the crack points are; the shards meet here.
const QPointF CRACK_ORIGIN(0.5, 0.55);

// Finds where a ray from o at angle a leaves the unit square, by taking the nearest of the sides
// it heads for. From (0.5, 0.55), angle 0 gives (1, 0.55) and a quarter turn gives (0.5, 1), as y
// grows downwards. The small thresholds avoid dividing by almost zero when the ray runs along a
// side.
QPointF ray_exit(QPointF o, double a) {
    const double dx = std::cos(a), dy = std::sin(a);
    double t = 1e9;
    if (dx > 1e-9) t = std::min(t, (1.0 - o.x()) / dx);
    if (dx < -1e-9) t = std::min(t, -o.x() / dx);
    if (dy > 1e-9) t = std::min(t, (1.0 - o.y()) / dy);
    if (dy < -1e-9) t = std::min(t, -o.y() / dy);
    return o + QPointF(dx, dy) * t;
}

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}

// Outlined text centred in rect, wrapped at word boundaries when wrap is set.
void centred_text(QPainter& p, const QRectF& rect, const QFont& font, const QString& text, const QColor& fill,
                  const QColor& outline, double outline_px, bool wrap) {
    if (text.isEmpty()) return;
    const QFontMetricsF fm(font);
    QStringList lines;
    if (wrap) {
        QString line;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString next = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // Words are added until the next would not fit. A single word wider than the rect
            // keeps a line of its own and is not split.
            if (!line.isEmpty() && fm.horizontalAdvance(next) > rect.width()) {
                lines << line;
                line = word;
            } else {
                line = next;
            }
        }
        if (!line.isEmpty()) lines << line;
    } else {
        lines << text;
    }
    const double lh = fm.height();
    // The block of lines is centred as a whole; the ascent moves from the top of the first line to
    // its baseline.
    double y = rect.center().y() - lh * lines.size() / 2.0 + fm.ascent();
    QPainterPath path;
    for (const QString& l : lines) {
        path.addText(QPointF(rect.center().x() - fm.horizontalAdvance(l) / 2.0, y), font, l);
        y += lh;
    }
    // The stroke goes under the fill, so only its outer half shows: a 10 px outline reads as 5 px
    // round the letters.
    if (outline_px > 0) p.strokePath(path, QPen(outline, outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, fill);
}
}  // namespace

// Each line has the share of crack at which it begins, then its points as fractions of the pig's
// picture. Every line after the first starts on a point of an earlier one, so moving such a point
// means changing both.
const std::array<GullakBurst::Crack, 7>& GullakBurst::CRACKS() {
    static const std::array<Crack, 7> cracks{{
        {0.0, {{0.5, 0.16}, {0.46, 0.3}, {0.54, 0.42}, {0.47, 0.55}, {0.53, 0.7}, {0.49, 0.84}}},
        {0.25, {{0.46, 0.3}, {0.36, 0.36}, {0.27, 0.33}, {0.18, 0.4}}},
        {0.35, {{0.54, 0.42}, {0.65, 0.39}, {0.76, 0.46}, {0.85, 0.42}}},
        {0.5, {{0.47, 0.55}, {0.37, 0.62}, {0.3, 0.74}}},
        {0.6, {{0.53, 0.7}, {0.63, 0.66}, {0.72, 0.74}}},
        {0.72, {{0.36, 0.36}, {0.33, 0.22}}},
        {0.8, {{0.65, 0.39}, {0.69, 0.26}}},
    }};
    return cracks;
}

GullakBurst::GullakBurst(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        // The overlay is not in a layout, so it watches its parent's resizes to keep covering it.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    _layout();
    hide();
}

GullakBurst::~GullakBurst() {
    ++_gen;
    if (_frame) disconnect(_frame);
}

bool GullakBurst::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void GullakBurst::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
}

// Derives every measure from the widget's size, with _c as the origin of the flying pieces. In an
// 800 by 600 widget the title size _ts is 0.085 * 600 = 51. A pig 240 wide gives a speed and size
// factor _s of 0.8. _floor lies below the pig's foot, which is at 0.5 * _ph.
void GullakBurst::_layout() {
    const double W = width(), H = height();
    _c = QPointF(W / 2, 0.4 * H);
    _pw = std::min(0.42 * W, 0.34 * H * PIGGY_W / PIGGY_H);
    _ph = _pw * PIGGY_H / PIGGY_W;
    _floor = 0.62 * _ph;
    _s = std::clamp(_pw / 300.0, 0.6, 1.6);
    _ts = int(std::clamp(0.085 * std::min(W, H), 30.0, 76.0));
}

QString GullakBurst::amount_line(bool own, qint64 cents) {
    return (own ? QStringLiteral("+") : QString()) + Points::format(cents, true);
}

// The game and round parts appear only when info has them, each with its own separator, so a
// missing one leaves no gap.
QString GullakBurst::sub_line(bool own, const QJsonObject& info) {
    QString prefix;
    const QString game = J::text(info, QStringLiteral("game"));
    if (!game.isEmpty()) prefix += game + QStringLiteral(" · ");
    if (info.contains(QStringLiteral("round_number")))
        prefix += QStringLiteral("round #%1 · ").arg(J::text(info, QStringLiteral("round_number")));
    const qint64 players = J::num(info, QStringLiteral("players"), 0);
    const QString plural = players == 1 ? QString() : QStringLiteral("s");
    if (own)
        return QStringLiteral("%1Your share · pool %2 shared by %3 player%4")
            .arg(prefix, Points::format(J::num(info, QStringLiteral("total_cents"), 0), true))
            .arg(players)
            .arg(plural);
    return QStringLiteral("%1pool shared by %2 player%3").arg(prefix).arg(players).arg(plural);
}

// Bursts do not overlap: one that arrives while another plays waits, and _end takes the queue in
// order of arrival.
void GullakBurst::play(qint64 amount_cents, const QJsonObject& info) {
    if (_playing) {
        _queue.append(Pending{amount_cents, info});
        return;
    }
    _start(amount_cents, info);
}

void GullakBurst::_start(qint64 amount, const QJsonObject& info) {
    const quint64 gen = ++_gen;
    _playing = true;
    ++bursts_played;
    show();
    Modal::raise_under_dialogs(this);
    _opacity = 1.0;
    // These values are what the tweens write to. The tweens of the last burst are dropped before
    // any frame can run, so they cannot overwrite the fresh zeros.
    crack = split = drop = shake = flash = rays = dim = 0;
    _tweens.clear();
    _shards.clear();
    _crumbs.clear();
    _coins.clear();
    // Seeding from the round and the amount makes the same burst break into the same pieces each
    // time, at the same quality and size.
    _rng.seed(SeededRng::hash_text(J::text(info, QStringLiteral("round_number"), QStringLiteral("0")) +
                                   QString::number(amount)));
    const bool own = amount > 0;
    const qint64 total = J::num(info, QStringLiteral("total_cents"), 0);
    _title = QStringLiteral("GULLAK BURST!");
    _title_alpha = 0;
    _title_scale = 1;
    _amount.clear();
    _sub.clear();
    _sub_alpha = 0;
    _layout();
    if (!_frame)
        if (Clock* clock = Clock::instance()) _frame = connect(clock, &Clock::frame, this, &GullakBurst::_on_frame);
    Fx* fx = Fx::instance();
    // Reduced motion sets the final state directly, without tweens or pieces, and holds it before
    // _end. The coins are still released for an own share, so listeners get the same signal.
    if (fx && fx->reduced_motion) {
        dim = 0.55;
        split = crack = 1;
        _title_alpha = 1;
        _amount = amount_line(own, own ? amount : total);
        _sub = sub_line(own, info);
        _sub_alpha = 1;
        _phase = QStringLiteral("burst");
        if (own) _release(amount);
        if (Clock* clock = Clock::instance())
            clock->call_after(std::llround(REDUCED_HOLD_S * 1000.0), this, [this, gen]() { _end(gen); });
        update();
        return;
    }
    _timeline(gen, amount, info);
}

// Moves a value to its goal over time. An undelayed tween replaces every other tween on that
// value, waiting ones included, so in a chain it must be added first. A delayed one is added
// beside them and leaves its start as NaN, to be read when its turn comes. The shortest length of
// 1 ms keeps the division in _on_frame valid.
void GullakBurst::_tween(double* value, double to, double seconds, QEasingCurve::Type curve, double delay) {
    if (delay <= 0.0)
        _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [value](const Tween& tw) { return tw.value == value; }),
                      _tweens.end());
    _tweens.push_back(Tween{value, delay > 0.0 ? std::numeric_limits<double>::quiet_NaN() : *value, to, t + delay,
                            std::max(1e-3, seconds), QEasingCurve(curve)});
}

void GullakBurst::_release(qint64 amount) {
    ++coins_released_count;
    const QWidget* top = window();
    // The signal carries the pig's centre in the window's coordinates, the kind GameFx::fly_coins
    // takes as its start.
    const QPointF origin = top && top != this ? mapTo(top, QPointF(0, 0)) : QPointF(0, 0);
    emit coins_released(origin + _c, amount);
}

// info is taken by value because the coroutine runs on after its caller has returned, when a
// reference might no longer hold. After every sleep it checks that the sleep completed, that the
// widget still exists and that this burst is still the current one; self must be tested before
// _gen, which is a member.
QCoro::Task<> GullakBurst::_timeline(quint64 gen, qint64 amount, QJsonObject info) {
    QPointer<GullakBurst> self(this);
    Clock* clock = Clock::instance();
    Sfx* sfx = Sfx::instance();
    const bool own = amount > 0;
    // With no share of its own the viewer sees the whole pool's total instead.
    const qint64 target = own ? amount : J::num(info, QStringLiteral("total_cents"), 0);

    _phase = QStringLiteral("drop");
    _tween(&dim, 0.6, 0.35, QEasingCurve::OutQuad);
    _tween(&drop, 1.0, DROP_S, QEasingCurve::OutBounce);
    if (sfx) sfx->play(QStringLiteral("impact"), 0.8);
    if (!clock) co_return;
    const double drop_s = DROP_S;
    const bool dropped = co_await clock->sleep(drop_s);
    if (!dropped || !self || _gen != gen) co_return;

    _phase = QStringLiteral("build");
    _tween(&crack, 1.0, BUILD_S, QEasingCurve::InQuad);
    _tween(&shake, 1.0, BUILD_S, QEasingCurve::InQuad);
    const std::array<double, 3> pitches{0.9, 1.02, 1.14};
    for (int i = 0; i < 3; ++i) {
        const double pitch = pitches[size_t(i)];
        // Three crack sounds of rising pitch, at 0.1, 0.42 and 0.74 of the build. Each checks the
        // burst number, since a timer can outlast its burst.
        clock->call_after(std::llround(BUILD_S * (0.1 + 0.32 * i) * 1000.0), this, [this, gen, pitch]() {
            if (_gen != gen) return;
            if (Sfx* s = Sfx::instance()) s->play(QStringLiteral("crack"), pitch);
        });
    }
    const double build_s = BUILD_S;
    const bool built = co_await clock->sleep(build_s);
    if (!built || !self || _gen != gen) co_return;

    _phase = QStringLiteral("burst");
    // The shake tween may not have written its last step when the sleep ends; left in, it would
    // set shake again on the next frame.
    _tweens.erase(std::remove_if(_tweens.begin(), _tweens.end(), [this](const Tween& tw) { return tw.value == &shake; }),
                  _tweens.end());
    shake = 0;
    // split is switched, not tweened: from here paintEvent stops drawing the whole pig and
    // _paint_pieces draws the shards in its place.
    split = 1;
    flash = 1;
    _make_pieces();
    if (sfx) {
        sfx->play(QStringLiteral("impact"));
        sfx->play(QStringLiteral("coins"));
        sfx->vibrate(120);
    }
    Fx* fx = Fx::instance();
    if (fx) {
        fx->burst(this, _c, QStringLiteral("gold"), fx->quality == Fx::LOW ? 14 : 36);
        if (fx->quality == Fx::HIGH) fx->burst(this, _c, QStringLiteral("sparks"), 24);
    }
    _tween(&flash, 0.0, 0.45, QEasingCurve::OutQuad);
    _tween(&rays, 1.0, 0.5, QEasingCurve::OutBack);
    // The small start must be set before the tween, which reads its starting value at once. The
    // title grows to 1.12 in 0.28 seconds, then the delayed tween eases it back to 1.
    _title_scale = 0.3;
    _tween(&_title_alpha, 1.0, 0.12, QEasingCurve::Linear);
    _tween(&_title_scale, 1.12, 0.28, QEasingCurve::OutBack);
    _tween(&_title_scale, 1.0, 0.18, QEasingCurve::InOutQuad, 0.28);
    _amount = amount_line(own, 0);
    auto apply = [self, own](qint64 v) {
        if (self) self->_amount = amount_line(own, v);
    };
    if (fx) fx->count_up(this, 0, target, 1.1, apply);
    else apply(target);
    _sub = sub_line(own, info);
    _sub_alpha = 0;
    _tween(&_sub_alpha, 1.0, 0.4, QEasingCurve::Linear, 0.5);
    if (sfx) sfx->play(QStringLiteral("win"));

    // The release and end times count from the start of the drop, so each sleep covers only the
    // difference from the previous mark.
    const double hold_s = RELEASE_AT_S - BURST_AT_S;
    const bool held = co_await clock->sleep(hold_s);
    if (!held || !self || _gen != gen) co_return;
    // Sets the full amount whether or not the count-up has reached it, so the text agrees with the
    // coins released next.
    _amount = amount_line(own, target);
    if (own) _release(amount);

    const double rest_s = END_AT_S - RELEASE_AT_S;
    const bool rested = co_await clock->sleep(rest_s);
    if (!rested || !self || _gen != gen) co_return;
    _end(gen);
}

QCoro::Task<> GullakBurst::_end(quint64 gen) {
    if (_gen != gen) co_return;
    QPointer<GullakBurst> self(this);
    // Off screen (its screen hidden but kept, as the lobby is) there is
    // nothing to fade; it still goes idle, or every later burst would queue
    // behind this one for good.
    Clock* clock = Clock::instance();
    if (isVisible() && clock) {
        // paintEvent applies _opacity to the painter first, so this one value fades everything
        // together.
        _tween(&_opacity, 0.0, FADE_S, QEasingCurve::Linear);
        const double fade_s = FADE_S;
        const bool faded = co_await clock->sleep(fade_s);
        if (!faded || !self || _gen != gen) co_return;
    }
    // The burst must be fully cleared before the next one starts: _start connects the frame signal
    // again and fills the same lists, so cleaning up after it would stop the new burst.
    _playing = false;
    hide();
    if (_frame) disconnect(_frame);
    _frame = {};
    _tweens.clear();
    _shards.clear();
    _crumbs.clear();
    _coins.clear();
    if (!_queue.isEmpty()) {
        const Pending next = _queue.takeFirst();
        _start(next.amount, next.info);
    }
}

void GullakBurst::_make_pieces() {
    Fx* fx = Fx::instance();
    const int q = fx ? fx->quality : Fx::HIGH;
    const int n = q == Fx::LOW ? 7 : 11;
    std::vector<double> angles(static_cast<size_t>(n));
    // Even angles with a little jitter. With 11 shards the step is about 0.57 radians and two
    // jitters close it by at most 0.36, so the angles stay in order and no shard turns inside out.
    for (int i = 0; i < n; ++i) angles[size_t(i)] = TAU * i / n + _rng.uniform(-0.18, 0.18);
    for (int i = 0; i < n; ++i) {
        const double a0 = angles[size_t(i)];
        // Neighbours share an angle, and the last shard closes on the first one a full turn later,
        // so the fan has no gap between shards.
        const double a1 = i == n - 1 ? angles[0] + TAU : angles[size_t(i + 1)];
        Shard s;
        s.poly << CRACK_ORIGIN;
        for (int k = 0; k <= 3; ++k) s.poly << ray_exit(CRACK_ORIGIN, a0 + (a1 - a0) * k / 3.0);
        QPointF sum;
        for (const QPointF& pt : std::as_const(s.poly)) sum += pt;
        s.pivot = sum / s.poly.size();
        // The pivot is a fraction of the picture and pos is pixels from _c, so every shard begins
        // exactly where its part of the pig was.
        s.pos = QPointF((s.pivot.x() - 0.5) * _pw, (s.pivot.y() - 0.5) * _ph);
        const double mid = (a0 + a1) / 2;
        // Shards fly out along their middle angle with an extra upward kick; negative y is up.
        s.vel = QPointF(std::cos(mid), std::sin(mid)) * (_rng.uniform(420, 780) * _s) -
                QPointF(0, _rng.uniform(260, 520));
        s.spin = _rng.uniform(-7, 7);
        _shards.push_back(s);
    }
    const int crumbs = q == Fx::LOW ? 6 : 16;
    for (int i = 0; i < crumbs; ++i) {
        Crumb c;
        const double r = _rng.uniform(5, 11) * _s;
        // Three corners about a third of a turn apart, with uneven radii, give each crumb an
        // irregular triangle.
        for (int k = 0; k < 3; ++k) {
            const double a = TAU * k / 3 + _rng.uniform(-0.5, 0.5);
            c.tri << QPointF(std::cos(a), std::sin(a)) * (r * _rng.uniform(0.6, 1.2));
        }
        const double da = _rng.uniform(0, TAU);
        const QPointF d(std::cos(da), std::sin(da));
        c.pos = d * (0.15 * _pw);
        c.vel = d * _rng.uniform(300, 700) - QPointF(0, 350);
        c.spin = _rng.uniform(-12, 12);
        _crumbs.push_back(c);
    }
    const int coins = q == Fx::LOW ? 12 : q == Fx::MEDIUM ? 28 : 44;
    for (int i = 0; i < coins; ++i) {
        Coin c;
        c.pos = QPointF(_rng.uniform(-20, 20), _rng.uniform(-10, 10)) * _s;
        // Both ends of this range have a negative sine, so every coin starts upwards, and none
        // quite level.
        const double a = _rng.uniform(-0.92 * M_PI, -0.08 * M_PI);
        const double speed = _rng.uniform(520, 1050) * _s;
        c.vel = QPointF(0.75 * speed * std::cos(a), speed * std::sin(a));
        c.flip = _rng.uniform(0, TAU);
        c.flip_rate = _rng.uniform(8, 16);
        c.size = _rng.uniform(26, 40) * _s;
        c.delay = _rng.uniform(0, 0.18);
        _coins.push_back(c);
    }
}

// Speed is changed before place, so gravity acts within the same step. At these rates a life of 1
// drains in about 1.8 seconds for a shard and 1.4 for a crumb.
void GullakBurst::step(double dt) {
    for (Shard& s : _shards) {
        s.vel.ry() += GRAVITY * dt;
        s.pos += s.vel * dt;
        s.rot += s.spin * dt;
        s.life = std::max(0.0, s.life - 0.55 * dt);
    }
    for (Crumb& c : _crumbs) {
        c.vel.ry() += GRAVITY * dt;
        c.pos += c.vel * dt;
        c.rot += c.spin * dt;
        c.life = std::max(0.0, c.life - 0.7 * dt);
    }
    for (Coin& c : _coins) {
        // A coin still waiting neither moves nor is painted, which spreads the spray over up to
        // 0.18 seconds.
        if (c.delay > 0) {
            c.delay = std::max(0.0, c.delay - dt);
            continue;
        }
        c.vel.ry() += GRAVITY * dt;
        QPointF next = c.pos + c.vel * dt;
        c.flip += c.flip_rate * dt;
        // Only a falling coin bounces, and only twice. It keeps 70% of its sideways speed and 42%
        // of its fall: 500 down becomes 210 up. After the second bounce it may drop past the floor
        // while it fades.
        if (next.y() > _floor && c.vel.y() > 0 && c.bounces < 2) {
            next.setY(_floor);
            c.vel = QPointF(0.7 * c.vel.x(), -0.42 * c.vel.y());
            ++c.bounces;
            // About a quarter of the first bounces make a sound, so many coins do not all ring.
            if (c.bounces == 1 && _rng.randf() < 0.25)
                if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("coin_hit"), _rng.uniform(0.9, 1.25));
        }
        c.pos = next;
        if (c.bounces >= 2) c.life = std::max(0.0, c.life - 1.4 * dt);
    }
}

void GullakBurst::_on_frame(double dt) {
    if (!_playing) return;
    t += dt;
    for (auto it = _tweens.begin(); it != _tweens.end();) {
        if (t < it->start) {
            ++it;
            continue;
        }
        // Tweens run in the order they were added, so when one ends on the same frame as its
        // follower begins, the follower reads the finished value.
        if (std::isnan(it->from)) it->from = *it->value;
        const double k = std::clamp((t - it->start) / it->seconds, 0.0, 1.0);
        *it->value = it->from + (it->to - it->from) * it->curve.valueForProgress(k);
        // Removal comes after the write, so a tween leaves its exact goal behind even when a long
        // frame skips past the end.
        if (k >= 1.0) it = _tweens.erase(it);
        else ++it;
    }
    step(dt);
    update();
}

void GullakBurst::paintEvent(QPaintEvent*) {
    if (!_playing || _opacity <= 0.0) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.setOpacity(_opacity);
    Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    // Layers go from back to front: the dimmed screen, the glow and rays, the pig or its pieces,
    // the flash, then the texts, which the flash does not cover.
    p.fillRect(rect(), rgba(0, 0, 0, dim));
    TintPaint::glow(p, QRectF(_c.x() - 1.4 * _pw, _c.y() - 1.4 * _ph, 2.8 * _pw, 2.8 * _ph),
                    rgba(1, 0.75, 0.25, 0.25 + 0.35 * std::max(crack, rays)));
    const QImage ray_img = fx ? fx->tex(QStringLiteral("rays")) : QImage();
    if (rays > 0 && !simple && !ray_img.isNull()) {
        const double side = 2.6 * _pw * rays;
        p.save();
        p.translate(_c);
        // The rays turn at 0.35 radians, about 20 degrees, per second.
        p.rotate(0.35 * t * 180.0 / M_PI);
        TintPaint::image(p, QRectF(-side / 2, -side / 2, side, side), ray_img, rgba(1, 0.85, 0.45, 0.55 * rays));
        p.restore();
    }
    const QImage pig = TintPaint::tinted(fx ? fx->tex(QStringLiteral("piggy")) : QImage(), Qt::white);
    const QImage coin = fx ? fx->tex(QStringLiteral("coin")) : QImage();
    if (!pig.isNull()) {
        if (split <= 0) _paint_pig(p, pig);
    }
    _paint_pieces(p, pig, coin);
    if (flash > 0) {
        TintPaint::glow(p, QRectF(_c.x() - 1.6 * _pw, _c.y() - 1.6 * _ph, 3.2 * _pw, 3.2 * _ph),
                        rgba(1, 0.97, 0.85, 0.9 * flash));
        p.fillRect(rect(), rgba(1, 0.94, 0.8, 0.12 * flash));
    }
    _paint_texts(p);
}

void GullakBurst::_paint_pig(QPainter& p, const QImage& pig) const {
    const double H = height();
    // drop 0 puts the centre at -0.2 of the height. The pig is at most 0.34 of it tall, so it
    // starts wholly above the top edge; drop 1 brings it to _c.
    const double offset = -0.6 * H + 0.6 * H * drop;
    double squash = 1.0;
    // The pig flattens near the ground: no squash at drop 0.85, the most at 0.93, where the height
    // is 0.94 and the width 1 / 0.94, about 1.06. The bounce passes through this range more than
    // once.
    if (_phase == QLatin1String("drop") && drop > 0.85) squash = 1.0 - 0.06 * (1.0 - std::fabs(drop - 0.93) / 0.08);
    QPointF shake_off;
    double tilt = 0.0;
    if (shake > 0) {
        const double amp = 2 + 11 * shake;
        // Different rates for x and y keep the shake from settling into a simple loop; at full
        // shake it reaches 13 px each way.
        shake_off = QPointF(std::sin(61 * t), std::cos(47 * t)) * amp;
        tilt = std::sin(38 * t) * 0.06 * shake;
    }
    const double pulse = 1 + 0.025 * shake * std::sin(18 * t);
    p.save();
    p.translate(_c + QPointF(0, offset) + shake_off);
    p.rotate(tilt * 180.0 / M_PI);
    p.scale(pulse / squash, pulse * squash);
    TintPaint::glow(p, QRectF(-0.55 * _pw, 0.38 * _ph, 1.1 * _pw, 0.26 * _ph), rgba(0, 0, 0, 0.5));
    const QRectF pig_rect(-_pw / 2, -_ph / 2, _pw, _ph);
    p.drawImage(pig_rect, pig, QRectF(pig.rect()));
    if (crack > 0) {
        for (const Crack& line : CRACKS()) {
            // Each line grows over what is left of crack after its own start, so all are complete
            // at 1. The first, with 6 points, at crack 0.5 gives upto 2.5: three whole points,
            // then one halfway to the fourth. The 0.05 floor guards the division for a line that
            // starts near the end.
            const double progress = std::clamp((crack - line.starts_at) / std::max(0.05, 1.0 - line.starts_at), 0.0, 1.0);
            if (progress <= 0) continue;
            const int m = int(line.points.size());
            const double upto = progress * (m - 1);
            QPolygonF poly;
            for (int i = 0; i < m && i <= upto; ++i) poly << line.points[i];
            const int next = int(std::floor(upto)) + 1;
            if (next < m) {
                const double f = upto - std::floor(upto);
                poly << line.points[next - 1] + (line.points[next] - line.points[next - 1]) * f;
            }
            if (poly.size() < 2) continue;
            QPolygonF mapped;
            for (const QPointF& u : std::as_const(poly))
                mapped << QPointF(pig_rect.left() + u.x() * _pw, pig_rect.top() + u.y() * _ph);
            p.setBrush(Qt::NoBrush);
            // The same line is drawn three times, each narrower than the last: a wide glow, the
            // dark crack and a thin bright core.
            p.setPen(QPen(rgba(1, 0.85, 0.35, 0.35 + 0.4 * crack), 7 + 5 * crack, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawPolyline(mapped);
            p.setPen(QPen(QColor(0x2a0f05), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(mapped);
            p.setPen(QPen(rgba(1, 0.95, 0.7, 0.9 * crack), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(mapped);
        }
    }
    p.restore();
}

void GullakBurst::_paint_pieces(QPainter& p, const QImage& pig, const QImage& coin) const {
    if (!pig.isNull() && split > 0) {
        for (const Shard& s : _shards) {
            if (s.life <= 0) continue;
            QPolygonF poly;
            // Points are placed around the pivot, so the rotation turns a shard about its own
            // middle.
            for (const QPointF& u : std::as_const(s.poly))
                poly << QPointF((u.x() - s.pivot.x()) * _pw, (u.y() - s.pivot.y()) * _ph);
            p.save();
            p.translate(_c + s.pos);
            p.rotate(s.rot * 180.0 / M_PI);
            p.setPen(Qt::NoPen);
            p.setBrush(rgba(0.45, 0.16, 0.22, s.life));
            p.drawPolygon(poly.translated(3, 5));
            QBrush brush(pig);
            // The brush scales the picture to the pig's size and shifts it by the pivot, so each
            // shard carries its own part of the pig as it moves and turns.
            brush.setTransform(QTransform()
                                   .translate(-s.pivot.x() * _pw, -s.pivot.y() * _ph)
                                   .scale(_pw / pig.width(), _ph / pig.height()));
            const double old = p.opacity();
            p.setOpacity(old * s.life);
            p.setBrush(brush);
            p.drawPolygon(poly);
            // The outlines carry the shard's life in their own alpha, so the opacity goes back
            // first or they would fade twice.
            p.setOpacity(old);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(rgba(0.55, 0.2, 0.28, 0.85 * s.life), 2));
            p.drawPolygon(poly);
            p.setPen(QPen(rgba(1, 0.85, 0.9, 0.35 * s.life), 1));
            p.drawPolygon(poly);
            p.restore();
        }
        for (const Crumb& c : _crumbs) {
            if (c.life <= 0) continue;
            p.save();
            p.translate(_c + c.pos);
            p.rotate(c.rot * 180.0 / M_PI);
            p.setPen(Qt::NoPen);
            p.setBrush(rgba(0.93, 0.55, 0.66, c.life));
            p.drawPolygon(c.tri);
            p.restore();
        }
    }
    if (coin.isNull()) return;
    constexpr int TINT_STEPS = 8;
    for (const Coin& c : _coins) {
        if (c.delay > 0 || c.life <= 0) continue;
        // The spin is shown by width alone: full when the face is towards the viewer, never under
        // 0.15, so a 30 px coin seen edge-on is still 4.5 px wide.
        const double face = std::fabs(std::cos(c.flip));
        const double w = c.size * std::max(0.15, face);
        // Tints quantised so the tinted coins stay few in the cache.
        const double k = std::round((1.0 - face) * TINT_STEPS) / TINT_STEPS;
        const QColor tint = rgba(1 - 0.15 * k, 1 - 0.3 * k, 1 - 0.6 * k, c.life);
        const QPointF at = _c + c.pos;
        TintPaint::image(p, QRectF(at.x() - w / 2, at.y() - c.size / 2, w, c.size), coin, tint);
    }
}

// Keeps one picture per slot: 0 for the title, 1 for the amount and 2 for the line below. The key
// covers text, font pixel size, block size and scale, but not colours, outline, wrapping or font
// family, which a slot's caller must therefore keep fixed. The returned reference shows the new
// picture once the same slot is drawn again.
const QImage& GullakBurst::_text_image(int slot, const QRectF& rect, const QFont& font, const QString& text,
                                       const QColor& fill, const QColor& outline, double outline_px, bool wrap,
                                       double k) const {
    TextImage& cached = _text_images[size_t(slot)];
    const QString key = text + QLatin1Char('|') + QString::number(font.pixelSize()) + QLatin1Char('|') +
                        QString::number(rect.width()) + QLatin1Char('x') + QString::number(rect.height()) +
                        QLatin1Char('@') + QString::number(k);
    const bool keep = PaintCache::keeping();
    if (keep && cached.key == key) return cached.image;
    // Clearing the key when pictures are not kept makes a later paint that does keep them draw
    // afresh.
    cached.key = keep ? key : QString();
    // Room for the outline and for glyphs that reach past the block.
    const double pad = outline_px + 0.3 * font.pixelSize();
    cached.image = QImage((QSizeF(rect.width() + 2 * pad, rect.height() + 2 * pad) * k).toSize(),
                          QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the text is laid out in the widget's units while the image holds k times
    // as many pixels.
    cached.image.setDevicePixelRatio(k);
    cached.image.fill(Qt::transparent);
    DevicePainter p(&cached.image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    centred_text(p, QRectF(pad, pad, rect.width(), rect.height()), font, text, fill, outline, outline_px, wrap);
    return cached.image;
}

void GullakBurst::_paint_texts(QPainter& p) const {
    const double W = width();
    const double top = _c.y() + 0.66 * _ph;
    // The texts are kept in the device pixels they are shown at.
    const QTransform device = p.deviceTransform();
    // A rotated, sheared or mirrored painter has no single usable scale, so the texts are then
    // made at 1.
    const double k = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0
                         ? std::max(device.m11(), device.m22())
                         : 1.0;
    auto blit = [&p](const QImage& img, const QRectF& r) {
        // The image is larger than its block by equal padding on each side, so centring it puts
        // the text where the block is.
        const QSizeF s = img.deviceIndependentSize();
        p.drawImage(QRectF(QPointF(r.center().x() - s.width() / 2.0, r.center().y() - s.height() / 2.0), s), img);
    };
    if (_title_alpha > 0 && !_title.isEmpty()) {
        const QRectF r(0, top, W, 1.3 * _ts);
        const QImage& img = _text_image(0, r, UiKit::sized(UiKit::black_font(), _ts), _title, QColor(0xffe08a),
                                        QColor(0x5a2a00), 10, false, k);
        p.save();
        // The title pops about its own centre. The scale is applied to the finished picture and
        // stays out of its key, so the pop does not render the text again.
        p.translate(r.center());
        p.scale(_title_scale, _title_scale);
        p.translate(-r.center());
        p.setOpacity(p.opacity() * std::clamp(_title_alpha, 0.0, 1.0));
        blit(img, r);
        p.restore();
    }
    if (!_amount.isEmpty()) {
        // The amount has no fade of its own: it appears as soon as _amount is set, and each new
        // value of the count-up renders this slot again.
        const QRectF r(0, top + 1.15 * _ts, W, 1.05 * _ts);
        blit(_text_image(1, r, UiKit::sized(UiKit::black_font(), int(0.8 * _ts)), _amount, QColor(0xfff6d6),
                         QColor(0x6b3d00), 8, false, k),
             r);
    }
    if (_sub_alpha > 0 && !_sub.isEmpty()) {
        const QRectF r(0.06 * W, top + 2.15 * _ts, 0.88 * W, 0.9 * _ts);
        const QImage& img = _text_image(2, r, UiKit::sized(UiKit::bold_font(), int(std::clamp(0.32 * _ts, 14.0, 26.0))),
                                        _sub, UiKit::TEXT_SOFT, QColor::fromRgbF(0, 0, 0, 0.7f), 5, true, k);
        p.save();
        p.setOpacity(p.opacity() * std::clamp(_sub_alpha, 0.0, 1.0));
        blit(img, r);
        p.restore();
    }
}
