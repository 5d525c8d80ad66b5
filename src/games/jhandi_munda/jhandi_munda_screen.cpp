#include "games/jhandi_munda/jhandi_munda_screen.h"

#include "core/jhandi_munda_rules.h"
#include "games/jhandi_munda/jhandi_backdrop.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/jhandi_munda/jhandi_symbols.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/standard/status_line.h"

namespace {

DiceBowlScreen::Texts jhandi_texts() {
    DiceBowlScreen::Texts t;
    t.title = QStringLiteral("JHANDI MUNDA");
    t.palette = QStringLiteral("jhandi");
    t.key_prefix = QStringLiteral("jm");
    t.algorithm = JhandiMundaRules::ALGORITHM;
    t.idle_status = QStringLiteral("Tap a symbol to place chips \u00b7 2+ matching dice win");
    t.rules_title = QStringLiteral("Jhandi Munda rules");
    t.rules_rows = JhandiMundaRules::RULES;
    t.payout_item = [](int k, const QString& m) { return QStringLiteral("%1 dice %2").arg(k).arg(m); };
    t.rules_footer = QStringLiteral(
        "Payouts (set by the server, stake included): %1; 0 or 1 matching die loses. Limits %2 \u2013 %3 per "
        "bet. All six dice are derived from the round's committed seed (%4); the fairness panel re-derives them "
        "on this device. Points are virtual and non-redeemable.");
    return t;
}

}  // namespace

JhandiMundaScreen::JhandiMundaScreen(StageMaker make_stage, QWidget* parent)
    : DiceBowlScreen(JhandiMundaRules::SLUG, JhandiMundaRules::game(), jhandi_texts(), parent),
      _make_stage(std::move(make_stage)) {
    // The felt, the dice and the tokens all draw the default symbol set.
    JhandiSymbols::use_set(JhandiSymbols::DEFAULT_SET);
}

JhandiTable* JhandiMundaScreen::jhandi_table() const { return static_cast<JhandiTable*>(table()); }

DiceBowlTable* JhandiMundaScreen::_make_table() {
    std::unique_ptr<JhandiStage> stage = _make_stage ? _make_stage() : std::make_unique<JhandiStage3D>();
    return new JhandiTable(std::move(stage));
}

DiceBowlBackdrop* JhandiMundaScreen::_make_backdrop() { return new JhandiBackdrop; }

KitLabel* JhandiMundaScreen::_make_status(int lines) const { return new StatusLine(lines); }

QList<qint64> JhandiMundaScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    return JhandiMundaRules::chip_values(min_cents, max_cents);
}
