/*
 * Draws one line of text as an outlined path in a graphics scene, with bounds that follow the
 * text.
 */
#include "ui/components/perf_overlay.h"

#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

PerfOverlay::PerfOverlay(QGraphicsItem* parent) : QGraphicsObject(parent), _font(UiKit::default_font(FONT_SIZE)) {
    setZValue(LAYER);
    setPos(8, 8);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
}

void PerfOverlay::set_text(const QString& text) {
    if (text == _text) return;
    // This must precede the change: boundingRect() depends on _text, and the scene needs the old
    // area to clear it.
    prepareGeometryChange();
    _text = text;
    update();
}

QRectF PerfOverlay::boundingRect() const {
    const QFontMetricsF fm(_font);
    return QRectF(-OUTLINE_PX, -OUTLINE_PX, fm.horizontalAdvance(_text) + 2 * OUTLINE_PX, fm.height() + 2 * OUTLINE_PX);
}

void PerfOverlay::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_text.isEmpty()) return;
    QPainterPath path;
    // addText places the baseline, so the ascent puts the line's top at 0.
    path.addText(QPointF(0, QFontMetricsF(_font).ascent()), _font, _text);
    p->setRenderHint(QPainter::Antialiasing);
    p->strokePath(path, QPen(Qt::black, OUTLINE_PX, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Filling last covers the inner half of the stroke, which keeps the letters full.
    p->fillPath(path, COLOR);
}
