/*
 * Takes, draws and judges bets for one roulette table. The constructor fills the pay table and the
 * list of legal inside bets for the chosen layout; parse_bet() checks a bet against both and
 * rewrites its selection in the sorted form those lists use, so a plain text compare settles
 * legality. draw() turns the round's seeds into a pocket, and win_multiplier() reads that pocket
 * back from the draw's details and looks it up in the numbers covers() gives.
 */
#include "devserver/dev_roulette_game.h"

#include "core/seeded_outcome.h"
#include "devserver/dev_number_game.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Black has no list of its own: a number from 1 to 36 missing here is black, so the zeros must be
// sorted out before asking.
const QSet<int> RED{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
const QStringList EVEN_MONEY{"red", "black", "odd", "even", "low", "high"};
constexpr int GRID_NUMBERS = 36;

QString colour_of(int n) {
    if (n == 0 || n == DevRouletteGame::DOUBLE_ZERO) return "green";
    return RED.contains(n) ? "red" : "black";
}

bool is_top(int n) { return n % 3 == 0; }  // 3, 6, ..., 36: the grid's top row

}  // namespace

QString DevRouletteGame::code_of(int number) {
    return number == DOUBLE_ZERO ? QStringLiteral("00") : QString::number(number);
}

DevRouletteGame::DevRouletteGame(bool american) : _american(american) {
    // Multipliers are 36 divided by the count of numbers covered, so a split pays 36 / 2 = 18 and
    // a dozen 36 / 12 = 3. The topline is the exception: its five numbers pay 7.00, not 7.20.
    _pays = {{"straight", "36.00"}, {"split", "18.00"}, {"street", "12.00"}, {"trio", "12.00"},
             {"corner", "9.00"},    {"line", "6.00"},   {"dozen", "3.00"},   {"column", "3.00"}};
    _pays.insert(american ? "topline" : "basket", american ? "7.00" : "9.00");
    for (const QString& kind : EVEN_MONEY) _pays.insert(kind, "2.00");

    auto add = [this](const char* type, QList<int> numbers) {
        std::sort(numbers.begin(), numbers.end());
        _inside[type].append(_selection_of(numbers));
    };
    // Neighbours within a street differ by 1 and across streets by 3: 1 gives 1-2 and 1-4, 3 gives
    // just 3-6, and 36 gives none.
    for (int n = 1; n <= GRID_NUMBERS; ++n) {
        if (!is_top(n)) add("split", {n, n + 1});
        if (n + 3 <= GRID_NUMBERS) add("split", {n, n + 3});
    }
    if (american) {
        // The zeros lie outside the grid's arithmetic, so their neighbours are listed by hand.
        // Stored as 37, 00 sorts last: {2, 37} becomes "2-00".
        for (const QList<int>& pair : QList<QList<int>>{{0, DOUBLE_ZERO}, {0, 1}, {0, 2}, {2, DOUBLE_ZERO}, {3, DOUBLE_ZERO}})
            add("split", pair);
        add("trio", {0, 1, 2});
        add("trio", {0, 2, DOUBLE_ZERO});
        add("trio", {2, 3, DOUBLE_ZERO});
        add("topline", {0, 1, 2, 3, DOUBLE_ZERO});
    } else {
        for (const QList<int>& pair : QList<QList<int>>{{0, 1}, {0, 2}, {0, 3}}) add("split", pair);
        add("trio", {0, 1, 2});
        add("trio", {0, 2, 3});
        add("basket", {0, 1, 2, 3});
    }
    for (int n = 1; n <= GRID_NUMBERS; n += 3) add("street", {n, n + 1, n + 2});
    // n is the corner's lowest number; a top-row n would reach into the next street. The last
    // corner is 32-33-35-36.
    for (int n = 1; n + 4 <= GRID_NUMBERS; ++n)
        if (!is_top(n)) add("corner", {n, n + 1, n + 3, n + 4});
    for (int n = 1; n + 5 <= GRID_NUMBERS; n += 3) add("line", {n, n + 1, n + 2, n + 3, n + 4, n + 5});
}

int DevRouletteGame::_pocket(const QString& text) const {
    if (text == QLatin1String("00")) return _american ? DOUBLE_ZERO : -1;
    // One written form per pocket, so "00" can never be read as 0.
    static const QRegularExpression canonical("^(0|[1-9][0-9]?)$");
    // 37 is how 00 is stored, not how it is written: the text "37" passes this pattern but fails
    // the range check below.
    if (!canonical.match(text).hasMatch()) return -1;
    const int n = text.toInt();
    return n <= GRID_NUMBERS ? n : -1;
}

QString DevRouletteGame::_selection_of(const QList<int>& sorted) const {
    QStringList parts;
    for (int n : sorted) parts.append(code_of(n));
    return parts.join('-');
}

