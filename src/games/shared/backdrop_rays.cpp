/*
 * Draws the fan of rays in a static painter that needs no widget, so one routine serves both a
 * still picture and the moving overlay. The overlay adds its own size, the turn and a count of the
 * paints it really made.
 */
#include "games/shared/backdrop_rays.h"

#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double FAN = 1.25;        // radians between the outermost rays
constexpr double APEX_Y = -0.12;    // of the height, above the top edge
constexpr double REACH = 1.35;      // of the diagonal
}  // namespace

BackdropRays::BackdropRays(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BackdropRays::paintEvent(QPaintEvent*) {
    if (!live) return;
    QPainter p(this);
    paint(p, size(), turn);
    ++paints;
}

void BackdropRays::paint(QPainter& p, QSizeF size, double turn) {
    const double w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return;
    const QPointF apex(w / 2, APEX_Y * h);
    const double reach = REACH * std::hypot(w, h);
    // The light fades to nothing at 85% of the wedge length, so the wedges' cut-off far ends are
    // invisible.
    QRadialGradient light(apex, reach * 0.85);
    light.setColorAt(0.0, QColor::fromRgbF(1.0f, 0.88f, 0.55f, 0.16f));
    light.setColorAt(0.45, QColor::fromRgbF(1.0f, 0.8f, 0.45f, 0.07f));
    light.setColorAt(1.0, QColor::fromRgbF(1.0f, 0.75f, 0.4f, 0.0f));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    for (int i = 0; i < COUNT; ++i) {
        // Qt's y axis points down, so PI / 2 aims straight down. At turn 0 the first ray lies at
        // about 0.99 rad and the last at 2.15, mirrored about the vertical.
        const double spin = (i % 2 == 0 ? 1.0 : -1.0) * TURN_RATE * turn;
        const double a = PI / 2 - FAN / 2 + FAN * (i + 0.5) / COUNT + spin;
        // Alternate wide and narrow wedges so the fan does not look combed.
        const double half = (i % 3 == 0 ? 0.034 : i % 3 == 1 ? 0.018 : 0.026);
        QPolygonF wedge;
        wedge << apex << apex + QPointF(std::cos(a - half), std::sin(a - half)) * reach
              << apex + QPointF(std::cos(a + half), std::sin(a + half)) * reach;
        p.drawPolygon(wedge);
    }
    p.restore();
}
