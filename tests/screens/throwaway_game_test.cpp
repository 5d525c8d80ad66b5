// A game this build has never heard of, added the way a new game is: one
// module registered from its own file, with a screen on the shared scene base.
// Nothing central learns its slug, yet the lobby lists it as playable, its
// card and featured page draw its pictures and the router opens it.
#include "screen_fixture.h"

#include "games/kit/screen/game_scene_base.h"
#include "screens/lobby/featured_card.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "services/api.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/game_card.h"
#include "ui/components/game_card_art.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
const QString SLUG = QStringLiteral("test-coin-toss");
// The two inks differ by 255 in every channel, so a card painter used where the picture painter
// belongs, or the reverse, cannot pass the colour check.
const QColor CARD_INK(0, 255, 0);
const QColor PICTURE_INK(255, 0, 255);

// Q_OBJECT is needed for the qobject_cast in screen<T>() to tell this class from its base. As the
// class is declared in a .cpp file, the generated moc file is included at the end.
class CoinTossScreen : public GameSceneBase {
    Q_OBJECT
public:
    CoinTossScreen() : GameSceneBase(SLUG) {}
};

GameModule coin_toss_module() {
    GameModule m;
    m.slugs = {SLUG};
    m.make_screen = []() -> QWidget* { return new CoinTossScreen; };
    // A filled disc around c with half of r as its radius, so the centre pixel is sure to carry
    // the ink. The picture painter draws the same shape and ignores its last argument.
    m.paint_card = [](QPainter& p, QPointF c, double r) {
        p.setPen(Qt::NoPen);
        p.setBrush(CARD_INK);
        p.drawEllipse(c, 0.5 * r, 0.5 * r);
    };
    m.paint_picture = [](QPainter& p, QPointF c, double r, double) {
        p.setPen(Qt::NoPen);
        p.setBrush(PICTURE_INK);
        p.drawEllipse(c, 0.5 * r, 0.5 * r);
    };
    // The third value is the resource path the router reports once the game is open. The closing 0
    // is the order, which puts the game ahead of other playable rows.
    m.catalog_row = GameModule::CatalogRow{QStringLiteral("Coin Toss"), QStringLiteral("Heads or tails"),
                                           QStringLiteral("games/coin_toss/coin_toss"), QColor(0x22aa88),
                                           QColor(0x113355), QStringLiteral("CT"), 0};
    return m;
}

QJsonObject game(const QString& code) { return {{"code", code}, {"status", "active"}}; }

// A missing slug gives an empty map, whose values read as empty or false, so the caller's
// expectations fail without a crash.
QVariantMap row_of(const QList<QVariantMap>& rows, const QString& slug) {
    for (const QVariantMap& r : rows)
        if (r.value("slug").toString() == slug) return r;
    return {};
}

// Each channel may be off by up to 7, which leaves room for rounding when drawing: (5, 250, 3)
// still matches (0, 255, 0). Alpha is not compared.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

class ThrowawayGameTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Must follow the base SetUp, which resets the registry and would drop the module again.
        ASSERT_TRUE(GameRegistry::add(coin_toss_module()));
        api()->token = QStringLiteral("tok-1");
    }
    void TearDown() override {
        // The base goes first, while the module is still registered. The registry is shared by the
        // whole binary, so it is then reset for the tests that follow.
        ScreenFixture::TearDown();
        GameRegistry::reset();
    }
    LobbyScreen* open_lobby(const QJsonArray& games) {
        // The list is captured by value because the handler stays in use after this call, whenever
        // a test runs the clock again. Paths not named here are left waiting.
        handler = [games](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/player/games") return Reply::json(200, {{"data", games}});
            if (path == "/wallet/balance") return Reply::json(200, {{"balance", "1000.00"}});
            return std::nullopt;
        };
        open(QStringLiteral("lobby"));
        return screen<LobbyScreen>();
    }
};
}  // namespace

