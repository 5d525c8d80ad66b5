/*
 * Draws the card wheel and moves it through spin, landing, seat and rest. _motion holds the
 * rotation, velocity and state; _on_frame advances it, and when a landing ends _seat fixes the
 * card, emits landed and resumes whoever awaits land_on. The face is costly, so it is baked once
 * per size and scale and then only rotated, with a blurred copy standing in at high speed. _rebake
 * merely drops the pictures, and the next paint makes them again. A landing that is replaced or
 * cancelled must also resume its waiters, or the caller's coroutine would stay suspended.
 */
#include "games/lucky_card/lucky_card_wheel.h"

#include "core/lucky_card_rules.h"
#include "engine/clock.h"
#include "games/cards/card_atlas.h"
#include "games/cards/lucky_card_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/kit/pieces/kept_image.h"
#include "games/kit/pieces/suit_pips.h"
#include "games/wheels/wheel_smear.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/tint_paint.h"
#include "ui/device_painter.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using R = LuckyCardRules;

// The face last baked, kept for the process: a wheel opened again at the
// same size and scale copies it instead of painting it.
KeptImage& kept_face() {
    // Built on first use and shared by the wheels of this process.
    static KeptImage kept;
    return kept;
}

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * PI;
constexpr double STEP = R::STEP;
// In radians per second; at or below it the sharp face is drawn.
constexpr double BLUR_SPEED = 2.5;
constexpr double BLUR_LAG = 0.011;
// The blurred face is made again once the speed drifts this share away from its own.
constexpr double BLUR_REBAKE = 0.03;
constexpr double LANDING_PITCH = 0.8;
constexpr int ARC_POINTS = 13;
constexpr int MINI_ARC_POINTS = 7;
constexpr int SECTOR_ARC_POINTS = 9;
constexpr int MIN_FACE_PX = 8;
// The felt picture is scaled to repeat every 300 units, whatever its pixel size.
constexpr double FELT_SPAN = 300.0;
constexpr double BAND_OUTER = 0.52;  // of the face radius
constexpr double LETTER_AT = 0.75;   // of the face radius

const QColor GOLD_DEEP(0x8a5c0e);
const QColor GOLD(0xe9c46a);
const QColor GOLD_BRIGHT(0xf2c75a);
const QColor GOLD_MID(0xc9952f);
const QColor GOLD_PALE(0xffe7a8);
const QColor GOLD_LIGHT(0xfff1c1);
const QColor BRONZE(0x7a4f16);
const QColor BROWN(0x3a2208);
const QColor BED(0x140b06);
const QColor PURPLE(0x3d0f6e);
const QColor JEWEL(0xc1121f);

// Clamped because some callers pass computed opacities, and QColor takes alpha from 0 to 1.
QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

// Up-based angle, clockwise on screen.
QPointF dir(double a) { return QPointF(std::sin(a), -std::cos(a)); }

// Leaves the painter with no pen and this brush, so callers set their own before drawing other
// shapes.
void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    if (r <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

// points counts both ends of the arc, so it must be at least 2: 13 points give 12 chords.
QPolygonF fan(QPointF c, double r, double from, double span, int points) {
    QPolygonF poly;
    poly << c;
    for (int i = 0; i < points; ++i) poly << c + dir(from + span * i / (points - 1)) * r;
    return poly;
}

// Runs along the outer arc forwards and the inner arc backwards, so the outline closes without
// crossing itself.
QPolygonF ring_sector(QPointF c, double r0, double r1, double from, double span, int points) {
    QPolygonF poly;
    for (int i = 0; i < points; ++i) poly << c + dir(from + span * i / (points - 1)) * r1;
    for (int i = points - 1; i >= 0; --i) poly << c + dir(from + span * i / (points - 1)) * r0;
    return poly;
}

QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

Fx* fx() { return Fx::instance(); }
// Without an Fx service the wheel uses full shading, and ambient_motion() likewise defaults to on.
bool simple_shading() { return fx() && fx()->simple_shading(); }
bool ambient_motion() { return !fx() || fx()->ambient_motion(); }

void play(const QString& key, double pitch = 1.0) {
    if (Sfx* s = Sfx::instance()) s->play(key, pitch);
}


// The shared soft glow, side across, centred on c.
void glow(QPainter& p, QPointF c, double side, const QColor& tint, double opacity) {
    TintPaint::glow(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), with_alpha(tint, opacity));
}

}  // namespace

