/*
 * Follows a game card from the catalogue row it is built on to the route and toasts a tap leaves
 * behind, then checks how its art and the symbol dice are painted. Tests that need a development
 * build overwrite keys in a catalogue row before building the card. Services and stage must exist
 * before a tap, and time has to run on before the router is read. The art tests call their
 * functions without a card and judge pixels, counts or requested paths.
 */
#include "screen_fixture.h"

#include "screens/placeholder/placeholder_screen.h"
#include "screens/screen_table.h"
#include "services/game_registry.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/sfx.h"
#include "ui/components/game_card.h"
#include "ui/components/game_card_art.h"
#include "ui/components/die_3d.h"
#include "ui/components/symbol_dice_art.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QImage>
#include <QPainter>

namespace {
// Feeds the catalogue a server list of one game, or an empty list when status is empty, and picks
// the row with that slug. The "Server " prefix shows in a toast that the name came from the server
// entry. A slug without a row gives an empty map.
QVariantMap row_for(const QString& slug, const QString& status) {
    QJsonArray server;
    if (!status.isEmpty()) server.append(QJsonObject{{"code", slug}, {"name", "Server " + slug}, {"status", status}});
    for (const QVariantMap& row : GameCatalog::lobby_rows(server))
        if (row.value("slug").toString() == slug) return row;
    return {};
}

class GameCardTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A game screen so that opening a game can be seen.
        GameRegistry::set_screen("spin-wheel-12", []() -> QWidget* { return new QWidget; });
    }
    // The screen was registered through a static call and not through the fixture's services, so
    // it is cleared here and cannot reach a later test.
    void TearDown() override {
        GameRegistry::reset();
        ScreenFixture::TearDown();
    }
    // Gathers label texts at any depth under each toast. One toast may hold several labels, so
    // callers look for a text with contains instead of comparing the whole list.
    QStringList toasts() const {
        QStringList out;
        for (QWidget* t : services->router()->toasts())
            for (KitLabel* l : t->findChildren<KitLabel*>()) out << l->text();
        return out;
    }
};
}  // namespace

