/*
 * Maps bet spots to horses, reads race settings and results out of server JSON, re-derives a
 * round's outcome from its seeds, and computes the motion of a race. No race state is kept here,
 * so the caller carries it along: result_race or mock_race gives a Race, plan turns it into a
 * Plan, and distance, speed, standings and animation evaluate that Plan at a time t. Unusable
 * input gives an empty value, a zero or a default instead of an error. The derivation and the plan
 * depend on the exact order in which words and random numbers are consumed.
 */
#include "core/horse_race_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"
#include "engine/seeded_rng.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

const QString HORSE_PREFIX = QStringLiteral("horse:");
constexpr int MAX_NAME_LENGTH = 24;
constexpr double SPEED_STEP_S = 0.002;
constexpr double STILL_SPEED = 0.01;

// The pointer refers into the static GROUPS table, so it stays valid and the caller must not
// delete it.
const HorseRaceRules::Group* group_of(const QString& spot) {
    for (const HorseRaceRules::Group& g : HorseRaceRules::GROUPS)
        if (g.id == spot) return &g;
    return nullptr;
}

// The horse of a canonical "horse:N" spot, 0 for anything else.
int horse_of_spot(const QString& spot) {
    if (!spot.startsWith(HORSE_PREFIX)) return 0;
    const QString digits = spot.mid(HORSE_PREFIX.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Printing the number back and comparing refuses other spellings of the same horse: "horse:07"
    // parses to 7, but "7" differs from "07", so the result is 0. Each horse thus has a single
    // spot text.
    if (!ok || n < 1 || n > HorseRaceRules::HORSES || QString::number(n) != digits) return 0;
    return n;
}

// Guards the per-horse tables, which are indexed by n - 1: 0 becomes horse 1 and 15 becomes horse
// 12.
int clamp_horse(int n) { return std::clamp(n, 1, HorseRaceRules::HORSES); }

// A JSON number with a whole value in 1..12, else 0.
int horse_number(const QJsonValue& v) {
    if (!v.isDouble()) return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < 1 || d > HorseRaceRules::HORSES) return 0;
    return int(d);
}

// A number cut toward zero, or a decimal text; nullopt for anything else.
std::optional<qint64> whole_value(const QJsonValue& v) {
    // NaN stands for "no number": a value that is neither a number nor a string keeps it and is
    // turned away by the isfinite test below.
    double d = std::numeric_limits<double>::quiet_NaN();
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    // Below 9.0e15 a double still holds every whole number exactly, and the cast to qint64 cannot
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e15) return std::nullopt;
    return qint64(std::trunc(d));
}

// The tolerance is relative to a but never below 0.00001, so two distances near zero still compare
// as equal.
bool approx_equal(double a, double b) {
    return std::fabs(a - b) <= std::max(0.00001, 0.00001 * std::fabs(a));
}

// Big-endian 32-bit words of a 32-byte digest; none for a digest of another size.
QList<quint32> words_of(const QByteArray& digest) {
    QList<quint32> out;
    if (digest.size() != 32) return out;
    for (qsizetype i = 0; i + 4 <= digest.size(); i += 4)
        out << (quint32(quint8(digest[i])) << 24 | quint32(quint8(digest[i + 1])) << 16 |
                quint32(quint8(digest[i + 2])) << 8 | quint32(quint8(digest[i + 3])));
    return out;
}

// --- motion of one horse ---

double base_curve(double u) {
    constexpr double a = HorseRaceRules::ACCEL;
    constexpr double norm = 1.0 - a / 2.0;
    if (u < a) return u * u / (2.0 * a) / norm;
    return (u - a / 2.0) / norm;
}

// Sway added to the base curve. The envelope rises smoothly from 0 to 1 over the first quarter of
// the run, so the horses leave the gates together. The three sines vanish at u = 1, so whatever
// the coefficients are, the horse is at the line at its finish time.
double bump(double u, const std::array<double, 3>& c) {
    const double s = std::clamp(u / 0.25, 0.0, 1.0);
    const double env = s * s * (3.0 - 2.0 * s);
    constexpr double pi = std::numbers::pi;
    return env * (c[0] * std::sin(pi * u) + c[1] * std::sin(2.0 * pi * u) + c[2] * std::sin(3.0 * pi * u));
}

// f must be above zero; plan_has checks that before distance and speed get here.
double inside(double t, double f, const std::array<double, 3>& c) {
    const double u = t / f;
    return base_curve(u) + bump(u, c);
}

