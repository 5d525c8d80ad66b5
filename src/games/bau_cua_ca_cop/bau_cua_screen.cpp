#include "games/bau_cua_ca_cop/bau_cua_screen.h"

#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_backdrop.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/standard/status_line.h"

namespace {

DiceBowlScreen::Texts bau_texts() {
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
    t.rules_footer = QStringLiteral(
        "Payouts per symbol (set by the server, stake included): %1; no matching die loses. Limits %2 \u2013 %3 "
        "per bet. All three dice are derived from the round's committed seed (%4); the fairness panel re-derives "
        "them on this device. Points are virtual and non-redeemable.");
    return t;
}

}  // namespace

BauCuaScreen::BauCuaScreen(StageMaker make_stage, QWidget* parent)
    : DiceBowlScreen(BauCuaRules::SLUG, BauCuaRules::game(), bau_texts(), parent),
      _make_stage(std::move(make_stage)) {}

BauTable* BauCuaScreen::bau_table() const { return static_cast<BauTable*>(table()); }

DiceBowlTable* BauCuaScreen::_make_table() {
    std::unique_ptr<BauStage> stage = _make_stage ? _make_stage() : std::make_unique<BauStage3D>();
    return new BauTable(std::move(stage));
}

DiceBowlBackdrop* BauCuaScreen::_make_backdrop() { return new BauBackdrop; }

KitLabel* BauCuaScreen::_make_status(int lines) const { return new StatusLine(lines); }

QList<qint64> BauCuaScreen::_chip_values(qint64 min_cents, qint64 max_cents) const {
    return BauCuaRules::chip_values(min_cents, max_cents);
}
