#pragma once

#include <QString>

#include <functional>

class QWidget;

// The packaged screens of this build by name ("screens/lobby/lobby"); the
// navigation service builds screens here. Game screens come from the games'
// own modules (GameRegistry).
class ScreenTable {
public:
    using Factory = std::function<QWidget*()>;

    ScreenTable() = delete;

    // A new screen, or null when this build has no screen of that name.
    static QWidget* make(const QString& name);
    static bool has(const QString& name);
    // The factory of a name, empty when there is none.
    static Factory factory(const QString& name);
    // Adds or replaces a screen (developer tools and tests stand screens in).
    static void set(const QString& name, Factory factory);
    static void remove(const QString& name);
    // Back to this build's own screens, undoing every set() and remove().
    static void reset();
};
