/*
 * Keeps the hover and selection state of a board button and moves its badge and halo along with
 * it. Changes of selection or enabled state go through state_changed() before the repaint, so a
 * subclass can adjust itself first.
 */
#include "games/horse_race/board_button.h"

#include "core/horse_race_rules.h"
#include "games/horse_race/halo.h"

#include <QEnterEvent>

BoardButton::BoardButton(const QString& spot, QWidget* parent) : QAbstractButton(parent), _spot(spot) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(HorseRaceRules::spot_label(spot));
    setAttribute(Qt::WA_Hover);
}

void BoardButton::set_selected(bool on) {
    if (on == _selected) return;
    _selected = on;
    state_changed();
    update();
}

void BoardButton::follow() {
    if (_halo) _halo->follow();
}

void BoardButton::enterEvent(QEnterEvent* event) {
    _hovered = isEnabled();
    update();
    QAbstractButton::enterEvent(event);
}

void BoardButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BoardButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled under the pointer would otherwise stay lit until the pointer left.
        // Enabling it again doesn't restore the hover; that takes a new enter event.
        if (!isEnabled()) _hovered = false;
        state_changed();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void BoardButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    place_badge();
    follow();
}

void BoardButton::moveEvent(QMoveEvent* event) {
    QAbstractButton::moveEvent(event);
    follow();
}
