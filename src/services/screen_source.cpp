#include "services/screen_source.h"

namespace {
struct Installed {
    ScreenSource::Has has;
    ScreenSource::Make make;
};

Installed& installed() {
    static Installed source;
    return source;
}
}  // namespace

void ScreenSource::install(Has has, Make make) { installed() = {std::move(has), std::move(make)}; }

bool ScreenSource::has(const QString& resource) { return installed().has && installed().has(resource); }

QWidget* ScreenSource::make(const QString& resource, const QString& route_name) {
    return installed().make ? installed().make(resource, route_name) : nullptr;
}
