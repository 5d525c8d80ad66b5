#pragma once

#include "devserver/dev_game_rules.h"

#include <QStringList>

// A dice-bowl game: Bau Cua Ca Cop (three dice) or Jhandi Munda (six). A bet
// names one symbol and wins when at least min_match dice show it, paid at
// the multiplier "m<k>" for k matching dice. Each die is drawn from its own
// block stream "<base>:<word>:die<i>:<b>".
class DevDiceBowlGame : public DevGameRules {
public:
    struct Params {
        QString details_key;
        QString game_word;
        QStringList symbols;  // in face order
        int dice = 3;
        int min_match = 1;
        QStringList multipliers;  // m<min_match> .. m<dice>, in order
        QString algorithm;
    };

    explicit DevDiceBowlGame(Params params);

    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    // The smallest win.
    QString flat_multiplier() const override { return _p.multipliers.value(0); }
    QJsonObject round_details() const override;
    QString algorithm() const override { return _p.algorithm; }

    static constexpr auto BET_TYPE = "symbol";

    static DevDiceBowlGame bau_cua_ca_cop();
    static DevDiceBowlGame jhandi_munda();

private:
    QJsonObject _multipliers() const;

    Params _p;
};
