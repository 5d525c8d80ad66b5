#pragma once

#include "devserver/dev_game_rules.h"

#include <QByteArray>
#include <QList>

#include <functional>

// 7 Up 7 Down: two dice from one block stream "<base>:dice:<b>", the first
// two accepted words in order. A bet names its selection in "bet_type":
// "down" (total 2..6), "seven" (7) or "up" (8..12); the winning selection
// pays its multiplier, stake included.
class DevSevenUpDownGame : public DevGameRules {
public:
    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return EVEN_PAYS; }
    QJsonObject round_details() const override;
    QString algorithm() const override { return "SUD-RS32-v1"; }

    static constexpr auto DETAILS_KEY = "seven_up_down";
    static constexpr auto EVEN_PAYS = "2.00";   // down and up
    static constexpr auto SEVEN_PAYS = "5.00";  // 6 of 36 pairs
    static const QStringList& selections();
    // "down", "seven" or "up" of a total 2..12; empty otherwise.
    static QString category_of(int total);
    // The two dice of a block stream; block(b) is the digest of block b.
    static QList<int> dice_of(const std::function<QByteArray(int block)>& block);
    // The dice of a draw, die 1 first; empty when it holds none.
    static QList<int> dice_of(const DevDraw& draw);

private:
    static QJsonObject _multipliers();
};
