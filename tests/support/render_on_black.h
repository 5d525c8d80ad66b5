#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QWidget>

namespace test {

// The widget and its children rendered over black at scale 1, as one paint
// of it draws them.
inline QImage render_on_black(QWidget* w) {
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

}  // namespace test
