#pragma once

#include "devserver/dev_game_rules.h"
#include "devserver/dev_schedule.h"

// Horse Race: the server draws the whole finishing order of twelve horses
// ("HR12-RS32-v1") and a race seed from which every device builds the same
// race. A bet is always on one horse: "bet_type" "horse" and its number in
// "selection"; groups are spread into horse bets on the device. The winner
// pays the horse multiplier, stake included.
class DevHorseRaceGame : public DevGameRules {
public:
    explicit DevHorseRaceGame(const DevSchedule& schedule = {});

    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return HORSE_PAYS; }
    QJsonObject round_details() const override;
    QString algorithm() const override;
    int max_bets_per_round() const override;
    QString bet_limit_text() const override;

    // Twelve equal chances: a horse pays 11 times its stake, stake included.
    static constexpr auto HORSE_PAYS = "11.00";
    // What the same stake spread over a group's six horses returns.
    static constexpr auto GROUP_PAYS = "1.83";
    static constexpr auto MULTIPLIERS_VERSION = "hr-1";
    // Seconds the race and its result card take once a round is drawn; the
    // device runs the winner for race - 6 seconds.
    static constexpr double RACE_S = 20.0;
    static constexpr double RESULT_S = 5.0;

private:
    QJsonObject _multipliers() const;
    DevSchedule _schedule;
};
