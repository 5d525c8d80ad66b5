/*
 * Rolls the dice of a symbol game from the seeds and pays a bet by how many dice show its symbol.
 * The draw packs the six symbol counts into a short code, and the payout is later read from that
 * code and the bet alone, without rolling again. The two factory methods differ only in their
 * parameters, so both games share all of the logic.
 */
#include "devserver/dev_dice_bowl_game.h"

#include "core/seeded_outcome.h"

namespace {
// The symbol list must have this many entries, since a face number indexes it directly.
constexpr int SIDES = 6;
}  // namespace

DevDiceBowlGame::DevDiceBowlGame(Params params) : _p(std::move(params)) {}

DevDiceBowlGame DevDiceBowlGame::bau_cua_ca_cop() {
    return DevDiceBowlGame(Params{"bau_cua_ca_cop", "bau",
                                  {"deer", "gourd", "rooster", "fish", "crab", "shrimp"}, 3, 1,
                                  {"2.00", "3.00", "4.00"}, "BC3-RS32-v1"});
}

// Payment starts at two matching dice, so the five multipliers stand for two to six matches.
DevDiceBowlGame DevDiceBowlGame::jhandi_munda() {
    return DevDiceBowlGame(Params{"jhandi_munda", "jhandi",
                                  {"hukum", "munda", "pan", "chidi", "jhanda", "et"}, 6, 2,
                                  {"2.00", "3.00", "4.00", "8.00", "20.00"}, "JM6-RS32-v1"});
}

// On failure field and error are set and spec is left untouched; on success it is the other way
// round.
bool DevDiceBowlGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                QString* error) const {
    if (body.value("bet_type").toString() != BET_TYPE) {
        *field = "bet_type";
        *error = "The selected bet type is invalid.";
        return false;
    }
    const QString symbol = body.value("selection").toString();
    if (!_p.symbols.contains(symbol)) {
        *field = "selection";
        *error = "The selection must be one of: " + _p.symbols.join(", ") + ".";
        return false;
    }
    spec->bet_type = BET_TYPE;
    spec->selection = symbol;
    spec->spot = symbol;
    return true;
}

DevDraw DevDiceBowlGame::draw(const QString& server_seed, const QString& client_seed,
                              qint64 nonce) const {
    const QString base = SeededOutcome::base(server_seed, client_seed, nonce);
    QJsonArray dice;
    int counts[SIDES] = {};
    // Dice are numbered from 1 in the word, and changing that would change the result of every
    // seed.
    for (int i = 1; i <= _p.dice; ++i) {
        const QString word = _p.game_word + ":die" + QString::number(i);
        const SeededOutcome::Word w = SeededOutcome::accepted_words(base, word, SIDES, 1).value(0);
        const int face = int(w.value % SIDES);
        ++counts[face];
        dice.append(_p.symbols.at(face));
    }
    DevDraw d;
    // Six digits, one per symbol; kept as text so a leading zero survives.
    for (const int c : counts) d.code += QString::number(c);
    QStringList winners;
    // Bau Cua dice showing fish, fish, crab give the code "000210" and the label "fish, crab".
    for (int f = 0; f < SIDES; ++f)
        if (counts[f] >= _p.min_match) winners.append(_p.symbols.at(f));
    d.label = winners.isEmpty() ? QString("none") : winners.join(", ");
    d.result_details = QJsonObject{{_p.details_key, QJsonObject{{"dice", dice}, {"multipliers", _multipliers()}}}};
    d.fairness_details = QJsonObject{{"dice", dice}, {"algorithm", _p.algorithm}};
    return d;
}

// An empty result means no win. In Jhandi Munda three matching dice give index 3 - 2 = 1, so
// "3.00", and six give index 4, so "20.00". A single match is below the minimum.
QString DevDiceBowlGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    const int face = int(_p.symbols.indexOf(bet.selection));
    if (face < 0 || draw.code.size() != SIDES) return {};
    const int k = draw.code.at(face).digitValue();
    if (k < _p.min_match) return {};
    return _p.multipliers.value(k - _p.min_match);
}

QJsonObject DevDiceBowlGame::_multipliers() const {
    QJsonObject m;
    for (int i = 0; i < _p.multipliers.size(); ++i)
        m.insert("m" + QString::number(_p.min_match + i), _p.multipliers.at(i));
    return m;
}

QJsonObject DevDiceBowlGame::round_details() const {
    return QJsonObject{{_p.details_key, QJsonObject{{"multipliers", _multipliers()}}}};
}
