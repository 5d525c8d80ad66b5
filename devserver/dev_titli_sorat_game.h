#pragma once

#include "devserver/dev_game_rules.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// Titli Sorat: one of twelve symbols from the block stream "<base>:titli:<b>",
// the first accepted word modulo 12. A bet names its symbol in "selection"
// under the bet type "symbol"; the drawn symbol pays the multiplier, stake
// included.
class DevTitliSoratGame : public DevGameRules {
public:
    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return PAYS; }
    QJsonObject round_details() const override;
    QString algorithm() const override { return "TS12-RS32-v1"; }

    static constexpr auto DETAILS_KEY = "titli_sorat";
    static constexpr auto BET_TYPE = "symbol";
    static constexpr auto PAYS = "11.00";
    // The symbols in draw order, and their display names.
    static const QStringList& symbols();
    static const QStringList& names();
    struct Pick {
        int index = -1;
        int block = 0;
        int word = 0;
    };
    // The first accepted word of a block stream; block(b) is the digest of block b.
    static Pick pick(const std::function<QByteArray(int block)>& block);
};
