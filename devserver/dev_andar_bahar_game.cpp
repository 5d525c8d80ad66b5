/*
 * Works a round out afresh from its seeds and nonce, storing nothing between calls. The seeds give
 * a shuffled deck, dealt plays it out, and draw takes the winner from the last card dealt.
 * round_details_for repeats the same shuffle, so the joker it shows matches the later draw as long
 * as the seeds and nonce are the same. Bets and draws meet in win_multiplier, which compares side
 * names, so both take them from sides().
 */
#include "devserver/dev_andar_bahar_game.h"

#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QtEndian>

namespace {
constexpr int DECK = 52;
// The order of suits and ranks fixes the deck before shuffling; reordering either list would
// change the result of the same seeds.
const QStringList SUITS{"S", "H", "D", "C"};
const QStringList RANKS{"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// The suit is the one last character, so "10H" gives "10" and "AS" gives "A".
QString rank_of(const QString& card) { return card.chopped(1); }
}  // namespace

const QStringList& DevAndarBaharGame::sides() {
    static const QStringList s{"andar", "bahar"};
    return s;
}

// On refusal the spec is left as it was and field and error are filled; a missing or non-string
// type reads as empty and is refused too.
bool DevAndarBaharGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                  QString* error) const {
    const QString side = body.value("bet_type").toString();
    if (!sides().contains(side)) {
        *field = "bet_type";
        *error = "The bet type must be one of: " + sides().join(", ") + ".";
        return false;
    }
    spec->bet_type = side;
    spec->selection = side;
    spec->spot = side;
    return true;
}

QStringList DevAndarBaharGame::deck_of(const std::function<QByteArray(int)>& block) {
    QStringList deck;
    for (const QString& s : SUITS)
        for (const QString& r : RANKS) deck.append(r + s);
    // Words are read in order across blocks; a rejected word is skipped and
    // the next draw carries on after it.
    int b = 0;
    QByteArray digest;
    // Eight words used means the block is spent, so the first draw fetches block 0.
    int used = 8;
    for (int i = DECK - 1; i >= 1; --i) {
        const quint64 n = quint64(i + 1);
        // The largest multiple of n within 2^32; words at or above it are rejected so that the
        // remainder favours no card. For n = 52 it is 4294967248, which rejects the top 48 values.
        // It needs 64 bits: for n = 32 it is 2^32 itself, which would wrap to 0 in 32 bits and
        // reject everything.
        const quint64 limit = (quint64(1) << 32) / n * n;
        quint64 w = limit;
        while (w >= limit) {
            if (used == 8) {
                digest = block(b++);
                // A block of any other size cannot supply eight words, so the whole shuffle gives
                // up with an empty deck.
                if (digest.size() != 32) return {};
                used = 0;
            }
            w = qFromBigEndian<quint32>(digest.constData() + 4 * used++);
        }
        deck.swapItemsAt(i, int(w % n));
    }
    return deck;
}

QStringList DevAndarBaharGame::deck(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ":deck:").toUtf8();
    return deck_of([&prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); });
}

QJsonArray DevAndarBaharGame::dealt(const QStringList& deck) {
    QJsonArray cards;
    // Card 0 is the joker, so dealing starts at 1: odd positions go to andar, even ones to bahar.
    // In a full deck three other cards share the joker's rank, so a match comes by position 49.
    for (int k = 1; k < deck.size(); ++k) {
        cards.append(QJsonObject{{"card", deck[k]}, {"side", sides()[(k - 1) % 2]}});
        if (rank_of(deck[k]) == rank_of(deck[0])) return cards;
    }
    return {};
}

DevDraw DevAndarBaharGame::draw(const QString& server_seed, const QString& client_seed, qint64 nonce) const {
    const QStringList shuffled = deck(server_seed, client_seed, nonce);
    const QJsonArray cards = dealt(shuffled);
    DevDraw d;
    // A failed shuffle leaves the code empty, and win_multiplier then pays no bet.
    if (cards.isEmpty()) return d;
    const QJsonObject last = cards.last().toObject();
    d.code = last.value("side").toString();
    d.label = d.code.toUpper();
    const QString joker = shuffled.first();
    const QString winning = last.value("card").toString();
    d.result_details = QJsonObject{{DETAILS_KEY, QJsonObject{{"joker", joker},
                                                             {"cards", cards},
                                                             {"winning_card", winning},
                                                             {"cards_dealt", cards.size()},
                                                             {"multipliers", _multipliers()}}}};
    d.fairness_details = QJsonObject{{"joker", joker},
                                     {"cards", cards},
                                     {"winning_card", winning},
                                     {"derived_winner", d.code},
                                     {"algorithm", algorithm()}};
    return d;
}

QString DevAndarBaharGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    // An empty multiplier means that the bet did not win.
    if (draw.code.isEmpty() || bet.selection != draw.code) return {};
    return _multipliers().value(bet.selection).toString();
}

QJsonObject DevAndarBaharGame::_multipliers() { return QJsonObject{{"andar", ANDAR_PAYS}, {"bahar", BAHAR_PAYS}}; }

QJsonObject DevAndarBaharGame::round_details() const {
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multipliers", _multipliers()}}}};
}

QJsonObject DevAndarBaharGame::round_details_for(const QString& server_seed, const QString& client_seed,
                                                 qint64 nonce) const {
    // Only the first card of the committed deck is shown before the draw.
    const QStringList shuffled = deck(server_seed, client_seed, nonce);
    QJsonObject game{{"multipliers", _multipliers()}};
    // Without a deck the joker is left out, but the multipliers are still sent.
    if (!shuffled.isEmpty()) game.insert("joker", shuffled.first());
    return QJsonObject{{DETAILS_KEY, game}};
}
