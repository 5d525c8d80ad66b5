/*
 * Checks how the lobby list is built from three sources: the fixed catalog table, the game records
 * sent by the server and the screens held by the game registry. Each test feeds a JSON list to
 * lobby_rows and reads the resulting maps by slug. The server decides whether a game is allowed,
 * the registry whether it can be played, and rank turns both into the sort order. The registry is
 * shared static state, so the fixture resets it around each test.
 */
#include "services/game_catalog.h"

#include <QColor>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "service_fixture.h"
#include "services/game_registry.h"

namespace {

// A null status leaves the key out, while an empty but non-null one writes an empty string. The
// two are different cases for the catalog: the first counts as active, the second as not enabled.
QJsonObject game(const QString& code, const QString& status = "active", const QString& name = {}) {
    QJsonObject o{{"code", code}};
    if (!status.isNull()) o.insert("status", status);
    if (!name.isEmpty()) o.insert("name", name);
    return o;
}

// Gives an empty map for a slug that has no row; reading a flag from that map yields false and
// reading text yields an empty string.
QVariantMap row_of(const QList<QVariantMap>& rows, const QString& slug) {
    for (const QVariantMap& r : rows)
        if (r.value("slug").toString() == slug) return r;
    return {};
}

QStringList slugs_of(const QList<QVariantMap>& rows) {
    QStringList out;
    for (const QVariantMap& r : rows) out << r.value("slug").toString();
    return out;
}

bool has_screen(const QString& slug) { return GameRegistry::has_screen(slug); }

// Every catalog slug as the server would list it, all active.
QJsonArray all_active() {
    // Records carry no name, so the rows built from them must take theirs from the catalog.
    QJsonArray list;
    for (const GameCatalog::Entry& e : GameCatalog::GAMES) list.append(game(e.slug));
    return list;
}

}  // namespace

class GameCatalogTest : public ServiceFixture {
protected:
    void SetUp() override {
        // Reset before the services are built and again after they are torn down, so games removed
        // or replaced by one test are not seen by the next.
        GameRegistry::reset();
        ServiceFixture::SetUp();
    }
    void TearDown() override {
        ServiceFixture::TearDown();
        GameRegistry::reset();
    }
};

TEST_F(GameCatalogTest, CatalogHoldsTheFourteenGames) {
    ASSERT_EQ(std::size(GameCatalog::GAMES), 14u);
    const QVariantMap ping = GameCatalog::get_definition("ping-pong");
    EXPECT_EQ(ping.value("name").toString(), "Ping Pong");
    EXPECT_EQ(ping.value("scene").toString(), "games/ping_pong/scenes/ping_pong");
    EXPECT_EQ(ping.value("accent").value<QColor>(), QColor("#c9a24a"));
    EXPECT_EQ(ping.value("accent_2").value<QColor>(), QColor("#0b2a1d"));
    EXPECT_EQ(ping.value("order").toInt(), 10);
    EXPECT_EQ(ping.value("build").toInt(), int(GameCatalog::PLAYABLE));
    EXPECT_EQ(GameCatalog::get_definition("spin-wheel-12").value("tagline").toString(), "Pick 1–12, spin the wheel");
    EXPECT_EQ(GameCatalog::get_definition("lucky-12-ball").value("name").toString(), "Zediz 12 Eduv");

    EXPECT_EQ(GameCatalog::scene_for("european-roulette"), "games/roulette/roulette");
    // The two roulette games are separate catalog entries that share one scene.
    EXPECT_EQ(GameCatalog::scene_for("american-roulette"), GameCatalog::scene_for("european-roulette"));
    EXPECT_EQ(GameCatalog::scene_for("unknown"), "");
    // Unknown and empty slugs are answered with an empty map or string, not with an error.
    EXPECT_TRUE(GameCatalog::get_definition("unknown").isEmpty());
    EXPECT_TRUE(GameCatalog::get_definition("").isEmpty());
    EXPECT_TRUE(GameCatalog::DEV_GAMES.empty());
}

TEST_F(GameCatalogTest, EmptyServerListShowsEveryGameNotEnabledInCatalogOrder) {
    const QList<QVariantMap> rows = GameCatalog::lobby_rows({});
    ASSERT_EQ(rows.size(), 14);
    int last_order = 0;
    for (const QVariantMap& r : rows) {
        SCOPED_TRACE(r.value("slug").toString().toStdString());
        EXPECT_FALSE(r.value("allowed").toBool());
        EXPECT_FALSE(r.value("playable").toBool());
        // A game without a screen reads as coming soon even when the server has not enabled it;
        // the missing screen takes precedence in the label.
        EXPECT_EQ(r.value("state_label").toString(),
                  has_screen(r.value("slug").toString()) ? "Not enabled" : "Coming soon");
        // Rank is a group times 1000 plus the catalog order. Group 2 holds games that are not
        // allowed, so with no server records each row falls there.
        EXPECT_EQ(GameCatalog::rank(r), 2000 + r.value("order").toInt());
        // Equal values are fine: spin-wheel-12 has order 4 yet stands sixth in the lobby, so some
        // order numbers below it are shared.
        EXPECT_GE(r.value("order").toInt(), last_order);
        // No record matched, so the row carries an empty object where the server's own record
        // would be.
        EXPECT_TRUE(r.value("server").toJsonObject().isEmpty());
        last_order = r.value("order").toInt();
    }
    EXPECT_EQ(rows.first().value("slug").toString(), "10-ka-dam");
    EXPECT_EQ(rows.last().value("slug").toString(), "bau-cua-ca-cop");
}

