#pragma once

#include "services/game_module.h"

#include <QList>
#include <QString>

// The games this build can play, each registered from its own folder:
//   static const GameRegistry::Registration registered{spin_wheel_module()};
// in a file linked whole, so the registration runs before main(). The lobby,
// the router and the history strip look games up here by slug.
class GameRegistry {
public:
    GameRegistry() = delete;

    // Registers a game at start-up; reset() brings these back.
    struct Registration {
        explicit Registration(GameModule module);
    };

    // False (and a warning) for a module without slugs or with a slug another
    // module already holds; the registry is then unchanged.
    static bool add(GameModule module);
    // Drops the module that holds slug; false when none does.
    static bool remove(const QString& slug);
    // Null for a slug no module holds. Valid until that module is removed.
    static const GameModule* find(const QString& slug);
    // The module whose result tokens use palette, one that draws them first; or null.
    static const GameModule* find_palette(const QString& palette);
    // In registration order.
    static QList<const GameModule*> list();
    // Whether a module holds slug and has a screen.
    static bool has_screen(const QString& slug);
    // Stands another screen in for the game of slug (tests and tools); false
    // when no module holds slug.
    static bool set_screen(const QString& slug, GameModule::ScreenFactory factory);
    // Back to the start-up registrations, undoing every add, remove and set_screen.
    static void reset();
};
