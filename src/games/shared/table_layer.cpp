#include "games/shared/table_layer.h"

#include <QPainter>

TableLayer::TableLayer(Paint paint, QWidget* parent) : QWidget(parent), _paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TableLayer::paintEvent(QPaintEvent*) {
    ++_passes;
    QPainter p(this);
    if (_paint) _paint(p, rect());
}
