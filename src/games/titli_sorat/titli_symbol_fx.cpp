/*
 * Turns an id, a rectangle and a time into one picture, by one of three paths: a frame of the
 * animation sheet, the resting still, or the still moved by a pose. A sheet takes precedence, so
 * motion() and the extras after it serve symbols without one. On that last path draw() paints
 * glows or shadows first, then the still through a temporary transform, then the extras on top.
 * Nothing is kept between calls, so movement comes from the caller passing a changing t.
 */
#include "games/titli_sorat/titli_symbol_fx.h"

#include "core/titli_sorat_rules.h"
#include "games/titli_sorat/titli_symbol_art.h"
#include "ui/components/tint_paint.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace {

constexpr double PI = std::numbers::pi;
QColor rgbf(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
// Subtracting the floor keeps the result in 0..1 for negative x too: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

bool still_only(int quality) { return quality == Fx::LOW || Fx::motion_reduced(); }

}  // namespace

// Offsets are fractions of s, so a symbol moves alike at any size; rotations are in radians. An id
// without a branch keeps the identity pose.
TitliSymbolFx::Motion TitliSymbolFx::motion(const QString& id, double t, double s, QPointF c) {
    Motion m;
    // The default pivot lies near the symbol's foot, so rocking and stretching leave the base in
    // place; branches that spin or flap about the middle set it to c.
    m.pivot = c + QPointF(0, 0.36 * s);
    if (id == QLatin1String("rabbit")) {
        m.offset = QPointF(0, -0.10 * s * std::fabs(std::sin(4.2 * t)));
    } else if (id == QLatin1String("umbrella")) {
        m.rotation = 0.10 * std::sin(2.0 * t);
    } else if (id == QLatin1String("pigeon")) {
        m.offset = QPointF(0, 0.015 * s * std::sin(2.0 * t));
        m.scale_y = 1 + 0.04 * std::sin(11 * t);
    } else if (id == QLatin1String("ball")) {
        m.offset = QPointF(0, -0.12 * s * std::fabs(std::sin(3.6 * t)));
        m.rotation = 2.2 * t;
        m.pivot = c;
    } else if (id == QLatin1String("butterfly")) {
        m.offset = QPointF(0, 0.04 * s * std::sin(2.5 * t));
        // The width swings between 0.72 and 1.0 of full, so the wings narrow without the picture
        // collapsing or mirroring.
        m.scale_x = 0.72 + 0.28 * std::fabs(std::cos(9 * t));
        m.pivot = c;
    } else if (id == QLatin1String("sun")) {
        m.rotation = 0.6 * t;
        m.pivot = c;
    } else if (id == QLatin1String("rose")) {
        m.scale_x = m.scale_y = 1 + 0.03 * std::sin(2 * t);
    } else if (id == QLatin1String("spinning_top")) {
        m.rotation = 0.06 * std::sin(3 * t);
        m.scale_x = 0.86 + 0.14 * std::cos(14 * t);
    } else if (id == QLatin1String("cow")) {
        m.rotation = 0.06 * std::sin(1.8 * t);
    } else if (id == QLatin1String("kite")) {
        m.offset = QPointF(0.04 * s * std::sin(1.1 * t), 0.03 * s * std::sin(1.7 * t));
        m.rotation = 0.14 * std::sin(1.4 * t);
        m.pivot = c;
    }
    return m;
}

