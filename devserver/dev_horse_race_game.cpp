/*
 * Fits the shared horse race rules to the server: checks a bet, draws a round from its seeds,
 * decides what a bet pays and describes the game. parse_bet keeps the selection as text and draw
 * writes the winner as text too, so win_multiplier settles a bet by comparing the two strings. One
 * multiplier table feeds both the round details and the result.
 */
#include "devserver/dev_horse_race_game.h"

#include "core/horse_race_rules.h"

#include <QJsonArray>

using R = HorseRaceRules;

DevHorseRaceGame::DevHorseRaceGame(const DevSchedule& schedule) : _schedule(schedule) {}

QString DevHorseRaceGame::algorithm() const { return R::RESULT_ALGORITHM; }

int DevHorseRaceGame::max_bets_per_round() const { return R::MAX_BETS_PER_ROUND; }

QString DevHorseRaceGame::bet_limit_text() const {
    return QStringLiteral("You can place at most %1 bets in one race.").arg(R::MAX_BETS_PER_ROUND);
}

// Fills spec only after both members have passed, so a refused bet leaves it untouched.
bool DevHorseRaceGame::parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                                 QString* error) const {
    if (body.value("bet_type").toString() != R::BET_TYPE) {
        *field = "bet_type";
        *error = "The bet type must be horse.";
        return false;
    }
    const QJsonValue selection = body.value("selection");
    const QString spot = QStringLiteral("horse:") + selection.toString();
    // A selection sent as the JSON number 7 is refused, as it must be a string. Groups are refused
    // too, since a bet here is on one horse.
    if (!selection.isString() || R::is_group(spot) || !R::is_spot(spot)) {
        *field = "selection";
        *error = "The selection must be a horse number from 1 to 12.";
        return false;
    }
    spec->bet_type = R::BET_TYPE;
    spec->selection = selection.toString();
    spec->spot = spot;
    return true;
}

DevDraw DevHorseRaceGame::draw(const QString& server_seed, const QString& client_seed,
                               qint64 nonce) const {
    const R::Derivation d = R::derive(server_seed, client_seed, nonce);
    DevDraw out;
    // An order that fails the check returns an empty draw, and its empty code makes win_multiplier
    // pay nothing.
    if (!R::valid_order(d.order)) return out;
    QJsonArray order;
    for (const int n : d.order) order.append(n);
    out.code = QString::number(d.winner);
    out.label = R::spot_label_named(R::horse_spot(d.winner), {});
    out.result_details = QJsonObject{{R::DETAILS_KEY, QJsonObject{{"order", order},
                                                                   {"winner", d.winner},
                                                                   {"race_seed", d.race_seed},
                                                                   {"algorithm", algorithm()},
                                                                   {"multipliers", _multipliers()}}}};
    // The same facts as in the result, without the multipliers, which play no part in the draw.
    out.fairness_details = QJsonObject{
        {"order", order}, {"winner", d.winner}, {"race_seed", d.race_seed}, {"algorithm", algorithm()}};
    return out;
}

// With horse 7 the winner the code is "7": a bet on "7" gets 11.00, and any other gets an empty
// text, which means it lost.
QString DevHorseRaceGame::win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const {
    if (draw.code.isEmpty() || bet.bet_type != R::BET_TYPE || bet.selection != draw.code) return {};
    return HORSE_PAYS;
}

QJsonObject DevHorseRaceGame::_multipliers() const {
    return QJsonObject{{"horse", HORSE_PAYS}, {"odd", GROUP_PAYS}, {"even", GROUP_PAYS},
                       {"low", GROUP_PAYS},   {"high", GROUP_PAYS}};
}

QJsonObject DevHorseRaceGame::round_details() const {
    QJsonArray names;
    for (const QString& n : R::DEFAULT_NAMES) names.append(n);
    // Sent in seconds, so a betting time of 60000 ms goes out as 60. Betting follows the schedule
    // passed to the constructor, while race and result are fixed.
    const QJsonObject timing{{"betting", _schedule.betting_ms / 1000.0}, {"race", RACE_S}, {"result", RESULT_S}};
    return QJsonObject{{R::DETAILS_KEY, QJsonObject{{"names", names},
                                                   {"multipliers", _multipliers()},
                                                   {"multipliers_version", MULTIPLIERS_VERSION},
                                                   {"timing", timing}}}};
}
