#include "ui/node_effect.h"

#include "engine/stage.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

// Inside the stage Qt clips a widget's effect to where the widget would be
// without the view's scale and centring: in the screen's own coordinates
// (times the device ratio) rather than on the device. The clip that really
// holds, or an empty region when painter is not the stage's own (a picture
// of a widget, which Qt clips correctly).
QRegion NodeEffect::_stage_clip(const QPainter* painter, const QRegion& qt_clip) const {
    const auto* source = qobject_cast<const QWidget*>(parent());
    const Stage* stage = Stage::instance();
    if (!source || !stage || !stage->screen() || source->window() != stage->screen() || qt_clip.isEmpty())
        return {};
    const double ratio = painter->device()->devicePixelRatio();
    const QPoint origin = source->mapTo(stage->screen(), QPoint(0, 0));
    const QTransform to_screen = QTransform::fromTranslate(origin.x(), origin.y());
    const QTransform expected = to_screen * stage->viewportTransform() * QTransform::fromScale(ratio, ratio);
    const QTransform device = painter->deviceTransform();
    auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    if (!near(device.m11(), expected.m11()) || !near(device.m22(), expected.m22()) ||
        !near(device.dx(), expected.dx()) || !near(device.dy(), expected.dy()) || device.isRotating())
        return {};
    const QTransform fix = QTransform::fromScale(1.0 / ratio, 1.0 / ratio) * to_screen.inverted() * device;
    QRegion clip;
    for (const QRect& r : qt_clip) clip += fix.mapRect(QRectF(r)).toAlignedRect();
    return clip;
}

void NodeEffect::draw(QPainter* painter) {
    if (_opacity <= 0.0) return;
    QPaintEngine* engine = painter->paintEngine();
    const QRegion qt_clip = engine ? engine->systemClip() : QRegion();
    const QRegion clip = engine ? _stage_clip(painter, qt_clip) : QRegion();
    if (!clip.isEmpty()) engine->setSystemClip(clip);
    _draw(painter);
    if (!clip.isEmpty()) engine->setSystemClip(qt_clip);
}

void NodeEffect::_draw(QPainter* painter) {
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
