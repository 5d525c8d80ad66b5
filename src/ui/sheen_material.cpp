#include "ui/sheen_material.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The band sweeps during the first 40% of the period, then rests.
constexpr double SWEEP = 0.4;
}  // namespace

bool SheenMaterial::shows(double t) const {
    return strength > 0.0 && !rect_size.isEmpty() && std::fmod(t, PERIOD_S) / PERIOD_S <= SWEEP;
}

namespace {
struct Band {
    double x = 0, width = 0, rise = 0;
};
// Where the gradient starts at time t, how far it runs across and how far down.
Band band_at(QSizeF size, double t, double period) {
    const double w = size.width();
    const double h = size.height();
    const double k = std::fmod(t, period) / period / SWEEP;
    const double band = std::max(24.0, w * 0.22);
    return {-band - h + k * (w + 2 * band + h), band, h * 0.35};
}
}  // namespace

QRectF SheenMaterial::band_rect(double t) const {
    if (!shows(t)) return {};
    const Band b = band_at(rect_size, t, PERIOD_S);
    const double h = rect_size.height();
    // The gradient is clear outside 0..1 along (width, rise): at the foot of
    // the button it starts rise*h/width to the left; its far end lies
    // (width^2 + rise^2)/width to the right of its start. Two pixels more
    // each side take in antialiasing.
    const double left = b.x - b.rise * h / b.width - 2.0;
    const double right = b.x + (b.width * b.width + b.rise * b.rise) / b.width + 2.0;
    return QRectF(QPointF(left, 0), QPointF(right, h)) & QRectF(QPointF(0, 0), rect_size);
}

void SheenMaterial::paint(QPainter& p, const QPainterPath& shape, double t) const {
    if (!shows(t)) return;
    const double w = rect_size.width();
    const double h = rect_size.height();
    const Band b = band_at(rect_size, t, PERIOD_S);
    const double x = b.x, band = b.width;
    QLinearGradient g(QPointF(x, 0), QPointF(x + band, b.rise));
    QColor clear(255, 255, 255, 0);
    QColor bright(255, 255, 255, int(255 * std::min(1.0, strength * 2.5)));
    g.setColorAt(0.0, clear);
    g.setColorAt(0.5, bright);
    g.setColorAt(1.0, clear);
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.restore();
}