TEST_F(GameCardTest, TapRulesByRow) {
    struct Case {
        QVariantMap row;
        // Empty means the tap must not navigate: the loop then expects the route it saved before
        // the tap.
        QString route;   // where the app is afterwards
        QString toast;   // empty: none
    };
    QVariantMap dev_row = row_for("spin-wheel-12", "active");
    dev_row["build"] = int(GameCatalog::IN_DEVELOPMENT);
    dev_row["playable"] = false;
    const QVariantMap unknown = row_for("mystery-dice", "active");
    // A slug the server alone names must still get a row; with an empty map the coming-soon case
    // would test nothing.
    ASSERT_FALSE(unknown.isEmpty());
    const std::vector<Case> cases{
        {row_for("spin-wheel-12", "active"), "game:spin-wheel-12", ""},
        {row_for("spin-wheel-12", "disabled"), "", GameCard::NOT_ENABLED},
        {unknown, "", "Server mystery-dice is coming soon."},
        {dev_row, "game:spin-wheel-12", GameCard::PREVIEW_WARNING},
    };
    for (const Case& c : cases) {
        // Starting again from the wallet keeps cases apart. The first case ends on the game's
        // route, and the last expects that same route, so without this a tap that did nothing
        // could pass.
        open(QStringLiteral("wallet"));
        const QString before = services->router()->current;
        GameCard card(c.row);
        card.tap();
        run(800);
        SCOPED_TRACE(c.row.value("slug").toString().toStdString() + " " + c.row.value("state_label").toString().toStdString());
        EXPECT_EQ(services->router()->current, c.route.isEmpty() ? before : c.route);
        const QStringList shown = toasts();
        if (c.toast.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        else
            EXPECT_TRUE(shown.contains(c.toast)) << shown.join(" | ").toStdString();
        run(4000);  // toasts fade
    }
}

TEST_F(GameCardTest, InDevelopmentOutsideDeveloperBuildsOnlySaysSo) {
    // Replaces the services with default features before the card is built. The same build and
    // playable values open the game with a warning in TapRulesByRow; here the tap may only raise a
    // toast.
    make_services(BuildFeatures{});
    show_stage();
    QVariantMap row = row_for("spin-wheel-12", "active");
    row["build"] = int(GameCatalog::IN_DEVELOPMENT);
    row["playable"] = false;
    row["state_label"] = "In development";
    GameCard card(row);
    card.tap();
    run(800);
    EXPECT_TRUE(toasts().contains("Server spin-wheel-12 is in development."));
    EXPECT_FALSE(services->router()->current.startsWith("game:"));
}

TEST_F(GameCardTest, LivePillAndGullakRow) {
    GameCard card(row_for("spin-wheel-12", "active"));
    // The card is never shown, so isVisible would be false either way; isHidden tells whether the
    // child itself was hidden.
    EXPECT_TRUE(card.live_pill()->isHidden());
    EXPECT_TRUE(card.gullak_row()->isHidden());
    card.set_live("Drawing…");
    EXPECT_FALSE(card.live_pill()->isHidden());
    EXPECT_EQ(card.live_label()->text(), "LIVE · Drawing…");
    card.set_live("");
    EXPECT_TRUE(card.live_pill()->isHidden());

    // The label drops the fraction, 99.6 giving "99%", while the bar keeps it as 0.996.
    card.set_gullak(true, 99.6, false);
    EXPECT_FALSE(card.gullak_row()->isHidden());
    EXPECT_EQ(card.gullak_label()->text(), "99%");
    EXPECT_DOUBLE_EQ(card.gullak_bar()->value, 0.996);
    // The ready flag decides, not the percentage: at 40 the label still reads "READY" and the bar
    // turns hot.
    card.set_gullak(true, 40, true);
    EXPECT_EQ(card.gullak_label()->text(), "READY");
    EXPECT_TRUE(card.gullak_bar()->hot);
    // More than 100 percent is held at a full bar, so 150 gives 1.0 and not 1.5.
    card.set_gullak(true, 150, false);
    EXPECT_DOUBLE_EQ(card.gullak_bar()->value, 1.0);
    card.set_gullak(false, 80, true);
    EXPECT_TRUE(card.gullak_row()->isHidden());
}

TEST_F(GameCardTest, NotEnabledCardIsDimmedWithItsBadge) {
    GameCard card(row_for("spin-wheel-12", "disabled"));
    EXPECT_TRUE(card.art()->dim);
    const auto labels = card.badge()->findChildren<KitLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), "Not enabled");
    EXPECT_FALSE(GameCard(row_for("spin-wheel-12", "active")).art()->dim);
}

// The expected numbers fit one rule: scale is 0.24 of the height, and the centre lies scale + 20
// from the right and scale + 18 from the top. For 300 by 250 that is 60, then 300 - 80 = 220 and
// 78; for 100 by 100 it is 24, then 56 and 42.
TEST(GameCardArt, Geometry) {
    EXPECT_DOUBLE_EQ(GameCard::Art::scale_for({300, 250}), 60.0);
    EXPECT_EQ(GameCard::Art::centre_for({300, 250}), QPointF(220, 78));
    EXPECT_DOUBLE_EQ(GameCard::Art::scale_for({100, 100}), 24.0);
    EXPECT_EQ(GameCard::Art::centre_for({100, 100}), QPointF(56, 42));
}

TEST(GameCardArt, ChipColourIsStableForASlug) {
    const QString key = GameCard::Art::chip_key_for("mystery-dice");
    EXPECT_TRUE(Fx::CHIP_KEYS.contains(key));
    EXPECT_EQ(GameCard::Art::chip_key_for("mystery-dice"), key);
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i) seen.insert(GameCard::Art::chip_key_for(QStringLiteral("game-%1").arg(i)));
    // The set drops repeats, so 40 slugs must yield at least four different keys.
    EXPECT_GT(seen.size(), 3);  // slugs spread over the colours
}

