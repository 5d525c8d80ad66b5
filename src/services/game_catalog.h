#pragma once

#include "services/game_module.h"

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <span>

// The games this build knows, and their merge with the server's list of the
// games a player may play. Definitions and lobby rows are key/value maps:
// "slug", "name", "tagline", "build" (int of Build), "scene", "accent" and
// "accent_2" (QColor), "glyph", "order"; a row adds "allowed", "playable",
// "state_label" and "server" (the server's record, a QJsonObject).
class GameCatalog {
public:
    enum Build { PLAYABLE = 0, IN_DEVELOPMENT = 1, COMING_SOON = 2 };

    struct Entry {
        const char* slug;
        const char* name;
        const char* tagline;
        Build build;
        // The packaged game screen the router opens.
        const char* scene;
        QRgb accent;
        QRgb accent_2;
        const char* glyph;
        int order;
    };

    static constexpr Entry GAMES[] = {
        {"10-ka-dam", "10 Ka Dam", "Pick 1 of 10 numbers", PLAYABLE, "games/ten_ka_dam/ten_ka_dam", 0xf5b82e,
         0x6d5dfc, "10", 1},
        {"european-roulette", "European Roulette", "Single zero · 37 pockets", PLAYABLE, "games/roulette/roulette",
         0xe5394a, 0x0e7a45, "0", 2},
        {"american-roulette", "American Roulette", "Double zero · 38 pockets", PLAYABLE, "games/roulette/roulette",
         0xe5394a, 0x1f47c2, "00", 2},
        {"horse-race", "Horse Race", "12 horses · one winner", PLAYABLE, "games/horse_race/horse_race", 0xc98b3a,
         0x5b3417, "H", 3},
        {"jhandi-munda", "Jhandi Munda", "Six dice · 2+ matches win", PLAYABLE, "games/jhandi_munda/jhandi_munda",
         0xf2a33a, 0xd9531c, "JM", 12},
        {"bau-cua-ca-cop", "Bau Cua Ca Cop", "Three dice · every match pays", PLAYABLE,
         "games/bau_cua_ca_cop/bau_cua_ca_cop", 0xe3b04b, 0xb3141e, "BC", 13},
        {"spin-wheel-12", "Spin Wheel 12", "Pick 1–12, spin the wheel", PLAYABLE, "games/spin_wheel/spin_wheel",
         0x7c3aed, 0xb3122a, "12", 4},
        {"andar-bahar", "Andar Bahar", "Match the joker's rank", PLAYABLE, "games/andar_bahar/andar_bahar", 0xd4a017,
         0x0f5d39, "AB", 3},
        {"7-up-7-down", "7 Up 7 Down", "Two dice: under, over or seven", PLAYABLE,
         "games/seven_up_down/seven_up_down", 0x0f8a4a, 0xb3122a, "7", 5},
        {"lucky-3-dice", "Lucky 3 Dice", "Small · Big · exact totals", PLAYABLE, "games/lucky_dice/lucky_dice",
         0x7c3aed, 0x1f47c2, "3D", 7},
        {"lucky-12-ball", "Zediz 12 Eduv", "12 balls, one draw", PLAYABLE, "games/lucky_ball/lucky_ball", 0x7c3aed,
         0xf2c21b, "12", 7},
        {"titli-sorat-12", "Titli Sorat", "12 royal symbols, one reveal", PLAYABLE, "games/titli_sorat/titli_sorat",
         0x7c3aed, 0xd4a017, "TS", 6},
        {"lucky-card-12", "Duziv Uver 12", "J Q K × 4 suits, one card", PLAYABLE, "games/lucky_card/lucky_card",
         0xb3122a, 0xd4a017, "LC", 11},
        {"ping-pong", "Ping Pong", "12 animals, one winner", PLAYABLE, "games/ping_pong/scenes/ping_pong", 0xc9a24a,
         0x0b2a1d, "PP", 10},
    };
    // Games only developer builds open; none in this build.
    static constexpr std::span<const Entry> DEV_GAMES{};

    static constexpr int NO_ORDER = 99;
    static inline const QString FUTURE_TAGLINE = QStringLiteral("Available in a future app update");

    static QVariantMap get_definition(const QString& slug);
    static QString scene_for(const QString& slug);
    // The server's games (records with "code", "name", "status") merged with the catalog, sorted for display.
    // Only a game registered with a screen is playable; the others read as coming soon.
    // Registered games the catalog does not list follow its games, with their own rows.
    static QList<QVariantMap> lobby_rows(const QJsonArray& server_games);
    static bool dev_games();

    static QVariantMap definition_of(const Entry& entry);
    // The definition of a game built with its own row (build PLAYABLE).
    static QVariantMap definition_of(const QString& slug, const GameModule::CatalogRow& row);
    static QVariantMap build_row(const QString& slug, const QVariantMap& definition, const QJsonObject& server);
    static int rank(const QVariantMap& row);
};