TEST_F(ThrowawayGameTest, ItsOwnRowFollowsTheCatalogsGamesAndIsPlayableWhenTheServerListsIt) {
    // The catalog's own answers do not change.
    EXPECT_TRUE(GameCatalog::get_definition(SLUG).isEmpty());
    EXPECT_EQ(GameCatalog::scene_for(SLUG), "");

    QList<QVariantMap> rows = GameCatalog::lobby_rows({});
    // With nothing listed by the server, each catalog game still has its row, and the module adds
    // one.
    ASSERT_EQ(rows.size(), int(std::size(GameCatalog::GAMES)) + 1);
    QVariantMap row = row_of(rows, SLUG);
    EXPECT_EQ(row.value("name").toString(), "Coin Toss");
    EXPECT_EQ(row.value("state_label").toString(), "Not enabled");
    EXPECT_FALSE(row.value("playable").toBool());
    // Not being playable costs the row its place: even at order 0 it ranks 2000.
    EXPECT_EQ(GameCatalog::rank(row), 2000);

    // Another game is listed beside it, so coming first is not just a matter of being alone.
    // Listing the slug turns its existing row playable and adds no second one, hence the same
    // total as before.
    rows = GameCatalog::lobby_rows(QJsonArray{game("spin-wheel-12"), game(SLUG)});
    row = row_of(rows, SLUG);
    EXPECT_TRUE(row.value("playable").toBool());
    EXPECT_EQ(row.value("state_label").toString(), "PLAY");
    EXPECT_EQ(row.value("tagline").toString(), "Heads or tails");
    EXPECT_EQ(row.value("glyph").toString(), "CT");
    EXPECT_EQ(row.value("accent").value<QColor>(), QColor(0x22aa88));
    EXPECT_EQ(rows.first().value("slug").toString(), SLUG) << "playable at order 0 ranks first";
    EXPECT_EQ(rows.size(), int(std::size(GameCatalog::GAMES)) + 1) << "no placeholder for a listed module game";
}

TEST_F(ThrowawayGameTest, TheLobbyShowsItsCardWithItsPictureAndTheRouterOpensIt) {
    LobbyScreen* lobby = open_lobby(QJsonArray{game(SLUG)});
    ASSERT_NE(lobby, nullptr);
    GameCard* card = lobby->card(SLUG);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->row.value("playable").toBool());

    // The card's picture is the module's.
    GameCard::Art* art = card->art();
    ASSERT_NE(art, nullptr);
    ASSERT_GT(art->width(), 0);
    QImage shot(art->size(), QImage::Format_ARGB32_Premultiplied);
    // Black is far from the ink in the green channel, so a card that paints nothing at its centre
    // fails the check.
    shot.fill(Qt::black);
    art->render(&shot);
    const QPoint c = GameCard::Art::centre_for(QSizeF(art->size())).toPoint();
    EXPECT_TRUE(near(shot.pixelColor(c), CARD_INK)) << shot.pixelColor(c).name().toStdString();

    // So is its featured page's scene.
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::black);
    {
        // The inner block ends the painter before the page's pixels are read.
        QPainter p(&page);
        LobbyScreen::FeaturedCard::paint_picture(p, QRectF(0, 0, 400, 300), SLUG, Qt::white, 0.0);
    }
    // (200, 150) is the middle of the 400 by 300 page, where the module's disc is expected.
    EXPECT_TRUE(near(page.pixelColor(200, 150), PICTURE_INK)) << page.pixelColor(200, 150).name().toStdString();

    // A tap goes through the router to the module's screen.
    card->tap();
    // Gives the router time to finish the switch; the screen is looked up only afterwards.
    run(1500);
    auto* game_screen = screen<CoinTossScreen>();
    ASSERT_NE(game_screen, nullptr);
    EXPECT_EQ(services->router()->current, "game:" + SLUG);
    EXPECT_EQ(services->router()->params.value("slug").toString(), SLUG);
    EXPECT_TRUE(services->router()->landscape);
    EXPECT_EQ(services->router()->current_resource(), "games/coin_toss/coin_toss");
}

TEST_F(ThrowawayGameTest, WithoutItsModuleTheSlugIsUnknownAgain) {
    // The server goes on listing the slug, but without a module the row falls back to a
    // placeholder, and asking the router for the game must not make it the current route.
    ASSERT_TRUE(GameRegistry::remove(SLUG));
    EXPECT_EQ(row_of(GameCatalog::lobby_rows(QJsonArray{game(SLUG)}), SLUG).value("state_label").toString(),
              "Coming soon");
    services->router()->open_game(SLUG);
    run(600);
    EXPECT_NE(services->router()->current, "game:" + SLUG);
}

#include "throwaway_game_test.moc"
