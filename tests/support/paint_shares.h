#pragma once

// The paints a widget gets while this watches it, each as the share of the
// widget its region covered: for checking that what moves repaints only
// its own part of a window.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace test {

class PaintShares : public QObject {
public:
    explicit PaintShares(QWidget* watched) : _watched(watched) { watched->installEventFilter(this); }
    ~PaintShares() override { stop(); }
    PaintShares(const PaintShares&) = delete;
    PaintShares& operator=(const PaintShares&) = delete;

    // Stops counting (the destructor does too).
    void stop() {
        if (_watched) _watched->removeEventFilter(this);
        _watched = nullptr;
    }

    int paints() const { return int(_shares.size()); }
    double most() const { return _shares.empty() ? 0 : *std::max_element(_shares.begin(), _shares.end()); }
    double mean() const {
        double sum = 0;
        for (double s : _shares) sum += s;
        return sum / std::max<size_t>(1, _shares.size());
    }
    int wider_than(double share) const {
        return int(std::count_if(_shares.begin(), _shares.end(), [share](double s) { return s > share; }));
    }
    // The share at or under which the given fraction of the paints fall.
    double quantile(double fraction) const {
        std::vector<double> sorted = _shares;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        const auto* w = static_cast<QWidget*>(watched);
        double area = 0;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area += double(r.width()) * r.height();
        _shares.push_back(area / (double(w->width()) * w->height()));
        return false;
    }

private:
    QPointer<QWidget> _watched;
    std::vector<double> _shares;
};

}  // namespace test
