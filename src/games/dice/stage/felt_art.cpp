/*
 * Supplies the shared steps for painting a felt: blank() gives the canvas, ground() covers it, and
 * speckle() and label() draw over what is there. ground() fills the whole picture, so it has to
 * come before the other two.
 */
#include "games/dice/stage/felt_art.h"

#include "engine/seeded_rng.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
}  // namespace

QImage FeltArt::blank() {
    QImage picture(SIZE, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    return picture;
}

void FeltArt::ground(QPainter& p, const QColor& ground, const QColor& centre) {
    const double w = SIZE.width(), h = SIZE.height();
    p.save();
    // The steps between neighbouring ellipses are a level or two of one
    // channel: their edges need no antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, 0, w, h), ground);
    p.setPen(Qt::NoPen);
    const QPointF c(w / 2, h / 2);
    for (int k = 0; k < VIGNETTE_STEPS; ++k) {
        // Outermost a little beyond the corners, innermost a small centre;
        // eased so the light gathers in the middle.
        const double s = 1.0 - double(k) / VIGNETTE_STEPS;
        // reach runs from 1.03 down to about 0.10. The first ellipse has radii near 1139 by 720 px
        // and so covers the corners, 768 by 448 px from the centre; each smaller one is painted
        // over the last.
        const double reach = 0.08 + 0.95 * s;
        const double t = (k + 1.0) / VIGNETTE_STEPS;
        // Ease-out blend: halfway, t = 0.5 already gives 0.75 of centre, and the last ellipse
        // gives all of it.
        p.setBrush(mix(ground, centre, 1.0 - (1.0 - t) * (1.0 - t)));
        p.drawEllipse(c, reach * w * 0.72, reach * h * 0.78);
    }
    p.restore();
}

void FeltArt::speckle(QPainter& p, SeededRng& rng, const QColor& dark, const QColor& light) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const double w = SIZE.width(), h = SIZE.height();
    for (int k = 0; k < SPECKS; ++k) {
        // Three draws per speck in a fixed order: the same seed repeats the same pattern, and
        // reordering them changes it.
        const double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const double s = rng.uniform(1.0, 3.0);
        p.fillRect(QRectF(x, y, s, s), k % 2 == 0 ? dark : light);
    }
    p.restore();
}

void FeltArt::label(QPainter& p, const QString& text, QFont font, int px, double left, double width,
                    double baseline, const QColor& fill, const QColor& outline, double outline_w) {
    font.setPixelSize(px);
    const QFontMetricsF fm(font);
    // Text wider than the box gives a negative remainder and spills out evenly on both sides.
    const double x = left + (width - fm.horizontalAdvance(text)) / 2;
    QPainterPath path;
    path.addText(QPointF(x, baseline), font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (outline_w > 0 && outline.alpha() > 0) {
        p.setPen(QPen(outline, outline_w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // The stroke straddles the glyph edge, so an opaque fill on top hides its inner half.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QPolygonF FeltArt::circle(QPointF c, double r, int points) {
    QPolygonF poly;
    poly.reserve(points);
    for (int k = 0; k < points; ++k) {
        const double a = 2 * PI * k / points;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}
