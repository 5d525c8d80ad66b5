/*
 * Turns text into a path and paints it around a point, the fill covering the inner half of the
 * outline.
 */
#include "games/kit/pieces/outlined_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void OutlinedText::draw(QPainter& p, QPointF center, const QFont& font, const QString& text, const QColor& fill,
                        const QColor& outline, double outline_px) {
    if (text.isEmpty()) return;
    // pixelSize() is -1 for a font set in points, so the point size stands in. At 20 the baseline
    // lies 7.2 below the centre.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    QPainterPath path;
    path.addText(QPointF(center.x() - tw / 2.0, center.y() + BASELINE * px), font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (outline_px > 0 && outline.alpha() > 0)
        p.strokePath(path, QPen(outline, outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, fill);
    p.restore();
}
