#pragma once

#include "devserver/dev_game_info.h"
#include "devserver/dev_game_rules.h"

#include <QList>
#include <memory>

// The 14 games the server runs, with schedules near the real games', and the
// rules of the games it draws. Games without rules run rounds and timing only.
class DevGameCatalog {
public:
    static QList<DevGameInfo> games();
    // The game's draw and bet rules; nullptr for games that do not draw here yet.
    // The schedule is the one the game runs on (a game may publish its timing).
    static std::unique_ptr<DevGameRules> rules_for(const QString& slug, const DevSchedule& schedule = {});
};