// Slope of the distance over up to 0.002 s on either side of t. The window is cut to 0..f because
// the curve only describes the run itself, so at t = f it looks backwards only.
double running_speed(double t, double f, const std::array<double, 3>& c) {
    const double a = std::max(0.0, t - SPEED_STEP_S);
    const double b = std::min(f, t + SPEED_STEP_S);
    if (b <= a) return 0.0;
    return (inside(b, f, c) - inside(a, f, c)) / (b - a);
}

// Covers the empty plan, a horse number out of range and a finish time of zero in one test, so
// callers can index finish and coef and divide by the finish time afterwards.
bool plan_has(const HorseRaceRules::Plan& plan, int n) {
    return !plan.is_empty() && n >= 1 && n <= HorseRaceRules::HORSES && plan.finish[size_t(n - 1)] > 0.0;
}

}  // namespace

// --- horses and spots ---

QColor HorseRaceRules::silk(int n) { return SILKS[size_t(clamp_horse(n) - 1)]; }

// The number is not clamped here: one outside 1..12 is simply not in DARK_TEXT and gets white.
QColor HorseRaceRules::number_color(int n) {
    return std::find(DARK_TEXT.begin(), DARK_TEXT.end(), n) != DARK_TEXT.end() ? DARK_INK : QColor(Qt::white);
}

const QStringList& HorseRaceRules::all_spots() {
    static const QStringList spots = [] {
        QStringList s;
        for (int n = 1; n <= HORSES; ++n) s << horse_spot(n);
        for (const Group& g : GROUPS) s << g.id;
        return s;
    }();
    return spots;
}

// The base of is_spot, spot_wins and spread_spots. An unknown spot such as "horse:13" covers
// nothing, so it is no spot, never wins and spreads to an empty list.
QList<int> HorseRaceRules::covers(const QString& spot) {
    if (const int n = horse_of_spot(spot)) return {n};
    if (const Group* g = group_of(spot)) return g->covers;
    return {};
}

bool HorseRaceRules::is_group(const QString& spot) { return group_of(spot) != nullptr; }

QStringList HorseRaceRules::spread_spots(const QString& spot) {
    QStringList out;
    for (const int n : covers(spot)) out << horse_spot(n);
    return out;
}

QString HorseRaceRules::spot_label(const QString& spot) {
    if (const int n = horse_of_spot(spot)) return QStringLiteral("Horse %1").arg(n);
    if (const Group* g = group_of(spot)) return g->label;
    return {};
}

QStringList HorseRaceRules::names(const RoundRecord& round) {
    const QJsonValue game = round.details.value(DETAILS_KEY);
    const QJsonValue list = game.isObject() ? game.toObject().value(QStringLiteral("names")) : QJsonValue();
    const QJsonArray given = list.isArray() ? list.toArray() : QJsonArray();
    QStringList out;
    // Goes by position over all twelve horses, so the result has 12 entries however long the sent
    // list is. A name that is too long is replaced by the default, not cut.
    for (int i = 0; i < HORSES; ++i) {
        const QJsonValue v = i < given.size() ? given.at(i) : QJsonValue();
        const QString name = v.isString() ? v.toString().trimmed() : QString();
        // Characters, not UTF-16 units: a name of emoji is not twice as long.
        const qsizetype length = name.toUcs4().size();
        out << (length > 0 && length <= MAX_NAME_LENGTH ? name : DEFAULT_NAMES[size_t(i)]);
    }
    return out;
}

QString HorseRaceRules::name_of(const QStringList& list, int n) {
    const int i = clamp_horse(n) - 1;
    return i < list.size() ? list.at(i) : DEFAULT_NAMES[size_t(i)];
}

QString HorseRaceRules::spot_label_named(const QString& spot, const QStringList& list) {
    if (const int n = horse_of_spot(spot)) return QStringLiteral("Horse %1 \u00b7 %2").arg(n).arg(name_of(list, n));
    return spot_label(spot);
}

// The number is padded to two digits, so horse 7 in low resolution ends in "sd/horse07.png".
QString HorseRaceRules::thumb_path(int n, bool low) {
    return QStringLiteral("%1/%2/horse%3.png")
        .arg(THUMBS, low ? QStringLiteral("sd") : QStringLiteral("hd"))
        .arg(clamp_horse(n), 2, 10, QLatin1Char('0'));
}

// --- bets and money ---

