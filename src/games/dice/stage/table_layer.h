#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <vector>

class OffscreenRenderer;

// A widget laid over a whole table that lets the pointer through and paints
// through a callback: the stage's picture, or a pass that feeds the stage
// and draws nothing itself.
class TableLayer : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;

    TableLayer(Paint paint, QWidget* parent);
    // A layer showing a stage's last picture stretched over it.
    static TableLayer* picture(std::function<QImage()> image, QWidget* parent);

    // Repaints, after each frame the renderer draws, the part of the layer
    // showing what the frame drew again (the picture stretched over the
    // layer, as picture() shows it); nothing after a frame that drew nothing.
    void show_frames_of(const OffscreenRenderer* renderer);
    // Marks the part of the layer showing these rectangles of a picture of
    // picture_px pixels changed; all of it when the picture's size changed.
    void mark_changed(const std::vector<QRect>& rects, QSize picture_px);

    // Drawing passes so far, and the region the last one painted.
    int passes() const { return _passes; }
    QRegion last_painted() const { return _last_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint _paint;
    int _passes = 0;
    QRegion _last_painted;
    QSize _marked_px;
};
