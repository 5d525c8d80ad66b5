#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/round_record.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>

// Ping Pong: the fixed mapping between the numbers 1..12 and the animals, the
// animals data file with a content pack's bounded overrides, and the game's
// betting rules and seeded derivation.
class PingPongAnimals {
public:
    PingPongAnimals() = delete;

    static inline const QString SLUG = QStringLiteral("ping-pong");
    static inline const QString BET_TYPE = QStringLiteral("single_number");
    static inline const QString ALGORITHM = QStringLiteral("PP12-RS32-v1");
    static inline const QString GAME_WORD = QStringLiteral("animal");
    static constexpr int COUNT = 12;
    static constexpr std::array<qint64, 6> CHIP_VALUES{10, 50, 100, 500, 1000, 5000};
    static inline const QStringList ACTIONS{QStringLiteral("entrance"), QStringLiteral("reveal"),
                                            QStringLiteral("idle"), QStringLiteral("exit")};
    static constexpr int THUMB = 192;
    static inline const QList<QPair<QString, QString>> RULES{
        {QStringLiteral("Bet"),
         QStringLiteral("Tap one or more animals 1\u201312 while betting is open. Only PLACE BET sends your bets.")},
        {QStringLiteral("Reveal"), QStringLiteral("When betting closes the stage waits for the server's draw, then "
                                                  "the winning animal appears with its call.")},
        {QStringLiteral("Win"), QStringLiteral("Each bet on the winning animal pays its stake \u00d7 the multiplier "
                                               "shown (stake included).")},
    };

    static inline const std::array<QString, 12> IDS{
        QStringLiteral("lion"),    QStringLiteral("sparrow"), QStringLiteral("cat"),   QStringLiteral("cuckoo"),
        QStringLiteral("crow"),    QStringLiteral("goat"),    QStringLiteral("rooster"), QStringLiteral("horse"),
        QStringLiteral("dog"),     QStringLiteral("bull"),    QStringLiteral("monkey"), QStringLiteral("elephant"),
    };
    // The light and the dark end of each animal's box gradient.
    static inline const std::array<std::pair<QColor, QColor>, 12> TILES{{
        {QColor(0xffb347), QColor(0xe8590c)}, {QColor(0xff7eb3), QColor(0xd6336c)},
        {QColor(0xb197fc), QColor(0x7048e8)}, {QColor(0x63e6be), QColor(0x0ca678)},
        {QColor(0x74c0fc), QColor(0x1c7ed6)}, {QColor(0xff8787), QColor(0xe03131)},
        {QColor(0xffd43b), QColor(0xf08c00)}, {QColor(0xe599f7), QColor(0xae3ec9)},
        {QColor(0xffa94d), QColor(0xd9480f)}, {QColor(0x66d9e8), QColor(0x1098ad)},
        {QColor(0x8ce99a), QColor(0x2f9e44)}, {QColor(0xa5d8ff), QColor(0x4263eb)},
    }};
    static inline const std::pair<QColor, QColor> NEUTRAL_TILE{QColor(0x808080), QColor(0x696969)};

    // Packaged files; a data path starting with PACKAGED_ROOT is already full.
    static inline const QString PACKAGED_ROOT = QStringLiteral(":/");
    static inline const QString DATA_FILE = QStringLiteral(":/games/ping_pong/resources/animals.json");
    static inline const QString ASSET_DIR = QStringLiteral(":/games/ping_pong/assets/");
    static inline const QString SHARED_ASSET_DIR = QStringLiteral(":/assets/");
    static inline const QString PACK_DATA = QStringLiteral("animals.json");
    static inline const QString THUMBS = QStringLiteral("animals/thumbs.png");

    // What a content pack may change, bounds inclusive; whole bounds take
    // whole numbers only.
    struct Bound {
        const char* key;
        double lo;
        double hi;
        bool whole;
    };
    static constexpr std::array<Bound, 1> OVERRIDE_SIZE{{{"size", 0.3, 1.5, false}}};
    static constexpr std::array<Bound, 3> OVERRIDE_SOUND{{
        {"from", 0.0, 60.0, false},
        {"to", 0.0, 60.0, false},
        {"volume_db", -30.0, 12.0, false},
    }};
    static constexpr std::array<Bound, 8> OVERRIDE_ANIM{{
        {"cols", 1, 64, true},
        {"fps", 0.5, 60.0, false},
        {"hero_frame", 0, 255, true},
        {"sound_frame", 0, 255, true},
        {"zoom_from", 0.1, 3.0, false},
        {"zoom_to", 0.1, 3.0, false},
        {"move_from", -2.0, 2.0, false},
        {"move_to", -2.0, 2.0, false},
    }};
    static inline const QStringList OVERRIDE_FLAGS{QStringLiteral("loop"), QStringLiteral("breathe"),
                                                   QStringLiteral("fade")};
    static constexpr int FRAMES_MAX = 256;
    static constexpr int FRAME_INDEX_MAX = 255;

    // The current game's content pack. Empty functions mean no pack; the app
    // installs the update service's lookups.
    struct ContentSource {
        std::function<bool()> has_content;
        // The pack file listed under a relative name, or empty.
        std::function<QString(const QString& rel)> content_path;
    };
    static ContentSource content_source;
    // Whether a pack is installed, and the pack's file for rel (empty when none).
    static bool has_pack();
    static QString pack_path(const QString& rel);

    static bool is_number(int n) { return n >= 1 && n <= COUNT; }
    // Empty outside 1..12.
    static QString id_of(int n);
    // 0 for an id outside the table.
    static int number_of(const QString& id);

    // The effective table (packaged data merged with the pack's copy), id -> record.
    static QJsonObject animals();
    // Empty when absent or not an object.
    static QJsonObject config(const QString& id);
    // The record's "name", else the id with its first letter in upper case.
    static QString display_name(const QString& id);
    // What the history detail names animal n by: its display name.
    static QString color_name(int n) { return display_name(id_of(n)); }
    // "8 · Horse"; empty outside 1..12.
    static QString label(int n);
    // Grey and dim grey outside 1..12.
    static std::pair<QColor, QColor> tile_colors(int n);

    // A data path as a full packaged path, and its name inside a content pack.
    static QString asset_path(const QString& rel);
    static QString content_rel(const QString& path);
    // The images, sounds and thumbnails of these paths are PingPongArt's (games/ping_pong).

    // A data file's "animals" object; empty for anything unreadable.
    static QJsonObject read_table(const QString& path);
    // base with the values of over that pass their bounds.
    static QJsonObject merge_overrides(const QJsonObject& base, const QJsonObject& over);
    // A JSON number inside the bounds (and whole for whole bounds).
    static bool passes(const QJsonValue& value, const Bound& bound);
    static bool frames_pass(const QJsonValue& value);

    static QJsonObject build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                         const QString& key);
    static QString spot_id(int n);
    // The number after "number:", or the whole text read as a number; 0 when none.
    static int number_of_spot(const QString& spot);
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents);
    // details -> ping_pong -> multiplier as text; empty when a level is missing.
    static QString multiplier_text(const QJsonObject& round);
    static QString multiplier_text(const RoundRecord& round);

    static int derive(const QString& server_seed, const QString& client_seed, qint64 nonce);
    // The shared check; derived and commitment_ok stay 0 and false until the seed is revealed.
    static FairnessCheck verify(const FairnessRecord& fairness);

    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");

private:
};
