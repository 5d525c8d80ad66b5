/*
 * Turns a left-button drag into scroll bar positions. The constructor stores the scroller as a
 * property of its scroll area, where of() finds it from nodes deeper in the tree, and filters the
 * viewport's events into feed(), which other nodes may also call. feed() follows press, move and
 * release through shared state, so a move without an earlier press does nothing.
 */
#include "ui/drag_scroll.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {
const char* const PROP = "mv_drag_scroll";
}

DragScroll::DragScroll(QScrollArea* scroll) : QObject(scroll), _scroll(scroll) {
    scroll->setProperty(PROP, QVariant::fromValue(static_cast<QObject*>(this)));
    scroll->viewport()->installEventFilter(this);
}

DragScroll* DragScroll::of(const QObject* node) {
    for (const QObject* o = node; o; o = o->parent()) {
        const QVariant v = o->property(PROP);
        if (v.isValid()) return qobject_cast<DragScroll*>(v.value<QObject*>());
    }
    return nullptr;
}

void DragScroll::feed(const QMouseEvent* e) {
    if (!_scroll) return;
    const QPointF pos = e->globalPosition();
    // The position is global, so copies of one event that carry different local coordinates still
    // compare equal.
    if (int(e->type()) == _last_type && e->timestamp() == _last_stamp && pos == _last_pos) return;
    _last_type = int(e->type());
    _last_stamp = e->timestamp();
    _last_pos = pos;
    QScrollBar* bar = _scroll->verticalScrollBar();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton) return;
        _pressed = true;
        _dragging = false;
        _start = pos;
        _start_value = bar->value();
        break;
    case QEvent::MouseMove: {
        if (!_pressed || !(e->buttons() & Qt::LeftButton)) return;
        const QPointF d = pos - _start;
        // Once set, dragging lasts until release, even if the pointer returns to where it started.
        if (!_dragging && std::hypot(d.x(), d.y()) > DEAD_ZONE_PX) _dragging = true;
        // Measured from the press, so rounding does not add up: from value 200, a pointer 30 px
        // higher gives 230.
        if (_dragging) bar->setValue(_start_value - int(std::lround(d.y())));
        break;
    }
    case QEvent::MouseButtonRelease:
        if (e->button() != Qt::LeftButton) return;
        _pressed = false;
        _dragging = false;
        break;
    default:
        break;
    }
}

bool DragScroll::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        feed(e);
        // Take presses nobody in the list wanted, so the moves come here.
        if (event->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            e->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