void TitliSymbolFx::draw(QPainter& p, const QString& id, const QRectF& rect, double t, int quality) {
    if (!TitliSoratRules::is_symbol(id)) return;
    const QImage still = TitliSoratRules::texture(id);
    // The still is required even when a sheet exists; without it nothing is drawn.
    if (still.isNull()) return;
    const double S = std::min(rect.width(), rect.height());
    const QPointF C = rect.center();
    const bool rest = still_only(quality);
    const QRectF square(C.x() - S / 2, C.y() - S / 2, S, S);

    const TitliSoratRules::Anim anim = TitliSoratRules::anim(id);
    if (!anim.is_empty()) {
        const int frame = rest ? TitliSoratRules::still_frame(id) : TitliSoratRules::loop_frame(id, t);
        if (!rest) {
            TintPaint::glow(p, QRectF(C.x() - 0.3 * S, C.y() + 0.38 * S, 0.6 * S, 0.1 * S), rgbf(0, 0, 0, 0.4));
            if (id == QLatin1String("diya")) {
                const double f = 0.75 + 0.25 * std::sin(13 * t) * std::sin(5.3 * t);
                TintPaint::glow(p, QRectF(C.x() - 0.42 * S, C.y() - 0.62 * S, 0.84 * S, 0.84 * S),
                                rgbf(1, 0.62, 0.2, 0.55 * f));
            }
        }
        // The sheet frame goes into anim_rect rather than the square, and this path returns before
        // any pose or overlay is applied.
        p.drawImage(TitliSoratRules::anim_rect(id, rect), anim.sheet, QRectF(anim.frame_rects.value(frame)));
        return;
    }
    if (rest) {
        p.drawImage(square, still, QRectF(still.rect()));
        return;
    }

    const Motion m = motion(id, t, S, C);
    // Under the symbol.
    if (id == QLatin1String("sun")) {
        TintPaint::glow(p, QRectF(C.x() - 0.8 * S, C.y() - 0.8 * S, 1.6 * S, 1.6 * S),
                        rgbf(1, 0.75, 0.3, 0.35 + 0.15 * std::sin(3 * t)));
    } else if (id == QLatin1String("rabbit") || id == QLatin1String("ball")) {
        // The shadow shrinks and fades as the symbol rises. At the top of the rabbit's hop the
        // offset is 0.10 S, so k = 1 - 0.10 / 0.20 = 0.5; the ball's 0.12 S gives 0.4.
        const double k = 1 - std::fabs(m.offset.y()) / (0.2 * S);
        TintPaint::glow(p, QRectF(C.x() - 0.3 * S * k, C.y() + 0.36 * S, 0.6 * S * k, 0.1 * S), rgbf(0, 0, 0, 0.45 * k));
    }
    // q is drawn at P + offset + rotate(scale(q - P)).
    const QTransform before = p.transform();
    // QTransform applies the last call first: the pivot moves to the origin, then scale, rotation,
    // and the move back plus offset. Multiplying by before on the right keeps the caller's own
    // transform in force.
    QTransform x;
    x.translate(m.pivot.x() + m.offset.x(), m.pivot.y() + m.offset.y());
    x.rotateRadians(m.rotation);
    x.scale(m.scale_x, m.scale_y);
    x.translate(-m.pivot.x(), -m.pivot.y());
    p.setTransform(x * before);
    p.drawImage(square, still, QRectF(still.rect()));
    p.setTransform(before);

    // Over the symbol.
    p.save();
    p.setPen(Qt::NoPen);
    if (id == QLatin1String("diya")) {
        const double f = 0.6 + 0.4 * std::sin(17 * t) * std::sin(7.3 * t);
        const QPointF F = C + QPointF(0.02 * S, -0.2 * S);
        TintPaint::glow(p, QRectF(F.x() - 0.32 * S, F.y() - 0.32 * S, 0.64 * S, 0.64 * S), rgbf(1, 0.7, 0.25, 0.35 + 0.25 * f));
        const double h = S * (0.2 + 0.04 * f), w = 0.07 * S;
        p.setBrush(rgbf(1, 0.95, 0.6, 0.55 * f));
        p.drawPolygon(QPolygonF{F + QPointF(0, -0.9 * h), F + QPointF(w, -0.15 * h), F + QPointF(0, 0.25 * h),
                                F + QPointF(-w, -0.15 * h)});
    } else if (id == QLatin1String("rose")) {
        for (int k = 0; k < 4; ++k) {
            // Four petals run a quarter of a cycle apart. Each falls from 0.3 S above the centre
            // to 0.45 S below it while its alpha drops from 0.8 to 0, so the jump back to the top
            // is not seen.
            const double ph = frac(0.35 * t + 0.25 * k);
            const QPointF centre = C + QPointF(S * (-0.3 + 0.2 * k) + 0.05 * S * std::sin(2 * t + k), -0.3 * S + 0.75 * S * ph);
            p.setBrush(rgbf(0.95, 0.2, 0.35, 0.8 * (1 - ph)));
            p.drawPolygon(QPolygonF(TitliSymbolArt::ell(centre, 0.035 * S, 0.022 * S, 10, 2 * t + k)));
        }
    } else if (id == QLatin1String("umbrella")) {
        const double u = frac(0.5 * t);
        // The sine is 0 at both ends of the sweep, which hides the glint's wrap from right to
        // left.
        TintPaint::glow(p, QRectF(C.x() - 0.45 * S + 0.8 * S * u, C.y() - 0.42 * S, 0.18 * S, 0.4 * S),
                        rgbf(1, 1, 1, 0.25 * std::sin(PI * u)));
    } else if (id == QLatin1String("bucket")) {
        const double u = frac(0.45 * t);
        const double x = C.x() - 0.35 * S + 0.7 * S * u;
        p.setBrush(rgbf(1, 1, 1, 0.45 * std::sin(PI * u)));
        p.drawPolygon(QPolygonF{QPointF(x, C.y() - 0.1 * S), QPointF(x + 0.07 * S, C.y() - 0.1 * S),
                                QPointF(x + 0.03 * S, C.y() + 0.34 * S), QPointF(x - 0.04 * S, C.y() + 0.34 * S)});
    }
    p.restore();
}
