#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Everything fixed about the Horse Race: twelve horses, the server draws the
// whole finishing order, and a bet on a horse wins when it finishes first.
// Groups (odd, even, 1-6, 7-12) are spread into one horse bet per covered
// horse before staging, so the slip and the server only ever hold horse spots.
//
// The second half is the seeded race plan: from the round id, the race seed
// and the winner's running time every device builds the same motion of all
// twelve horses, and the plan always crosses the line in the drawn order.
class HorseRaceRules {
public:
    HorseRaceRules() = delete;

    static constexpr int HORSES = 12;
    static inline const QString SLUG = QStringLiteral("horse-race");
    static inline const QString RESULT_ALGORITHM = QStringLiteral("HR12-RS32-v1");
    static inline const QString DETAILS_KEY = QStringLiteral("horse_race");
    // Words of the two derivation streams.
    static inline const QString HORSE_WORD = QStringLiteral("horse");
    static inline const QString ORDER_WORD = QStringLiteral("order");
    static inline const QString BET_TYPE = QStringLiteral("horse");
    static inline const std::array<QString, 5> MULTIPLIER_KEYS{QStringLiteral("horse"), QStringLiteral("odd"),
                                                               QStringLiteral("even"), QStringLiteral("low"),
                                                               QStringLiteral("high")};
    // Whole points.
    static constexpr std::array<qint64, 5> CHIP_VALUES{5, 10, 50, 100, 500};
    // Spots with a stake (staged or sent) of one player in one race.
    static constexpr int MAX_BETS_PER_ROUND = 60;
    // The part of the server's race duration that is not running.
    static constexpr double RACE_OVERHEAD_S = 6.0;
    static inline const QString THUMBS = QStringLiteral(":/assets/horse_race/thumbs");
    // Horses whose number is printed in dark ink.
    static constexpr std::array<int, 2> DARK_TEXT{5, 6};
    static inline const QColor DARK_INK = QColor(0x1b1406);

    // Seconds of each phase of a round.
    struct Timing {
        double betting = 30.0;
        double race = 20.0;
        double result = 5.0;
        bool operator==(const Timing&) const = default;
    };
    static constexpr Timing DEFAULT_TIMING{30.0, 20.0, 5.0};

    // Saddle cloth, lane plate, standings chip and medallion of horse n at n - 1.
    static inline const std::array<QColor, 12> SILKS{
        QColor(0xf26b1d), QColor(0xd32f2f), QColor(0x1e8e4a), QColor(0xd6338a), QColor(0xf2c200), QColor(0xa8c41c),
        QColor(0x2f6fe0), QColor(0x12a7b5), QColor(0x9b7bd9), QColor(0x0e7c7b), QColor(0x5aa83a), QColor(0x8a3fc4),
    };
    static inline const std::array<QString, 12> DEFAULT_NAMES{
        QStringLiteral("Toofan"), QStringLiteral("Badal"),    QStringLiteral("Sultan"),   QStringLiteral("Bijli"),
        QStringLiteral("Rocket"), QStringLiteral("Sher"),     QStringLiteral("Chetak"),   QStringLiteral("Veer"),
        QStringLiteral("Raftar"), QStringLiteral("Sikandar"), QStringLiteral("Maharaja"), QStringLiteral("Champion"),
    };

