/*
 * Derives an Andar Bahar round from its seeds and compares it with what the server published.
 * verify drives the chain: seeds, nonce and a block number are hashed into digests, shuffled_by
 * cuts those into words that permute the canonical deck, and deal plays the deck out until a side
 * wins. The order of the header's side, rank and suit tables fixes both the side numbers and the
 * starting deck. Nothing is kept between calls.
 */
#include "core/andar_bahar_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QJsonDocument>

#include <deque>

namespace {

template <std::size_t N>
int index_in(const std::array<QString, N>& list, const QString& s) {
    const auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : int(it - list.begin());
}

QString key(const char* k) { return QString::fromLatin1(k); }

}  // namespace

// The parameter key hides the file's key() helper here, so the member names are written as
// literals.
QJsonObject AndarBaharRules::build_bet_payload(const QString& round_uuid, const QString& side, qint64 stake_cents,
                                               const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), side);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

bool AndarBaharRules::is_side(const QString& s) { return index_in(SIDES, s) >= 0; }

// An unknown side has index -1 and so becomes 0.
int AndarBaharRules::side_number(const QString& side) { return index_in(SIDES, side) + 1; }

QString AndarBaharRules::side_of_number(int n) {
    return n >= 1 && n <= int(SIDES.size()) ? SIDES[std::size_t(n - 1)] : QString();
}

QList<qint64> AndarBaharRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QJsonObject AndarBaharRules::round_details(const RoundRecord& round) {
    const QJsonValue game = round.details.value(DETAILS_KEY);
    return game.isObject() ? game.toObject() : QJsonObject();
}

QJsonObject AndarBaharRules::result_deal(const ResultRecord& row) {
    const QJsonValue game = row.details.value(DETAILS_KEY);
    if (!game.isObject() || !game.toObject().value(key("cards")).isArray()) return {};
    return game.toObject();
}

QString AndarBaharRules::multiplier_text(const QJsonObject& details, const QString& side) {
    const QJsonValue table = details.value(key("multipliers"));
    if (!table.isObject()) return {};
    const QJsonValue m = table.toObject().value(side);
    if (m.isUndefined() || m.isNull()) return {};
    return FairVerifier::outcome_text(m);
}

bool AndarBaharRules::is_red(const QString& card) {
    const QString s = suit(card);
    return s == QLatin1String("H") || s == QLatin1String("D");
}

int AndarBaharRules::rank_index(const QString& card) { return index_in(RANKS, rank(card)); }

int AndarBaharRules::suit_index(const QString& card) { return index_in(SUITS, suit(card)); }

bool AndarBaharRules::is_card(const QString& card) {
    return card.size() >= 2 && rank_index(card) >= 0 && suit_index(card) >= 0;
}

QString AndarBaharRules::card_name(const QString& card) {
    // Must come before the table lookups: an index of -1 cast to size_t would read far outside the
    // arrays.
    if (!is_card(card)) return card;
    return QStringLiteral("%1 of %2")
        .arg(RANK_NAMES[std::size_t(rank_index(card))], SUIT_NAMES[std::size_t(suit_index(card))]);
}

// The shuffle starts from this order, suit by suit, so reordering SUITS or RANKS changes every
// derived deck. 10H sits at 13 + 9 = 22.
QStringList AndarBaharRules::canonical() {
    QStringList deck;
    deck.reserve(DECK_SIZE);
    for (const QString& s : SUITS)
        for (const QString& r : RANKS) deck.append(r + s);
    return deck;
}

QStringList AndarBaharRules::shuffled(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ':' + GAME_WORD + ':').toUtf8();
    return shuffled_by([&prefix](int block) { return Crypto::sha256(prefix + QByteArray::number(block)); });
}

