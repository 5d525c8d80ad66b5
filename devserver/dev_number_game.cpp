/*
 * Runs the games in which one number from 1 to a configured count is drawn and a bet on it pays a
 * fixed multiplier. The Params given at construction set the count, names, pays and way of
 * drawing, so one class serves several games. parse_bet and draw both write numbers as plain
 * decimal text, which lets win_multiplier settle a bet by comparing strings.
 */
#include "devserver/dev_number_game.h"

#include "core/seeded_outcome.h"

#include <QRegularExpression>

DevNumberGame::DevNumberGame(Params params) : _p(std::move(params)) {}

QString DevNumberGame::selection_text(const QJsonValue& sel) {
    if (sel.isString()) return sel.toString();
    // A fractional number such as 7.5 fails the comparison and gives empty text, while 7.0 gives
    // "7".
    if (sel.isDouble() && sel.toDouble() == double(sel.toInteger())) return QString::number(sel.toInteger());
    return {};
}

bool DevNumberGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                              QString* error) const {
    if (body.value("bet_type").toString() != BET_TYPE) {
        *field = "bet_type";
        *error = "The selected bet type is invalid.";
        return false;
    }
    const QString text = selection_text(body.value("selection"));
    static const QRegularExpression digits("^[0-9]{1,3}$");
    // The three-digit limit keeps toInt from overflowing; text that does not match becomes 0 and
    // is refused by the range check.
    const int n = digits.match(text).hasMatch() ? text.toInt() : 0;
    if (n < 1 || n > _p.count) {
        *field = "selection";
        *error = QString("The selection must be a number from 1 to %1.").arg(_p.count);
        return false;
    }
    spec->bet_type = BET_TYPE;
    // Drops leading zeros, so "007" and "7" become the same selection and the same spot.
    spec->selection = QString::number(n);
    spec->spot = "number:" + spec->selection;
    return true;
}

DevDraw DevNumberGame::draw(const QString& server_seed, const QString& client_seed,
                            qint64 nonce) const {
    DevDraw d;
    // The list holds "1" to "n" in order, so index 4 is the number 5. It is filled for both ways
    // of drawing and is what the index below points into.
    for (int i = 1; i <= _p.count; ++i) d.outcomes.append(QString::number(i));
    int number = 0;
    if (_p.game_word.isEmpty()) {
        const qint64 index = SeededOutcome::list_index(server_seed, client_seed, nonce, _p.count);
        number = d.outcomes.at(int(index)).toString().toInt();
        d.fairness_details = QJsonObject{
            {"derived_number", number},
            {"index", index},
            {"algorithm", _p.algorithm},
        };
    } else {
        const auto words = SeededOutcome::accepted_words(
            SeededOutcome::base(server_seed, client_seed, nonce), _p.game_word, _p.count, 1);
        const SeededOutcome::Word w = words.value(0);
        // With a count of 12, a word value of 30 gives 30 % 12 + 1 = 7.
        number = int(w.value % quint32(_p.count)) + 1;
        d.fairness_details = QJsonObject{
            {"derived_number", number},
            {"word", w.word},
            {"block", w.block},
            {"algorithm", _p.algorithm},
        };
    }
    d.code = QString::number(number);
    // Labels may be fewer than the numbers; a number past their end has no name and is shown by
    // its digits.
    const QString name = number <= _p.labels.size() ? _p.labels.at(number - 1) : QString();
    d.label = _p.named_outcomes && !name.isEmpty() ? name : d.code;
    QJsonObject own{{"number", number}, {"multiplier", _p.multiplier}};
    if (!_p.label_member.isEmpty() && !name.isEmpty()) own.insert(_p.label_member, name);
    d.result_details = QJsonObject{{_p.details_key, own}};
    return d;
}

QString DevNumberGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    // An empty string means the bet lost.
    return bet.selection == draw.code ? _p.multiplier : QString();
}

QJsonObject DevNumberGame::round_details() const {
    return QJsonObject{{_p.details_key, QJsonObject{{"multiplier", _p.multiplier}}}};
}
