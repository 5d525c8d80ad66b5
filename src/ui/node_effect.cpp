#include "ui/node_effect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

NodeEffect::NodeEffect(QObject* parent) : QGraphicsEffect(parent) {}

NodeEffect* NodeEffect::find(const QWidget* widget) {
    return widget ? qobject_cast<NodeEffect*>(widget->graphicsEffect()) : nullptr;
}

NodeEffect* NodeEffect::on(QWidget* widget) {
    if (!widget) return nullptr;
    if (NodeEffect* e = find(widget)) return e;
    if (widget->graphicsEffect()) return nullptr;
    auto* e = new NodeEffect(widget);
    widget->setGraphicsEffect(e);
    return e;
}

void NodeEffect::settle(QWidget* widget) {
    NodeEffect* e = find(widget);
    if (e && e->at_rest()) widget->setGraphicsEffect(nullptr);
}

void NodeEffect::set_scale(double s) {
    if (s == _scale) return;
    _scale = s;
    updateBoundingRect();
    update();
}

void NodeEffect::set_pivot(QPointF p) {
    _pivot = p;
    _has_pivot = true;
    update();
}

void NodeEffect::clear_pivot() {
    _has_pivot = false;
    update();
}

void NodeEffect::set_opacity(double o) {
    o = std::clamp(o, 0.0, 1.0);
    if (o == _opacity) return;
    _opacity = o;
    update();
}

QRectF NodeEffect::boundingRectFor(const QRectF& rect) const {
    if (_scale <= 1.0) return rect;
    const double grow_w = rect.width() * (_scale - 1.0);
    const double grow_h = rect.height() * (_scale - 1.0);
    return rect.adjusted(-grow_w, -grow_h, grow_w, grow_h);
}

void NodeEffect::draw(QPainter* painter) {
    if (_opacity <= 0.0) return;
    // Always through the logical pixmap: Qt's drawSource() paints widgets on
    // the raw device and so misplaces them inside a graphics proxy.
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pm.isNull()) return;
    if (at_rest()) {
        painter->drawPixmap(offset, pm);
        return;
    }
    const QRectF src = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF pivot = _has_pivot ? _pivot + src.topLeft() : src.center();
    painter->save();
    painter->setOpacity(painter->opacity() * _opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(pivot);
    painter->scale(_scale, _scale);
    painter->translate(-pivot);
    painter->drawPixmap(offset, pm);
    painter->restore();
}