QStringList AndarBaharRules::shuffled_by(const std::function<QByteArray(int)>& block) {
    // One queue for every draw: a draw that starts late in a block runs on
    // into the next block instead of restarting at block 0.
    std::deque<quint32> words;
    int next_block = 0;
    bool broken = false;
    auto next_word = [&]() -> quint32 {
        if (words.empty()) {
            const QByteArray digest = block(next_block++);
            // The flag is needed because the returned 0 is also a valid word and could not signal
            // the failure by itself. The caller then gives up with an empty deck.
            if (digest.size() != 32) {
                broken = true;
                return 0;
            }
            for (int k = 0; k < 8; ++k) {
                // Eight big-endian words per digest; bytes 00 00 01 02 make 258. Unsigned bytes
                // avoid sign extension.
                const auto* b = reinterpret_cast<const uchar*>(digest.constData() + 4 * k);
                words.push_back(quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]));
            }
        }
        const quint32 w = words.front();
        words.pop_front();
        return w;
    };
    QStringList deck = canonical();
    // Walks down from the last card, one accepted word per step, so the order of steps decides
    // which word moves which card. At i = 51 a word of 105 gives 105 % 52 = 1 and swaps positions
    // 51 and 1. A word at or above the limit is dropped and the next one is tried.
    for (int i = DECK_SIZE - 1; i >= 1; --i) {
        const quint64 n = quint64(i) + 1;
        const quint64 limit = SeededOutcome::limit(qint64(n));
        quint64 w = 0;
        do {
            w = next_word();
            if (broken) return {};
        } while (w >= limit);
        deck.swapItemsAt(i, int(w % n));
    }
    return deck;
}

QJsonObject AndarBaharRules::deal(const QStringList& deck) {
    if (deck.isEmpty()) return {};
    const QString joker = deck.first();
    const QString joker_rank = rank(joker);
    QJsonArray cards;
    for (int k = 1; k < deck.size(); ++k) {
        // Odd positions go to andar. For 7S, KD, 2C, 7H the match comes at k = 3, so andar wins
        // with three cards dealt, the matching card included.
        const QString& side = k % 2 == 1 ? ANDAR : BAHAR;
        cards.append(QJsonObject{{key("card"), deck[k]}, {key("side"), side}});
        if (rank(deck[k]) != joker_rank) continue;
        return QJsonObject{
            {key("joker"), joker},           {key("first_side"), FIRST_SIDE}, {key("cards"), cards},
            {key("winner"), side},           {key("winning_card"), deck[k]},  {key("cards_dealt"), k},
        };
    }
    // Not reached with a full deck, which holds three more cards of the joker's rank.
    return {};
}

AndarBaharRules::Check AndarBaharRules::verify(const FairnessRecord& f) {
    Check out;
    // Unrevealed seed and house-mode rounds are unavailable, never failed.
    if (!NumberBet::begin_check(f, out)) return out;
    const QJsonObject derived = deal(shuffled(f.server_seed_reveal, f.client_seed, f.nonce));
    out.available = true;
    out.derived_winner = derived.value(key("winner")).toString();
    out.joker = derived.value(key("joker")).toString();
    out.cards_dealt = derived.value(key("cards_dealt")).toInt();
    out.derived_outcome = out.derived_winner;
    out.derived = side_number(out.derived_winner);
    bool cards_ok = true;
    // Published cards are optional: without a list, only the winner and the commitment decide.
    // Compact JSON makes the comparison independent of member order inside a card, as QJsonObject
    // sorts its keys, while the order of the cards still counts.
    const QJsonValue published = f.details.value(key("cards"));
    if (published.isArray()) {
        const auto compact = [](const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); };
        cards_ok = compact(published.toArray()) == compact(derived.value(key("cards")).toArray());
    }
    // The empty test keeps a failed derivation from matching an empty winning_outcome.
    const bool winner_ok = !out.derived_winner.isEmpty() && f.winning_outcome == out.derived_winner;
    out.matches_server = out.commitment_ok && cards_ok && winner_ok;
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}