LuckyCardWheel::LuckyCardWheel(QWidget* parent) : QWidget(parent), _motion(R::SEGMENTS) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Frames drive all motion. Without a clock none arrive, which is why land_on then seats the
    // card at once.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &LuckyCardWheel::_on_frame);
    if (Fx* f = fx()) {
        // The baked pictures depend on quality and render scale, so a change in either makes them
        // stale.
        connect(f, &Fx::quality_changed, this, &LuckyCardWheel::_rebake);
        connect(f, &Fx::render_scale_changed, this, &LuckyCardWheel::_rebake);
    }
}

LuckyCardWheel::~LuckyCardWheel() {
    // Whoever still waits learns it now, while the wheel is whole.
    ++_generation;
    _waiters.resume_all(RollOutcome::Cancelled);
}

void LuckyCardWheel::set_pending_text(const QString& text) {
    if (text == _pending_text) return;
    _pending_text = text;
    update();
}

// Sets position and speed only; the state stays as it was.
void LuckyCardWheel::set_rotation(double rotation, double velocity) {
    _motion.rotation = rotation;
    _motion.velocity = velocity;
    update();
}

// The floor of 10 keeps the drawing sizes positive in a tiny widget. A 400 by 300 widget gives
// 0.45 × 300 = 135.
double LuckyCardWheel::radius() const { return std::max(10.0, 0.45 * std::min(width(), height())); }

// Moved down by 4% of the radius to make room for the pointer. In a widget 300 high the centre is
// at 155.4, and the pointer's upper edge, 1.08 radii above it, is at about 9.6.
QPointF LuckyCardWheel::center() const { return QPointF(width() / 2.0, height() / 2.0 + 0.04 * radius()); }

QString LuckyCardWheel::card_under_pointer() const { return R::card_at(_motion.rotation); }

// The square inside the hub that the card art is fitted to. The medallion is painted here, and the
// screen starts its burst and token from its centre.
QRectF LuckyCardWheel::card_rect() const {
    const double half = 0.86 * HUB * radius();
    const QPointF c = center();
    return LuckyCardArt::card_rect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
}

QPointF LuckyCardWheel::card_global_center() const { return mapToGlobal(card_rect().center()); }

// ---------------------------------------------------------------------------
// The driving interface

void LuckyCardWheel::start_spin() {
    // The motion may refuse to start, and then the old card, the sound and the picture are left
    // alone.
    if (!_motion.start_spin(Fx::motion_reduced())) return;
    ++_generation;
    _highlight.clear();
    play(QStringLiteral("wheel_spin"));
    update();
}

QCoro::Task<RollOutcome> LuckyCardWheel::land_on(QString card, double seconds) {
    // Refused before anything changes, so a bad code does not end a landing already under way.
    if (!R::is_card(card)) co_return RollOutcome::Refused;
    ++_generation;
    // The landing this one replaces ends here, without seating.
    _waiters.resume_all(RollOutcome::Superseded);
    // Seats at once when motion is reduced, the time is too short to show, or there is no clock
    // whose frames could finish the landing.
    if (Fx::motion_reduced() || seconds <= WheelMotion::SEAT_AT_ONCE_S || !Clock::instance()) {
        _seat(card);
        co_return RollOutcome::Landed;
    }
    // Stays empty until _seat, so a caller that compares highlight() with its card cannot match
    // too early.
    _highlight.clear();
    // Kept for _on_frame, which hands it to _seat when the motion ends.
    _landing_card = card;
    _motion.begin_landing(R::rotation_for(card), seconds);
    play(QStringLiteral("ball_roll"), LANDING_PITCH);
    update();
    // Joins the waiters only after the replaced ones were resumed; joining earlier would wake this
    // call as superseded too. It resumes through _seat, cancel, a newer land_on or the destructor.
    co_return co_await _waiters.wait();
}

