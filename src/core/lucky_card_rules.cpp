/*
 * Turns cards, suits and ranks into spot texts, bet bodies, wheel positions and a device check of
 * the drawn card. Spots travel as "type:selection": parse_spot only splits them, and covers
 * decides which are real, so is_spot, spot_wins, spread_spots and spot_label all rest on it.
 * Outcome numbers follow the order of CARDS, while the wheel follows WHEEL, and the two orders
 * must not be mixed. Nothing here changes after its first use.
 */
#include "core/lucky_card_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <algorithm>
#include <cmath>

namespace {

const QString CARD = QStringLiteral("card");
const QString SUIT = QStringLiteral("suit");
const QString RANK = QStringLiteral("rank");

// The -1 for a missing entry matters: number_of_card adds 1 to it and so gets 0, its mark for no
// card.
template <size_t N>
int position(const std::array<QString, N>& list, const QString& c) {
    const auto it = std::find(list.begin(), list.end(), c);
    return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

const QMap<QString, int>& LuckyCardRules::CODE_MAP() {
    // Built once, on the first call, from CARDS itself, so the numbers cannot drift from index_of:
    // JH is 1, QS is 5, KC is 12.
    static const QMap<QString, int> map = [] {
        QMap<QString, int> m;
        for (size_t i = 0; i < CARDS.size(); ++i) m.insert(CARDS[i], int(i) + 1);
        return m;
    }();
    return map;
}

bool LuckyCardRules::is_card(const QString& c) { return index_of(c) >= 0; }

int LuckyCardRules::index_of(const QString& c) { return position(CARDS, c); }

QString LuckyCardRules::card_of_number(int n) { return n >= 1 && n <= 12 ? CARDS[size_t(n - 1)] : QString(); }

bool LuckyCardRules::is_red(const QString& c) {
    const QString s = suit(c);
    return s == QLatin1String("H") || s == QLatin1String("D");
}

QString LuckyCardRules::card_name(const QString& code) {
    // Without this test an unknown code would come out as " of " with empty names around it.
    if (!is_card(code)) return {};
    return QStringLiteral("%1 of %2").arg(RANK_NAMES.value(rank(code)), SUIT_NAMES.value(suit(code)));
}

const QStringList& LuckyCardRules::all_spots() {
    static const QStringList spots = [] {
        QStringList s;
        for (const QString& c : CARDS) s << card_spot(c);
        for (const QString& u : SUITS) s << suit_spot(u);
        for (const QString& r : RANKS) s << rank_spot(r);
        return s;
    }();
    return spots;
}

LuckyCardRules::Spot LuckyCardRules::parse_spot(const QString& spot) {
    const qsizetype colon = spot.indexOf(QLatin1Char(':'));
    // "suit:hearts" splits into "suit" and "hearts". "card:" also passes, with an empty selection,
    // and is refused later by covers.
    if (colon <= 0) return {};
    return {spot.left(colon), spot.mid(colon + 1)};
}

QStringList LuckyCardRules::covers(const QString& spot) {
    const Spot s = parse_spot(spot);
    QStringList out;
    if (s.type == CARD) {
        if (is_card(s.selection)) out << s.selection;
    } else if (s.type == SUIT) {
        // Looks the map up backwards, from id to letter: "hearts" gives "H", which then picks JH,
        // QH and KH. An unknown id gives an empty letter and covers nothing.
        const QString letter = SUIT_IDS.key(s.selection);
        if (!s.selection.isEmpty() && !letter.isEmpty())
            for (const QString& c : CARDS)
                if (suit(c) == letter) out << c;
    } else if (s.type == RANK) {
        if (position(RANKS, s.selection) >= 0)
            for (const QString& c : CARDS)
                if (rank(c) == s.selection) out << c;
    }
    return out;
}

bool LuckyCardRules::is_group(const QString& spot) {
    return spot.startsWith(QLatin1String("suit:")) || spot.startsWith(QLatin1String("rank:"));
}

QStringList LuckyCardRules::spread_spots(const QString& spot) {
    QStringList out;
    for (const QString& c : covers(spot)) out << card_spot(c);
    return out;
}

QString LuckyCardRules::spot_label(const QString& spot) {
    // Past this test the type is card, suit or rank, so the last return can take rank for granted.
    if (!is_spot(spot)) return {};
    const Spot s = parse_spot(spot);
    if (s.type == CARD) return card_name(s.selection);
    if (s.type == SUIT) return QStringLiteral("All ") + SUIT_NAMES.value(SUIT_IDS.key(s.selection));
    return QStringLiteral("All ") + RANK_PLURAL.value(s.selection);
}

QJsonObject LuckyCardRules::build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                              const QString& key) {
    // The spot is split but not checked here; text without a colon would give an empty bet_type
    // and selection.
    const Spot s = parse_spot(spot);
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), s.type);
    body.insert(QStringLiteral("selection"), s.selection);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

