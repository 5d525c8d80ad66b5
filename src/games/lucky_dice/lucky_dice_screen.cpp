/*
 * Adapts the shared dice table screen to Lucky 3 Dice. The constructor hands the base its wording,
 * range of totals and stage factory; the methods below supply the top bar, the status line, the
 * origin of a win burst and the texts for rules, fairness and history. Spot names, winning tests
 * and seed checks come from LuckyDiceRules, and the results are written out through dice_text so
 * that they read alike.
 */
#include "games/lucky_dice/lucky_dice_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/kit/screen/status_line.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "ui/components/modal.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

namespace {

// The same string the game module registers as its token_palette; change both together.
const QString PALETTE = QStringLiteral("lucky");

int sum_of(const QList<int>& dice) {
    int s = 0;
    for (int v : dice) s += v;
    return s;
}

// The sum is passed in, not added up here, so a record's own sum can be shown beside its dice.
// Dice 3, 3, 5 with sum 11 give "3 · 3 · 5 = 11".
QString dice_text(const QList<int>& dice, int sum) {
    QStringList parts;
    for (int v : dice) parts << QString::number(v);
    return QStringLiteral("%1 = %2").arg(parts.join(QStringLiteral(" \u00b7 "))).arg(sum);
}

QString total_spot(int n) { return LuckyDiceRules::TOTAL_PREFIX + QString::number(n); }

}  // namespace

// An empty make_stage falls back to the 3D stage; a caller can pass a factory for another
// LuckyStage.
LuckyDiceScreen::LuckyDiceScreen(StageMaker make_stage, QWidget* parent)
    : DiceTableScreenOf(LuckyDiceRules::SLUG,
                        {PALETTE,
                         QStringLiteral("Tap SMALL, BIG, ODD, EVEN or a total to place chips \u00b7 Rules for payouts"),
                         QStringLiteral("bet"), LuckyDiceRules::MIN_TOTAL, LuckyDiceRules::MAX_TOTAL, NORMAL_ROLL_S},
                        make_stage ? std::move(make_stage) : StageMaker([]() -> std::unique_ptr<LuckyStage> {
                            return std::make_unique<LuckyStage3D>();
                        }),
                        parent) {}

QWidget* LuckyDiceScreen::_build_top_bar() {
    return _make_top_bar(BAR_FILL, KitPaint::with_alpha(UiKit::GOLD, 0.45), QStringLiteral("LUCKY 3 DICE"));
}

KitLabel* LuckyDiceScreen::_make_status(int lines) const { return new StatusLine(lines); }

// The table has to exist by now: Qt only logs a warning when connecting from a null sender, and
// taps on the spots would then do nothing.
void LuckyDiceScreen::_connect_table() {
    connect(table(), &LuckyDiceTable::spot_pressed, this, &LuckyDiceScreen::stage_spot);
}

QPointF LuckyDiceScreen::_origin_of_total(int total) const {
    // The win bursts from the spot of the total, whichever spot paid.
    const QString spot = total_spot(total);
    // A total without a spot of its own bursts from the dice instead.
    return LuckyDiceRules::is_spot(spot) ? table()->spot_global_center(spot) : table()->dice_global_center();
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* LuckyDiceScreen::show_rules() {
    QStringList pays;
    for (const QString& spot : LuckyDiceRules::all_spots()) {
        const LuckyDiceRules::Spot s = LuckyDiceRules::parse_spot(spot);
        const QString label = s.type == LuckyDiceRules::TOTAL_TYPE ? QStringLiteral("Total ") + s.selection
                                                                   : LuckyDiceRules::LABELS.value(spot);
        // Multipliers are looked up for the current round; a spot with no multiplier text is
        // listed with a dash, so the list still names every spot.
        const QString m = LuckyDiceRules::multiplier_text(round, spot);
        pays << label + QLatin1Char(' ') + (m.isEmpty() ? QStringLiteral("\u2014") : m + QStringLiteral("\u00d7"));
    }
    // A limit of zero or less counts as not set and shows the default.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    // The counts are fixed text: 6 × 6 × 6 = 216 rolls, half of them, 108, fall on each side of a
    // pair, and three triples come off each, leaving 105. A change to the dice or the triple rule
    // must change this text too.
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. Of the 216 equally likely rolls, 105 win "
                       "Small, 105 Big, 105 Odd and 105 Even (triples lose all four). Limits %2 \u2013 %3 per bet. "
                       "All three dice are derived from the round's committed seed (%4); the fairness panel "
                       "re-derives them on this device. Points are virtual and non-redeemable.")
            .arg(pays.join(QStringLiteral(", ")), Points::format(lo), Points::format(hi), LuckyDiceRules::ALGORITHM);
    return _open_rules(QStringLiteral("Lucky 3 Dice rules"), RULES_WIDTH, LuckyDiceRules::RULES, 120, footer, 13);
}

FairnessCheck LuckyDiceScreen::verify_fairness(const FairnessRecord& f) {
    const LuckyDiceRules::Check c = LuckyDiceRules::verify(f);
    FairnessCheck check = c;
    check.derived_outcome = c.available ? dice_text(c.dice, sum_of(c.dice)) : QString();
    // A round that cannot be checked yet must not show its commitment as confirmed.
    if (!c.available) check.commitment_ok = false;
    return check;
}

QList<QPair<QString, QString>> LuckyDiceScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonValue dice = f.details.value(QStringLiteral("dice"));
    if (!dice.isArray() || dice.toArray().size() != LuckyDiceRules::DICE) return {};
    QList<int> values;
    // Values may arrive as JSON strings or numbers; both are accepted, and text that is no number
    // becomes 0.
    for (const QJsonValue& v : dice.toArray())
        values << (v.isString() ? v.toString().toInt() : int(v.toDouble()));
    // Taken from the record, not recomputed, so this row shows what was recorded while
    // verify_fairness shows what was derived.
    const int sum = int(J::num(f.details, QStringLiteral("sum"), 0));
    return {{QStringLiteral("Dice"), dice_text(values, sum)},
            {QStringLiteral("Algorithm"), J::text(f.details, QStringLiteral("algorithm"), LuckyDiceRules::ALGORITHM)}};
}

QString LuckyDiceScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    const LuckyDiceRules::Roll roll = LuckyDiceRules::result_roll(_history_row(entry));
    QStringList wins;
    for (const QString& spot : LuckyDiceRules::EVEN_MONEY)
        if (!roll.is_empty() && LuckyDiceRules::wins(spot, roll.dice)) wins << LuckyDiceRules::LABELS.value(spot);
    const QString dice = roll.is_empty() ? QStringLiteral("\u2014") : dice_text(roll.dice, roll.sum);
    // Nothing separates %3 from %4, so when has to bring its own separator. The three texts go in
    // through one arg call, which keeps Qt from reading a percent marker inside one of them as a
    // placeholder.
    return QStringLiteral("Round #%1  \u00b7  %2  \u00b7  %3%4")
        .arg(entry.round_number)
        .arg(dice, wins.isEmpty() ? QStringLiteral("TRIPLE") : wins.join(QLatin1Char(' ')), when);
}
