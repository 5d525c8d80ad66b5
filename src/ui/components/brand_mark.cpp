/*
 * Paints a round emblem whose outer arc and pip turn while the rest stands still. Each clock frame
 * advances the angle, which asks for a repaint; painting then layers the kept still parts with the
 * freshly drawn turning ones. The static draw routine paints the same layers in the same order
 * without caches, for any painter and angle, so a change to one path has to be made in the other.
 */
#include "ui/components/brand_mark.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <cmath>
#include <numbers>

BrandMark::BrandMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, [this](double dt) { advance(dt); });
}

void BrandMark::set_angle(double a) {
    const double tau = 2 * std::numbers::pi;
    // fmod keeps the sign of its argument, so a negative angle needs one more turn: -1 becomes
    // about 5.28.
    _angle = std::fmod(a, tau);
    if (_angle < 0) _angle += tau;
    Stage::update_apart(this);
}

void BrandMark::advance(double dt) {
    if (!animate || Fx::motion_reduced()) return;
    // Scaling by the elapsed time keeps the speed independent of the frame rate; a full turn takes
    // about 4.5 seconds.
    set_angle(_angle + TURN_SPEED * dt);
}

namespace {
constexpr double TURNING_WIDTH = 3.0;
constexpr double INNER_WIDTH = 10.0;
// Whether the turning arc stays clear of the fixed arc and the pip clear of
// the centre: then the fixed arc and the centre can be kept as one picture
// between the turning arc under them and the pip over them, the order the
// emblem is drawn in.
bool layers_apart(double r) {
    // The first condition decides: it needs r above about 26.8, the second only above about 10.3.
    // A square widget of 66 pixels has r = 27 and passes, one of 65 does not.
    return 0.78 * r - TURNING_WIDTH / 2 > 0.5 * r + INNER_WIDTH / 2 + 1.0 &&
           0.78 * r - BrandMark::PIP_RADIUS > 0.1 * r + 1.0;
}
}  // namespace

void BrandMark::_draw_under(QPainter& p, QPointF c, double r) {
    KitPaint::disc(p, c, 1.1 * r, UiKit::at(UiKit::VIOLET, 18));
    KitPaint::disc(p, c, r, QColor(0x1a1150));
    KitPaint::circle(p, c, r, 96, UiKit::GOLD, 6);
}

void BrandMark::_draw_turning(QPainter& p, QPointF c, double r, double a) {
    // The arc covers 0.8 of a turn, 288 degrees, and begins at the angle where the pip sits.
    KitPaint::arc(p, c, 0.78 * r, a, a + 0.8 * 2 * std::numbers::pi, 64, UiKit::at(UiKit::GOLD_2, 70), TURNING_WIDTH);
}

void BrandMark::_draw_inner(QPainter& p, QPointF c, double r) {
    KitPaint::arc(p, c, 0.5 * r, -0.9, 0.9 + std::numbers::pi, 48, UiKit::GOLD, INNER_WIDTH);
}

void BrandMark::draw(QPainter& p, QRectF rect, double a) {
    const QPointF c = rect.center();
    // The 6 pixels leave room for the halo at 1.1 r: a side of 120 gives r = 54 and a halo of
    // 59.4.
    const double r = std::min(rect.width(), rect.height()) / 2.0 - 6.0;
    if (r <= 0) return;
    _draw_under(p, c, r);
    _draw_turning(p, c, r, a);
    _draw_inner(p, c, r);
    KitPaint::disc(p, c + QPointF(std::cos(a), std::sin(a)) * 0.78 * r, PIP_RADIUS, UiKit::GOLD_2);
    KitPaint::disc(p, c, 0.1 * r, UiKit::GOLD_2);
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF area(rect());
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) / 2.0 - 6.0;
    if (r <= 0) return;
    // The halo and rim lie under everything else.
    const QString key = QStringLiteral("%1x%2").arg(width()).arg(height());
    // The size is key enough, since nothing in this layer depends on the angle.
    _under.draw(p, rect(), key, [c, r](QPainter& q) { _draw_under(q, c, r); });
    _draw_turning(p, c, r, _angle);
    const QPointF pip = c + QPointF(std::cos(_angle), std::sin(_angle)) * 0.78 * r;
    if (!layers_apart(r)) {
        // When the layers touch, the pip has to go between the inner arc and the centre disc, so
        // nothing here comes from the second cache.
        _draw_inner(p, c, r);
        KitPaint::disc(p, pip, PIP_RADIUS, UiKit::GOLD_2);
        KitPaint::disc(p, c, 0.1 * r, UiKit::GOLD_2);
        return;
    }
    _inner.draw(p, rect(), key, [c, r](QPainter& q) {
        _draw_inner(q, c, r);
        KitPaint::disc(q, c, 0.1 * r, UiKit::GOLD_2);
    });
    KitPaint::disc(p, pip, PIP_RADIUS, UiKit::GOLD_2);
}