// Takes the card by value: _on_frame passes _landing_card, which is cleared below, so a reference
// would be empty by the time it is emitted.
void LuckyCardWheel::_seat(QString card) {
    _motion.seat(R::rotation_for(card));
    _highlight = card;
    _landing_card.clear();
    _since_seat = 0.0;
    play(QStringLiteral("wheel_stop"));
    update();
    // The state, the highlight and the timer are final before anyone is told, so listeners and
    // resumed coroutines see a seated wheel.
    emit landed(card);
    _waiters.resume_all(RollOutcome::Landed);
}

void LuckyCardWheel::show_card(const QString& card) {
    if (!R::is_card(card)) return;
    // A spin or a landing owns the rotation; only a resting or seated wheel may be set directly.
    if (state() != State::IDLE && state() != State::SEATED) return;
    _motion.seat(R::rotation_for(card));
    _highlight = card;
    // Far beyond SEAT_BOUNCE_S, so a card shown from history appears without the bounce. There is
    // no sound and no landed signal either.
    _since_seat = 100.0;
    update();
}

void LuckyCardWheel::release() {
    if (state() != State::SEATED) return;
    // The highlight is kept but no longer drawn, since painting it requires SEATED.
    _motion.state = State::IDLE;
    update();
}

// The motion is stopped and the landing card cleared before the waiters run, so no later frame can
// seat the cancelled card.
void LuckyCardWheel::cancel() {
    ++_generation;
    _motion.stop();
    _landing_card.clear();
    update();
    _waiters.resume_all(RollOutcome::Cancelled);
}

// ---------------------------------------------------------------------------
// Every frame

void LuckyCardWheel::_on_frame(double dt) {
    _time += dt;
    _since_seat += dt;
    // Steps even while the widget is hidden, so a landing still finishes and its waiters resume;
    // only the repaint below depends on visibility.
    const bool ended = _motion.step(dt, ambient_motion(),
                                    [](double pitch) { play(QStringLiteral("wheel_tick"), pitch); });
    // The card test keeps a cancelled landing, whose card was cleared, from being seated.
    if (ended && state() == State::LANDING && !_landing_card.isEmpty()) _seat(_landing_card);
    // A wheel at rest without ambient motion looks the same every frame.
    const bool bouncing = state() == State::SEATED && !Fx::motion_reduced() && _since_seat < SEAT_BOUNCE_S;
    if (isVisible() && (!_motion.at_rest() || _twinkling() || bouncing)) update();
}

bool LuckyCardWheel::_twinkling() const { return state() == State::SPINNING || ambient_motion(); }

// Swings between 0 and 1 about every 1.26 s (2π / 5), or holds 0.7 when ambient motion is off.
double LuckyCardWheel::_pulse() const { return ambient_motion() ? 0.5 + 0.5 * std::sin(5.0 * _time) : 0.7; }

// ---------------------------------------------------------------------------
// The baked face

void LuckyCardWheel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _rebake();
}

// Only forgets the pictures. Several resizes between two paints therefore cost one bake.
void LuckyCardWheel::_rebake() {
    _face = QImage();
    _face_scale = 0.0;
    _body_cache.clear();
    update();
}

