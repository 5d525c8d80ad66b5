#pragma once

#include "core/dice_bowl.h"
#include "games/dice/bowl/dice_plaque.h"
#include "services/game_module.h"

// What a dice-bowl game registers besides its rules.
struct DiceBowlModuleParts {
    GameModule::ScreenFactory make_screen;
    QString palette;
    const DicePlaque::Style* plaque = nullptr;
    DicePlaque::SymbolDrawer draw_symbol;
    QString reveal_sub;         // what the banner says while the shaker comes off
    QString reveal_result_sub;  // what it says over the winners
};

// A dice-bowl game's module: its rolls as plaques in the history strip, the
// result banner's words, and a bet and a throw as the history names them
// ("Deer", "Deer  ·  Fish ×2").
GameModule dice_bowl_module(const QString& slug, const DiceBowl::Game& game, DiceBowlModuleParts parts);