QList<qint64> LuckyCardRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QMap<QString, QString> LuckyCardRules::multipliers(const RoundRecord& round) {
    QMap<QString, QString> out;
    const QJsonValue game = round.details.value(DETAILS_KEY);
    if (!game.isObject()) return out;
    const QJsonValue table = game.toObject().value(QStringLiteral("multipliers"));
    if (!table.isObject()) return out;
    // Walking BET_TYPES ignores other keys in the table. A type left out here reads as empty text
    // in multiplier_for.
    for (const QString& type : BET_TYPES) {
        const QJsonValue m = table.toObject().value(type);
        if (m.isUndefined() || m.isNull()) continue;
        out.insert(type, FairVerifier::outcome_text(m));
    }
    return out;
}

QString LuckyCardRules::multiplier_for(const QMap<QString, QString>& mult, const QString& spot) {
    return mult.value(parse_spot(spot).type);
}

QString LuckyCardRules::result_card(const ResultRecord& row) {
    if (!is_card(row.code)) return {};
    const QJsonValue game = row.details.value(DETAILS_KEY);
    // The details can only veto the code: code "QS" with details card "KS" gives empty, and
    // result_number then gives 0. Without a details object the code stands alone.
    if (game.isObject()) {
        const QJsonValue card = game.toObject().value(QStringLiteral("card"));
        if (!card.isString() || card.toString() != row.code) return {};
    }
    return row.code;
}

// Not the same as index_of: QS is segment 1 on the wheel but place 4 in CARDS.
int LuckyCardRules::wheel_index(const QString& c) { return position(WHEEL, c); }

QString LuckyCardRules::card_at(double rotation) {
    // NaN or infinity cannot be cast to an integer with a defined result, so they fall back to
    // segment 0.
    if (!std::isfinite(rotation)) return WHEEL[0];
    // std::round takes halves away from zero.
    const double k = std::round(-rotation / STEP);
    // fmod comes before the cast so that a huge turn still fits the integer. C++ remainders keep
    // the sign, hence the added SEGMENTS: a rotation of one STEP gives k = -1, then 11, which is
    // KC; minus one STEP gives 1, which is QS.
    const long long i = ((static_cast<long long>(std::fmod(k, SEGMENTS)) % SEGMENTS) + SEGMENTS) % SEGMENTS;
    return WHEEL[size_t(i)];
}

QString LuckyCardRules::card_of_stream(const std::function<QByteArray(int)>& block) {
    const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(block, SEGMENTS, 1);
    return w.isEmpty() ? QString() : CARDS[size_t(w.first().value % SEGMENTS)];
}

QString LuckyCardRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    // Block b hashes the base, ":card:" and b in decimal. The lambda holds prefix by reference, so
    // the block function must not be kept beyond this call.
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ':' + GAME_WORD + ':').toUtf8();
    return card_of_stream([&prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); });
}

FairnessCheck LuckyCardRules::verify(const FairnessRecord& f) {
    FairnessCheck out;
    if (!NumberBet::begin_check(f, out)) return out;
    const QString card = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    out.derived_outcome = card;
    out.derived = number_of_card(card);
    // commitment_ok is read, not set, here, so begin_check has to run first. The flag guards the
    // text comparison, since a failed derivation leaves card empty and would equal an empty
    // winning_outcome.
    out.matches_server = out.commitment_ok && f.has_winning_outcome && f.winning_outcome == card;
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}
