/*
 * Runs the owner's function with a painter on this widget, or paints nothing when it is empty.
 */
#include "games/ping_pong/stage_layer.h"

#include <QPainter>

StageLayer::StageLayer(QWidget* parent, Paint paint) : QWidget(parent), _paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StageLayer::paintEvent(QPaintEvent*) {
    if (!_paint) return;
    QPainter p(this);
    _paint(p);
}
