#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where the router gets its screens. The screens layer installs its table at
// start-up; until then no screen exists.
class ScreenSource {
public:
    ScreenSource() = delete;

    using Has = std::function<bool(const QString& resource)>;
    // The screen for resource, or a stand-in named after route_name when this
    // build packages none.
    using Make = std::function<QWidget*(const QString& resource, const QString& route_name)>;

    static void install(Has has, Make make);
    static bool has(const QString& resource);
    static QWidget* make(const QString& resource, const QString& route_name);
};