TEST_F(GameCatalogTest, ServerStatusDecidesWhetherAGameIsPlayable) {
    const struct {
        QJsonObject record;
        bool allowed;
        const char* label;
        // The thousands part of the rank: 0 is playable, 2 is not allowed. With the game's order
        // of 4 the ranks become 4 and 2004.
        int group;
    } cases[] = {
        {game("spin-wheel-12", "active"), true, "PLAY", 0},
        {game("spin-wheel-12", QString()), true, "PLAY", 0},  // no status counts as active
        {game("spin-wheel-12", "disabled"), false, "Not enabled", 2},
        {game("spin-wheel-12", "maintenance"), false, "Not enabled", 2},
        {game("spin-wheel-12", ""), false, "Not enabled", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.value("status").toString().toStdString());
        const QList<QVariantMap> rows = GameCatalog::lobby_rows(QJsonArray{c.record});
        const QVariantMap row = row_of(rows, "spin-wheel-12");
        EXPECT_EQ(row.value("allowed").toBool(), c.allowed);
        EXPECT_EQ(row.value("playable").toBool(), c.allowed);
        EXPECT_EQ(row.value("state_label").toString(), c.label);
        EXPECT_EQ(GameCatalog::rank(row), c.group * 1000 + 4);
        // The record is passed on unchanged, including a status the catalog does not treat as
        // active.
        EXPECT_EQ(row.value("server").toJsonObject(), c.record);
        if (c.allowed) {
            // Being the single game the server allows, it has rank 4 while the others start at
            // 2000, so it jumps ahead of games with a lower order.
            EXPECT_EQ(rows.first().value("slug").toString(), "spin-wheel-12");
        }
    }
}

TEST_F(GameCatalogTest, UnknownCodesBecomeComingSoonRows) {
    // Six items go in. An empty code, a record without a code and a value that is not an object
    // are skipped, and 10-ka-dam merges into its catalog row, so only two rows are added: 14 + 2 =
    // 16.
    const QJsonArray server{game("crash-x", "active", "Crash X"), game("plinko", "disabled"), game("", "active"),
                            QJsonObject{{"name", "no code"}}, QJsonValue("not an object"), game("10-ka-dam")};
    const QList<QVariantMap> rows = GameCatalog::lobby_rows(server);
    ASSERT_EQ(rows.size(), 16);

    const QVariantMap crash = row_of(rows, "crash-x");
    EXPECT_EQ(crash.value("name").toString(), "Crash X");
    EXPECT_EQ(crash.value("tagline").toString(), "Available in a future app update");
    EXPECT_EQ(crash.value("build").toInt(), int(GameCatalog::COMING_SOON));
    EXPECT_EQ(crash.value("state_label").toString(), "Coming soon");
    // Allowed by the server but without a screen, so it falls into group 1: 1000 plus 99, the
    // order given to codes outside the catalog.
    EXPECT_TRUE(crash.value("allowed").toBool());
    EXPECT_FALSE(crash.value("playable").toBool());
    EXPECT_EQ(crash.value("glyph").toString(), "?");
    EXPECT_EQ(crash.value("accent").value<QColor>(), QColor("#94a3b8"));
    EXPECT_EQ(crash.value("accent_2").value<QColor>(), QColor("#1e293b"));
    EXPECT_EQ(GameCatalog::rank(crash), 1099);
    EXPECT_EQ(GameCatalog::scene_for("crash-x"), "");

    const QVariantMap plinko = row_of(rows, "plinko");
    // With no name in the record, the code itself serves as the name.
    EXPECT_EQ(plinko.value("name").toString(), "plinko");
    EXPECT_EQ(GameCatalog::rank(plinko), 2099);

    // Playable first, then allowed, then the rest.
    const QStringList order = slugs_of(rows);
    EXPECT_EQ(order.first(), "10-ka-dam");
    EXPECT_EQ(order.at(1), "crash-x");
    EXPECT_EQ(order.last(), "plinko");
}

