#pragma once

#include "core/round_record.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>

// The rules of both roulette games: European (one zero, 37 pockets) and
// American (0 and 00, 38 pockets). Pocket 00 is held as the integer 37
// everywhere. The variant and the round's payout overrides are process-wide:
// the roulette screen sets them, the table, wheel and screen read them. Every
// operation without an explicit variant answers for the current one. Nothing
// here fails: bad input gives -1, false, an empty text or an empty list.
class RouletteLayout {
public:
    RouletteLayout() = delete;

    static inline const QString SLUG = QStringLiteral("european-roulette");
    static inline const QString SLUG_US = QStringLiteral("american-roulette");
    // The round details entry that holds {"multipliers": {type: value}}.
    static inline const QString DETAILS_KEY = QStringLiteral("roulette");

    static constexpr int DOUBLE_ZERO = 37;

    static constexpr std::array<int, 18> RED{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    // Pocket order round the wheel from index 0.
    static inline const QList<int> WHEEL{0,  32, 15, 19, 4,  21, 2,  25, 17, 34, 6,  27, 13,
                                         36, 11, 30, 8,  23, 10, 5,  24, 16, 33, 1,  20, 14,
                                         31, 9,  22, 18, 29, 7,  28, 12, 35, 3,  26};
    static inline const QList<int> WHEEL_US{0,  28, 9,  26, 30, 11, 7,  20, 32, 17, 5,  22, 34,
                                            15, 3,  24, 36, 13, 1,  37, 27, 10, 25, 29, 12, 8,
                                            19, 31, 18, 6,  21, 33, 16, 4,  23, 35, 14, 2};
    // Whole points.
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};

    static inline const QString STRAIGHT = QStringLiteral("straight");
    static inline const QString SPLIT = QStringLiteral("split");
    static inline const QString STREET = QStringLiteral("street");
    static inline const QString TRIO = QStringLiteral("trio");
    static inline const QString CORNER = QStringLiteral("corner");
    static inline const QString BASKET = QStringLiteral("basket");
    static inline const QString TOPLINE = QStringLiteral("topline");
    static inline const QString LINE = QStringLiteral("line");
    static inline const QString DOZEN = QStringLiteral("dozen");
    static inline const QString COLUMN = QStringLiteral("column");

    static inline const QStringList EVEN_MONEY{QStringLiteral("red"), QStringLiteral("black"), QStringLiteral("odd"),
                                               QStringLiteral("even"), QStringLiteral("low"), QStringLiteral("high")};
    static inline const QStringList OFFERED_TYPES{
        STRAIGHT, SPLIT, STREET, TRIO, CORNER, BASKET, LINE, QStringLiteral("red"), QStringLiteral("black"),
        QStringLiteral("odd"), QStringLiteral("even"), QStringLiteral("low"), QStringLiteral("high"), DOZEN, COLUMN};
    static inline const QStringList OFFERED_TYPES_US{
        STRAIGHT, SPLIT, STREET, TRIO, CORNER, TOPLINE, LINE, QStringLiteral("red"), QStringLiteral("black"),
        QStringLiteral("odd"), QStringLiteral("even"), QStringLiteral("low"), QStringLiteral("high"), DOZEN, COLUMN};
    static inline const QStringList INSIDE_TYPES{SPLIT, STREET, TRIO, CORNER, BASKET, LINE};
    static inline const QStringList INSIDE_TYPES_US{SPLIT, STREET, TRIO, CORNER, TOPLINE, LINE};

    // Total return per unit staked (stake included), before round overrides.
    static const QMap<QString, double>& MULTIPLIERS();
    static const QMap<QString, double>& MULTIPLIERS_US();

    // One row of the rules sheet: the bet's name, how it is placed, and the
    // bet type whose live payout the third column shows.
    struct RuleRow {
        QString name;
        QString how;
        QString pays;
    };
    static const QList<RuleRow>& RULES();
    static const QList<RuleRow>& RULES_US();
    static inline const QString ZERO_RULE = QStringLiteral(
        "Single zero. 0 is covered only by straight 0 and the inside bets that include it; every outside bet "
        "loses on 0 (no la partage / en prison).");
    static inline const QString ZERO_RULE_US = QStringLiteral(
        "Double zero. 0 and 00 are covered only by straight bets on them and the inside bets that include them; "
        "every outside bet loses on 0 or 00.");

    struct Spot {
        QString type;
        QString selection;
    };

    // --- the variant and the round's overrides (process-wide) ---
    static bool american();
    // The overrides as the server sent them ("roulette"."multipliers").
    static const QJsonObject& server_multipliers();
    // American only for SLUG_US, any other text gives European; clears the overrides.
    static void set_variant(const QString& slug);
    static QString slug();
    static const QList<int>& wheel();
    static int pockets();
    // Each of the variant's bet types to its payout, overrides applied.
    static QMap<QString, double> multipliers();
    // "36", "17.5"; "0" for a type the variant lacks.
    static QString mult_text(const QString& bet_type);
    // Takes details.roulette.multipliers whole when present, else keeps the last.
    static void apply_round(const RoundRecord& round);

    // --- bet types ---
    static const QStringList& inside_types();
    static bool is_inside(const QString& bet_type);
    static bool is_offered(const QString& bet_type);

    // --- pockets ---
    // "00" for 37, else the decimal text; the same in both variants.
    static QString code(int n);
    // Canonical codes only: "07", "+7", " 7", "37" give -1; "00" is 37 only when american.
    static int num(const QString& code);
    static int num(const QString& code, bool american_variant);
    // "green" for 0 and 37, "red" for RED, "black" otherwise; the same in both variants.
    static QString color(int n);

    // --- selections, spots and coverage ---
    // Codes sorted ascending as numbers (so 00 last), joined by "-".
    static QString selection_for(QList<int> numbers);
    // The numbers a bet covers; parts that are no pocket of the variant read -1.
    static QList<int> covers(const QString& bet_type, const QString& selection);
    static QList<int> covers(const QString& bet_type, const QString& selection, bool american_variant);
    static bool wins(const QString& spot, int number);
    // Whether (type, selection) is a bet the variant's table offers, with its
    // selection in canonical form ("17-20", never "20-17" or "17-017").
    static bool is_bet(const QString& bet_type, const QString& selection);
    static bool is_bet(const QString& bet_type, const QString& selection, bool american_variant);
    // Every legal selection of a type in the variant (empty text alone for even money).
    static QStringList selections_of(const QString& bet_type, bool american_variant);

    // round_uuid, bet_type, amount ("25.00"), idempotency_key, and selection
    // only when not empty.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& bet_type,
                                         const QString& selection, qint64 stake_cents, const QString& key);
    // "red" for even money, else "type:selection".
    static QString spot_id(const QString& bet_type, const QString& selection);
    // Before the first ":" the type; an even-money name alone is that type; any
    // other text without ":" is a straight bet on it ("17").
    static Spot parse_spot(const QString& spot);

    // The nine rule rows with the current payouts as "36×" in the third column.
    static QList<RuleRow> rules();
    static QString zero_rule();
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // "Number 17", "Split 0/00", "1st 12", "Red".
    static QString spot_label(const QString& spot);

    // --- the wheel ---
    // Index in the variant's wheel order, -1 without a pocket.
    static int pocket_index(int n);
    // 2π × index ÷ pockets.
    static double pocket_angle(int n);
    // The pocket nearest to the angle (any real, reduced to [0, 2π)).
    static int number_at_angle(double radians);
    // (column 0..11 left to right, row 0..2 far to near) for 1..36; (-1, -1) otherwise.
    static QPoint grid_position(int n);
};
