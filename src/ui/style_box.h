#pragma once

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QString>

class QPainter;

// A flat, antialiased box: fill, rounded corners, an optional border and the
// content margins it gives whatever sits inside it. Widgets either paint it
// (paint) or hand it to Qt's style sheets (qss).
struct StyleBox {
    QColor bg = Qt::transparent;
    double radius = 18.0;
    QColor border = Qt::transparent;
    int border_w = 0;
    double pad = 16.0;
    // A soft shadow under the box; none when size is 0.
    QColor shadow = Qt::transparent;
    int shadow_size = 0;

    bool has_border() const { return border_w > 0 && border.alpha() > 0; }
    QMarginsF content_margins() const { return {pad, pad * 0.6, pad, pad * 0.6}; }
    // Corner radius that fits rect: 999 and other large radii make a pill.
    double radius_for(const QRectF& rect) const;
    // Style-sheet declarations (no selector) for the box.
    QString qss() const;
    // Paints the box filling rect (the shadow, when any, falls outside it).
    void paint(QPainter& p, const QRectF& rect) const;

    static QString css_color(const QColor& c);
};