void LuckyCardWheel::_bake_face(double scale) {
    _face = QImage();
    _blurred = QImage();
    _face_scale = scale;
    _face_radius = int(std::ceil((1.0 - RIM) * radius()));
    // Too small to draw: the face stays null, and the painting code skips it.
    if (width() < MIN_FACE_PX || _face_radius < MIN_FACE_PX) return;
    // The small subtraction absorbs rounding. A radius of 100 at scale 1.1 computes as slightly
    // more than 220, which ceil alone would turn into 221 pixels.
    const int side = int(std::ceil(2.0 * _face_radius * scale - 1e-6));
    const bool simple = simple_shading();
    const qint64 felt = fx() ? fx()->tex(QStringLiteral("felt_fine")).cacheKey() : 0;
    // Holds what the pixels depend on. The scale is written with 17 digits so that two different
    // scales never share a key, and the felt's cache key changes with the texture.
    const QString key = QStringLiteral("%1 %2 %3 %4").arg(_face_radius).arg(scale, 0, 'g', 17).arg(int(simple)).arg(felt);
    if (const QImage kept = kept_face().find(key); !kept.isNull()) {
        _face = kept;
        return;
    }
    _face = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    // Lets the face be painted in units of its radius at any scale: radius 100 at scale 1.5 gives
    // 300 pixels and a ratio of 1.5. Dividing the rounded side keeps the edges exact.
    _face.setDevicePixelRatio(double(side) / (2.0 * _face_radius));
    _face.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed to the kept copy.
        QPainter p(&_face);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        _paint_face(p, _face_radius, simple);
    }
    ++face_renders;
    kept_face().keep(key, _face);
}

// Drops only the shared copy; a wheel that already has a face goes on using its own.
void LuckyCardWheel::drop_kept_face() { kept_face().clear(); }

// Paints the unturned face in a square of side 2F centred on (F, F). The same code serves the
// baked image and direct painting, so it must not depend on the rotation.
void LuckyCardWheel::_paint_face(QPainter& p, double F, bool simple) const {
    const QPointF c(F, F);
    const QImage felt = fx() ? fx()->tex(QStringLiteral("felt_fine")) : QImage();
    const double band_in = 1.12 * HUB * F, band_out = BAND_OUTER * F;
    for (int i = 0; i < R::SEGMENTS; ++i) {
        const QString card = R::WHEEL[size_t(i)];
        const double mid = R::segment_center(i);
        const QColor base = R::is_red(card) ? CRIMSON : LACQUER;
        QRadialGradient shade(c, F);
        shade.setColorAt(0.0, base.darker(182));
        shade.setColorAt(1.0, base.lighter(114));
        const QPolygonF seg = fan(c, F, mid - STEP / 2, STEP, ARC_POINTS);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(seg);
        if (!felt.isNull()) {
            QBrush tex(felt);
            // A 600 pixel texture is scaled by 0.5, so one tile covers 300 units.
            tex.setTransform(QTransform::fromScale(FELT_SPAN / std::max(1, felt.width()),
                                                   FELT_SPAN / std::max(1, felt.height())));
            p.save();
            p.setOpacity(0.10);
            p.setBrush(tex);
            p.drawPolygon(seg);
            p.restore();
        }
        // The ivory band with the card's suit.
        p.setBrush(i % 2 == 0 ? IVORY : IVORY.darker(106));
        p.drawPolygon(ring_sector(c, band_in, band_out, mid - STEP / 2, STEP, ARC_POINTS));
        p.save();
        p.translate(c);
        // Turns the segment upright, so in the lines below a negative y points to the rim and a
        // positive step leads towards the hub.
        p.rotate(mid * 180.0 / PI);
        const double depth = band_out - band_in;
        SuitPips::draw(p, R::suit(card), QPointF(0, -(band_in + 0.72 * depth)), 0.55 * depth);
        // The rank letter with its top outward, a gold suit under it.
        const int px = int(0.2 * F);
        const QPointF at(0, -LETTER_AT * F);
        const QFont font = serif(px);
        // A dark copy, shifted by a few percent of the letter size, goes first and shows as a
        // shadow under the pale letter.
        OutlinedText::draw(p, at + QPointF(0.02 * px, 0.05 * px), font, R::rank(card), BRONZE);
        OutlinedText::draw(p, at, font, R::rank(card), GOLD_PALE, with_alpha(Qt::black, 0.45), 2.0);
        SuitPips::draw(p, R::suit(card), at + QPointF(0, 0.62 * px), 0.42 * px, GOLD);
        p.restore();
    }
    // Gold circles on the band's edges; dividers with studs.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, std::max(1.5, 0.014 * F)));
    p.drawEllipse(c, band_in, band_in);
    p.drawEllipse(c, band_out, band_out);
    for (int i = 0; i < R::SEGMENTS; ++i) {
        // Half a step before the segment's centre, which is the edge it shares with its neighbour.
        const QPointF d = dir(R::segment_center(i) - STEP / 2);
        // The dark line is wider than the gold one drawn over it, so it stays visible as an edge:
        // at F = 200 they are 5.2 and 3 units wide.
        p.setPen(QPen(with_alpha(Qt::black, 0.55), std::max(3.0, 0.026 * F), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * band_in, c + d * 0.99 * F);
        p.setPen(QPen(GOLD, std::max(1.6, 0.015 * F), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * band_in, c + d * 0.99 * F);
        disc(p, c + d * 0.93 * F + QPointF(0.006 * F, 0.008 * F), 0.022 * F, with_alpha(Qt::black, 0.45));
        disc(p, c + d * 0.93 * F, 0.022 * F, GOLD_BRIGHT);
    }
    if (!simple) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(with_alpha(Qt::black, 0.5), std::max(1.0, 0.012 * F)));
        p.drawEllipse(c, 0.985 * F, 0.985 * F);
    }
}

