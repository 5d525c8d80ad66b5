#pragma once

#include "devserver/dev_game_rules.h"

#include <QList>

// Lucky 3 Dice: three dice, each drawn from its own block stream
// "<base>:lucky3:die<i>:<b>". Bets on small, big, odd or even (even money,
// any triple loses) or on one exact total 3..18 (paid by how rare it is).
class DevLuckyDiceGame : public DevGameRules {
public:
    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return EVEN_MONEY_PAYS; }
    QJsonObject round_details() const override;
    QString algorithm() const override { return "L3D-RS32-v1"; }

    static constexpr auto DETAILS_KEY = "lucky_3_dice";
    static constexpr auto EVEN_MONEY_PAYS = "2.00";
    // The multiplier key of a total ("total_9") and its pays, stake included.
    static QString total_key(int total);
    static QString total_pays(int total);
    // The dice of a draw, die 1 first; empty when it holds none.
    static QList<int> dice_of(const DevDraw& draw);

private:
    static QJsonObject _multipliers();
};