QString HorseRaceRules::multiplier_key(const QString& spot) {
    // All horses share one multiplier entry, while a group is looked up under its own id. Other
    // text passes through unchanged and finds no entry in the map, which potential_payout turns
    // into 0.
    return horse_of_spot(spot) ? BET_TYPE : spot;
}

QJsonObject HorseRaceRules::build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                              const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    // A horse spot is split into type and number, "horse:7" becoming bet_type "horse" with
    // selection "7". Any other spot is sent as the bet_type alone, without a selection.
    if (const int n = horse_of_spot(spot)) {
        body.insert(QStringLiteral("bet_type"), BET_TYPE);
        body.insert(QStringLiteral("selection"), QString::number(n));
    } else {
        body.insert(QStringLiteral("bet_type"), spot);
    }
    return body;
}

QList<qint64> HorseRaceRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QMap<QString, QString> HorseRaceRules::multipliers(const RoundRecord& round) {
    QMap<QString, QString> out;
    const QJsonValue game = round.details.value(DETAILS_KEY);
    if (!game.isObject()) return out;
    const QJsonValue table = game.toObject().value(QStringLiteral("multipliers"));
    if (!table.isObject()) return out;
    for (const QString& k : MULTIPLIER_KEYS) {
        const QJsonValue m = table.toObject().value(k);
        if (m.isUndefined() || m.isNull()) continue;
        out.insert(k, FairVerifier::outcome_text(m));
    }
    return out;
}

QString HorseRaceRules::multipliers_version(const RoundRecord& round) {
    const QJsonValue game = round.details.value(DETAILS_KEY);
    if (!game.isObject()) return {};
    const QJsonValue v = game.toObject().value(QStringLiteral("multipliers_version"));
    return v.isString() ? v.toString() : QString();
}

HorseRaceRules::Timing HorseRaceRules::timing(const RoundRecord& round) {
    Timing out = DEFAULT_TIMING;
    const QJsonValue game = round.details.value(DETAILS_KEY);
    if (!game.isObject()) return out;
    const QJsonValue t = game.toObject().value(QStringLiteral("timing"));
    if (!t.isObject()) return out;
    // Each phase is read on its own, so one bad value keeps its default without affecting the
    // others. A value of another JSON type leaves d at 0.0 and fails the d > 0.0 test.
    const auto read = [&t](const QString& key, double& into) {
        const QJsonValue v = t.toObject().value(key);
        double d = 0.0;
        if (v.isDouble()) {
            d = v.toDouble();
        } else if (v.isString()) {
            bool ok = false;
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok) return;
        }
        if (std::isfinite(d) && d > 0.0) into = d;
    };
    read(QStringLiteral("betting"), out.betting);
    read(QStringLiteral("race"), out.race);
    read(QStringLiteral("result"), out.result);
    return out;
}

double HorseRaceRules::run_seconds(double race_s) {
    if (!std::isfinite(race_s)) race_s = DEFAULT_TIMING.race;
    // With the default race of 20 s the winner runs 20 - 6 = 14 s. The clamp keeps very short or
    // long phases watchable: 10 s would leave 4 and gives 8.
    return std::clamp(race_s - RACE_OVERHEAD_S, 8.0, 40.0);
}

qint64 HorseRaceRules::multiplier_hundredths(const QString& text) {
    if (text.isEmpty()) return 0;
    return Points::parse_or_zero(QJsonValue(text));
}

qint64 HorseRaceRules::potential_payout(const QMap<QString, QString>& mult, const QString& spot,
                                        qint64 stake_cents) {
    const qint64 m = multiplier_hundredths(mult.value(multiplier_key(spot)));
    if (m <= 0 || stake_cents <= 0) return 0;
    // The product is taken in 128 bits because stake times hundredths can exceed 64. A stake of
    // 500 cents at 1150 gives 500 * 1150 / 100 = 5750 cents; a fraction of a cent is dropped.
    const __int128 total = __int128(stake_cents) * m / 100;
    // A return past the range of points cannot be paid; saturate instead of wrapping.
    return total > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max() : qint64(total);
}

// --- results and fairness ---

bool HorseRaceRules::valid_order(const QJsonArray& order) {
    if (order.size() != HORSES) return false;
    // Slot 0 stays unused so that horses index directly. Twelve entries, all in 1..12 and none
    // repeated, can only be a full permutation.
    std::array<bool, 13> seen{};
    for (const QJsonValue& v : order) {
        const int n = horse_number(v);
        if (n == 0 || seen[size_t(n)]) return false;
        seen[size_t(n)] = true;
    }
    return true;
}

