/*
 * Paints the win marking in layers around the rectangle that ButtonOverlay reports for the target.
 * Rays come first, then the glow band, the outline and the pill, so each later layer covers the
 * inner ends of what lies below. The rays are left out under simple shading; the rest is drawn
 * either way.
 */
#include "games/horse_race/win_burst.h"

#include "games/horse_race/horse_cards.h"
#include "services/fx.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

WinBurst::WinBurst(QWidget* target, double radius, QWidget* parent)
    : ButtonOverlay(target, MARGIN, parent), _radius(radius) {}

void WinBurst::paintEvent(QPaintEvent*) {
    const QRectF r = target_rect();
    if (r.width() <= 0 || r.height() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fx* fx = Fx::instance();
    // Without an Fx instance the full version with rays is drawn.
    const bool simple = fx && fx->simple_shading();
    const QPolygonF outline = HorseCards::rounded(r, _radius);
    if (!simple && outline.size() > 2) {
        // Rays spread evenly along the outline, each 8 px wide at the edge and 11 px long.
        const QPointF c = r.center();
        const qsizetype n = outline.size();
        for (int i = 0; i < RAYS; ++i) {
            // Picks points by index, not by distance: with 40 outline points, ray 1 takes index 2
            // (2.5 cut down) and ray 2 takes index 5.
            const QPointF at = outline[qsizetype(double(i) * double(n) / RAYS) % n];
            QPointF dir = at - c;
            const double len = std::hypot(dir.x(), dir.y());
            // A point on the centre has no direction, and dividing by its zero length would spoil
            // the ray.
            if (len <= 0) continue;
            dir /= len;
            const QPointF side(-dir.y() * 4.0, dir.x() * 4.0);
            QLinearGradient g(at, at + dir * 11.0);
            g.setColorAt(0, UiKit::at(UiKit::GOLD, 85));
            g.setColorAt(1, Qt::transparent);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPolygon(QPolygonF{at + side, at - side, at + dir * 11.0});
        }
    }
    // Rectangle and corner radius grow by the same 8.4 px, so the band keeps an even width round
    // the corners.
    const QPolygonF outer = HorseCards::rounded(r.adjusted(-8.4, -8.4, 8.4, 8.4), _radius + 8.4);
    HorseCards::glow_band(p, outline, outer, UiKit::at(UiKit::GOLD, 70));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xffe08a), 3.0));
    p.drawPolygon(outline);

    QFont f = UiKit::sized(UiKit::black_font(), 13);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(QStringLiteral("WIN")) + 18;
    // The pill is 20 px high and starts 10 px above the target, so its middle sits on the top
    // edge.
    const QRectF pill(r.center().x() - w / 2, r.top() - 10, w, 20);
    p.setPen(QPen(QColor(0xfff3c4), 1.5));
    p.setBrush(QColor(0xffd24a));
    p.drawRoundedRect(pill, 10, 10);
    p.setFont(f);
    p.setPen(UiKit::GOLD_INK);
    p.drawText(pill, Qt::AlignCenter, QStringLiteral("WIN"));
}
