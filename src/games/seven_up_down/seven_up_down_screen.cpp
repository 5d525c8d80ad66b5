/*
 * Fits the shared dice-table screen to a game of two dice and three selections. The constructor
 * hands the base its slug, palette, hint and stage, and the other methods supply the parts that
 * differ by game: top bar, status line, payouts, win origin, rules, fairness and history text.
 * Labels, categories, multipliers and the seed check all come from SevenUpDownRules, so this code
 * mostly turns its answers into text and positions. A press on the table goes straight to
 * stage_selection.
 */
#include "games/seven_up_down/seven_up_down_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "games/kit/screen/status_line.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "ui/components/modal.h"

namespace {

const QString PALETTE = QStringLiteral("sud");
// Stands in for a payout or a result that is not known.
const QString NONE = QStringLiteral("\u2014");

// "a + b = s".
QString pair_text(int a, int b, int sum) { return QStringLiteral("%1 + %2 = %3").arg(a).arg(b).arg(sum); }

// An unknown selection gives an empty string, so fairness_rows tests is_selection first and shows
// a question mark instead.
QString label_of(const QString& selection) { return SevenUpDownRules::LABELS.value(selection); }

}  // namespace

// A caller may pass its own stage maker; an empty one falls back to the 3D stage.
SevenUpDownScreen::SevenUpDownScreen(StageMaker make_stage, QWidget* parent)
    : DiceTableScreenOf(SevenUpDownRules::SLUG,
                        {PALETTE, QStringLiteral("Tap 7 DOWN, LUCKY 7 or 7 UP to place chips \u00b7 Rules for payouts"),
                         QStringLiteral("selection"), 2, 12, NORMAL_ROLL_S},
                        make_stage ? std::move(make_stage) : StageMaker([]() -> std::unique_ptr<SudStage> {
                            return std::make_unique<SudStage3D>();
                        }),
                        parent) {}

QWidget* SevenUpDownScreen::_build_top_bar() {
    KitPanel* panel = _bar(BAR_FILL, 18, 0.45, 8);
    KitBox* row = BarPanel::row_in(panel, 10);
    _add_back_button(row, 50, 18, 104);
    _add_brand(row, 42, 11, QStringLiteral("7 UP 7 DOWN"), 21);
    row->box()->addSpacing(10);
    _add_round_info(row, 16, 12, 12);
    _add_ring_and_phase(row, 56, 17, 150);
    _add_gullak_and_balance(row, 20);
    return panel;
}

KitLabel* SevenUpDownScreen::_make_status(int lines) const { return new StatusLine(lines); }

void SevenUpDownScreen::_connect_table() {
    connect(table(), &SevenUpDownTable::selection_pressed, this, &SevenUpDownScreen::stage_selection);
}

// Selections without a multiplier text are left out, so a missing key means no payout is known,
// not a payout of nothing.
QMap<QString, QString> SevenUpDownScreen::_multipliers(const RoundRecord& round) const {
    QMap<QString, QString> multipliers;
    for (const QString& s : SevenUpDownRules::SELECTIONS) {
        const QString m = SevenUpDownRules::multiplier_text(round, s);
        if (!m.isEmpty()) multipliers[s] = m;
    }
    return multipliers;
}

QPointF SevenUpDownScreen::_origin_of_total(int total) const {
    // The win bursts from the zone of the total's category.
    const QString zone = SevenUpDownRules::category(total);
    // A total without a category has no zone to burst from, so the dice's centre serves.
    return zone.isEmpty() ? table()->dice_global_center() : table()->zone_global_center(zone);
}

// ---------------------------------------------------------------------------
// Rules, fairness and the history detail