// ---------------------------------------------------------------------------
// Painting

void LuckyCardWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const bool simple = simple_shading();
    const QPointF c = center();
    const double r = radius();
    // Never below 1, so a shrunken view still bakes at full size.
    const double scale = std::max(1.0, DevicePainter::uniform_scale_of(p));
    // The tolerance keeps rounding noise in the scale from causing a bake on every paint.
    if (_face.isNull() || std::abs(scale - _face_scale) > 1e-6) _bake_face(scale);

    // Painted back to front: the body lies under the face, the medallion covers the point where
    // the segments meet, and the pointer lies above both.
    _paint_body(p, c, r, simple);
    _paint_bulbs(p, c, r, simple);
    _paint_turning_face(p, c, simple);
    if (state() == State::SEATED && !_highlight.isEmpty()) _paint_highlight(p, c);
    if (!simple) {
        glow(p, c + QPointF(-0.35 * r, -0.4 * r), 0.9 * r, Qt::white, 0.12);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(with_alpha(Qt::white, 0.10), 0.05 * r, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this sheen runs from 100 to 170 degrees, at the upper left.
        p.drawArc(QRectF(c.x() - 0.8 * r, c.y() - 0.8 * r, 1.6 * r, 1.6 * r), 100 * 16, 70 * 16);
    }
    _paint_medallion(p, c, r, simple);
    _paint_pointer(p, c, r, simple);
    if (!_pending_text.isEmpty()) _paint_pending(p, c, r);
}

void LuckyCardWheel::_paint_body(QPainter& p, QPointF c, double r, bool simple) {
    const QRect area = rect();
    // The horizontal centre is not in the key; a change of width reaches resizeEvent, which clears
    // this cache.
    const QString key = QStringLiteral("%1:%2:%3").arg(r).arg(c.y()).arg(simple);
    _body_cache.draw(p, area, key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        if (!simple) glow(q, c + QPointF(0.08 * r, 0.14 * r), 2.5 * r, Qt::black, 0.7);
        disc(q, c + QPointF(0.03 * r, 0.07 * r), r, BROWN.darker(130));
        disc(q, c + QPointF(0.015 * r, 0.035 * r), r, BROWN);
        const double rings[] = {1.0, 0.985, 0.955, 0.93, 0.905};
        const QColor tones[] = {GOLD_DEEP, GOLD_BRIGHT, GOLD_MID, GOLD_BRIGHT, GOLD_DEEP};
        // Drawn from largest to smallest, so each disc leaves only a ring of the one before it.
        for (int i = 0; i < 5; ++i) disc(q, c, rings[i] * r, tones[i]);
        // Reaches 2 units past the nominal face edge, so no gold shows through between rim and
        // face.
        disc(q, c, (1.0 - RIM) * r + 2, BED);
    });
}