bool DevRouletteGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                QString* error) const {
    const QString type = body.value("bet_type").toString();
    if (!_pays.contains(type)) {
        *field = "bet_type";
        *error = _american && type == "basket"
                     ? "The American table has no first-four bet; use topline (0-00-1-2-3)."
                 : !_american && type == "topline"
                     ? "The European table has no top line bet; use basket (0-1-2-3)."
                     : "The selected bet type is invalid.";
        return false;
    }
    spec->bet_type = type;
    // These bets carry no selection; whatever the body sent for it is ignored.
    if (EVEN_MONEY.contains(type)) {
        spec->selection.clear();
        spec->spot = type;
        return true;
    }
    // The field is named ahead of the checks, so the refusals below need only set the text;
    // success clears it again.
    const QString text = DevNumberGame::selection_text(body.value("selection")).trimmed();
    *field = "selection";
    if (type == "dozen" || type == "column") {
        if (text != "1" && text != "2" && text != "3") {
            *error = QString("The %1 must be 1, 2 or 3.").arg(type);
            return false;
        }
        spec->selection = text;
    } else if (type == "straight") {
        const int n = _pocket(text);
        if (n < 0) {
            *error = _american ? "The selection must be a number from 0 to 36, or 00."
                               : "The selection must be a number from 0 to 36.";
            return false;
        }
        spec->selection = code_of(n);
    } else {
        QList<int> numbers;
        // split() keeps empty parts, so "1--2" or an empty selection is refused as a bad pocket.
        for (const QString& part : text.split('-')) {
            const int n = _pocket(part);
            if (n < 0) {
                *error = QString("\"%1\" is not a pocket of this table.").arg(part);
                return false;
            }
            if (numbers.contains(n)) {
                *error = QString("The selection names %1 twice.").arg(code_of(n));
                return false;
            }
            numbers.append(n);
        }
        // Any order is read; the bet is kept in its sorted form, 00 last.
        std::sort(numbers.begin(), numbers.end());
        const QString sorted = _selection_of(numbers);
        // "5-2" has become "2-5" by now, a legal split; "3-4" is refused, since 3 ends one street
        // and 4 starts the next.
        if (!_inside.value(type).contains(sorted)) {
            *error = QString("%1 is not a %2 bet on the %3 table.")
                         .arg(sorted, type, _american ? "American" : "European");
            return false;
        }
        spec->selection = sorted;
    }
    field->clear();
    spec->spot = type + ":" + spec->selection;
    return true;
}

QList<int> DevRouletteGame::covers(const DevBetSpec& bet) const {
    QList<int> out;
    const QString& type = bet.bet_type;
    if (!_pays.contains(type)) return out;
    for (int n = 1; n <= GRID_NUMBERS; ++n) {
        // A dozen is (n - 1) / 12 + 1, so 13 falls in 2. Column 3 holds the multiples of 3, where
        // both remainders are 0; the test for at least 1 keeps an empty selection, read as 0, from
        // matching it.
        const bool in = (type == "red" && RED.contains(n)) || (type == "black" && !RED.contains(n)) ||
                        (type == "odd" && n % 2 == 1) || (type == "even" && n % 2 == 0) ||
                        (type == "low" && n <= 18) || (type == "high" && n >= 19) ||
                        (type == "dozen" && (n - 1) / 12 + 1 == bet.selection.toInt()) ||
                        (type == "column" && bet.selection.toInt() >= 1 && n % 3 == bet.selection.toInt() % 3);
        if (in) out.append(n);
    }
    if (type == "straight") {
        const int n = _pocket(bet.selection);
        if (n >= 0) out.append(n);
    } else if (_inside.contains(type) && _inside.value(type).contains(bet.selection)) {
        for (const QString& part : bet.selection.split('-')) out.append(_pocket(part));
    }
    return out;
}

DevDraw DevRouletteGame::draw(const QString& server_seed, const QString& client_seed,
                              qint64 nonce) const {
    DevDraw d;
    // The list's order is part of the result: the index points into it, so reordering would change
    // which pocket the same seeds give. Index and number agree, with 00 at 37.
    for (int n = 0; n <= GRID_NUMBERS; ++n) d.outcomes.append(code_of(n));
    if (_american) d.outcomes.append(code_of(DOUBLE_ZERO));
    const qint64 index = SeededOutcome::list_index(server_seed, client_seed, nonce, d.outcomes.size());
    d.code = d.outcomes.at(int(index)).toString();
    const int number = _pocket(d.code);
    const QString colour = colour_of(number);
    d.label = d.code + " " + colour;
    QJsonObject pays;
    for (auto it = _pays.cbegin(); it != _pays.cend(); ++it) pays.insert(it.key(), it.value());
    d.result_details = QJsonObject{{DETAILS_KEY, QJsonObject{{"number", number},
                                                             {"code", d.code},
                                                             {"color", colour},
                                                             {"multipliers", pays}}}};
    d.fairness_details = QJsonObject{
        {"derived_number", d.code}, {"index", index}, {"algorithm", algorithm()}};
    return d;
}

int DevRouletteGame::number_of(const DevDraw& draw) {
    const QJsonValue n = draw.result_details.value(DETAILS_KEY).toObject().value("number");
    // toInt() alone would turn a missing number into 0, which is a real pocket.
    return n.isDouble() ? n.toInt() : -1;
}

QString DevRouletteGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    const int number = number_of(draw);
    // An empty text means the bet lost.
    if (number < 0 || !covers(bet).contains(number)) return {};
    return _pays.value(bet.bet_type);
}

QJsonObject DevRouletteGame::round_details() const {
    QJsonObject pays;
    for (auto it = _pays.cbegin(); it != _pays.cend(); ++it) pays.insert(it.key(), it.value());
    return QJsonObject{{DETAILS_KEY, QJsonObject{{"multipliers", pays}}}};
}
