/*
 * A two-dice game in which players bet on the total being below, equal to or above seven. A draw
 * hashes the seeds and nonce into two dice, names the category of their sum, and records both for
 * the result and for fairness checks. Payout then compares the bet's selection with that category,
 * using the same multiplier table that the round details publish.
 */
#include "devserver/dev_seven_up_down_game.h"

#include "core/seeded_outcome.h"
#include "engine/crypto.h"

namespace {
constexpr int SIDES = 6;
constexpr int DICE = 2;
}  // namespace

const QStringList& DevSevenUpDownGame::selections() {
    static const QStringList s{"down", "seven", "up"};
    return s;
}

// Totals outside 2 to 12 give an empty string, which is no selection.
QString DevSevenUpDownGame::category_of(int total) {
    if (total >= 2 && total <= 6) return "down";
    if (total == 7) return "seven";
    if (total >= 8 && total <= 12) return "up";
    return {};
}

bool DevSevenUpDownGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                   QString* error) const {
    // A missing or non-string bet_type reads as empty and is refused like an unknown one; matching
    // is case-sensitive.
    const QString selection = body.value("bet_type").toString();
    if (!selections().contains(selection)) {
        *field = "bet_type";
        *error = "The bet type must be one of: " + selections().join(", ") + ".";
        return false;
    }
    spec->bet_type = selection;
    spec->selection = selection;
    spec->spot = selection;
    return true;
}

QList<int> DevSevenUpDownGame::dice_of(const std::function<QByteArray(int)>& block) {
    QList<int> dice;
    for (const SeededOutcome::Word& w : SeededOutcome::accepted_words(block, SIDES, DICE))
        dice.append(int(w.value % SIDES) + 1);
    return dice;
}

// Reads the dice back from the details that draw() stored; a draw without them gives an empty
// list.
QList<int> DevSevenUpDownGame::dice_of(const DevDraw& draw) {
    QList<int> dice;
    for (const QJsonValue& v : draw.result_details.value(DETAILS_KEY).toObject().value("dice").toArray())
        dice.append(v.toInt());
    return dice;
}

DevDraw DevSevenUpDownGame::draw(const QString& server_seed, const QString& client_seed,
                                 qint64 nonce) const {
    // The block number is appended to this prefix, so block 0 hashes text ending in ":dice:0".
    // Changing the text changes the dice for the same seeds.
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ":dice:").toUtf8();
    const QList<int> dice =
        dice_of([&prefix](int b) { return Crypto::sha256(prefix + QByteArray::number(b)); });
    DevDraw d;
    // Without both dice the draw goes back with no category set, and win_multiplier() pays nothing
    // on an empty code.
    if (dice.size() != DICE) return d;
    const int sum = dice[0] + dice[1];
    const QJsonArray list{dice[0], dice[1]};
    d.code = category_of(sum);
    d.label = d.code == "down" ? "7 DOWN" : d.code == "seven" ? "LUCKY 7" : "7 UP";
    d.result_details = QJsonObject{
        {DETAILS_KEY, QJsonObject{{"dice", list}, {"sum", sum}, {"multipliers", _multipliers()}}}};
    d.fairness_details =
        QJsonObject{{"dice", list}, {"sum", sum}, {"derived_category", d.code}, {"algorithm", algorithm()}};
    return d;
}

// An empty result means the bet did not win. Dice 3 and 5 total 8, so "up" gets EVEN_PAYS and
// "seven" gets nothing.
QString DevSevenUpDownGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    if (draw.code.isEmpty() || bet.selection != draw.code) return {};
    return _multipliers().value(bet.selection).toString();
}

QJsonObject DevSevenUpDownGame::_multipliers() {
    return QJsonObject{{"down", EVEN_PAYS}, {"seven", SEVEN_PAYS}, {"up", EVEN_PAYS}};
}

QJsonObject DevSevenUpDownGame::round_details() const {
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multipliers", _multipliers()}}}};
}
