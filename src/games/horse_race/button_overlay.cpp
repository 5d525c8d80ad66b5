/*
 * Keeps a click-through widget wrapped around a target by filtering the target's move and resize
 * events. A change of lift sends neither, so whoever animates it must call follow() or repaint.
 */
#include "games/horse_race/button_overlay.h"

#include <QEvent>

ButtonOverlay::ButtonOverlay(QWidget* target, int margin, QWidget* parent)
    : QWidget(parent), _target(target), _margin(margin) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (_target) _target->installEventFilter(this);
    hide();
    follow();
}

QRectF ButtonOverlay::target_rect() const {
    if (!_target) return {};
    // A lifted button (a selected card) carries its overlays up with it.
    const double lift = _target->property("lift").toDouble();
    // With a margin of 10 and a lift of 6 the outline starts at (10, 4): the overlay stays put and
    // only the drawing rises.
    return QRectF(_margin, _margin - lift, _target->width(), _target->height());
}

void ButtonOverlay::follow() {
    if (!_target || !parentWidget()) return;
    // mapTo() needs the overlay's parent to be an ancestor of the target.
    const QPoint at = _target->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(at.x() - _margin, at.y() - _margin, _target->width() + 2 * _margin,
                _target->height() + 2 * _margin);
    raise();
}

bool ButtonOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _target && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) follow();
    return QWidget::eventFilter(watched, event);
}
