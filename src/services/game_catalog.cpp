/*
 * Merges the game tables, the registered modules' own rows and the server's records into one
 * sorted list of lobby rows. lobby_rows indexes the records by code, then walks three sources in
 * turn: catalog slugs, registered games with a catalog_row, and server codes that neither covers.
 * Each source yields a definition map, build_row joins it with the server record and the
 * registry's answer about a screen, and rank turns the finished row into a sort key. No result is
 * kept between calls, so a change in the developer switch, the registry or the router shows in the
 * next list.
 */
#include "services/game_catalog.h"

#include "core/j.h"
#include "services/app_config.h"
#include "services/game_registry.h"
#include "services/router.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

constexpr QRgb PLACEHOLDER_ACCENT = 0x94a3b8;
constexpr QRgb PLACEHOLDER_ACCENT_2 = 0x1e293b;
// The distance between two groups in rank(). An entry's order has to stay within 0 to 999, or its
// row would sort into a neighbouring group.
constexpr int GROUP_SIZE = 1000;

// Returns a pointer into the table itself, which stays valid because the tables are static
// constants; null when no slug matches exactly, case included.
const GameCatalog::Entry* find_in(std::span<const GameCatalog::Entry> table, const QString& slug) {
    for (const GameCatalog::Entry& e : table)
        if (slug == QLatin1String(e.slug)) return &e;
    return nullptr;
}

const GameCatalog::Entry* find(const QString& slug) {
    // Developer entries are searched first, so one that shares a slug with a regular game replaces
    // its definition while developer games are on.
    if (GameCatalog::dev_games())
        if (const GameCatalog::Entry* e = find_in(GameCatalog::DEV_GAMES, slug)) return e;
    return find_in(GameCatalog::GAMES, slug);
}

// Catalog slugs in catalog order; developer games follow when they are on.
QStringList catalog_slugs() {
    QStringList slugs;
    for (const GameCatalog::Entry& e : GameCatalog::GAMES) slugs << QString::fromUtf8(e.slug);
    // A developer slug that repeats a regular one is skipped: the game keeps its regular place and
    // gets one row, filled from the developer entry that find() prefers.
    if (GameCatalog::dev_games())
        for (const GameCatalog::Entry& e : GameCatalog::DEV_GAMES)
            if (!slugs.contains(QString::fromUtf8(e.slug))) slugs << QString::fromUtf8(e.slug);
    return slugs;
}

}  // namespace

bool GameCatalog::dev_games() {
    // Without an AppConfig instance the developer games count as off.
    AppConfig* config = AppConfig::instance();
    return config && config->dev_games_enabled();
}

QVariantMap GameCatalog::definition_of(const Entry& e) {
    return {
        {QStringLiteral("slug"), QString::fromUtf8(e.slug)},
        {QStringLiteral("name"), QString::fromUtf8(e.name)},
        {QStringLiteral("tagline"), QString::fromUtf8(e.tagline)},
        {QStringLiteral("build"), int(e.build)},
        {QStringLiteral("scene"), QString::fromUtf8(e.scene)},
        {QStringLiteral("accent"), QColor::fromRgb(e.accent)},
        {QStringLiteral("accent_2"), QColor::fromRgb(e.accent_2)},
        {QStringLiteral("glyph"), QString::fromUtf8(e.glyph)},
        {QStringLiteral("order"), e.order},
    };
}

// A CatalogRow has no build column, so the definition claims PLAYABLE; build_row lowers that when
// the slug has no screen.
QVariantMap GameCatalog::definition_of(const QString& slug, const GameModule::CatalogRow& row) {
    return {
        {QStringLiteral("slug"), slug},
        {QStringLiteral("name"), row.name},
        {QStringLiteral("tagline"), row.tagline},
        {QStringLiteral("build"), int(PLAYABLE)},
        {QStringLiteral("scene"), row.scene},
        {QStringLiteral("accent"), row.accent},
        {QStringLiteral("accent_2"), row.accent_2},
        {QStringLiteral("glyph"), row.glyph},
        {QStringLiteral("order"), row.order},
    };
}

QVariantMap GameCatalog::get_definition(const QString& slug) {
    const Entry* e = find(slug);
    return e ? definition_of(*e) : QVariantMap();
}

// Looks in the fixed tables alone, so a game known just by its module's own row gives an empty
// string here. Two slugs may share a scene, as both roulettes do.
QString GameCatalog::scene_for(const QString& slug) {
    const Entry* e = find(slug);
    return e ? QString::fromUtf8(e->scene) : QString();
}

