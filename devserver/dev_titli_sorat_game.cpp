/*
 * Draws one symbol per round from a hash stream fixed by the two seeds and the nonce, so the same
 * three values give the same result again. draw() feeds the stream to pick() and turns the index
 * into an id, a display name and the details of the round. parse_bet() stores the same kind of id,
 * which lets win_multiplier() settle a bet by comparing two strings.
 */
#include "devserver/dev_titli_sorat_game.h"

#include "core/seeded_outcome.h"
#include "engine/crypto.h"

// The order is part of the draw: moving an entry changes which symbol a given seed yields. names()
// must keep the same order, as draw() uses one index for both.
const QStringList& DevTitliSoratGame::symbols() {
    static const QStringList s{"rabbit", "umbrella",     "pigeon", "ball", "butterfly", "sun",
                               "rose",   "diya", "spinning_top", "cow",  "kite",      "bucket"};
    return s;
}

const QStringList& DevTitliSoratGame::names() {
    static const QStringList n{"Khargosh", "Chhatri", "Kabootar", "Gend", "Titli",  "Suraj",
                               "Gulab",    "Diya",    "Bhowra",   "Gaay", "Patang", "Balti"};
    return n;
}

// On failure only field and error are written and spec is left as it was; on success only spec is.
bool DevTitliSoratGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                  QString* error) const {
    if (body.value("bet_type").toString() != BET_TYPE) {
        *field = "bet_type";
        *error = "The selected bet type is invalid.";
        return false;
    }
    // Exactly one of the ids: "Rose" or "7" is no symbol.
    const QString symbol = body.value("selection").toString();
    if (!symbols().contains(symbol)) {
        *field = "selection";
        *error = "The selection must be one of: " + symbols().join(", ") + ".";
        return false;
    }
    spec->bet_type = BET_TYPE;
    spec->selection = symbol;
    spec->spot = symbol;
    return true;
}

DevTitliSoratGame::Pick DevTitliSoratGame::pick(const std::function<QByteArray(int)>& block) {
    const QList<SeededOutcome::Word> words = SeededOutcome::accepted_words(block, symbols().size(), 1);
    if (words.isEmpty()) return {};
    const SeededOutcome::Word& w = words.first();
    // A word of 100 gives 100 % 12 = 4, which is "butterfly", shown as "Titli". Block and word are
    // kept so that the fairness details can say where the value came from.
    return Pick{int(w.value % quint32(symbols().size())), w.block, w.word};
}

DevDraw DevTitliSoratGame::draw(const QString& server_seed, const QString& client_seed,
                                qint64 nonce) const {
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ":titli:").toUtf8();
    const Pick p = pick([&prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); });
    DevDraw d;
    // No accepted word leaves the index at -1; the draw is then returned with no symbol set.
    if (p.index < 0) return d;
    d.code = symbols().at(p.index);
    d.label = names().at(p.index);
    d.result_details = QJsonObject{{DETAILS_KEY, QJsonObject{{"symbol", d.code}, {"multiplier", PAYS}}}};
    d.fairness_details = QJsonObject{{"derived_symbol", d.code},
                                     {"index", p.index},
                                     {"word", p.word},
                                     {"block", p.block},
                                     {"algorithm", algorithm()}};
    return d;
}

QString DevTitliSoratGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    // The check for an empty code keeps a draw without a symbol from matching an empty selection.
    // An empty result means the bet did not win.
    return !draw.code.isEmpty() && bet.selection == draw.code ? QString(PAYS) : QString();
}

QJsonObject DevTitliSoratGame::round_details() const {
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multiplier", PAYS}}}};
}
