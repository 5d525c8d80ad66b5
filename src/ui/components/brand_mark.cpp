#include "ui/components/brand_mark.h"

#include "engine/clock.h"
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
    _angle = std::fmod(a, tau);
    if (_angle < 0) _angle += tau;
    update();
}

void BrandMark::advance(double dt) {
    if (!animate) return;
    set_angle(_angle + TURN_SPEED * dt);
}

void BrandMark::draw(QPainter& p, QRectF rect, double a) {
    const double pi = std::numbers::pi;
    const QPointF c = rect.center();
    const double r = std::min(rect.width(), rect.height()) / 2.0 - 6.0;
    if (r <= 0) return;
    KitPaint::disc(p, c, 1.1 * r, UiKit::at(UiKit::VIOLET, 18));
    KitPaint::disc(p, c, r, QColor(0x1a1150));
    KitPaint::circle(p, c, r, 96, UiKit::GOLD, 6);
    KitPaint::arc(p, c, 0.78 * r, a, a + 0.8 * 2 * pi, 64, UiKit::at(UiKit::GOLD_2, 70), 3);
    KitPaint::arc(p, c, 0.5 * r, -0.9, 0.9 + pi, 48, UiKit::GOLD, 10);
    KitPaint::disc(p, c + QPointF(std::cos(a), std::sin(a)) * 0.78 * r, PIP_RADIUS, UiKit::GOLD_2);
    KitPaint::disc(p, c, 0.1 * r, UiKit::GOLD_2);
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw(p, QRectF(rect()), _angle);
}