// Tolerates an empty definition and an empty server record: the row then reads as coming soon, is
// named by its slug and takes the default colours, glyph and NO_ORDER.
QVariantMap GameCatalog::build_row(const QString& slug, const QVariantMap& def, const QJsonObject& server) {
    const QString scene = def.value(QStringLiteral("scene")).toString();
    // A game has a screen when its module is registered with one.
    const bool screen = Router::instance() && GameRegistry::has_screen(slug);
    // A missing build counts as COMING_SOON. Without a Router instance screen is false, so a
    // PLAYABLE definition is lowered below as well.
    int build = def.value(QStringLiteral("build"), int(COMING_SOON)).toInt();
    // A game whose screen this build lacks arrives with a later app update.
    if (build == PLAYABLE && !screen) build = COMING_SOON;
    const QString server_name = J::text(server, QStringLiteral("name"));
    const QString catalog_name = def.value(QStringLiteral("name")).toString();
    // A record without "status" counts as active.
    const bool allowed =
        !server.isEmpty() && J::text(server, QStringLiteral("status"), QStringLiteral("active")) == "active";
    const bool playable = allowed && build == PLAYABLE;
    // The build is tested before the permission. A playable game whose record has status
    // "suspended" reads "Not enabled", but without a screen it reads "Coming soon" whatever the
    // server says.
    const QString state = build == COMING_SOON      ? QStringLiteral("Coming soon")
                          : build == IN_DEVELOPMENT ? QStringLiteral("In development")
                          : !allowed                ? QStringLiteral("Not enabled")
                                                    : QStringLiteral("PLAY");
    const QString glyph = def.value(QStringLiteral("glyph")).toString();
    return {
        {QStringLiteral("slug"), slug},
        {QStringLiteral("name"), !server_name.isEmpty() ? server_name : !catalog_name.isEmpty() ? catalog_name : slug},
        {QStringLiteral("tagline"), def.value(QStringLiteral("tagline")).toString()},
        {QStringLiteral("build"), build},
        {QStringLiteral("scene"), scene},
        {QStringLiteral("allowed"), allowed},
        {QStringLiteral("playable"), playable},
        {QStringLiteral("state_label"), state},
        {QStringLiteral("server"), server},
        {QStringLiteral("accent"), def.value(QStringLiteral("accent"), QColor(Qt::white))},
        {QStringLiteral("accent_2"), def.value(QStringLiteral("accent_2"), QColor(Qt::black))},
        {QStringLiteral("glyph"), glyph.isEmpty() ? QStringLiteral("?") : glyph},
        {QStringLiteral("order"), def.value(QStringLiteral("order"), NO_ORDER).toInt()},
    };
}

// A smaller rank sorts earlier. A playable row of order 3 gets 3, an allowed but unplayable one
// 1003, and one that is neither allowed nor in development 2003.
int GameCatalog::rank(const QVariantMap& row) {
    int group = 2;
    if (row.value(QStringLiteral("playable")).toBool())
        group = 0;
    else if (row.value(QStringLiteral("build")).toInt() == IN_DEVELOPMENT || row.value(QStringLiteral("allowed")).toBool())
        group = 1;
    return group * GROUP_SIZE + row.value(QStringLiteral("order")).toInt();
}

QList<QVariantMap> GameCatalog::lobby_rows(const QJsonArray& server_games) {
    // By code, in the order codes first appear; a later record replaces an earlier one.
    QHash<QString, QJsonObject> by_code;
    QStringList server_order;
    for (const QJsonValue& v : server_games) {
        const QJsonObject record = v.toObject();
        const QString code = J::text(record, QStringLiteral("code"));
        if (code.isEmpty()) continue;
        // Noted on first sight only, so a repeated code keeps its first position while the insert
        // below swaps in the newer record.
        if (!by_code.contains(code)) server_order << code;
        by_code.insert(code, record);
    }

    QList<QVariantMap> rows;
    const QStringList known = catalog_slugs();
    // A slug without a server record gets an empty object here, so its row stays in the list but
    // is not allowed.
    for (const QString& slug : known) rows << build_row(slug, get_definition(slug), by_code.value(slug));
    // Games built with their own row, which the catalog does not list, follow the catalog's.
    QStringList own;
    for (const GameModule* module : GameRegistry::list()) {
        if (!module->catalog_row) continue;
        for (const QString& slug : module->slugs) {
            // Slugs taken here are also remembered in own, which keeps the server loop below from
            // adding a second row for them.
            if (known.contains(slug) || own.contains(slug)) continue;
            own << slug;
            rows << build_row(slug, definition_of(slug, *module->catalog_row), by_code.value(slug));
        }
    }
    for (const QString& code : server_order) {
        if (known.contains(code) || own.contains(code)) continue;
        const QJsonObject record = by_code.value(code);
        const QString name = J::text(record, QStringLiteral("name"));
        // The placeholder's build is COMING_SOON, and build_row never raises a build. A code that
        // ends up here therefore stays unplayable even if a module with a screen but no
        // catalog_row holds it.
        const QVariantMap placeholder{
            {QStringLiteral("slug"), code},
            {QStringLiteral("name"), name.isEmpty() ? code : name},
            {QStringLiteral("tagline"), FUTURE_TAGLINE},
            {QStringLiteral("build"), int(COMING_SOON)},
            {QStringLiteral("scene"), QString()},
            {QStringLiteral("accent"), QColor::fromRgb(PLACEHOLDER_ACCENT)},
            {QStringLiteral("accent_2"), QColor::fromRgb(PLACEHOLDER_ACCENT_2)},
            {QStringLiteral("glyph"), QStringLiteral("?")},
            {QStringLiteral("order"), NO_ORDER},
        };
        rows << build_row(code, placeholder, record);
    }
    // Stability matters because orders repeat: both roulettes have order 2, and within the same
    // group they keep the catalog's sequence.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QVariantMap& a, const QVariantMap& b) { return rank(a) < rank(b); });
    return rows;
}