TEST_F(GameCardTest, DimDarkensTheWholeWidgetGlowIncluded) {
    auto render = [](bool dim) {
        QImage img(300, 250, QImage::Format_ARGB32_Premultiplied);
        // A transparent start means that a pixel's alpha comes from paint alone.
        img.fill(Qt::transparent);
        QPainter p(&img);
        GameCard::Art::paint(p, QSizeF(300, 250), "mystery-dice", QColor(0x94a3b8), "?", dim);
        return img;
    };
    const QImage plain = render(false);
    const QImage dimmed = render(true);
    // A corner far from the picture: nothing, then black at 35 %.
    EXPECT_EQ(qAlpha(plain.pixel(4, 246)), 0);
    // 35 % of 255 is 89.25; the margin of 2 allows for rounding.
    EXPECT_NEAR(qAlpha(dimmed.pixel(4, 246)), 89, 2);
    // Inside the glow, beside the glyph: darker than without dim.
    const QPointF c = GameCard::Art::centre_for({300, 250});
    const QPoint glow = (c + QPointF(-80, 0)).toPoint();
    // An unpainted pixel has grey 0 and could not get darker, so the sample point, (140, 78) here,
    // must lie inside the glow.
    ASSERT_GT(qAlpha(plain.pixel(glow)), 0);
    EXPECT_LT(qGray(dimmed.pixel(glow)), qGray(plain.pixel(glow)));
}

TEST(SymbolDiceArt, PaintsSevenSymbolsFromTheirOwnFolders) {
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    EXPECT_EQ(SymbolDiceArt::draw_jhandi(p, QPointF(150, 150), 72), 7);
    EXPECT_EQ(SymbolDiceArt::draw_bau(p, QPointF(150, 150), 72), 7);
    QStringList jhandi, bau;
    // Read after both draws, so the list has to cover both sets. Seven symbols are drawn from
    // three files each, and a path listed twice would fail the comparison below.
    for (const QString& path : SymbolDiceArt::requested()) {
        if (path.startsWith(SymbolDiceArt::JHANDI_DIR)) jhandi << path.mid(SymbolDiceArt::JHANDI_DIR.size());
        else if (path.startsWith(SymbolDiceArt::BAU_DIR)) bau << path.mid(SymbolDiceArt::BAU_DIR.size());
        else ADD_FAILURE() << path.toStdString();
    }
    jhandi.sort();
    bau.sort();
    EXPECT_EQ(jhandi, QStringList({"jhanda.png", "munda.png", "pan.png"}));
    EXPECT_EQ(bau, QStringList({"crab.png", "fish.png", "gourd.png"}));
}

TEST(SymbolDiceArt, ObliqueFacesKeepTheirIvory) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // Turned so the right-hand face is seen nearly edge on.
    const QMatrix4x4 b = SymbolDiceArt::orientation(1.45);
    const QHash<int, QString> faces{{1, "pan"}, {2, "munda"}, {3, "jhanda"}, {4, "pan"}};
    int visible_symbols = 0;
    // Works out the expected count separately: a face counts if it has a symbol and its turned
    // normal has a dot product of at least 0.12 with the view direction. The painter has to apply
    // an equal cut-off for the counts to agree.
    for (const Die3D::Face& f : Die3D::FACES)
        if (faces.contains(f.value) && QVector3D::dotProduct(b.mapVector(f.normal), Die3D::VIEW) >= 0.12)
            ++visible_symbols;
    EXPECT_EQ(SymbolDiceArt::_symbol_die(p, QPointF(100, 100), 80, b, faces, SymbolDiceArt::JHANDI_DIR),
              visible_symbols);
    // A cube shows at most three faces at once, so fewer than three proves that this angle leaves
    // one out.
    EXPECT_LT(visible_symbols, 3);
}
