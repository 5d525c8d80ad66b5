/*
 * Composes a layered landscape back to front, drawing hill outlines, trunks, grass and flowers
 * from one seeded number stream. A paint event asks the cache for a picture matching the current
 * size and shading mode, and the scene painter runs when the cache needs a new one. Afterwards the
 * widget renews its opaque claim from what the cache reports. Resizes and quality or scale signals
 * all go through one reset that discards claim and picture together.
 */
#include "games/ping_pong/jungle_backdrop.h"

#include "engine/seeded_rng.h"
#include "games/ping_pong/leaf_shape.h"
#include "ui/components/tint_paint.h"
#include "services/fx.h"
#include "ui/opaque_claim.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_WIDTH = 8.0;

// y and amp are fractions of the scene height, measured from the top; bumps counts the humps of
// the main wave across the width.
struct Hill {
    double y, amp;
    QRgb color;
    int bumps;
};

// Each hill takes exactly one random number, its phase. Taking the absolute value of both sines
// only ever lifts the outline above hl.y, by at most 1.35 * amp: with y 0.42 and amp 0.07 no crest
// rises above 0.3255 of the height.
void hill(QPainter& p, double w, double h, const Hill& hl, SeededRng& rng) {
    const double phi = rng.randf() * 2.0 * PI;
    QPolygonF poly;
    poly << QPointF(0, h);
    for (int k = 0; k <= 80; ++k) {
        const double a = k / 80.0 * hl.bumps * PI;
        const double y = hl.y * h - std::fabs(std::sin(a + phi)) * hl.amp * h -
                         0.35 * hl.amp * h * std::fabs(std::sin(2.3 * a + phi));
        poly << QPointF(w * k / 80.0, y);
    }
    poly << QPointF(w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(hl.color));
    p.drawPolygon(poly);
}

}  // namespace

JungleBackdrop::JungleBackdrop(QWidget* parent) : QWidget(parent), _claim(new OpaqueClaim(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without an Fx instance nothing is connected, and paintEvent then uses the full shading.
    if (Fx* fx = Fx::instance()) {
        connect(fx, &Fx::quality_changed, this, &JungleBackdrop::_repaint);
        connect(fx, &Fx::render_scale_changed, this, &JungleBackdrop::_repaint);
    }
}

void JungleBackdrop::resizeEvent(QResizeEvent*) { _repaint(); }

void JungleBackdrop::_repaint() {
    // Painted again at the next paint, in that painter's device pixels.
    _claim->drop();
    _cache.clear();
    update();
}

void JungleBackdrop::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    if (w < MIN_WIDTH || h <= 0) return;
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    QPainter p(this);
    _cache.draw(p, rect(), QStringLiteral("%1x%2:%3").arg(w).arg(h).arg(simple),
                [&](QPainter& q) { paint_scene(q, w, h, simple); });
    _claim->painted(_cache.opaque());
    paints = _cache.renders;
}

void JungleBackdrop::paint_scene(QPainter& p, double w, double h, bool simple) {
    if (w < MIN_WIDTH || h <= 0) return;
    // The generator restarts on every call, so the order of draws fixes the picture: one more
    // randf() shifts everything random that follows it.
    SeededRng rng(SEED);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, SKY_TOP);
    sky.setColorAt(1, SKY_LOW);
    p.fillRect(QRectF(0, 0, w, h), sky);
    if (!simple) TintPaint::glow(p, QRectF(0.38 * w, -0.35 * h, 0.5 * w, 0.9 * h), QColor::fromRgbF(1, 0.96f, 0.78f, 0.9f));

    hill(p, w, h, {0.42, 0.07, 0xcfe9c2, 7}, rng);
    hill(p, w, h, {0.5, 0.08, 0xb4dca2, 9}, rng);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8fb27c));
    for (int k = 0; k < 7; ++k) {
        // Trunks end at 0.8 of the height; the hills painted next start no lower than 0.62 there
        // and hide their feet.
        const double x = w * (0.06 + 0.15 * k + 0.04 * rng.randf());
        const double tw = w * (0.008 + 0.006 * rng.randf());
        p.drawRect(QRectF(x, 0.3 * h, tw, 0.5 * h));
    }

    hill(p, w, h, {0.62, 0.09, 0x8cc777, 11}, rng);
    hill(p, w, h, {0.76, 0.07, 0x5fae52, 13}, rng);

    QPolygonF grass;
    grass << QPointF(0, h);
    for (int k = 0; k <= 60; ++k)
        grass << QPointF(w * k / 60.0, 0.86 * h + 0.012 * h * std::sin(0.7 * k) + (rng.randf() - 0.5) * 0.01 * h);
    grass << QPointF(w, h);
    p.setBrush(QColor(0x4f9e44));
    p.drawPolygon(grass);
    p.setPen(QPen(QColor(0x3d8a36), 1.5));
    for (int k = 0; k < 70; ++k) {
        const double x = rng.randf() * w;
        const double y = h * (0.88 + 0.1 * rng.randf());
        const double tip_x = x + (rng.randf() - 0.5) * 6.0;
        const double tip_y = y - h * (0.015 + 0.02 * rng.randf());
        p.drawLine(QPointF(x, y), QPointF(tip_x, tip_y));
    }

    // Flowers are the last to draw random numbers, so leaving them out changes nothing else.
    if (!simple) {
        static const QRgb FLOWERS[] = {0xfff6c9, 0xffd1e3, 0xffffff, 0xffe08a};
        p.setPen(Qt::NoPen);
        const double r = std::max(1.5, 0.004 * h);
        for (int k = 0; k < 26; ++k) {
            const double x = rng.randf() * w;
            const double y = h * (0.89 + 0.09 * rng.randf());
            p.setBrush(QColor(FLOWERS[k % 4]));
            p.drawEllipse(QPointF(x, y), r, r);
        }
    }

    for (int s = -1; s <= 1; s += 2) {
        for (int k = 0; k < 4; ++k) {
            LeafShape leaf;
            leaf.base = QPointF(w * (0.5 + s * (0.52 - 0.02 * k)), h * (0.35 + 0.17 * k));
            // Equals -PI/2 - s * (0.9 + 0.25 * k), which mirrors the two sides: the top leaves
            // point inward and up, the lowest almost level.
            leaf.angle = PI / 2 - s * (0.9 + 0.25 * k) - PI;
            leaf.length = h * (0.32 - 0.03 * k);
            leaf.width = 0.06 * h;
            leaf.curve = 0.12 * s;
            const double shade = 0.85 + 0.05 * k;
            leaf.color = QColor::fromRgbF(float(0.18 * shade), float(0.5 * shade), float(0.2 * shade));
            leaf.rim = QColor::fromRgbF(0.7f, 0.9f, 0.55f, 0.55f);
            leaf.paint_with_spine(p, 1.5);
        }
    }
    p.restore();
}
