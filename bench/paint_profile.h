#pragma once

// Where a frame's painting goes: with BENCH_PAINT_PROFILE set, every paint
// event is timed and charged to its widget's class, less the paint events
// nested inside it (the stage's viewport paints the whole screen through its
// proxy). The table goes to stderr when the profile is destroyed.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>
#include <vector>

namespace bench {

class PaintProfile : public QObject {
public:
    PaintProfile() {
        if (qEnvironmentVariableIsEmpty("BENCH_PAINT_PROFILE")) return;
        qApp->installEventFilter(this);
        _on = true;
        _active = this;
    }
    // The profile running, if any; timed frames count themselves into it.
    static PaintProfile* active() { return _active; }
    ~PaintProfile() override {
        if (!_on) return;
        _active = nullptr;
        std::vector<std::pair<qint64, QByteArray>> rows;
        qint64 total = 0;
        for (auto it = _ns.cbegin(); it != _ns.cend(); ++it) {
            rows.emplace_back(it.value(), it.key());
            total += it.value();
        }
        std::sort(rows.rbegin(), rows.rend());
        std::fprintf(stderr, "paint profile, exclusive ms per frame over %d frames:\n", std::max(1, frames));
        for (const auto& [ns, name] : rows)
            std::fprintf(stderr, "  %8.3f  %6d paints  %s\n", double(ns) / 1e6 / std::max(1, frames),
                         _count.value(name), name.constData());
        std::fprintf(stderr, "  %8.3f  in all\n", double(total) / 1e6 / std::max(1, frames));
    }
    void reset() {
        _ns.clear();
        _count.clear();
        frames = 0;
    }
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || event == _passing) return false;
        QElapsedTimer t;
        t.start();
        _stack.push_back(0);
        // Delivered again, past this filter, so the receiver's own filters still see it.
        QEvent* outer = _passing;
        _passing = event;
        QCoreApplication::sendEvent(watched, event);
        _passing = outer;
        const qint64 inner = _stack.back();
        _stack.pop_back();
        const qint64 spent = t.nsecsElapsed();
        if (!_stack.empty()) _stack.back() += spent;
        QByteArray name = type_of(watched);
        if (!watched->objectName().isEmpty()) name += " #" + watched->objectName().toUtf8();
        // A plain widget is known by where it is (a viewport, a host).
        if (name == "QWidget" && watched->parent()) name += " in " + type_of(watched->parent());
        _ns[name] += spent - inner;
        _count[name] += 1;
        return true;
    }

private:
    // The dynamic type: a widget class without its own meta-object would show as its base.
    static QByteArray type_of(QObject* o) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status);
        QByteArray name = status == 0 && demangled ? QByteArray(demangled) : QByteArray(typeid(*o).name());
        std::free(demangled);
        return name;
    }

    static inline PaintProfile* _active = nullptr;
    bool _on = false;
    QEvent* _passing = nullptr;
    std::vector<qint64> _stack;
    QHash<QByteArray, qint64> _ns;
    QHash<QByteArray, int> _count;
};

}  // namespace bench