Modal* SevenUpDownScreen::show_rules() {
    QStringList pays;
    for (const QString& s : SevenUpDownRules::SELECTIONS) {
        const QString m = SevenUpDownRules::multiplier_text(round, s);
        pays << label_of(s) + QLatin1Char(' ') + (m.isEmpty() ? NONE : m + QStringLiteral("\u00d7"));
    }
    // A limit of zero or less counts as not set, and each end falls back to its default on its
    // own.
    const qint64 lo = min_cents > 0 ? min_cents : DEFAULT_MIN_CENTS;
    const qint64 hi = max_cents > 0 ? max_cents : DEFAULT_MAX_CENTS;
    // The counts add up to 36: totals 2 to 6 have 1 + 2 + 3 + 4 + 5 = 15 pairs, 8 to 12 mirror
    // them, and 7 has 6. One arg call fills all four places in a single pass, so a percent sign in
    // an inserted text is not taken for a marker.
    const QString footer =
        QStringLiteral("Payouts (set by the server, stake included): %1. Of the 36 equally likely dice pairs, 15 "
                       "total 2\u20136, 6 total 7 and 15 total 8\u201312. Limits %2 \u2013 %3 per bet. Both dice are "
                       "derived from the round's committed seed (%4); the fairness panel re-derives them on this "
                       "device. Points are virtual and non-redeemable.")
            .arg(pays.join(QStringLiteral(", ")), Points::format(lo), Points::format(hi), SevenUpDownRules::ALGORITHM);
    return _open_rules(QStringLiteral("7 Up 7 Down rules"), RULES_WIDTH, SevenUpDownRules::RULES, 90, footer, 14);
}

FairnessCheck SevenUpDownScreen::verify_fairness(const FairnessRecord& f) {
    const SevenUpDownRules::Check c = SevenUpDownRules::verify(f);
    FairnessCheck check = c;
    // The size is tested before the dice are indexed. Dice 3 and 4 start the text with "3 + 4 =
    // 7", followed by the category's label.
    check.derived_outcome = c.available && c.dice.size() == SevenUpDownRules::DICE
                                ? pair_text(c.dice[0], c.dice[1], c.dice[0] + c.dice[1]) + QStringLiteral(" \u00b7 ") +
                                      label_of(c.category)
                                : QString();
    // A check that could not run must not show its commitment as confirmed.
    if (!c.available) check.commitment_ok = false;
    return check;
}

QList<QPair<QString, QString>> SevenUpDownScreen::fairness_rows(const FairnessRecord& f) {
    const QJsonValue dice = f.details.value(QStringLiteral("dice"));
    // Without exactly the expected number of dice there are no rows at all, which also keeps d[0]
    // and d[1] below in range.
    if (!dice.isArray() || dice.toArray().size() != SevenUpDownRules::DICE) return {};
    // A die may arrive as a string or a number; anything unreadable becomes 0.
    auto value = [](const QJsonValue& v) { return v.isString() ? v.toString().toInt() : int(v.toDouble()); };
    const QJsonArray d = dice.toArray();
    // The sum and category are shown as recorded, not worked out again from the dice.
    const int sum = int(J::num(f.details, QStringLiteral("sum"), 0));
    const QString category = J::text(f.details, QStringLiteral("derived_category"));
    return {{QStringLiteral("Dice"), pair_text(value(d[0]), value(d[1]), sum)},
            {QStringLiteral("Category"),
             SevenUpDownRules::is_selection(category) ? label_of(category) : QStringLiteral("?")},
            {QStringLiteral("Algorithm"),
             J::text(f.details, QStringLiteral("algorithm"), SevenUpDownRules::ALGORITHM)}};
}

// The text in when follows the result directly, so it has to bring its own separator. The round
// number is filled in first because its digits cannot form a new marker.
QString SevenUpDownScreen::_history_detail_text(const HistoryEntry& entry, const QString& when) const {
    const SevenUpDownRules::Roll roll = SevenUpDownRules::result_roll(_history_row(entry));
    if (roll.is_empty()) return QStringLiteral("Round #%1  \u00b7  %2%3").arg(entry.round_number).arg(NONE, when);
    return QStringLiteral("Round #%1  \u00b7  %2  \u00b7  %3%4")
        .arg(entry.round_number)
        .arg(pair_text(roll.dice[0], roll.dice[1], roll.sum), label_of(roll.category), when);
}
