#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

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

    // Drawing passes so far.
    int passes() const { return _passes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint _paint;
    int _passes = 0;
};
