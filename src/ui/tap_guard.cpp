/*
 * Tells taps from drags on one widget by filtering its mouse events. Each press, move and release
 * is offered to the drag scroller first, and only then judged for the button.
 */
#include "ui/tap_guard.h"

#include "ui/drag_scroll.h"
#include "ui/ui_kit.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include <cmath>

TapGuard::TapGuard(QWidget* node) : QObject(node), _node(node), _button(qobject_cast<QAbstractButton*>(node)) {
    setObjectName(QStringLiteral("mv_tap_guard"));
    node->installEventFilter(this);
}

TapGuard* TapGuard::of(const QObject* node) {
    return node ? node->findChild<TapGuard*>(QStringLiteral("mv_tap_guard"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TapGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _node) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (DragScroll* scroller = DragScroll::of(_node->parent())) scroller->feed(e);
    if (!_button) return false;
    if (t == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
        _has_press = true;
        // Reset only by the next left press, so the answer of dragged() still holds while the
        // release and any click are handled.
        _dragged = false;
        _press = e->globalPosition();
        return false;
    }
    if (t == QEvent::MouseMove && _has_press) {
        if (!_dragged) {
            const QPointF d = e->globalPosition() - _press;
            // The distance is a straight line from the press: 3 across and 4 down count as 5. Once
            // past the slop, moving back doesn't undo the drag.
            if (std::hypot(d.x(), d.y()) > UiKit::TAP_SLOP_PX) {
                _dragged = true;
                // Cancel the pending press: the release then won't click.
                _button->setDown(false);
            }
        }
        // Swallow moves of a drag, or the button would take the press back.
        return _dragged;
    }
    return false;
}
