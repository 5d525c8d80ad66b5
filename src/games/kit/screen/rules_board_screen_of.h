#pragma once

#include "games/kit/screen/board_game_screen.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A board screen whose spots are those of a rules module: RulesT gives the
// chips for the game's limits and the body of a bet on a spot.
template <class RulesT>
class RulesBoardScreenOf : public BoardGameScreen {
protected:
    using BoardGameScreen::BoardGameScreen;

    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return RulesT::chip_values(min_cents, max_cents);
    }
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override {
        return RulesT::build_bet_payload(round_uuid, spot, cents, key);
    }
};
