/*
 * Runs a fixed pool of soft dots that drift upward and are added onto whatever lies beneath them.
 * A spark stores only its birth point, velocity, size and age; place, colour and alpha are worked
 * out from these when needed. So step just moves the ages on and marks the touched rectangles, and
 * paintEvent draws the sparks that meet the exposed region. set_emission places the birth
 * rectangle, and set_emitting halts both ageing and drawing.
 */
#include "games/dice/bowl/backdrop_sparks.h"

#include "engine/stage.h"
#include "ui/components/art_paint.h"

#include <QPainter>
#include <QPaintEvent>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr int TINTS = 16;  // the colour ramp kept as this many pre-tinted dots

// Built once, on first use. SourceIn keeps the dot's own alpha and takes the colour from c, so c
// is made opaque here and the fade over the life comes later as painter opacity.
const std::array<QImage, TINTS>& tinted_dots() {
    static const std::array<QImage, TINTS> dots = [] {
        std::array<QImage, TINTS> out;
        for (int k = 0; k < TINTS; ++k) {
            QColor c = BackdropSparks::color_at(double(k) / (TINTS - 1));
            c.setAlphaF(1.0f);
            QImage img = BackdropSparks::dot().copy();
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), c);
            out[size_t(k)] = img;
        }
        return out;
    }();
    return dots;
}
}  // namespace

BackdropSparks::BackdropSparks(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Pre-run: every spark already somewhere in its life, evenly staggered.
    for (int k = 0; k < AMOUNT; ++k) _spawn(_sparks[size_t(k)], LIFETIME * k / AMOUNT);
}

const QImage& BackdropSparks::dot() {
    static const QImage image = [] {
        QImage img(DOT, DOT, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        QRadialGradient g(QPointF(DOT / 2.0, DOT / 2.0), DOT / 2.0);
        g.setColorAt(0, QColor(255, 255, 255, 255));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(img.rect(), g);
        return img;
    }();
    return image;
}

// Alpha climbs to PEAK_ALPHA at PEAK_AT, then falls to nothing while the gold reddens: 0.15 gives
// alpha 0.4, and 0.65 gives t = 0.5, alpha 0.4, green 0.775 and blue 0.35.
QColor BackdropSparks::color_at(double f) {
    f = std::clamp(f, 0.0, 1.0);
    if (f <= PEAK_AT) return QColor::fromRgbF(1.0f, 0.85f, 0.4f, float(PEAK_ALPHA * f / PEAK_AT));
    const double t = (f - PEAK_AT) / (1.0 - PEAK_AT);
    return QColor::fromRgbF(1.0f, float(0.85 - 0.15 * t), float(0.4 - 0.1 * t), float(PEAK_ALPHA * (1.0 - t)));
}

// An unchanged rectangle leaves the sparks in flight alone; after a real move each one keeps its
// age, so the stagger survives.
void BackdropSparks::set_emission(QPointF centre, QPointF half_extents) {
    const bool moved = centre != _centre || half_extents != _half;
    _centre = centre;
    _half = half_extents;
    if (!moved) return;
    // Sparks of the old rectangle would hang where the screen used to end.
    for (int k = 0; k < AMOUNT; ++k) _spawn(_sparks[size_t(k)], _sparks[size_t(k)].age);
    update();
}

void BackdropSparks::set_emitting(bool on) {
    _emitting = on;
    setVisible(on);
}

void BackdropSparks::_spawn(Spark& s, double age) {
    s.start = QPointF(_centre.x() + _rng.uniform(-1, 1) * _half.x(), _centre.y() + _rng.uniform(-1, 1) * _half.y());
    // Y grows downward, so -90 degrees is straight up.
    const double a = (-90.0 + _rng.uniform(-SPREAD_DEG, SPREAD_DEG)) * PI / 180.0;
    const double v = _rng.uniform(SPEED_MIN, SPEED_MAX);
    s.velocity = QPointF(v * std::cos(a), v * std::sin(a));
    s.scale = _rng.uniform(SCALE_MIN, SCALE_MAX);
    s.age = age;
}

// Subtracting the gravity term speeds the rise: at age 6 a spark is 0.5 * 6 * 36 = 108 px above
// its straight path.
QPointF BackdropSparks::position(const Spark& s) const {
    const double t = s.age;
    return s.start + s.velocity * t - QPointF(0, 0.5 * GRAVITY * t * t);
}

QRectF BackdropSparks::_rect_of(const Spark& s) const {
    const double side = s.scale * DOT;
    const QPointF c = position(s);
    return {c.x() - side / 2, c.y() - side / 2, side, side};
}

void BackdropSparks::step(double dt) {
    if (!_emitting || dt <= 0) return;
    for (Spark& s : _sparks) {
        const QRectF before = _rect_of(s);
        s.age += dt;
        // The overshoot carries over: age 5.99 plus 0.05 is reborn at 0.04, so frame times do not
        // upset the stagger.
        if (s.age >= LIFETIME) _spawn(s, std::fmod(s.age, LIFETIME));
        // Takes in the old place too, or a trail would stay behind.
        const QRect dirty = before.united(_rect_of(s)).toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
        // Each spark apart: the pool spans the whole width of the screen.
        if (!dirty.isEmpty()) Stage::update_apart(this, dirty);
    }
}

void BackdropSparks::paintEvent(QPaintEvent* event) {
    if (!_emitting) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const QRegion& exposed = event->region();
    const auto& dots = tinted_dots();
    for (const Spark& s : _sparks) {
        const QRectF r = _rect_of(s);
        if (!exposed.intersects(r.toAlignedRect())) continue;
        const double f = s.age / LIFETIME;
        const QColor c = color_at(f);
        if (c.alphaF() <= 0.004) continue;
        p.setOpacity(c.alphaF());
        // A spark shown whole is clipped to itself: under a clip of many
        // places the painter would list them all anew for each paint.
        const bool apart = ArtPaint::clip_to(p, r, rect());
        // The age stays below LIFETIME, so the index ends at TINTS - 1; age 3 gives 7.5, rounded
        // to dot 8.
        p.drawImage(r, dots[size_t(std::lround(f * (TINTS - 1)))]);
        if (apart) p.setClipping(false);
    }
}