void LuckyCardWheel::_paint_bulbs(QPainter& p, QPointF c, double r, bool simple) const {
    const bool chase = state() == State::SPINNING;
    // While spinning, each bulb is 1.3 rad out of step with the last, so the light seems to
    // travel. Otherwise the offset is π and neighbours alternate.
    const double omega = chase ? 9.0 : 2.2, phi = chase ? 1.3 : PI;
    for (int i = 0; i < BULBS; ++i) {
        const QPointF at = c + dir(TAU * i / BULBS) * 0.943 * r;
        // The moving brightness stays between 0.55 and 1.
        const double b = _twinkling() ? 0.55 + 0.45 * (0.5 + 0.5 * std::sin(omega * _time + phi * i)) : BULB_STEADY;
        if (!simple) glow(p, at, 0.14 * r, QColor(0xffd27a), 0.55 * b);
        disc(p, at, 0.022 * r, BRONZE);
        // Brighter bulbs are whiter: blue rises from 0.35 at b = 0.55 to 0.85 at b = 1.
        const QColor warm = QColor::fromRgbF(1.0f, float(0.75 + 0.22 * b), float(0.35 + 0.5 * (b - 0.55) / 0.45));
        disc(p, at, 0.017 * r, warm);
    }
}

const QImage& LuckyCardWheel::_turning_face(bool simple) {
    const double speed = _motion.velocity;
    if (simple || std::abs(speed) <= BLUR_SPEED || _face.isNull()) return _face;
    const int copies = fx() && fx()->quality >= Fx::HIGH ? 2 : 1;
    // A copy blurred at 10 rad/s serves until a slowing wheel drops below about 9.71 rad/s, so
    // most frames of a steady spin only rotate a ready picture.
    if (_blurred.isNull() || _blur_copies != copies || std::abs(speed - _blur_velocity) > BLUR_REBAKE * std::abs(speed)) {
        // The copies lag the face by the same angles wherever it stands, so
        // they are laid over it once, in the face's own frame.
        _blur_velocity = speed;
        _blur_copies = copies;
        _blurred = _face.copy();
        QPainter q(&_blurred);
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const double F = _face_radius;
        const double strength = std::clamp(std::abs(speed) / WheelMotion::SPIN_SPEED, 0.0, 1.0);
        for (int k = 0; k < copies; ++k) {
            q.save();
            // The nearer copy has opacity 0.4 and the farther one 0.25, both scaled down as the
            // wheel slows.
            q.setOpacity((0.4 - 0.15 * k) * strength);
            q.translate(F, F);
            // The minus sign puts the copies behind the motion in either direction of spin.
            q.rotate(-BLUR_LAG * speed * (k + 1) * 180.0 / PI);
            q.drawImage(QRectF(-F, -F, 2 * F, 2 * F), _face);
            q.restore();
        }
    }
    return _blurred;
}

void LuckyCardWheel::_paint_turning_face(QPainter& p, QPointF c, bool simple) {
    // When pictures are not to be kept, the face is painted as shapes directly on the target.
    if (!PaintCache::keeping()) {
        _paint_face_straight(p, c, simple);
        return;
    }
    const QImage& face = _turning_face(simple);
    if (face.isNull()) return;
    const double F = _face_radius;
    p.save();
    p.translate(c);
    p.rotate(_motion.rotation * 180.0 / PI);
    p.drawImage(QRectF(-F, -F, 2 * F, 2 * F), face);
    p.restore();
}

