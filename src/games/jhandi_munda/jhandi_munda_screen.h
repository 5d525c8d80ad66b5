#pragma once

#include "core/jhandi_munda_rules.h"
#include "games/dice/bowl/dice_bowl_screen_of.h"
#include "games/jhandi_munda/jhandi_backdrop.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/kit/screen/status_line.h"

// Jhandi Munda as the dice-bowl screen meets it: six dice under the cup, a
// bet on each symbol that two dice or more show winning.
struct JhandiMundaGame {
    using Rules = JhandiMundaRules;
    using Stage = JhandiStage;
    using Table = JhandiTable;
    using Backdrop = JhandiBackdrop;
    using Status = StatusLine;
    static DiceBowlScreen::Texts texts();
    static std::unique_ptr<JhandiStage> stage_3d();
    // The felt, the dice and the tokens all draw the default symbol set.
    static void prepare();
};

extern template class DiceBowlScreenOf<JhandiMundaGame>;

// Jhandi Munda's game screen; its own class so that the router and tests can tell it apart.
class JhandiMundaScreen : public DiceBowlScreenOf<JhandiMundaGame> {
    Q_OBJECT
public:
    using DiceBowlScreenOf::DiceBowlScreenOf;
};
