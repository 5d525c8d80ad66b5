/*
 * Decides which spots a roll of three dice wins, reads multipliers and published rolls from server
 * records, and derives the dice again from the seeds. Spots pass through parse_spot, and all_spots
 * gives the list that multipliers and winning_spots walk. Two forms of a roll are in use: the dice
 * in their own order, and the sorted code from code_of, which result_roll and verify compare with
 * the server's. Rows that fail a check come back as an empty Roll instead of a partly filled one.
 */
#include "core/lucky_dice_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Totals 3 and 18 lie outside both ranges because only the triples 1-1-1 and 6-6-6 give them.
constexpr int SMALL_LOW = 4, SMALL_HIGH = 10, BIG_LOW = 11, BIG_HIGH = 17;

int sum_of(const QList<int>& roll) {
    int s = 0;
    for (const int d : roll) s += d;
    return s;
}

// A die as sent: a whole number 1..6 (a whole-number text counts); 0 otherwise.
int die_of(const QJsonValue& v) {
    bool ok = false;
    const int n = FairVerifier::outcome_text(v).toInt(&ok);
    return ok && n >= 1 && n <= LuckyDiceRules::SIDES ? n : 0;
}

// The dice of a list of exactly three valid dice; empty otherwise.
QList<int> dice_of(const QJsonValue& list) {
    if (!list.isArray() || list.toArray().size() != LuckyDiceRules::DICE) return {};
    QList<int> out;
    for (const QJsonValue& v : list.toArray()) {
        const int d = die_of(v);
        // One bad die drops the whole list, as a shorter one would give a wrong total.
        if (d == 0) return {};
        out.append(d);
    }
    return out;
}

}  // namespace

LuckyDiceRules::Spot LuckyDiceRules::parse_spot(const QString& spot) {
    // "total:7" gives type "total" and selection "7"; "small" gives itself and an empty selection.
    if (spot.startsWith(TOTAL_PREFIX)) return {TOTAL_TYPE, spot.mid(TOTAL_PREFIX.size())};
    return {spot, QString()};
}

bool LuckyDiceRules::is_spot(const QString& spot) {
    const Spot s = parse_spot(spot);
    // A bare "total" also has the type TOTAL_TYPE and gets past this line, but its empty selection
    // then fails toInt.
    if (s.type != TOTAL_TYPE) return std::find(EVEN_MONEY.begin(), EVEN_MONEY.end(), s.type) != EVEN_MONEY.end();
    bool ok = false;
    const int n = s.selection.toInt(&ok);
    // Canonical writing only: "07", "+7" and " 7" name no spot.
    return ok && WAYS.contains(n) && QString::number(n) == s.selection;
}

QJsonObject LuckyDiceRules::build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                              const QString& key) {
    const Spot s = parse_spot(spot);
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), s.type);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    // The even-money bets carry no selection key at all, since their type already says everything.
    if (s.type == TOTAL_TYPE) body.insert(QStringLiteral("selection"), s.selection);
    return body;
}

QString LuckyDiceRules::multiplier_key(const QString& spot) {
    const Spot s = parse_spot(spot);
    // Bets and multiplier tables write totals differently: spot "total:7" is looked up as
    // "total_7", while "small" stays "small".
    return s.type == TOTAL_TYPE ? TOTAL_KEY_PREFIX + s.selection : s.type;
}

QString LuckyDiceRules::multiplier_text(const RoundRecord& round, const QString& spot) {
    const QJsonValue entry = round.details.value(DETAILS_KEY);
    if (!entry.isObject()) return QString();
    const QJsonValue table = entry.toObject().value(QStringLiteral("multipliers"));
    if (!table.isObject()) return QString();
    const QJsonValue v = table.toObject().value(multiplier_key(spot));
    if (v.isUndefined() || v.isNull()) return QString();
    return FairVerifier::outcome_text(v);
}

QMap<QString, QString> LuckyDiceRules::multipliers(const RoundRecord& round) {
    QMap<QString, QString> out;
    for (const QString& spot : all_spots()) {
        // Spots without a multiplier are left out, so a missing key in the result means the round
        // gave none.
        const QString m = multiplier_text(round, spot);
        if (!m.isEmpty()) out.insert(multiplier_key(spot), m);
    }
    return out;
}

bool LuckyDiceRules::is_triple(const QList<int>& roll) {
    // The size test comes first so that the indexing never runs on a shorter list.
    return roll.size() == DICE && roll[0] == roll[1] && roll[1] == roll[2];
}

