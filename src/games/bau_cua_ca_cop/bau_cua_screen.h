#pragma once

#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_backdrop.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/dice/bowl/dice_bowl_screen_of.h"
#include "games/kit/screen/status_line.h"

// Bau Cua Ca Cop as the dice-bowl screen meets it: three dice under the bowl,
// a bet on each symbol that at least one die shows winning.
struct BauCuaGame {
    using Rules = BauCuaRules;
    using Stage = BauStage;
    using Table = BauTable;
    using Backdrop = BauBackdrop;
    using Status = StatusLine;
    static DiceBowlScreen::Texts texts();
    static std::unique_ptr<BauStage> stage_3d();
};

extern template class DiceBowlScreenOf<BauCuaGame>;

// Bau Cua Ca Cop's game screen; its own class so that the router and tests can tell it apart.
class BauCuaScreen : public DiceBowlScreenOf<BauCuaGame> {
    Q_OBJECT
public:
    using DiceBowlScreenOf::DiceBowlScreenOf;
};
