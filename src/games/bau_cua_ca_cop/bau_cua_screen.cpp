/*
 * Supplies what is specific to this game for the shared dice-bowl screen: its wording and its 3D
 * stage. The explicit instantiation at the end pairs with the extern declaration in the header, so
 * files that include the header need not instantiate the template themselves.
 */
#include "games/bau_cua_ca_cop/bau_cua_screen.h"

#include "games/bau_cua_ca_cop/bau_stage_3d.h"

DiceBowlScreen::Texts BauCuaGame::texts() {
    DiceBowlScreen::Texts t;
    t.title = QStringLiteral("BAU CUA CA COP");
    t.palette = QStringLiteral("bau");
    t.key_prefix = QStringLiteral("bc");
    t.algorithm = BauCuaRules::ALGORITHM;
    t.idle_status = QStringLiteral("Tap one or more symbols to place chips \u00b7 each symbol shown on a die wins");
    t.rules_title = QStringLiteral("Bau Cua Ca Cop rules");
    t.rules_rows = BauCuaRules::RULES;
    t.payout_item = [](int k, const QString& m) {
        return QStringLiteral("%1 %2 %3").arg(k).arg(k == 1 ? QStringLiteral("die") : QStringLiteral("dice"), m);
    };
    // The markers %1 to %4 are still unfilled when this function returns, so an edited text must
    // keep their numbering.
    t.rules_footer = QStringLiteral(
        "Payouts per symbol (set by the server, stake included): %1; no matching die loses. Limits %2 \u2013 %3 "
        "per bet. All three dice are derived from the round's committed seed (%4); the fairness panel re-derives "
        "them on this device. Points are virtual and non-redeemable.");
    return t;
}

std::unique_ptr<BauStage> BauCuaGame::stage_3d() { return std::make_unique<BauStage3D>(); }

template class DiceBowlScreenOf<BauCuaGame>;