TEST_F(GameCatalogTest, DuplicateCodesKeepTheLastRecord) {
    const QJsonArray server{game("andar-bahar", "active", "Old name"), game("crash-x", "disabled"),
                            game("andar-bahar", "disabled", "Andar Bahar Live"), game("crash-x", "active")};
    const QList<QVariantMap> rows = GameCatalog::lobby_rows(server);
    // The 14 catalog rows plus a single one for crash-x, although each of the two codes was sent
    // twice.
    EXPECT_EQ(rows.size(), 15);
    EXPECT_EQ(slugs_of(rows).count("andar-bahar"), 1);
    const QVariantMap andar = row_of(rows, "andar-bahar");
    // Name and status both come from the later record, and a name sent by the server replaces the
    // catalog's.
    EXPECT_EQ(andar.value("name").toString(), "Andar Bahar Live");
    EXPECT_FALSE(andar.value("allowed").toBool());
    // Here the later record is the active one, so the rule is the last record and not the stricter
    // status.
    EXPECT_TRUE(row_of(rows, "crash-x").value("allowed").toBool());
}

TEST_F(GameCatalogTest, AllActiveListSortsByCatalogOrderAndKeepsCatalogNames) {
    const QList<QVariantMap> rows = GameCatalog::lobby_rows(all_active());
    ASSERT_EQ(rows.size(), 14);
    int last = -1;
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r.value("name").toString(), GameCatalog::get_definition(r.value("slug").toString()).value("name"));
        // Ranks may repeat but must not fall from one row to the next.
        EXPECT_GE(GameCatalog::rank(r), last);
        last = GameCatalog::rank(r);
    }
    // Every catalog game has its screen in this build.
    for (const QVariantMap& r : rows) EXPECT_EQ(GameCatalog::rank(r) / 1000, 0) << r.value("slug").toString().toStdString();
}

TEST_F(GameCatalogTest, OnlyAGameWithAScreenInThisBuildIsPlayable) {
    // This build packages all fourteen game screens.
    const QStringList with_screen{"10-ka-dam",      "european-roulette", "american-roulette", "horse-race",
                                  "andar-bahar",    "spin-wheel-12",     "7-up-7-down",       "titli-sorat-12",
                                  "lucky-3-dice",   "lucky-12-ball",     "ping-pong",         "lucky-card-12",
                                  "jhandi-munda",   "bau-cua-ca-cop"};
    QList<QVariantMap> rows = GameCatalog::lobby_rows(all_active());
    for (const QVariantMap& r : rows) {
        const QString slug = r.value("slug").toString();
        SCOPED_TRACE(slug.toStdString());
        const bool screen = with_screen.contains(slug);
        EXPECT_EQ(has_screen(slug), screen);
        EXPECT_EQ(r.value("playable").toBool(), screen);
        EXPECT_TRUE(r.value("allowed").toBool());
        EXPECT_EQ(r.value("state_label").toString(), screen ? "PLAY" : "Coming soon");
        EXPECT_EQ(r.value("build").toInt(), int(screen ? GameCatalog::PLAYABLE : GameCatalog::COMING_SOON));
        EXPECT_EQ(GameCatalog::rank(r) / 1000, screen ? 0 : 1);
    }
    // Written in lobby order above, so this comparison checks the sorting as well as the set of
    // games.
    EXPECT_EQ(slugs_of(rows).mid(0, with_screen.size()), with_screen)
        << slugs_of(rows).join(' ').toStdString();

    // The rule follows the registered games, not the catalog's table.
    GameRegistry::remove("spin-wheel-12");
    GameRegistry::remove("horse-race");
    GameModule horse_race;
    horse_race.slugs = {"horse-race"};
    // Playable depends on make_screen being set, not on what it returns; building the list has no
    // need to call it.
    horse_race.make_screen = []() -> QWidget* { return nullptr; };
    rows = GameCatalog::lobby_rows(all_active());
    // Checked between removal and re-registration, to show that each call to lobby_rows reads the
    // registry afresh.
    EXPECT_FALSE(row_of(rows, "horse-race").value("playable").toBool());
    GameRegistry::add(horse_race);
    rows = GameCatalog::lobby_rows(all_active());
    EXPECT_FALSE(row_of(rows, "spin-wheel-12").value("playable").toBool());
    EXPECT_EQ(row_of(rows, "spin-wheel-12").value("state_label").toString(), "Coming soon");
    EXPECT_TRUE(row_of(rows, "horse-race").value("playable").toBool());
    EXPECT_EQ(row_of(rows, "horse-race").value("state_label").toString(), "PLAY");

    // Without the navigation service nothing can be opened.
    services.reset();
    // Other games are still registered and allowed at this point, so the lost playable flag comes
    // from the missing services alone.
    for (const QVariantMap& r : GameCatalog::lobby_rows(all_active())) EXPECT_FALSE(r.value("playable").toBool());
}