bool HorseRaceRules::valid_order(const QList<int>& order) {
    if (order.size() != HORSES) return false;
    std::array<bool, 13> seen{};
    for (const int n : order) {
        if (n < 1 || n > HORSES || seen[size_t(n)]) return false;
        seen[size_t(n)] = true;
    }
    return true;
}

// The code, the first horse of the order and the winner field must name the same horse, and a race
// seed must be present. On any disagreement an empty Race is returned, for which result_number
// gives 0.
HorseRaceRules::Race HorseRaceRules::result_race(const ResultRecord& row) {
    const int n = horse_of_spot(HORSE_PREFIX + row.code);
    if (n == 0) return {};
    const QJsonValue game = row.details.value(DETAILS_KEY);
    if (!game.isObject()) return {};
    const QJsonObject hr = game.toObject();
    const QJsonValue order = hr.value(QStringLiteral("order"));
    if (!order.isArray() || !valid_order(order.toArray())) return {};
    const QJsonArray list = order.toArray();
    if (horse_number(list.first()) != n) return {};
    const std::optional<qint64> winner = whole_value(hr.value(QStringLiteral("winner")));
    if (!winner || *winner != n) return {};
    const QJsonValue seed = hr.value(QStringLiteral("race_seed"));
    if (!seed.isString() || seed.toString().isEmpty()) return {};

    Race race;
    race.round_id = row.round_uuid;
    race.round_number = row.round_number;
    race.race_seed = seed.toString();
    for (const QJsonValue& v : list) race.order << horse_number(v);
    race.winner = n;
    const QJsonValue algorithm = hr.value(QStringLiteral("algorithm"));
    // A missing algorithm, or one that is not text, does not set the flag; only a different name
    // does.
    race.house = algorithm.isString() && algorithm.toString() != RESULT_ALGORITHM;
    return race;
}

int HorseRaceRules::winner_of_stream(const std::function<QByteArray(int)>& block) {
    const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(block, HORSES, 1);
    // The remainder 0..11 is shifted to 1..12: a word of 25 gives 25 % 12 = 1, so horse 2. 0 means
    // that the source gave no usable word.
    return w.isEmpty() ? 0 : int(w.first().value % HORSES) + 1;
}

QList<int> HorseRaceRules::order_of_stream(int winner, const std::function<QByteArray(int)>& block) {
    QList<int> rest;
    for (int n = 1; n <= HORSES; ++n)
        if (n != winner) rest << n;
    // One queue of words over the whole shuffle, refilled block by block.
    QList<quint32> queue;
    // The queue and the block counter live outside the loop because leftover words carry over to
    // the next step. Ten swaps use at least ten words and a block holds eight, so a second block
    // is needed; starting a fresh block for each swap would give another order.
    int next_block = 0;
    const auto next_word = [&]() -> std::optional<quint32> {
        if (queue.isEmpty()) queue = words_of(block(next_block++));
        if (queue.isEmpty()) return std::nullopt;
        return queue.takeFirst();
    };
    // Shuffles from the back: the first step picks among 11 positions, the last among 2. Words at
    // or above the limit are skipped and replaced by the next in the queue, so every skip moves
    // all later picks along.
    for (int i = int(rest.size()) - 1; i >= 1; --i) {
        const quint64 n = quint64(i) + 1;
        const quint64 limit = SeededOutcome::limit(qint64(n));
        std::optional<quint32> word = next_word();
        while (word && *word >= limit) word = next_word();
        // A source that yields no digest has no order.
        if (!word) return {};
        rest.swapItemsAt(i, qsizetype(*word % n));
    }
    return QList<int>{winner} + rest;
}

HorseRaceRules::Derivation HorseRaceRules::derive(const QString& server_seed, const QString& client_seed,
                                                  qint64 nonce) {
    const QString base = SeededOutcome::base(server_seed, client_seed, nonce);
    // Makes a block source for one word: block b is the SHA-256 of the base, the word and b joined
    // by colons. The inner lambda holds its own copy of the prefix, since it is used after this
    // one has returned. Different words give the winner and the order separate streams.
    const auto stream = [&base](const QString& word) {
        const QByteArray prefix = (base + QLatin1Char(':') + word + QLatin1Char(':')).toUtf8();
        return [prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); };
    };
    Derivation d;
    d.winner = winner_of_stream(stream(HORSE_WORD));
    d.order = order_of_stream(d.winner, stream(ORDER_WORD));
    d.race_seed = Crypto::sha256_hex((base + QStringLiteral(":race")).toUtf8());
    return d;
}

