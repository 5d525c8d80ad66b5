/*
 * Gathers the widgets added under a scroll area into single passes of UiKit::make_scrollable. An
 * event filter on the widgets beneath notices new children and queues a sweep; the sweep guards
 * them and extends the filter to them.
 */
#include "ui/scroll_keeper.h"

#include "engine/clock.h"
#include "ui/ui_kit.h"

#include <QChildEvent>
#include <QScrollArea>

ScrollKeeper::ScrollKeeper(QScrollArea* scroll) : QObject(scroll), _scroll(scroll) {
    setObjectName(QStringLiteral("mv_scroll_keeper"));
    _schedule();
}

ScrollKeeper* ScrollKeeper::of(const QScrollArea* scroll) {
    return scroll ? scroll->findChild<ScrollKeeper*>(QStringLiteral("mv_scroll_keeper"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void ScrollKeeper::_schedule() {
    if (_pending) return;
    _pending = true;
    if (Clock* clock = Clock::instance())
        clock->call_after(0, this, [this]() { _sweep(); });
    else
        _sweep();
}

void ScrollKeeper::_sweep() {
    // Cleared first, so a widget added during the sweep can queue another.
    _pending = false;
    if (!_scroll) return;
    UiKit::make_scrollable(_scroll);
    ++_sweeps;
    _watch(_scroll);
}

void ScrollKeeper::_watch(QObject* node) {
    // Installing twice is harmless: Qt keeps one entry per filter object.
    node->installEventFilter(this);
    for (QObject* child : node->children())
        if (child->isWidgetType()) _watch(child);
}

bool ScrollKeeper::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        auto* added = static_cast<QChildEvent*>(event)->child();
        // The guards a sweep creates are plain QObjects, so they don't set off a further sweep.
        if (added && added->isWidgetType()) _schedule();
    }
    return false;
}
