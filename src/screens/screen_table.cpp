#include "screens/screen_table.h"

#include "screens/start/start_screen.h"

#include <QHash>

namespace {
QHash<QString, ScreenTable::Factory>& table() {
    static QHash<QString, ScreenTable::Factory> screens{
        // The foundation's start screen stands in for the splash until it lands.
        {QStringLiteral("screens/splash/splash"), []() -> QWidget* { return new StartScreen; }},
    };
    return screens;
}
}  // namespace

QWidget* ScreenTable::make(const QString& name) {
    const auto it = table().constFind(name);
    return it == table().constEnd() || !it.value() ? nullptr : it.value()();
}

bool ScreenTable::has(const QString& name) { return table().contains(name); }

void ScreenTable::set(const QString& name, Factory factory) { table().insert(name, std::move(factory)); }

void ScreenTable::remove(const QString& name) { table().remove(name); }
