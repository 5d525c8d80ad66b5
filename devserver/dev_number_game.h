#pragma once

#include "devserver/dev_game_rules.h"

#include <QStringList>

// A game in which the player picks numbers 1..n and one number is drawn:
// Spin Wheel 12, Zediz 12 Eduv, Ping Pong and 10 Ka Dam. A bet on the drawn
// number pays stake × multiplier.
class DevNumberGame : public DevGameRules {
public:
    struct Params {
        int count = 12;
        // Block-stream word of the seeded derivation; empty: the number is the
        // entry of the published outcome list at the list index instead.
        QString game_word;
        QString details_key;     // the game's object in round and result details
        QString multiplier = "11.00";
        QString algorithm;
        QStringList labels;      // optional name per number (1-based order)
        QString label_member;    // member of the result details that carries the name
        bool named_outcomes = false;  // the name is also the outcome's label
    };

    explicit DevNumberGame(Params params);

    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return _p.multiplier; }
    QJsonObject round_details() const override;
    QString algorithm() const override { return _p.algorithm; }

    static constexpr auto BET_TYPE = "single_number";
    // A number's selection as text: the app sends decimal text; a whole JSON
    // number is taken too. Empty for anything else.
    static QString selection_text(const QJsonValue& selection);

private:
    Params _p;
};
