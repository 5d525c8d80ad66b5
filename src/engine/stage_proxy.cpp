#include "engine/stage_proxy.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

void StageProxy::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* viewport) {
    QWidget* screen = widget();
    const QTransform to_viewport = painter->worldTransform();
    if (!screen || _exposed.isEmpty() || !to_viewport.isInvertible()) {
        QGraphicsProxyWidget::paint(painter, option, viewport);
        return;
    }
    if (!screen->isVisible()) return;
    const QRect bounds = (option->exposedRect & rect()).toAlignedRect();
    const QTransform to_item = to_viewport.inverted();
    QRegion source;
    for (const QRect& r : _exposed) source += to_item.mapRect(QRectF(r)).toAlignedRect() & bounds;
    if (source.isEmpty()) return;
    // The region's corner goes to its own place: screen and item coordinates agree.
    screen->render(painter, source.boundingRect().topLeft(), source);
}
