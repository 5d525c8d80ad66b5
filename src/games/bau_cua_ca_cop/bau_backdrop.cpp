/*
 * Paints two vertical strings of three lanterns, mirrored about the middle of the given size.
 * _paint_decorations() draws a string's cord first and then calls lantern() from the top down, so
 * the bodies cover the cord passing behind them. lantern() works from back to front, from halo to
 * tassel, and takes its measures as fractions of r. Both methods save and restore the painter, so
 * the caller's pen, brush and hints survive.
 */
#include "games/bau_cua_ca_cop/bau_backdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
const QColor PAPER = QColor(0xd42a1e);
const QColor PAPER_DARK = QColor(0x7c0c10);
const QColor PAPER_LIGHT = QColor(0xff8a4a);
const QColor CAP = QColor(0xe3b04b);
const QColor CAP_DARK = QColor(0x8a5a1c);
const QColor CORD = QColor(0x2a0406);
// Paired by index with LANTERN_R; the drawing loop reads three entries of both.
constexpr double STRING_Y[3] = {0.2, 0.44, 0.65};  // lantern centres, of the height
}  // namespace

BauBackdrop::BauBackdrop(QWidget* parent) : DiceBowlBackdrop(parent) {}

// With r = 40 the body is 80 wide and 65.6 tall, the halo reaches 104 from the centre and the
// tassel ends about 71 below it.
void BauBackdrop::lantern(QPainter& p, QPointF c, double r) {
    const double rx = 1.0 * r, ry = 0.82 * r;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A warm halo of light through the paper.
    QRadialGradient halo(c, 2.6 * r);
    halo.setColorAt(0, QColor::fromRgbF(1.0f, 0.55f, 0.2f, 0.32f));
    halo.setColorAt(0.45, QColor::fromRgbF(1.0f, 0.4f, 0.15f, 0.1f));
    halo.setColorAt(1, QColor::fromRgbF(1.0f, 0.35f, 0.1f, 0.0f));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, 2.6 * r, 2.6 * r);

    // The body: lit from inside, brightest a little left of the middle.
    QRadialGradient body(c + QPointF(-0.2 * rx, -0.1 * ry), 1.15 * rx);
    body.setColorAt(0, PAPER_LIGHT);
    body.setColorAt(0.55, PAPER);
    body.setColorAt(1, PAPER_DARK);
    p.setBrush(body);
    p.drawEllipse(c, rx, ry);
    // Ribs: vertical arcs of the paper's frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(0.45f, 0.03f, 0.04f, 0.55f), std::max(1.0, 0.05 * r)));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: a start
    // at 90 sweeps the left half of the ellipse, one at -90 the right half. At k = 0 the ellipse
    // has no width, so the middle rib is a straight line.
    for (double k : {-0.66, -0.33, 0.0, 0.33, 0.66}) {
        const double half = rx * std::abs(k);
        if (half < 0.01)
            p.drawLine(QPointF(c.x(), c.y() - ry), QPointF(c.x(), c.y() + ry));
        else
            p.drawArc(QRectF(c.x() - half, c.y() - ry, 2 * half, 2 * ry), k < 0 ? 90 * 16 : -90 * 16, 180 * 16);
    }
    // Gold caps top and bottom.
    const double cap_w = 0.62 * rx, cap_h = 0.18 * r;
    QLinearGradient gold(c.x() - cap_w / 2, 0, c.x() + cap_w / 2, 0);
    gold.setColorAt(0, CAP_DARK);
    gold.setColorAt(0.4, CAP);
    gold.setColorAt(1, CAP_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // Each cap laps 0.4 of its height onto the body, which hides the points where the ribs meet.
    p.drawRoundedRect(QRectF(c.x() - cap_w / 2, c.y() - ry - cap_h * 0.6, cap_w, cap_h), cap_h * 0.3, cap_h * 0.3);
    p.drawRoundedRect(QRectF(c.x() - cap_w / 2, c.y() + ry - cap_h * 0.4, cap_w, cap_h), cap_h * 0.3, cap_h * 0.3);
    // The tassel.
    const double top = c.y() + ry + cap_h * 0.6;
    p.setPen(QPen(CAP, std::max(1.0, 0.06 * r)));
    p.drawLine(QPointF(c.x(), top), QPointF(c.x(), top + 0.25 * r));
    QPainterPath tassel;
    tassel.moveTo(c.x() - 0.1 * r, top + 0.25 * r);
    tassel.lineTo(c.x() + 0.1 * r, top + 0.25 * r);
    tassel.lineTo(c.x() + 0.16 * r, top + 0.85 * r);
    tassel.lineTo(c.x() - 0.16 * r, top + 0.85 * r);
    tassel.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawPath(tassel);
    p.restore();
}

void BauBackdrop::_paint_decorations(QPainter& p, QSizeF size) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (double side : {STRING_X * w, (1.0 - STRING_X) * w}) {
        p.setPen(QPen(CORD, 2.0));
        // The cord stops above the lowest lantern: for h = 1000 at 650 - 27 = 623.
        p.drawLine(QPointF(side, 0), QPointF(side, STRING_Y[2] * h - LANTERN_R[2]));
        for (int k = 0; k < 3; ++k) lantern(p, QPointF(side, STRING_Y[k] * h), LANTERN_R[k]);
    }
    p.restore();
}
