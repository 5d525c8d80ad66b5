#pragma once

// How often a shown widget is painted while the clock runs some frames, the
// event loop delivering its repaints between them as a window's does.

#include "engine/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace test {

inline int paints_over(Clock* clock, QWidget* widget, int frames) {
    struct Count : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    // What was asked for before is not counted.
    QCoreApplication::processEvents();
    widget->installEventFilter(&count);
    for (int i = 0; i < frames; ++i) {
        clock->advance(Clock::FRAME_MS);
        QCoreApplication::processEvents();
    }
    widget->removeEventFilter(&count);
    return count.paints;
}

}  // namespace test