    struct Group {
        QString id;
        QString label;
        QList<int> covers;
    };
    static inline const std::array<Group, 4> GROUPS{
        Group{QStringLiteral("odd"), QStringLiteral("Odd"), {1, 3, 5, 7, 9, 11}},
        Group{QStringLiteral("even"), QStringLiteral("Even"), {2, 4, 6, 8, 10, 12}},
        Group{QStringLiteral("low"), QStringLiteral("1\u20136"), {1, 2, 3, 4, 5, 6}},
        Group{QStringLiteral("high"), QStringLiteral("7\u201312"), {7, 8, 9, 10, 11, 12}},
    };

    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"),
         QStringLiteral("Tap a horse (1\u201312) to put your chip on it, or a group \u2014 Odd, Even, 1\u20136 or "
                        "7\u201312 \u2014 to put the same chip on every horse of the group (Odd with 10 = 10 on "
                        "each of 1, 3, 5, 7, 9, 11). Only CONFIRM BET sends your bets.")},
        {QStringLiteral("Race"),
         QStringLiteral("When betting closes the server publishes the official result; the race then shows "
                        "exactly that result.")},
        {QStringLiteral("Win"),
         QStringLiteral("A horse bet wins when that horse finishes first and pays its stake \u00d7 the horse "
                        "multiplier shown (stake included). With a group, only the winner's chip pays; the other "
                        "horses' chips lose.")},
    };

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

    // --- race plan constants ---
    static inline const QString ALGORITHM = QStringLiteral("HR-PLAN-v1");
    static constexpr double GATES_S = 1.0;
    static constexpr double COUNTDOWN_S = 3.0;
    static constexpr double RUN_S = 14.0;
    static constexpr double RESULT_S = 5.0;
    // Share of the run (normalised time) spent accelerating from standstill.
    static constexpr double ACCEL = 0.05;
    // Largest amplitudes of the three motion harmonics.
    static constexpr double A1 = 0.026;
    static constexpr double A2 = 0.01;
    static constexpr double A3 = 0.005;
    // Time constant of the slowing down after a horse's finish.
    static constexpr double EASE_S = 0.9;

    // A race as the view and the plan take it. From a result row (result_race)
    // or made up (mock_race); the screen fills run_s and names before the show.
    struct Race {
        QString round_id;
        qint64 round_number = 0;
        QString race_seed;
        // The 12 horses, winner first; empty for no race.
        QList<int> order;
        // 1..12; 0 for a mock race.
        int winner = 0;
        // The row names another algorithm than RESULT_ALGORITHM.
        bool house = false;
        bool mock = false;
        // The winner's running time.
        double run_s = RUN_S;
        // Names of horses 1..12; empty means the defaults.
        QStringList names;

        bool is_empty() const { return order.isEmpty(); }
        bool operator==(const Race&) const = default;
    };

    // The motion of one race. Per-horse arrays are indexed by horse number - 1.
    struct Plan {
        QList<int> order;
        std::array<double, 12> finish{};
        std::array<std::array<double, 3>, 12> coef{};
        // "from_behind", "front_runner" or "duel".
        QString story;
        QString algorithm;

        bool is_empty() const { return order.isEmpty(); }
        // Race seconds at which horse n crosses the line; 0 outside 1..12.
        double finish_of(int n) const { return n >= 1 && n <= HORSES ? finish[size_t(n - 1)] : 0.0; }
        bool operator==(const Plan&) const = default;
    };

    // The device check with the re-derived finishing order.
    struct Check : FairnessCheck {
        QList<int> order;
    };

    struct Derivation {
        int winner = 0;
        QList<int> order;
        QString race_seed;
    };

    // --- horses and spots ---
    // n clamped to 1..12.
    static QColor silk(int n);
    static QColor number_color(int n);
    static QString horse_spot(int n) { return QStringLiteral("horse:%1").arg(n); }
    // The horse spots 1..12 then the four group ids.
    static const QStringList& all_spots();
    // [n] for a canonical horse spot, the group's horses for a group id, else empty.
    static QList<int> covers(const QString& spot);
    static bool is_spot(const QString& spot) { return !covers(spot).isEmpty(); }
    static bool is_group(const QString& spot);
    static QStringList spread_spots(const QString& spot);
    static bool spot_wins(const QString& spot, int winner) { return covers(spot).contains(winner); }
    // "Horse 7", "Odd", "1–6"; empty for anything else.
    static QString spot_label(const QString& spot);
    // The round's names of horses 1..12, defaults where missing or unusable.
    static QStringList names(const RoundRecord& round);
    static QString name_of(const QStringList& list, int n);
    // "Horse 7 · Chetak" for a horse spot, else spot_label.
    static QString spot_label_named(const QString& spot, const QStringList& list);
    static QString thumb_path(int n, bool low);

    // --- bets and money ---
    static QString multiplier_key(const QString& spot);
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& spot, qint64 stake_cents,
                                         const QString& key);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details.horse_race.multipliers as texts, keys of MULTIPLIER_KEYS present and not null.
    static QMap<QString, QString> multipliers(const RoundRecord& round);
    static QString multipliers_version(const RoundRecord& round);
    static Timing timing(const RoundRecord& round);
    // The winner's running time for a race phase of race_s seconds.
    static double run_seconds(double race_s);
    // 11.5 reads 1150; 0 for an empty or unreadable text.
    static qint64 multiplier_hundredths(const QString& text);
    // Total return of the spot if it wins, stake included; 0 without a multiplier.
    static qint64 potential_payout(const QMap<QString, QString>& mult, const QString& spot, qint64 stake_cents);

    // --- results and fairness ---
    static bool valid_order(const QJsonArray& order);
    static bool valid_order(const QList<int>& order);
    // The validated race of a result row; empty when code, winner and order disagree.
    static Race result_race(const ResultRecord& row);
    static int result_number(const ResultRecord& row) { return result_race(row).winner; }
    static Derivation derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The two halves over any block source (block(b) is the 32-byte digest of block b).
    static int winner_of_stream(const std::function<QByteArray(int block)>& block);
    // The winner, then the other eleven shuffled by one queue of words.
    static QList<int> order_of_stream(int winner, const std::function<QByteArray(int block)>& block);
    // A round not drawn in "fair" mode is unavailable, never failed.
    static Check verify(const FairnessRecord& f);

    // --- race plan ---
    // Empty when the race's order is not valid.
    static Plan plan(const Race& race);
    // The 63-bit seed of a text: first 8 bytes of its SHA-256, big-endian, top bit cleared.
    static quint64 seed_of(const QString& text);
    // Share of the course (0 at the gates, 1 at the line) at race time t.
    static double distance(const Plan& plan, int n, double t);
    // Course lengths per second at race time t.
    static double speed(const Plan& plan, int n, double t);
    // First to last place at race time t.
    static QList<int> standings(const Plan& plan, double t);
    // "idle", "start", "run" or "speedrun".
    static QString animation(const Plan& plan, int n, double t);
    // When the last horse of the order crosses.
    static double race_end(const Plan& plan);
    static Race mock_race(int number);
};
