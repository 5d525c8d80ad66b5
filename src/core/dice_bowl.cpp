/*
 * Converts throws between symbol ids, a six-digit count code and a base-6 roll number, and derives
 * throws again from their seeds. A symbol's index in the Game is at once its face number, its
 * label's index and its digit's place in the code, so the order of symbols must not change on its
 * own. Server rows go through result_roll(), which accepts them only when dice and code agree,
 * before they become roll numbers. Nothing is kept between calls.
 */
#include "core/dice_bowl.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"

#include <QJsonArray>

#include <algorithm>

namespace {

QString multiplier_key(int k) { return QStringLiteral("m") + QString::number(k); }

// A missing or non-object entry becomes an empty object, so callers can look up fields without a
// check of their own.
QJsonObject game_entry(const QJsonObject& details, const QString& key) {
    const QJsonValue v = details.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

// "2.00" reads "2"; any other fraction stays.
QString hint_text(const QString& m) {
    return m.endsWith(QLatin1String(".00")) ? m.chopped(3) : m;
}

QStringList texts_of(const QJsonArray& list) {
    QStringList out;
    for (const QJsonValue& v : list) out.append(FairVerifier::outcome_text(v));
    return out;
}

}  // namespace

int DiceBowl::face_of(const Game& g, const QString& id) {
    const auto it = std::find(g.symbols.begin(), g.symbols.end(), id);
    return it == g.symbols.end() ? -1 : int(it - g.symbols.begin());
}

QJsonObject DiceBowl::payload(const QString& round_uuid, const QString& symbol, qint64 stake_cents,
                              const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), BET_TYPE);
    body.insert(QStringLiteral("selection"), symbol);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

QMap<QString, QString> DiceBowl::multipliers(const Game& g, const RoundRecord& round) {
    QMap<QString, QString> out;
    const QJsonValue m = game_entry(round.details, g.details_key).value(QStringLiteral("multipliers"));
    if (!m.isObject()) return out;
    const QJsonObject table = m.toObject();
    // Walks the game's own keys, not the table's: with min_match 2 and three dice only "m2" and
    // "m3" are read, and other keys are ignored.
    for (int k = g.min_match; k <= g.dice; ++k) {
        const QJsonValue v = table.value(multiplier_key(k));
        if (v.isUndefined() || v.isNull()) continue;
        out.insert(multiplier_key(k), FairVerifier::outcome_text(v));
    }
    return out;
}

QString DiceBowl::payout_hint(const Game& g, const RoundRecord& round) {
    const QMap<QString, QString> m = multipliers(g, round);
    const QString low = multiplier_key(g.min_match), high = multiplier_key(g.dice);
    if (!m.contains(low) || !m.contains(high)) return QString();
    return QStringLiteral("%1\u00d7 \u2013 %2\u00d7").arg(hint_text(m.value(low)), hint_text(m.value(high)));
}

qint64 DiceBowl::potential_cents(const Game& g, const RoundRecord& round, qint64 stake_cents, int k) {
    // Returns 0 both for a count the game does not pay and, below, for a multiplier the round
    // lacks, so 0 alone does not tell which.
    if (k < g.min_match || k > g.dice) return 0;
    const QMap<QString, QString> m = multipliers(g, round);
    const auto it = m.constFind(multiplier_key(k));
    if (it == m.constEnd()) return 0;
    // Exact decimal arithmetic: twice the product, truncated, gives the
    // rounding of halves away from zero without a binary fraction's error.
    const qint64 twice = Points::multiply(2 * stake_cents, it.value());
    // A stake of 25 at "1.5" gives twice = 75 and (75 + 1) / 2 = 38, which is 37.5 rounded up. The
    // other branch mirrors this, turning -75 into -38.
    return twice >= 0 ? (twice + 1) / 2 : -((1 - twice) / 2);
}

QList<int> DiceBowl::counts(const Game& g, const QStringList& dice) {
    QList<int> out(SIDES, 0);
    for (const QString& id : dice) {
        const int f = face_of(g, id);
        // One unknown id voids the whole count instead of leaving a partial one. An empty throw
        // differs: it gives six zeros.
        if (f < 0) return {};
        ++out[f];
    }
    return out;
}

// With symbols numbered from 0, a throw of 0, 0, 3 gives "200100". Each symbol takes one digit
// only while no count passes 9.
QString DiceBowl::code_of(const Game& g, const QStringList& dice) {
    const QList<int> c = counts(g, dice);
    if (c.isEmpty()) return QString();
    QString code;
    for (const int n : c) code += QString::number(n);
    return code;
}

QStringList DiceBowl::winners(const Game& g, const QStringList& dice) {
    const QList<int> c = counts(g, dice);
    QStringList out;
    for (int i = 0; i < c.size(); ++i)
        if (c[i] >= g.min_match) out.append(g.symbols[size_t(i)]);
    return out;
}