void LuckyCardWheel::_paint_face_straight(QPainter& p, QPointF c, bool simple) {
    // Uses the same formula as _bake_face, so both ways of painting give a face of equal size.
    const double F = int(std::ceil((1.0 - RIM) * radius()));
    if (width() < MIN_FACE_PX || F < MIN_FACE_PX) return;
    const double speed = _motion.velocity;
    // Follows the rule of _turning_face: no copies when slow or simple, two at high quality,
    // otherwise one.
    const int copies = simple || std::abs(speed) <= BLUR_SPEED ? 0 : fx() && fx()->quality >= Fx::HIGH ? 2 : 1;
    const double strength = std::clamp(std::abs(speed) / WheelMotion::SPIN_SPEED, 0.0, 1.0);
    WheelSmear::paint(p, c, F, _motion.rotation, speed, BLUR_LAG, copies, strength,
                      [&](QPainter& q) { _paint_face(q, F, simple); });
}

void LuckyCardWheel::_paint_highlight(QPainter& p, QPointF c) const {
    const int i = R::wheel_index(_highlight);
    if (i < 0) return;
    const double F = _face_radius;
    p.save();
    p.translate(c);
    // Turned with the face, so the lit sector stays on its own segment.
    p.rotate(_motion.rotation * 180.0 / PI);
    const QPolygonF sector =
        ring_sector(QPointF(0, 0), 1.12 * HUB * radius(), 0.97 * F, R::segment_center(i) - STEP / 2, STEP,
                    SECTOR_ARC_POINTS);
    // The pulse moves the fill's opacity between 0.16 and 0.28.
    p.setBrush(with_alpha(GOLD_LIGHT, 0.16 + 0.12 * _pulse()));
    p.setPen(QPen(GOLD_LIGHT, 3.0));
    p.drawPolygon(sector);
    p.restore();
}

void LuckyCardWheel::_paint_medallion(QPainter& p, QPointF c, double r, bool simple) const {
    const double h = HUB * r;
    if (!simple) disc(p, c + QPointF(0.02 * r, 0.04 * r), 1.06 * h, with_alpha(Qt::black, 0.45));
    disc(p, c, 1.04 * h, BRONZE);
    disc(p, c, h, GOLD_BRIGHT);
    disc(p, c, 0.9 * h, GOLD_PALE);
    disc(p, c, 0.84 * h, BED);
    const QRectF card = card_rect();
    if (state() == State::SEATED && !_highlight.isEmpty()) {
        if (!simple) glow(p, card.center(), 1.8 * std::max(card.width(), card.height()), QColor(0xffd27a), 0.6);
        const double s = Fx::motion_reduced() ? 0.0 : _since_seat;
        // A damped swing in size, with s in seconds since the seat: 1.18 at s = 0, about 0.94 at s
        // = 0.17, then settling to 1.
        const double k = 1.0 + 0.18 * std::exp(-6.0 * s) * std::cos(18.0 * s);
        const QPointF m = card.center();
        const QRectF scaled(m.x() - k * card.width() / 2, m.y() - k * card.height() / 2, k * card.width(),
                            k * card.height());
        LuckyCardArt::draw_card(p, scaled, _highlight);
        return;
    }
    const QImage atlas = CardAtlas::texture();
    if (!atlas.isNull()) {
        p.save();
        p.setOpacity(0.92);
        CardAtlas::draw(p, card, QString(), CardAtlas::back_region());
        p.restore();
        return;
    }
    p.setPen(QPen(GOLD, std::max(1.0, 0.04 * card.width())));
    p.setBrush(PURPLE);
    p.drawRoundedRect(card, 0.09 * card.width(), 0.09 * card.width());
}

