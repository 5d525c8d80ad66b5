#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A child layer of a hand-drawn view that paints through its owner's
// function and lets every pointer event through.
class StageLayer : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&)>;

    explicit StageLayer(QWidget* parent, Paint paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint _paint;
};
