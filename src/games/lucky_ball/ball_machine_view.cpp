#include "games/lucky_ball/ball_machine_view.h"

#include <QPainter>
#include <QRadialGradient>

namespace {
QImage blank() {
    QImage img(BallMachineView::BALL_TEX, BallMachineView::BALL_TEX, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}
}  // namespace

const QImage& BallMachineView::ball_texture() {
    static const QImage tex = [] {
        QImage img = blank();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = BALL_TEX;
        QRadialGradient g(QPointF(0.4 * s, 0.34 * s), 0.62 * s, QPointF(0.36 * s, 0.3 * s));
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(0.55, QColor(226, 226, 230));
        g.setColorAt(0.85, QColor(150, 150, 158));
        g.setColorAt(1.0, QColor(96, 96, 104));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // Half a pixel in: the antialiased rim is the soft edge.
        p.drawEllipse(QRectF(0.5, 0.5, s - 1.0, s - 1.0));
        return img;
    }();
    return tex;
}

const QImage& BallMachineView::spec_texture() {
    static const QImage tex = [] {
        QImage img = blank();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double s = BALL_TEX;
        p.setClipRegion(QRegion(QRect(1, 1, BALL_TEX - 2, BALL_TEX - 2), QRegion::Ellipse));
        // Broad sheen over the upper half.
        QRadialGradient sheen(QPointF(0.45 * s, 0.2 * s), 0.42 * s);
        sheen.setColorAt(0.0, QColor(255, 255, 255, 110));
        sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(sheen);
        p.drawEllipse(QRectF(0.08 * s, 0.02 * s, 0.76 * s, 0.46 * s));
        // Sharp specular spot.
        QRadialGradient spot(QPointF(0.33 * s, 0.27 * s), 0.1 * s);
        spot.setColorAt(0.0, QColor(255, 255, 255, 250));
        spot.setColorAt(0.45, QColor(255, 255, 255, 200));
        spot.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(spot);
        p.drawEllipse(QPointF(0.33 * s, 0.27 * s), 0.1 * s, 0.1 * s);
        // A window glint at the lower right rim.
        QRadialGradient glint(QPointF(0.72 * s, 0.78 * s), 0.14 * s);
        glint.setColorAt(0.0, QColor(255, 255, 255, 120));
        glint.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(glint);
        p.drawEllipse(QPointF(0.72 * s, 0.78 * s), 0.16 * s, 0.08 * s);
        return img;
    }();
    return tex;
}