DiceBowl::Roll DiceBowl::result_roll(const Game& g, const ResultRecord& row) {
    const QJsonValue list = game_entry(row.details, g.details_key).value(QStringLiteral("dice"));
    if (!list.isArray() || list.toArray().size() != g.dice) return {};
    const QStringList dice = texts_of(list.toArray());
    const QString code = code_of(g, dice);
    // A code sent as a number loses its leading zeros and fails here.
    if (code.isEmpty() || code != row.code) return {};
    Roll roll;
    roll.dice = dice;
    for (const QString& id : dice) roll.faces.append(face_of(g, id));
    return roll;
}

int DiceBowl::history_number(const Game& g, const ResultRecord& row) {
    const Roll roll = result_roll(g, row);
    // encode() never gives a negative number for a throw of this size, so -1 cannot be mistaken
    // for one.
    return roll.is_empty() ? -1 : encode(roll.faces);
}

QString DiceBowl::code_outcome_text(const Game& g, const QString& code) {
    if (code.size() != SIDES) return QString();
    QList<int> faces;
    for (int i = 0; i < SIDES; ++i) {
        const int k = code.at(i).digitValue();
        if (k < 0) return QString();
        // Rebuilds a throw in ascending face order: "200100" becomes 0, 0, 3. The real die order
        // is lost, which does no harm because the outcome text depends only on the counts.
        for (int j = 0; j < k; ++j) faces.append(i);
    }
    // Digits must add up to the game's dice; with fewer, decode() would fill the missing dice with
    // face 0.
    if (faces.size() != g.dice) return QString();
    return outcome_text(g, encode(faces));
}

int DiceBowl::encode(const QList<int>& faces) {
    int n = 0;
    // Runs from the last die to the first so that die 1 ends least significant: 0, 0, 3 goes 3,
    // 18, 108.
    for (auto it = faces.crbegin(); it != faces.crend(); ++it) n = n * SIDES + std::clamp(*it, 0, SIDES - 1);
    return n;
}

// Six to the power of the dice, less one: 215 for three dice.
int DiceBowl::max_number(const Game& g) {
    int n = 1;
    for (int i = 0; i < g.dice; ++i) n *= SIDES;
    return n - 1;
}

QList<int> DiceBowl::decode(const Game& g, int n) {
    n = std::clamp(n, 0, max_number(g));
    QList<int> faces;
    for (int i = 0; i < g.dice; ++i) {
        // Undoes encode(), lowest digit first: 108 gives 0, then 18 gives 0, then 3 gives 3.
        faces.append(n % SIDES);
        n /= SIDES;
    }
    return faces;
}

QList<int> DiceBowl::winning_faces(const Game& g, const QList<int>& faces) {
    std::array<int, SIDES> c{};
    // The clamp keeps a stray face inside the array, as encode() does.
    for (const int f : faces) ++c[size_t(std::clamp(f, 0, SIDES - 1))];
    QList<int> out;
    for (int i = 0; i < SIDES; ++i)
        if (c[size_t(i)] >= g.min_match) out.append(i);
    return out;
}

QString DiceBowl::outcome_text(const Game& g, int n) {
    const QList<int> faces = decode(g, n);
    QStringList parts;
    // With min_match 2, faces 0, 0, 3 name only symbol 0, with its count of 2; face 3 is left out.
    // Three different faces leave no parts and give NO_PAIR.
    for (const int f : winning_faces(g, faces)) {
        const int shown = int(std::count(faces.begin(), faces.end(), f));
        const QString& name = g.labels[size_t(f)];
        parts.append(shown == 1 ? name : QStringLiteral("%1 \u00d7%2").arg(name).arg(shown));
    }
    return parts.isEmpty() ? NO_PAIR : parts.join(OUTCOME_SEPARATOR);
}

QStringList DiceBowl::derive(const Game& g, const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QString base = SeededOutcome::base(server_seed, client_seed, nonce);
    QStringList dice;
    for (int i = 1; i <= g.dice; ++i) {
        // One stream per die, so a die never depends on the others.
        const QString word = g.game_word + QStringLiteral(":die") + QString::number(i);
        const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(base, word, SIDES, 1);
        // Without a word for one die the whole throw is dropped, so callers get either all the
        // dice or none.
        if (w.isEmpty()) return {};
        dice.append(g.symbols[size_t(w.first().value % SIDES)]);
    }
    return dice;
}

FairnessCheck DiceBowl::verify(const Game& g, const FairnessRecord& f) {
    FairnessCheck out;
    // When begin_check() refuses the record, out is returned as that call left it and no throw is
    // derived.
    if (!NumberBet::begin_check(f, out)) return out;
    const QStringList dice = derive(g, f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    out.derived_outcome = dice.join(QStringLiteral(", "));
    out.matches_server = out.commitment_ok && f.has_winning_outcome && f.winning_outcome == code_of(g, dice);
    const QJsonValue published = f.details.value(QStringLiteral("dice"));
    // The code holds counts only, so 0, 0, 3 and 0, 3, 0 share "200100". A published dice list is
    // therefore compared die by die as well; without one the code decides.
    if (out.matches_server && published.isArray()) out.matches_server = texts_of(published.toArray()) == dice;
    // This reason also covers a failed commitment or an absent winning outcome, since both leave
    // matches_server false.
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}
