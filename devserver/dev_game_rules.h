#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a bet is on, once its body has been checked.
struct DevBetSpec {
    QString bet_type;
    QString selection;
    QString spot;  // the spot id the app keys its slip and ledger by
};

// The outcome of one round's draw and what is published about it.
struct DevDraw {
    QString code;                 // "winning_outcome"."code" and the fairness "winning_outcome"
    QString label;                // "winning_outcome"."label"
    QJsonObject result_details;   // the result row's "details"
    QJsonObject fairness_details; // the fairness reply's "details"
    QJsonArray outcomes;          // "verification"."outcomes", in index order
};

// The rules of one game that the server draws: which bets it takes, how it
// draws from a round's seeds and what a bet pays. A game that gains draws
// adds one of these.
class DevGameRules {
public:
    virtual ~DevGameRules() = default;

    // Checks the game's own members of a bet body. On refusal returns false
    // with the offending field and the text.
    virtual bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                           QString* error) const = 0;
    virtual DevDraw draw(const QString& server_seed, const QString& client_seed,
                         qint64 nonce) const = 0;
    // The multiplier text a bet is paid at (stake included); empty when it lost.
    virtual QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const = 0;
    virtual QString flat_multiplier() const = 0;
    // The round's "details" (the game's own object, with its multiplier).
    virtual QJsonObject round_details() const = 0;
    // The same for one round, for a game that publishes part of its draw when
    // the round opens (a card shown before betting); most ignore the seeds.
    virtual QJsonObject round_details_for(const QString& server_seed, const QString& client_seed, qint64 nonce) const {
        Q_UNUSED(server_seed);
        Q_UNUSED(client_seed);
        Q_UNUSED(nonce);
        return round_details();
    }
    virtual QString algorithm() const = 0;
    // The most bets one player may place in one round (0: no limit) and the
    // refusal of one more.
    virtual int max_bets_per_round() const { return 0; }
    virtual QString bet_limit_text() const { return {}; }
};
