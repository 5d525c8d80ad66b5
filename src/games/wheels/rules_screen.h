#pragma once

#include "games/wheels/standard_game_screen.h"

// The standard game screen whose game-specific answers come from one rules
// class with the twelve-number shape: chips, payout text, bet body, spot
// ids, colour names and the device check. A game screen derives from it and
// adds only its view and values.
template <class Rules>
class RulesScreen : public StandardGameScreen {
public:
    using StandardGameScreen::StandardGameScreen;

    FairnessCheck verify_fairness(const FairnessRecord& f) override { return Rules::verify(f); }

protected:
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return Rules::chip_values(min_cents, max_cents);
    }
    QString _multiplier_text(const RoundRecord& r) const override { return Rules::multiplier_text(r); }
    QJsonObject _bet_payload(const QString& round_uuid, int number, qint64 cents, const QString& key) const override {
        return Rules::build_bet_payload(round_uuid, number, cents, key);
    }
    QString _spot_id(int number) const override { return Rules::spot_id(number); }
    int _number_of_spot(const QString& spot) const override { return Rules::number_of_spot(spot); }
    QString _color_name(int number) const override { return Rules::color_name(number); }
};
