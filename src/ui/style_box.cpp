/*
 * Renders one box description either as style-sheet text or directly with a painter. Both ways ask
 * has_border whether to draw an edge.
 */
#include "ui/style_box.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

double StyleBox::radius_for(const QRectF& rect) const {
    // A radius of 999 in a 200 by 60 box becomes 30; the outer max keeps a rectangle of negative
    // size from giving a negative radius.
    return std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2.0));
}

QString StyleBox::css_color(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString StyleBox::qss() const {
    const QMarginsF m = content_margins();
    QString s = QStringLiteral("background-color: %1; border-radius: %2px; ").arg(css_color(bg)).arg(int(radius));
    if (has_border())
        s += QStringLiteral("border: %1px solid %2; ").arg(border_w).arg(css_color(border));
    else
        s += QStringLiteral("border: none; ");
    // Style sheets order padding top, right, bottom, left: a pad of 22 gives 13, 22, 13, 22.
    s += QStringLiteral("padding: %1px %2px %3px %4px;")
             .arg(int(std::lround(m.top())))
             .arg(int(std::lround(m.right())))
             .arg(int(std::lround(m.bottom())))
             .arg(int(std::lround(m.left())));
    return s;
}

void StyleBox::paint(QPainter& p, const QRectF& rect) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (shadow_size > 0 && shadow.alpha() > 0) {
        // A few widening, fading rings stand in for a blurred shadow.
        const int steps = std::max(1, shadow_size / 3);
        for (int i = steps; i >= 1; --i) {
            // Size 9 makes three rings growing by 9, 6 and 3, with 1/9, 2/9 and 1/3 of the
            // shadow's alpha. They overlap, so the shadow darkens towards the box.
            const double grow = shadow_size * double(i) / steps;
            QColor c = shadow;
            c.setAlphaF(shadow.alphaF() * (1.0 - double(i - 1) / steps) / steps);
            QRectF r = rect.adjusted(-grow * 0.5, -grow * 0.25, grow * 0.5, grow);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            const double rr = std::min(radius + grow * 0.5, std::min(r.width(), r.height()) / 2.0);
            p.drawRoundedRect(r, rr, rr);
        }
    }
    QRectF r = rect;
    if (has_border()) {
        // A pen is centred on its path, so the inset of half its width keeps the stroke inside
        // rect.
        const double half = border_w / 2.0;
        r = rect.adjusted(half, half, -half, -half);
        p.setPen(QPen(border, border_w));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(bg);
    const double rr = radius_for(r);
    p.drawRoundedRect(r, rr, rr);
    p.restore();
}
