/*
 * Rolls three dice from the seeds and judges bets on their sum or on its size and parity.
 * parse_bet normalises a request, draw rolls the dice and stores them in the result details, and
 * win_multiplier reads them back from there through dice_of. The draw's code holds the dice
 * sorted, so the rolled order survives in the details alone. even_money_wins is the one rule for
 * small, big, odd and even, used for both the label and the payout.
 */
#include "devserver/dev_lucky_dice_game.h"

#include "core/seeded_outcome.h"
#include "devserver/dev_number_game.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

constexpr int SIDES = 6;
constexpr int DICE = 3;
constexpr int MIN_TOTAL = 3;
constexpr int MAX_TOTAL = 18;
const QStringList EVEN_MONEY{"small", "big", "odd", "even"};

// Pays of the totals 3..10, stake included; 11..18 mirror them. Set from the
// number of the 216 rolls giving each total (1, 3, 6, 10, 15, 21, 25, 27),
// rarer totals paying more, each returning between 81 % and 88 %.
constexpr std::array<const char*, 8> LOW_TOTAL_PAYS{"180.00", "60.00", "30.00", "18.00",
                                                    "12.00",  "8.50",  "7.00",  "7.00"};

// Expects three dice. Each of the four kinds wins on 105 of the 216 rolls, since the triples are
// taken out first; an unknown kind loses.
bool even_money_wins(const QString& kind, const QList<int>& dice) {
    if (dice[0] == dice[1] && dice[1] == dice[2]) return false;
    const int s = dice[0] + dice[1] + dice[2];
    // Sums 3 and 18 need no case here, as they come from triples alone.
    if (kind == "small") return s >= 4 && s <= 10;
    if (kind == "big") return s >= 11 && s <= 17;
    if (kind == "odd") return s % 2 != 0;
    if (kind == "even") return s % 2 == 0;
    return false;
}

}  // namespace

QString DevLuckyDiceGame::total_key(int total) { return "total_" + QString::number(total); }

QString DevLuckyDiceGame::total_pays(int total) {
    if (total < MIN_TOTAL || total > MAX_TOTAL) return {};
    // Folds the upper half onto the lower: 11 becomes min(11, 3 + 18 - 11) = 10 and pays 7.00,
    // while 18 becomes 3 and pays 180.00.
    const int low = std::min(total, MIN_TOTAL + MAX_TOTAL - total);
    return LOW_TOTAL_PAYS[size_t(low - MIN_TOTAL)];
}

bool DevLuckyDiceGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                 QString* error) const {
    const QString type = body.value("bet_type").toString();
    if (EVEN_MONEY.contains(type)) {
        spec->bet_type = type;
        // An even-money bet has no selection, so whatever the request sent there is dropped.
        spec->selection.clear();
        spec->spot = type;
        return true;
    }
    if (type != "total") {
        *field = "bet_type";
        *error = "The selected bet type is invalid.";
        return false;
    }
    const QString text = DevNumberGame::selection_text(body.value("selection"));
    static const QRegularExpression digits("^[0-9]{1,2}$");
    // Text that is not one or two digits becomes 0, which lies below MIN_TOTAL and so fails the
    // range check with the same message.
    const int n = digits.match(text).hasMatch() ? text.toInt() : 0;
    if (n < MIN_TOTAL || n > MAX_TOTAL) {
        *field = "selection";
        *error = QString("The selection must be a total from %1 to %2.").arg(MIN_TOTAL).arg(MAX_TOTAL);
        return false;
    }
    spec->bet_type = type;
    // Rewritten from the number so that "07" is stored as "7"; win_multiplier compares this text
    // with the plain decimal sum.
    spec->selection = QString::number(n);
    spec->spot = "total:" + spec->selection;
    return true;
}

DevDraw DevLuckyDiceGame::draw(const QString& server_seed, const QString& client_seed,
                               qint64 nonce) const {
    const QString base = SeededOutcome::base(server_seed, client_seed, nonce);
    QList<int> dice;
    QJsonArray list;
    for (int i = 1; i <= DICE; ++i) {
        // The die number is part of the stream's word, so each die has its own stream and no die
        // depends on how many words another one used.
        const QString word = "lucky3:die" + QString::number(i);
        const SeededOutcome::Word w = SeededOutcome::accepted_words(base, word, SIDES, 1).value(0);
        // A word value of 10 gives 10 % 6 + 1 = 5.
        dice.append(int(w.value % SIDES) + 1);
        list.append(dice.last());
    }
    // Sorting a copy keeps dice and list in rolled order; a roll of 5, 2, 4 has the code "2-4-5"
    // and the label "total 11, big, odd".
    QList<int> sorted = dice;
    std::sort(sorted.begin(), sorted.end());
    const int sum = dice[0] + dice[1] + dice[2];
    DevDraw d;
    d.code = QString("%1-%2-%3").arg(sorted[0]).arg(sorted[1]).arg(sorted[2]);
    QStringList won{"total " + QString::number(sum)};
    for (const QString& kind : EVEN_MONEY)
        if (even_money_wins(kind, dice)) won.append(kind);
    // A roll that is not a triple wins one of small or big and one of odd or even, so a list
    // holding just the total means a triple.
    if (won.size() == 1) won.append("triple");
    d.label = won.join(", ");
    d.result_details = QJsonObject{
        {DETAILS_KEY, QJsonObject{{"dice", list}, {"sum", sum}, {"multipliers", _multipliers()}}}};
    d.fairness_details = QJsonObject{{"dice", list}, {"sum", sum}, {"algorithm", algorithm()}};
    return d;
}

QList<int> DevLuckyDiceGame::dice_of(const DevDraw& draw) {
    const QJsonArray list = draw.result_details.value(DETAILS_KEY).toObject().value("dice").toArray();
    // A draw without three dice gives an empty list, on which win_multiplier lets every bet lose.
    if (list.size() != DICE) return {};
    QList<int> dice;
    for (const QJsonValue& v : list) dice.append(v.toInt());
    return dice;
}

QString DevLuckyDiceGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    const QList<int> dice = dice_of(draw);
    if (dice.isEmpty()) return {};
    if (bet.bet_type == "total") {
        const int sum = dice[0] + dice[1] + dice[2];
        return bet.selection == QString::number(sum) ? total_pays(sum) : QString();
    }
    return even_money_wins(bet.bet_type, dice) ? QString(EVEN_MONEY_PAYS) : QString();
}

QJsonObject DevLuckyDiceGame::_multipliers() {
    QJsonObject m;
    for (const QString& kind : EVEN_MONEY) m.insert(kind, EVEN_MONEY_PAYS);
    // Keys run from "total_3" to "total_18", each with the same pays that win_multiplier uses.
    for (int t = MIN_TOTAL; t <= MAX_TOTAL; ++t) m.insert(total_key(t), total_pays(t));
    return m;
}

QJsonObject DevLuckyDiceGame::round_details() const {
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multipliers", _multipliers()}}}};
}
