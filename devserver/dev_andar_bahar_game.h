#pragma once

#include "devserver/dev_game_rules.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// Andar Bahar: the round's deck is shuffled from its seeds (Fisher-Yates
// from the top over one queue of words from "<base>:deck:<b>"); its first
// card is the joker, published when the round opens; the rest is dealt
// alternately to andar and bahar until a card of the joker's rank. A bet
// names its side in "bet_type"; the winning side pays its multiplier,
// stake included.
class DevAndarBaharGame : public DevGameRules {
public:
    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return BAHAR_PAYS; }
    QJsonObject round_details() const override;
    QJsonObject round_details_for(const QString& server_seed, const QString& client_seed,
                                  qint64 nonce) const override;
    QString algorithm() const override { return "AB-FY32-v1"; }

    static constexpr auto DETAILS_KEY = "andar_bahar";
    // Andar gets the first card, so it is slightly likelier to match.
    static constexpr auto ANDAR_PAYS = "1.90";
    static constexpr auto BAHAR_PAYS = "2.00";
    static const QStringList& sides();
    // The shuffled deck of a block stream; block(b) is the digest of block b.
    static QStringList deck_of(const std::function<QByteArray(int block)>& block);
    static QStringList deck(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The dealt cards [{card, side}] up to and including the joker's match.
    static QJsonArray dealt(const QStringList& deck);

private:
    static QJsonObject _multipliers();
};
