/*
 * Reads the dice a server publishes and rebuilds them from the seeds to compare. Published rows go
 * through result_roll(), which accepts a row whole or returns an empty roll. The device check goes
 * from verify() through derive() to dice_of(), which draws both dice from one block stream.
 * category() ties the two paths together, since each compares the server's word with the one it
 * gives for the sum. No state is kept between calls.
 */
#include "core/seven_up_down_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A JSON whole number (or a whole decimal text) into *out; anything else,
// a fraction included, is refused rather than truncated.
bool whole(const QJsonValue& v, int* out) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The size bound comes before the cast because converting a double outside int's range is
        // undefined. 4.0 passes, 4.5 does not.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 1e9) return false;
        *out = int(d);
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        // On failure *out keeps the caller's value, so the result must be tested first.
        if (ok) *out = n;
        return ok;
    }
    return false;
}

}  // namespace

bool SevenUpDownRules::is_selection(const QString& s) {
    return std::find(SELECTIONS.begin(), SELECTIONS.end(), s) != SELECTIONS.end();
}

QString SevenUpDownRules::category(int sum) {
    if (sum < 2 || sum > 12) return {};
    if (sum < 7) return QStringLiteral("down");
    if (sum == 7) return QStringLiteral("seven");
    return QStringLiteral("up");
}

// A total outside 2..12 has an empty category, which is no key in COLORS, so it comes out grey.
QColor SevenUpDownRules::color_of_total(int sum) { return COLORS.value(category(sum), GREY); }

QJsonObject SevenUpDownRules::build_bet_payload(const QString& round_uuid, const QString& selection,
                                                qint64 stake_cents, const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), selection);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

QList<qint64> SevenUpDownRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString SevenUpDownRules::multiplier_text(const RoundRecord& round, const QString& selection) {
    const QJsonValue game = round.details.value(DETAILS_KEY);
    if (!game.isObject()) return {};
    const QJsonValue table = game.toObject().value(QStringLiteral("multipliers"));
    if (!table.isObject()) return {};
    const QJsonValue m = table.toObject().value(selection);
    if (m.isUndefined() || m.isNull()) return {};
    return FairVerifier::outcome_text(m);
}

SevenUpDownRules::Roll SevenUpDownRules::result_roll(const ResultRecord& row) {
    const QJsonValue game = row.details.value(DETAILS_KEY);
    if (!game.isObject()) return {};
    const QJsonValue list = game.toObject().value(QStringLiteral("dice"));
    // The exact count here is what makes the indexing of roll.dice below valid.
    if (!list.isArray() || list.toArray().size() != DICE) return {};
    Roll roll;
    for (const QJsonValue& v : list.toArray()) {
        int d = 0;
        if (!whole(v, &d) || d < 1 || d > SIDES) return {};
        roll.dice.append(d);
    }
    roll.sum = roll.dice[0] + roll.dice[1];
    // The code must name the category exactly: "7" or "Seven" is not "seven".
    if (row.code != category(roll.sum)) return {};
    roll.category = row.code;
    return roll;
}

// A refused row's empty roll has sum 0, which two dice can never total.
int SevenUpDownRules::history_number(const ResultRecord& row) { return result_roll(row).sum; }

QList<int> SevenUpDownRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    // Must stay the same text as the prefix built in SeededOutcome::accepted_words, or the dice
    // would come from another stream.
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ':' + GAME_WORD + ':').toUtf8();
    return dice_of([&prefix](int block) { return Crypto::sha256(prefix + QByteArray::number(block)); });
}

QList<int> SevenUpDownRules::dice_of(const std::function<QByteArray(int)>& block) {
    QList<int> dice;
    // One stream for both dice: the second die may come from the same block.
    for (const SeededOutcome::Word& w : SeededOutcome::accepted_words(block, SIDES, DICE))
        dice.append(int(w.value % SIDES) + 1);
    // Both dice or none: callers index the pair after checking only its size.
    return dice.size() == DICE ? dice : QList<int>();
}

SevenUpDownRules::Check SevenUpDownRules::verify(const FairnessRecord& f) {
    Check out;
    // When this returns false, the check ends with whatever out holds by then, and no dice are
    // derived.
    if (!NumberBet::begin_check(f, out)) return out;
    out.dice = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    if (out.dice.size() != DICE) {
        out.reason = MISMATCH;
        return out;
    }
    out.available = true;
    out.derived = out.dice[0] + out.dice[1];
    out.category = category(out.derived);
    out.derived_outcome = out.category;
    // The server's outcome must equal the category word itself, and the seed commitment must hold
    // as well.
    out.matches_server = out.commitment_ok && f.winning_outcome == out.category;
    const QJsonValue published = f.details.value(QStringLiteral("dice"));
    // Published dice can only turn a match into a mismatch. When they are absent or not an array,
    // the category comparison stands alone.
    if (out.matches_server && published.isArray()) {
        const QJsonArray list = published.toArray();
        out.matches_server = list.size() == DICE;
        // A wrong list size has already cleared matches_server, so the loop never indexes past the
        // list. Order counts: derived 3, 4 against published 4, 3 differs although both total 7.
        for (int i = 0; out.matches_server && i < DICE; ++i) {
            int d = 0;
            out.matches_server = whole(list[i], &d) && d == out.dice[i];
        }
    }
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}
