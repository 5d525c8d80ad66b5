#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QScrollArea;

// Drag-to-scroll for a vertical scroll area, as a touch list scrolls: a press
// anywhere in the list that moves past the dead zone scrolls it. Buttons and
// other controls in the list pass their pointer events on through feed().
class DragScroll : public QObject {
    Q_OBJECT
public:
    static constexpr double DEAD_ZONE_PX = 8.0;

    explicit DragScroll(QScrollArea* scroll);

    // The drag scroller of the nearest enclosing scroll area, or null.
    static DragScroll* of(const QObject* node);
    void feed(const QMouseEvent* event);
    bool dragging() const { return _dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollArea> _scroll;
    bool _pressed = false;
    bool _dragging = false;
    QPointF _start;
    int _start_value = 0;
    // The same event reaches us once per forwarding node; act on it once.
    int _last_type = 0;
    quint64 _last_stamp = 0;
    QPointF _last_pos;
};
