#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <numbers>

// Everything fixed about Duziv Uver 12: twelve court cards, one drawn per
// round. A card's outcome number is its place in CARDS + 1. Players stake on
// a card, or on a suit or a rank, which the screen spreads into one card bet
// per covered card, so the slip, the ledger and the server only ever hold
// card spots. Angles are radians, 0 straight up, growing clockwise on screen;
// segment i of the wheel sits at i steps on the unturned face.
class LuckyCardRules {
public:
    LuckyCardRules() = delete;

    static inline const QString SLUG = QStringLiteral("lucky-card-12");
    static inline const QString ALGORITHM = QStringLiteral("LC12-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("lucky_card");
    static inline const QString GAME_WORD = QStringLiteral("card");
    static inline const QString BET_TYPE = QStringLiteral("card");

    static inline const std::array<QString, 12> CARDS{
        QStringLiteral("JH"), QStringLiteral("QH"), QStringLiteral("KH"), QStringLiteral("JS"),
        QStringLiteral("QS"), QStringLiteral("KS"), QStringLiteral("JD"), QStringLiteral("QD"),
        QStringLiteral("KD"), QStringLiteral("JC"), QStringLiteral("QC"), QStringLiteral("KC"),
    };
    static inline const std::array<QString, 3> RANKS{QStringLiteral("J"), QStringLiteral("Q"), QStringLiteral("K")};
    static inline const std::array<QString, 4> SUITS{QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("D"),
                                                     QStringLiteral("C")};
    static inline const QMap<QString, QString> SUIT_IDS{{QStringLiteral("H"), QStringLiteral("hearts")},
                                                        {QStringLiteral("S"), QStringLiteral("spades")},
                                                        {QStringLiteral("D"), QStringLiteral("diamonds")},
                                                        {QStringLiteral("C"), QStringLiteral("clubs")}};
    static inline const QMap<QString, QString> SUIT_NAMES{{QStringLiteral("H"), QStringLiteral("Hearts")},
                                                          {QStringLiteral("S"), QStringLiteral("Spades")},
                                                          {QStringLiteral("D"), QStringLiteral("Diamonds")},
                                                          {QStringLiteral("C"), QStringLiteral("Clubs")}};
    static inline const QMap<QString, QString> RANK_NAMES{{QStringLiteral("J"), QStringLiteral("Jack")},
                                                          {QStringLiteral("Q"), QStringLiteral("Queen")},
                                                          {QStringLiteral("K"), QStringLiteral("King")}};
    static inline const QMap<QString, QString> RANK_PLURAL{{QStringLiteral("J"), QStringLiteral("Jacks")},
                                                           {QStringLiteral("Q"), QStringLiteral("Queens")},
                                                           {QStringLiteral("K"), QStringLiteral("Kings")}};
    // Card code to outcome number 1..12.
    static const QMap<QString, int>& CODE_MAP();

    static constexpr int SEGMENTS = 12;
    static constexpr double STEP = 2.0 * std::numbers::pi / SEGMENTS;
    // The card of each wheel segment from segment 0 on: ranks cycle by 3 and
    // suits by 4, so neighbours share neither and red and black alternate.
    static inline const std::array<QString, 12> WHEEL{
        QStringLiteral("JH"), QStringLiteral("QS"), QStringLiteral("KD"), QStringLiteral("JC"),
        QStringLiteral("QH"), QStringLiteral("KS"), QStringLiteral("JD"), QStringLiteral("QC"),
        QStringLiteral("KH"), QStringLiteral("JS"), QStringLiteral("QD"), QStringLiteral("KC"),
    };

    // The multiplier keys a round's details carry.
    static inline const std::array<QString, 3> BET_TYPES{QStringLiteral("card"), QStringLiteral("suit"),
                                                         QStringLiteral("rank")};
    // Whole points.
    static constexpr std::array<qint64, 5> CHIP_VALUES{5, 10, 50, 100, 500};
    // Card bets of one player in one round.
    static constexpr int MAX_BETS_PER_ROUND = 60;

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"),
         QStringLiteral("Tap a card to put your chip on it, or a suit (All Hearts \u2026) / rank (All Jacks \u2026) to "
                        "put the same chip on each of its cards (All Hearts with 10 = 10 on J\u2665, Q\u2665 and "
                        "K\u2665). Only PLACE BET sends your bets.")},
        {QStringLiteral("Draw"),
         QStringLiteral("After 00:00 the wheel stops on the card the server drew for the round.")},
        {QStringLiteral("Win"),
         QStringLiteral("A card bet wins when that card is drawn and pays its stake \u00d7 the card multiplier shown "
                        "(stake included). With a suit or rank, only the drawn card's chip pays; the other cards' "
                        "chips lose.")},
    };

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // --- cards ---
    static bool is_card(const QString& c);
    // Place in CARDS, -1 for anything else.
    static int index_of(const QString& c);
    // Empty outside 1..12.
    static QString card_of_number(int n);
    // 1..12, 0 for a code that is not one of the cards.
    static int number_of_card(const QString& code) { return index_of(code) + 1; }
    static QString rank(const QString& code) { return code.left(1); }
    static QString suit(const QString& code) { return code.mid(1, 1); }
    static bool is_red(const QString& c);
    // "Queen of Spades"; empty for a code that is not one of the cards.
    static QString card_name(const QString& code);

    // --- spots ---
    struct Spot {
        QString type;
        QString selection;
    };
    static QString card_spot(const QString& c) { return QStringLiteral("card:") + c; }
    // "suit:" alone for a letter that is not a suit.
    static QString suit_spot(const QString& s) { return QStringLiteral("suit:") + SUIT_IDS.value(s); }
    static QString rank_spot(const QString& r) { return QStringLiteral("rank:") + r; }
    // The 19 spots: cards in CARDS order, suits in SUITS order, ranks in RANKS order.
    static const QStringList& all_spots();
    // Around the first colon; both empty without one or when it comes first.
    static Spot parse_spot(const QString& spot);
    // The cards a spot covers, in CARDS order; empty for anything not one of the 19.
    static QStringList covers(const QString& spot);
    static bool is_spot(const QString& spot) { return !covers(spot).isEmpty(); }
    // By prefix alone.
    static bool is_group(const QString& spot);
    // The card spots of covers(spot).
    static QStringList spread_spots(const QString& spot);
    static bool spot_wins(const QString& spot, const QString& card) { return covers(spot).contains(card); }
    // "Queen of Spades", "All Hearts", "All Jacks"; empty for anything else.
    static QString spot_label(const QString& spot);

    // --- bets and limits ---
    // round_uuid, bet_type and selection from the spot, amount, idempotency_key.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                         const QString& key);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details.lucky_card.multipliers as texts, keys of BET_TYPES present and not null.
    static QMap<QString, QString> multipliers(const RoundRecord& round);
    static QString multiplier_for(const QMap<QString, QString>& mult, const QString& spot);

    // --- results ---
    // The row's code when it is a card and any details.lucky_card.card agrees.
    static QString result_card(const ResultRecord& row);
    static int result_number(const ResultRecord& row) { return number_of_card(result_card(row)); }

    // --- wheel ---
    static int wheel_index(const QString& c);
    static double segment_center(int i) { return i * STEP; }
    static double rotation_for(const QString& c) { return -segment_center(wheel_index(c)); }
    static QString card_at(double rotation);

    // --- fairness ---
    static QString derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The card of any block stream (block(b) is the 32-byte digest of block b).
    static QString card_of_stream(const std::function<QByteArray(int block)>& block);
    // The device check; derived_outcome is the derived card code (empty when
    // unavailable) and `derived` its outcome number. A round not drawn in
    // "fair" mode is unavailable, never failed.
    static FairnessCheck verify(const FairnessRecord& f);
};