HorseRaceRules::Check HorseRaceRules::verify(const FairnessRecord& f) {
    Check out;
    // Has to come first: commitment_ok is read further down but not assigned in this function.
    // When it returns false, the check goes back as begin_check left it, without a derivation.
    if (!NumberBet::begin_check(f, out)) return out;
    const Derivation d = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    out.derived = d.winner;
    out.derived_outcome = QString::number(d.winner);
    out.order = d.order;
    out.matches_server = out.commitment_ok && f.has_winning_outcome && f.winning_outcome == out.derived_outcome;
    const QJsonValue sent = f.details.value(QStringLiteral("order"));
    // The order can only turn a match into a mismatch, never the reverse. Without an order array
    // in the details, the verdict rests on the commitment and the winner. Lengths are compared
    // first so that indexing the derived order stays in range.
    if (out.matches_server && sent.isArray()) {
        const QJsonArray list = sent.toArray();
        bool same = list.size() == d.order.size();
        for (qsizetype i = 0; same && i < list.size(); ++i) {
            const std::optional<qint64> v = whole_value(list.at(i));
            same = v && *v == d.order.at(i);
        }
        out.matches_server = same;
    }
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}

// --- race plan ---

quint64 HorseRaceRules::seed_of(const QString& text) {
    const QByteArray digest = Crypto::sha256(text.toUtf8());
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | quint8(digest[i]);
    // Clearing the top bit keeps the seed within the range of a non-negative signed 64-bit
    // integer.
    return v & 0x7FFFFFFFFFFFFFFFULL;
}

HorseRaceRules::Plan HorseRaceRules::plan(const Race& race) {
    if (!valid_order(race.order)) return {};
    // A running time that is not a positive number would divide by zero in every curve.
    const double run_s = std::isfinite(race.run_s) && race.run_s > 0.0 ? race.run_s : RUN_S;
    // The running time is not part of the seed. Changing run_s moves all finish times by the same
    // amount but keeps the gaps, the sway and the story. The generator is consumed strictly in
    // sequence, so adding, removing or moving a draw below changes everything drawn after it.
    SeededRng rng(seed_of(QStringLiteral("%1:%2:%3").arg(race.round_id, race.race_seed, ALGORITHM)));
    const auto draw = [&rng](double a, double b) { return a + (b - a) * rng.randf(); };

    Plan p;
    p.order = race.order;
    p.algorithm = ALGORITHM;
    double t = run_s;
    for (int k = 0; k < HORSES; ++k) {
        const size_t i = size_t(race.order.at(k) - 1);
        // The winner gets no gap and finishes at exactly run_s. Later gaps are all positive, so
        // finish times rise along the order and the drawn result holds. With run_s = 14, the
        // second horse finishes between about 14.03 and 14.24 s, half the time in a close finish
        // of under a tenth.
        if (k == 1) {
            const bool close = rng.randf() < 0.5;
            t += close ? draw(0.03, 0.08) : draw(0.1, 0.24);
        } else if (k >= 2) {
            t += draw(0.06, 0.24);
        }
        p.finish[i] = t;
        const double c1 = draw(-A1, A1);
        const double c2 = draw(-A2, A2);
        const double c3 = draw(-A3, A3);
        p.coef[i] = {c1, c2, c3};
    }
    const double story = rng.randf();
    p.story = story < 0.4 ? QStringLiteral("from_behind") : story < 0.8 ? QStringLiteral("duel")
                                                                        : QStringLiteral("front_runner");
    // The winner's sway is replaced to fit the story, after its ordinary three values were drawn
    // like those of the others. Its finish time stays as set above, so the story alters how it
    // wins, not whether.
    std::array<double, 3>& w = p.coef[size_t(race.order.first() - 1)];
    if (story < 0.4) {
        // A negative first harmonic holds the winner behind the base curve in mid-race, so it has
        // to make up ground before the line.
        w[0] = -draw(0.6 * A1, A1);
        w[1] = draw(-A2, 0.0);
        w[2] = draw(0.0, A3);
    } else if (story < 0.8) {
        // The first harmonic is small here and the second positive, which puts the winner ahead in
        // the first half and lets it drop back in the second.
        w[0] = draw(-0.25 * A1, 0.25 * A1);
        w[1] = draw(0.4 * A2, A2);
        w[2] = -draw(0.0, A3);
    } else {
        // A clearly positive first harmonic carries the winner ahead of the base curve through the
        // middle of the race.
        w[0] = draw(0.45 * A1, A1);
        w[1] = draw(-A2, A2) * 0.5;
        w[2] = draw(-A3, A3);
    }
    return p;
}

