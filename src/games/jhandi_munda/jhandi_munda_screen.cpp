/*
 * Supplies the texts, the 3D stage and the symbol set that the shared dice-bowl screen needs for
 * this game.
 */
#include "games/jhandi_munda/jhandi_munda_screen.h"

#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/jhandi_munda/jhandi_symbols.h"

DiceBowlScreen::Texts JhandiMundaGame::texts() {
    DiceBowlScreen::Texts t;
    t.title = QStringLiteral("JHANDI MUNDA");
    t.palette = QStringLiteral("jhandi");
    t.key_prefix = QStringLiteral("jm");
    t.algorithm = JhandiMundaRules::ALGORITHM;
    t.idle_status = QStringLiteral("Tap a symbol to place chips \u00b7 2+ matching dice win");
    t.rules_title = QStringLiteral("Jhandi Munda rules");
    t.rules_rows = JhandiMundaRules::RULES;
    // The count fills %1 and the second argument %2, so 3 and "x" give "3 dice x".
    t.payout_item = [](int k, const QString& m) { return QStringLiteral("%1 dice %2").arg(k).arg(m); };
    // The four numbered places are still open when texts() returns; a rewording has to keep their
    // numbers and meaning.
    t.rules_footer = QStringLiteral(
        "Payouts (set by the server, stake included): %1; 0 or 1 matching die loses. Limits %2 \u2013 %3 per "
        "bet. All six dice are derived from the round's committed seed (%4); the fairness panel re-derives them "
        "on this device. Points are virtual and non-redeemable.");
    return t;
}

std::unique_ptr<JhandiStage> JhandiMundaGame::stage_3d() { return std::make_unique<JhandiStage3D>(); }

void JhandiMundaGame::prepare() { JhandiSymbols::use_set(JhandiSymbols::DEFAULT_SET); }

// Pairs with the extern template line in the header: the template's members are compiled here
// once, and other units link to them.
template class DiceBowlScreenOf<JhandiMundaGame>;
