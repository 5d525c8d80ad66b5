#pragma once

// What a frame repaints: with BENCH_REGIONS set, every paint of a stage's
// viewport is counted, its rectangles and the share of the window they
// cover. The summary goes to stderr when the count is destroyed: the
// median and the largest per paint, so one screen's figures compare before
// and after a change to what it marks dirty.

#include "engine/stage.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

class RegionCount : public QObject {
public:
    RegionCount() {
        if (qEnvironmentVariableIsEmpty("BENCH_REGIONS")) return;
        qApp->installEventFilter(this);
        _on = true;
    }
    ~RegionCount() override {
        if (!_on || _rects.empty()) return;
        auto mid = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::fprintf(stderr,
                     "regions over %zu paints: median %.0f rectangles (most %.0f) covering median %.2f %% of the "
                     "window (most %.2f %%)\n",
                     _rects.size(), mid(_rects), *std::max_element(_rects.begin(), _rects.end()), mid(_share),
                     *std::max_element(_share.begin(), _share.end()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !qobject_cast<Stage*>(watched->parent()))
            return false;
        const auto* w = static_cast<QWidget*>(watched);
        if (w != static_cast<Stage*>(watched->parent())->viewport() || w->width() * w->height() == 0) return false;
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        double area = 0;
        for (const QRect& r : region) area += double(r.width()) * r.height();
        _rects.push_back(region.rectCount());
        _share.push_back(100.0 * area / (double(w->width()) * w->height()));
        return false;
    }

private:
    bool _on = false;
    std::vector<double> _rects;
    std::vector<double> _share;
};

}  // namespace bench