double HorseRaceRules::distance(const Plan& plan, int n, double t) {
    // Written as !(t > 0.0) so that a NaN time also gives 0.
    if (!plan_has(plan, n) || !(t > 0.0)) return 0.0;
    const double f = plan.finish[size_t(n - 1)];
    const std::array<double, 3>& c = plan.coef[size_t(n - 1)];
    if (t <= f) return inside(t, f, c);
    const double vf = running_speed(f, f, c);
    // Past the line the horse coasts on, starting at its finishing speed so that there is no jump.
    // The extra distance approaches vf * EASE_S: at 0.07 lengths per second that is 0.063, so it
    // ends near 1.063.
    return 1.0 + vf * EASE_S * (1.0 - std::exp(-(t - f) / EASE_S));
}

double HorseRaceRules::speed(const Plan& plan, int n, double t) {
    if (!plan_has(plan, n) || !(t > 0.0)) return 0.0;
    const double f = plan.finish[size_t(n - 1)];
    const std::array<double, 3>& c = plan.coef[size_t(n - 1)];
    if (t <= f) return running_speed(t, f, c);
    // The derivative of the coasting formula in distance; the two must be changed together.
    return running_speed(f, f, c) * std::exp(-(t - f) / EASE_S);
}

QList<int> HorseRaceRules::standings(const Plan& plan, double t) {
    if (plan.is_empty()) return {};
    struct Entry {
        int horse;
        int place;
        bool done;
        double dist;
    };
    QList<Entry> e;
    for (int k = 0; k < plan.order.size(); ++k) {
        const int n = plan.order.at(k);
        e.append({n, k, t >= plan.finish_of(n), distance(plan, n, t)});
    }
    // Finished horses come before running ones and keep the drawn places, since coasting distances
    // say nothing about who crossed first. Runners go by distance, with near ties settled by
    // place. At t = 0 all distances are 0, so the list is the drawn order.
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.done != b.done) return a.done;
        if (a.done || approx_equal(a.dist, b.dist)) return a.place < b.place;
        return a.dist > b.dist;
    };
    // "Approximately equal" is not transitive, which std::sort requires; an
    // insertion sort from the order's places is safe and the same everywhere.
    for (qsizetype i = 1; i < e.size(); ++i)
        for (qsizetype j = i; j > 0 && before(e[j], e[j - 1]); --j) std::swap(e[j], e[j - 1]);
    QList<int> out;
    for (const Entry& x : e) out << x.horse;
    return out;
}

// Thresholds follow the horse's own finish time. With f = 14 it runs until 9.8 s, sprints until
// 14.6 s, then runs on until its speed falls to STILL_SPEED. For a horse without a plan f is 0, so
// from 0.7 s on it is idle.
QString HorseRaceRules::animation(const Plan& plan, int n, double t) {
    if (t <= 0.0) return QStringLiteral("idle");
    if (t < 0.7) return QStringLiteral("start");
    const double f = plan.finish_of(n);
    if (t < 0.7 * f) return QStringLiteral("run");
    if (t < f + 0.6) return QStringLiteral("speedrun");
    return speed(plan, n, t) > STILL_SPEED ? QStringLiteral("run") : QStringLiteral("idle");
}

double HorseRaceRules::race_end(const Plan& plan) {
    // The last horse of the order has the latest finish, because plan adds a positive gap at each
    // place.
    return plan.is_empty() ? 0.0 : plan.finish_of(plan.order.last());
}

HorseRaceRules::Race HorseRaceRules::mock_race(int number) {
    // Seeded from the number alone, so the same number gives the same race each time. winner stays
    // 0 even though the order has a first horse, and run_s keeps its default.
    SeededRng rng(seed_of(QStringLiteral("mock-horse-race:%1").arg(number)));
    Race race;
    for (int n = 1; n <= HORSES; ++n) race.order << n;
    for (int i = HORSES - 1; i >= 1; --i) race.order.swapItemsAt(i, rng.range(0, i));
    race.round_id = QStringLiteral("mock-%1").arg(number);
    race.round_number = number;
    race.race_seed = QStringLiteral("mock-seed-%1").arg(number);
    race.mock = true;
    return race;
}
