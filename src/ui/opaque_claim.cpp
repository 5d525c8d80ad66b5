#include "ui/opaque_claim.h"

#include "engine/stage.h"

#include <QWidget>

OpaqueClaim::OpaqueClaim(QWidget* widget) : QObject(widget), _widget(widget) {
    if (Stage* stage = Stage::instance()) connect(stage, &Stage::placement_changed, this, &OpaqueClaim::drop);
}

void OpaqueClaim::painted(bool opaque) {
    if (opaque == _claimed) return;
    const bool wrong = _claimed;
    _claimed = opaque;
    _widget->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // The paint just made skipped what lies under on a claim that no longer
    // held: paint again with it.
    if (wrong) _widget->update();
}

void OpaqueClaim::drop() {
    if (!_claimed) return;
    _claimed = false;
    _widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
}
