/*
 * Draws one of twelve court cards from the seeds and judges single-card bets against it. parse_bet
 * turns a request into a bet spec, draw hashes seeds and nonce into a card through pick, and
 * win_multiplier compares the two afterwards. The two-letter card code links them, being both the
 * bet's selection and the draw's code. No state is kept between calls, so the same seeds and nonce
 * give the same card again.
 */
#include "devserver/dev_lucky_card_game.h"

#include "core/seeded_outcome.h"
#include "engine/crypto.h"

namespace {
// Has to equal the length of cards(): pick reduces modulo COUNT and draw uses the result as an
// index into that list.
constexpr int COUNT = 12;

// Needs a code of at least two characters, as those in cards() are. King and Clubs are the
// fallbacks for letters not tested.
QString card_name(const QString& code) {
    const QChar r = code.at(0);
    const QChar s = code.at(1);
    const QString rank = r == 'J' ? "Jack" : r == 'Q' ? "Queen" : "King";
    const QString suit = s == 'H' ? "Hearts" : s == 'S' ? "Spades" : s == 'D' ? "Diamonds" : "Clubs";
    return rank + " of " + suit;
}
}  // namespace

// The order is part of the outcome: moving an entry changes which card a given seed draws.
const QStringList& DevLuckyCardGame::cards() {
    static const QStringList c{"JH", "QH", "KH", "JS", "QS", "KS", "JD", "QD", "KD", "JC", "QC", "KC"};
    return c;
}

bool DevLuckyCardGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                 QString* error) const {
    // Suits and ranks are spread into card bets on the device; only cards come here.
    if (body.value("bet_type").toString() != "card") {
        *field = "bet_type";
        *error = "The bet type must be card.";
        return false;
    }
    const QString selection = body.value("selection").toString();
    // The comparison is case-sensitive, so "jh" is refused while "JH" is taken.
    if (!body.value("selection").isString() || !cards().contains(selection)) {
        *field = "selection";
        *error = "The selection must be one of: " + cards().join(", ") + ".";
        return false;
    }
    spec->bet_type = "card";
    spec->selection = selection;
    spec->spot = "card:" + selection;
    return true;
}

DevLuckyCardGame::Pick DevLuckyCardGame::pick(const std::function<QByteArray(int)>& block) {
    const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(block, COUNT, 1);
    // With no accepted word the default Pick is returned, whose index of -1 tells draw that there
    // is no card.
    if (w.isEmpty()) return {};
    // A word value of 26 gives 26 % 12 = 2, which is "KH", the King of Hearts.
    return {int(w.first().value % COUNT), w.first().block, w.first().word};
}

DevDraw DevLuckyCardGame::draw(const QString& server_seed, const QString& client_seed,
                               qint64 nonce) const {
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ":card:").toUtf8();
    const Pick p = pick([&prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); });
    DevDraw d;
    // The draw goes back with an empty code, which win_multiplier treats as a loss for every bet.
    if (p.index < 0) return d;
    d.code = cards().at(p.index);
    d.label = card_name(d.code);
    d.result_details =
        QJsonObject{{DETAILS_KEY, QJsonObject{{"card", d.code}, {"multipliers", _multipliers()}}}};
    // Block and word say where in the hash stream the index came from, so the draw can be
    // recomputed from the revealed seed.
    d.fairness_details = QJsonObject{{"derived_card", d.code}, {"index", p.index}, {"word", p.word},
                                     {"block", p.block},       {"algorithm", algorithm()}};
    return d;
}

QString DevLuckyCardGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    if (draw.code.isEmpty() || bet.bet_type != "card" || bet.selection != draw.code) return {};
    return CARD_PAYS;
}

QJsonObject DevLuckyCardGame::_multipliers() {
    return QJsonObject{{"card", CARD_PAYS}, {"suit", SUIT_PAYS}, {"rank", RANK_PAYS}};
}

QJsonObject DevLuckyCardGame::round_details() const {
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multipliers", _multipliers()}}}};
}