void LuckyCardWheel::_paint_pointer(QPainter& p, QPointF c, double r, bool simple) const {
    // The pointer is drawn around its hinge, just above the rim, so pointer_angle swings the tip.
    // At angle 0 the tip is 1.02 - 0.24 = 0.78 radii above the centre, over the face.
    const QPointF hinge(c.x(), c.y() - 1.02 * r);
    const double w = 0.22 * r, len = 0.24 * r;
    p.save();
    p.translate(hinge);
    p.rotate(_motion.pointer_angle * 180.0 / PI);
    const QPolygonF shape{QPointF(-w / 2, -0.06 * r), QPointF(w / 2, -0.06 * r), QPointF(w / 2, 0.45 * len),
                          QPointF(0, len), QPointF(-w / 2, 0.45 * len)};
    if (!simple) {
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(Qt::black, 0.35));
        p.drawPolygon(shape.translated(0.02 * r, 0.03 * r));
    }
    p.setPen(QPen(BROWN, 1.0));
    p.setBrush(BRONZE);
    p.drawPolygon(shape);
    QPolygonF inlay;
    // The inlay is the same outline, narrowed and shortened, then moved down a little so that a
    // bronze border remains.
    for (const QPointF& pt : shape) inlay << QPointF(pt.x() * 0.7, pt.y() * 0.8 + 0.02 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD_BRIGHT);
    p.drawPolygon(inlay);
    disc(p, QPointF(0, 0.42 * len), 0.035 * r, JEWEL);
    disc(p, QPointF(-0.01 * r, 0.42 * len - 0.012 * r), 0.01 * r, Qt::white);
    disc(p, QPointF(0, 0), 0.04 * r, GOLD_PALE);
    p.restore();
}

void LuckyCardWheel::_paint_pending(QPainter& p, QPointF c, double r) const {
    // The text size also sets the pill: height 2f, corner radius f and a margin of f at each end.
    // A radius of 200 gives 18.
    const int f = int(std::clamp(0.09 * r, 12.0, 22.0));
    const QFont font = UiKit::sized(UiKit::black_font(), f);
    const double tw = QFontMetricsF(font).horizontalAdvance(_pending_text);
    const QRectF pill(c.x() - (tw + 2 * f) / 2, c.y() + 0.48 * r, tw + 2 * f, 2 * f);
    p.setPen(QPen(GOLD, 2.0));
    p.setBrush(with_alpha(QColor(0x120606), 0.9));
    p.drawRoundedRect(pill, f, f);
    p.setFont(font);
    p.setPen(GOLD_LIGHT);
    // drawText takes the baseline, so 0.36 of the text size below the middle roughly centres the
    // capitals.
    p.drawText(QPointF(pill.left() + f, pill.center().y() + 0.36 * f), _pending_text);
}

// ---------------------------------------------------------------------------
// The lobby's miniature

void LuckyCardWheel::draw_mini(QPainter& p, QPointF c, double r, double rot) {
    // Uses no wheel object and no cache, and restores the caller's painter when done. rot turns
    // the segments and dividers only; the hub card and the pointer stay still.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    disc(p, c + QPointF(0.04 * r, 0.08 * r), 1.02 * r, with_alpha(Qt::black, 0.4));
    disc(p, c, r, BRONZE);
    disc(p, c, 0.96 * r, GOLD_BRIGHT);
    for (int i = 0; i < R::SEGMENTS; ++i) {
        const double start = rot + R::segment_center(i) - STEP / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(R::is_red(R::WHEEL[size_t(i)]) ? CRIMSON : LACQUER);
        p.drawPolygon(fan(c, 0.86 * r, start, STEP, MINI_ARC_POINTS));
        p.setPen(QPen(GOLD, std::max(1.0, 0.025 * r)));
        p.drawLine(c, c + dir(start) * 0.86 * r);
    }
    p.setBrush(Qt::NoBrush);
    // A thick stroke serves as the ivory band: centred at 0.43 r, it covers about 0.36 r to 0.50
    // r.
    p.setPen(QPen(IVORY, 0.1376 * r));
    p.drawEllipse(c, 0.43 * r, 0.43 * r);
    disc(p, c, 0.3 * r, GOLD_BRIGHT);
    disc(p, c, 0.26 * r, BED);
    CardAtlas::draw_card_simple(p, QRectF(c.x() - 0.16 * r, c.y() - 0.22 * r, 0.32 * r, 0.44 * r),
                                QStringLiteral("QD"));
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD_BRIGHT);
    p.drawPolygon(QPolygonF{QPointF(c.x() - 0.12 * r, c.y() - 1.06 * r), QPointF(c.x() + 0.12 * r, c.y() - 1.06 * r),
                            QPointF(c.x(), c.y() - 0.8 * r)});
    p.restore();
}