bool LuckyDiceRules::wins(const QString& spot, const QList<int>& roll) {
    if (roll.size() != DICE) return false;
    const int s = sum_of(roll);
    const bool triple = is_triple(roll);
    const Spot p = parse_spot(spot);
    // Totals are settled before the triple rule, so 2-2-2 wins "total:6" while it loses small and
    // even. The comparison is between texts, so "total:06" never wins.
    if (p.type == TOTAL_TYPE) return QString::number(s) == p.selection;
    if (triple) return false;
    if (p.type == QLatin1String("small")) return s >= SMALL_LOW && s <= SMALL_HIGH;
    if (p.type == QLatin1String("big")) return s >= BIG_LOW && s <= BIG_HIGH;
    if (p.type == QLatin1String("odd")) return s % 2 == 1;
    if (p.type == QLatin1String("even")) return s % 2 == 0;
    return false;
}

QStringList LuckyDiceRules::all_spots() {
    QStringList out;
    for (const QString& s : EVEN_MONEY) out.append(s);
    // QMap iterates its keys in ascending order, which puts the totals 3 to 18 after the four
    // even-money spots.
    for (auto it = WAYS.keyBegin(); it != WAYS.keyEnd(); ++it) out.append(TOTAL_PREFIX + QString::number(*it));
    return out;
}

QStringList LuckyDiceRules::winning_spots(const QList<int>& roll) {
    // Keeps the order of all_spots: the roll 1, 2, 4 gives "small", "odd" and "total:7".
    QStringList out;
    for (const QString& s : all_spots())
        if (wins(s, roll)) out.append(s);
    return out;
}

QList<qint64> LuckyDiceRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString LuckyDiceRules::code_of(const QList<int>& dice) {
    if (dice.size() != DICE) return QString();
    for (const int d : dice)
        if (d < 1 || d > SIDES) return QString();
    // Sorts a copy, leaving the caller's dice in their order: 5, 2, 4 gives "2-4-5".
    QList<int> sorted = dice;
    std::sort(sorted.begin(), sorted.end());
    return QStringLiteral("%1-%2-%3").arg(sorted[0]).arg(sorted[1]).arg(sorted[2]);
}

LuckyDiceRules::Roll LuckyDiceRules::result_roll(const ResultRecord& row) {
    const QJsonValue entry = row.details.value(DETAILS_KEY);
    if (!entry.isObject()) return {};
    const QList<int> dice = dice_of(entry.toObject().value(QStringLiteral("dice")));
    // Exact: an unsorted or differently written code fails.
    if (dice.isEmpty() || code_of(dice) != row.code) return {};
    // The dice keep the order they were sent in, as the code only vouches for their values: 5, 2,
    // 4 with code "2-4-5" is accepted and has the sum 11.
    return Roll{dice, sum_of(dice)};
}

// A refused row yields the default sum 0, which three dice can never total.
int LuckyDiceRules::history_number(const ResultRecord& row) { return result_roll(row).sum; }

QList<int> LuckyDiceRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QString base = SeededOutcome::base(server_seed, client_seed, nonce);
    QList<int> dice;
    for (int i = 1; i <= DICE; ++i) {
        // One stream per die: a die that needs a second block moves no other.
        const QString word = GAME_WORD + QStringLiteral(":die") + QString::number(i);
        const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(base, word, SIDES, 1);
        // A single failed stream empties the result, so callers get three dice or none.
        if (w.isEmpty()) return {};
        // The remainder 0..5 is moved up to a face 1..6: a value of 17 leaves 5 and becomes a 6.
        dice.append(int(w.first().value % SIDES) + 1);
    }
    return dice;
}

LuckyDiceRules::Check LuckyDiceRules::verify(const FairnessRecord& f) {
    Check out;
    // Check derives from FairnessCheck, so the shared fields are filled through the same call as
    // in the card game, and dice stays empty on this early return.
    if (!NumberBet::begin_check(f, out)) return out;
    out.dice = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    out.derived = sum_of(out.dice);
    QStringList texts;
    for (const int d : out.dice) texts.append(QString::number(d));
    out.derived_outcome = texts.join(QStringLiteral(", "));
    // The code is sorted, so this proves which faces were rolled but not which die showed which.
    out.matches_server = out.commitment_ok && f.winning_outcome == code_of(out.dice);
    const QJsonValue published = f.details.value(QStringLiteral("dice"));
    // Published dice are therefore compared one by one, in order: derived 5, 2, 4 against
    // published 2, 4, 5 fails although both have the code "2-4-5". When no list is published, the
    // code alone decides.
    if (out.matches_server && published.isArray()) {
        const QJsonArray list = published.toArray();
        bool same = list.size() == DICE;
        // Having same in the condition ends the loop at the first difference and keeps it from
        // indexing a list of the wrong length.
        for (int i = 0; same && i < DICE; ++i) {
            bool ok = false;
            same = FairVerifier::outcome_text(list[i]).toInt(&ok) == out.dice[i] && ok;
        }
        out.matches_server = same;
    }
    if (!out.matches_server) out.reason = NumberBet::MISMATCH;
    return out;
}
