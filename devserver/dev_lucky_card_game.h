#pragma once

#include "devserver/dev_game_rules.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// Duziv Uver 12: one of twelve court cards from the block stream
// "<base>:card:<b>", the first accepted word w giving CARDS[w mod 12]. A bet
// is always on one card: "bet_type" "card" and the code in "selection"; the
// drawn card pays the card multiplier, stake included.
class DevLuckyCardGame : public DevGameRules {
public:
    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return CARD_PAYS; }
    QJsonObject round_details() const override;
    QString algorithm() const override { return "LC12-RS32-v1"; }

    static constexpr auto DETAILS_KEY = "lucky_card";
    // Twelve equal chances: a card pays 11 times its stake, stake included.
    static constexpr auto CARD_PAYS = "11.00";
    // What the same stake spread over a suit's 3 or a rank's 4 cards returns.
    static constexpr auto SUIT_PAYS = "3.67";
    static constexpr auto RANK_PAYS = "2.75";
    // Outcome order: a card's number is its place + 1.
    static const QStringList& cards();
    // Where the first accepted word of a block stream was found.
    struct Pick {
        int index = -1;
        int block = 0;
        int word = 0;
    };
    static Pick pick(const std::function<QByteArray(int block)>& block);

private:
    static QJsonObject _multipliers();
};
