/*
 * Runs a callback over the widget's whole rectangle and counts each paint; picture() wraps an
 * image source in such a callback.
 */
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

TableLayer* TableLayer::picture(std::function<QImage()> image, QWidget* parent) {
    return new TableLayer(
        [image = std::move(image)](QPainter& p, const QRect& r) {
            // The source is asked again at each paint, so no copy is held here between paints.
            const QImage img = image ? image() : QImage();
            if (img.isNull()) return;
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(QRectF(r), img);
        },
        parent);
}
