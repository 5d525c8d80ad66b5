#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>

// Everything fixed about Andar Bahar: a joker is shown at round open, then
// the rest of a shuffled deck is dealt alternately to ANDAR and BAHAR until a
// card of the joker's rank appears; that side wins. The sides are the spot
// ids, the bet types and the winning codes; andar is 1 and bahar 2 wherever
// the result kit wants a number.
class AndarBaharRules {
public:
    AndarBaharRules() = delete;

    static inline const QString SLUG = QStringLiteral("andar-bahar");
    static inline const QString ALGORITHM = QStringLiteral("AB-FY32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("andar_bahar");
    // Blocks of the shuffle's word stream: "<base>:deck:<block>".
    static inline const QString GAME_WORD = QStringLiteral("deck");
    static inline const QString ANDAR = QStringLiteral("andar");
    static inline const QString BAHAR = QStringLiteral("bahar");
    static inline const std::array<QString, 2> SIDES{ANDAR, BAHAR};
    static inline const QString FIRST_SIDE = ANDAR;
    static constexpr int DECK_SIZE = 52;

    static inline const std::array<QString, 4> SUITS{QStringLiteral("S"), QStringLiteral("H"), QStringLiteral("D"),
                                                     QStringLiteral("C")};
    static inline const std::array<QString, 13> RANKS{
        QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("3"),  QStringLiteral("4"), QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),  QStringLiteral("9"), QStringLiteral("10"),
        QStringLiteral("J"), QStringLiteral("Q"), QStringLiteral("K"),
    };
    static inline const std::array<QString, 13> RANK_NAMES{
        QStringLiteral("Ace"),   QStringLiteral("Two"),   QStringLiteral("Three"), QStringLiteral("Four"),
        QStringLiteral("Five"),  QStringLiteral("Six"),   QStringLiteral("Seven"), QStringLiteral("Eight"),
        QStringLiteral("Nine"),  QStringLiteral("Ten"),   QStringLiteral("Jack"),  QStringLiteral("Queen"),
        QStringLiteral("King"),
    };
    static inline const std::array<QString, 4> SUIT_NAMES{QStringLiteral("Spades"), QStringLiteral("Hearts"),
                                                          QStringLiteral("Diamonds"), QStringLiteral("Clubs")};
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Joker"), QStringLiteral("One card is dealt face up when the round opens. Its rank decides "
                                                 "the round; suits never matter.")},
        {QStringLiteral("Bet"), QStringLiteral("Back ANDAR or BAHAR while betting is open. Only PLACE BET sends a "
                                               "bet.")},
        {QStringLiteral("Deal"), QStringLiteral("After betting closes, cards are dealt alternately \u2014 the first "
                                                "card to ANDAR, then BAHAR, and so on.")},
        {QStringLiteral("Win"), QStringLiteral("The side that receives the first card with the joker's rank wins. "
                                               "Dealing stops there.")},
    };

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // The device check of a fairness reply; the derived deal's facts are
    // kept even when it fails.
    struct Check : FairnessCheck {
        QString derived_winner;
        QString joker;
        int cards_dealt = 0;
    };

    // The body of one bet: round_uuid, bet_type (the side), amount,
    // idempotency_key. No selection: the side is the bet type.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& side, qint64 stake_cents,
                                         const QString& key);
    static bool is_side(const QString& s);
    // 1 for andar, 2 for bahar, 0 otherwise (sides are lower case).
    static int side_number(const QString& side);
    static QString side_of_number(int n);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);

    // The round's "details"."andar_bahar", empty when not an object.
    static QJsonObject round_details(const RoundRecord& round);
    // The result row's "details"."andar_bahar" when its "cards" is a list, else empty.
    static QJsonObject result_deal(const ResultRecord& row);
    // details."multipliers".<side> as text (a number in its decimal writing);
    // empty when absent or null. Takes the game object of round_details.
    static QString multiplier_text(const QJsonObject& details, const QString& side);

    // All characters but the last: "10" for 10H.
    static QString rank(const QString& card) { return card.left(std::max<qsizetype>(0, card.size() - 1)); }
    static QString suit(const QString& card) { return card.right(card.isEmpty() ? 0 : 1); }
    static bool is_red(const QString& card);
    static bool is_card(const QString& card);
    // 0..12 and 0..3, -1 when not found.
    static int rank_index(const QString& card);
    static int suit_index(const QString& card);
    // "Queen of Diamonds"; a text that is not a card code comes back unchanged.
    static QString card_name(const QString& card);

    static QStringList canonical();
    static QStringList shuffled(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The shuffle over any block source (block(b) is the 32-byte digest of
    // block b); tests drive rejected words and block boundaries through it.
    static QStringList shuffled_by(const std::function<QByteArray(int block)>& block);
    // The deal record: joker, first_side, cards [{card, side}], winner,
    // winning_card, cards_dealt; empty when nothing after the joker matches it.
    static QJsonObject deal(const QStringList& deck);

    static Check verify(const FairnessRecord& f);
};
