#pragma once

#include <QGraphicsProxyWidget>
#include <QRegion>

// The item holding the stage's screen. It renders the screen for the parts
// of the window being repainted rather than for their bounding rectangle, so
// a frame that changes two small things far apart repaints neither the
// widgets between them nor the backdrop under them.
class StageProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

    // The region of the view's viewport being painted, set around each paint.
    void set_exposed(const QRegion& viewport_region) { _exposed = viewport_region; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRegion _exposed;
};
