// The dice-bowl history plaque and the two games' modules.
#include "core/bau_cua_rules.h"
#include "core/jhandi_munda_rules.h"
#include "games/dice/bowl/dice_plaque.h"
#include "games/kit/screen/result_reveal.h"
#include "services/game_registry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One call of the tile painter, recorded so tests can check order and detail without reading
// pixels.
struct Drawn {
    int face;
    QRectF cell;
    bool detailed;
};

// Paints on a transparent canvas with a stand-alone tile painter and, when drawn is given, logs
// each tile in painting order.
QImage plaque(const DiceBowl::Game& g, const DicePlaque::Style& s, int n, double d, QList<Drawn>* drawn = nullptr) {
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    DicePlaque::paint(p, QPointF(50, 50), d, n, g, s, [&](QPainter& q, int face, const QRectF& cell, bool detailed) {
        if (drawn) drawn->append({face, cell, detailed});
        // Each face from 0 to 5 gets its own red, 0 to 200, so swapping two different tiles
        // changes the image.
        q.fillRect(cell, QColor(40 * face, 0, 0));
    });
    return img;
}

// Counts exact matches only; blended edge pixels are left out.
int pixels_of(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) ++n;
    return n;
}

// Both orders of the same dice must give identical images, and the logged faces must come out
// ascending with repeats kept, as in 0, 0, 0, 2, 2, 5.
TEST(DicePlaque, TilesFollowSymbolOrderWhateverTheDieOrder) {
    const struct {
        const DiceBowl::Game* g;
        const DicePlaque::Style* s;
        QList<int> a, b, sorted;
    } cases[] = {
        {&BauCuaRules::game(), &DicePlaque::BAU, {5, 0, 3}, {3, 5, 0}, {0, 3, 5}},
        {&JhandiMundaRules::game(), &DicePlaque::JHANDI, {5, 2, 0, 2, 0, 0}, {0, 0, 2, 5, 0, 2}, {0, 0, 0, 2, 2, 5}},
    };
    for (const auto& c : cases) {
        QList<Drawn> drawn;
        const QImage a = plaque(*c.g, *c.s, DiceBowl::encode(c.a), 84, &drawn);
        EXPECT_EQ(a, plaque(*c.g, *c.s, DiceBowl::encode(c.b), 84));
        QList<int> faces;
        for (const Drawn& d : drawn) faces.append(d.face);
        EXPECT_EQ(faces, c.sorted);
    }
}

TEST(DicePlaque, JhandiOutlinesOnlyWinningTilesAndDetailsOnlyLargeOnes) {
    const QColor winner = DicePlaque::WINNER;
    const auto& g = JhandiMundaRules::game();
    // Six different symbols: no winner, so no outline.
    EXPECT_EQ(pixels_of(plaque(g, DicePlaque::JHANDI, DiceBowl::encode({0, 1, 2, 3, 4, 5}), 84), winner), 0);
    // Face 0 shows three times and face 2 twice, so both win; the lone 5 does not.
    EXPECT_GT(pixels_of(plaque(g, DicePlaque::JHANDI, DiceBowl::encode({0, 2, 0, 5, 2, 0}), 84), winner), 0);
    // Bau marks no winners at all.
    EXPECT_EQ(pixels_of(plaque(BauCuaRules::game(), DicePlaque::BAU, 0, 84), winner), 0);

    // The side is about 0.26 of the size: 84 gives 21.8. Detail starts somewhere between tiles of
    // 14.0 and 21.8, and the exact limit is left open here.
    const struct {
        double d;
        double tile;
        bool detailed;
    } sizes[] = {{44, 11.4, false}, {54, 14.0, false}, {84, 21.8, true}};
    for (const auto& s : sizes) {
        QList<Drawn> drawn;
        plaque(g, DicePlaque::JHANDI, 0, s.d, &drawn);
        // Result 0 still draws a tile for each of the six dice, equal or not; the check also
        // guards the index below.
        ASSERT_EQ(drawn.size(), 6);
        EXPECT_NEAR(DicePlaque::tile_side(DicePlaque::JHANDI, s.d), s.tile, 0.1) << s.d;
        EXPECT_EQ(drawn[0].detailed, s.detailed) << s.d;
    }
}

TEST(DiceBowlModules, RegisterTheirTokensAndScreens) {
    for (const QString& slug : {BauCuaRules::SLUG, JhandiMundaRules::SLUG}) {
        const GameModule* m = GameRegistry::find(slug);
        ASSERT_NE(m, nullptr) << slug.toStdString();
        EXPECT_TRUE(bool(m->paint_token));
        EXPECT_TRUE(GameRegistry::has_screen(slug));
    }
    // The palette name is a second key to the same module, so the two lookups must return the same
    // pointer.
    EXPECT_EQ(GameRegistry::find_palette("bau"), GameRegistry::find(BauCuaRules::SLUG));
    EXPECT_EQ(GameRegistry::find_palette("jhandi"), GameRegistry::find(JhandiMundaRules::SLUG));
}

TEST(DiceBowlModules, GiveTheResultBannerTheirWords) {
    const auto bau = ResultReveal::registered_texts("bau");
    ASSERT_TRUE(bau.has_value());
    EXPECT_EQ(bau->title, "REVEALING");
    EXPECT_EQ(bau->sub, QString::fromUtf8("The bowl is coming off\u2026"));
    EXPECT_EQ(bau->result_sub, "Every symbol shown pays");
    // Result 0 means face 0 on each of the three dice, so equal dice are gathered into one name
    // with a count.
    EXPECT_EQ(bau->outcome(0), QString::fromUtf8("Deer \u00d73"));

    // The same struct with the cup's wording; its outcome text depends on pairs, so a result
    // without one needs words of its own.
    const auto jhandi = ResultReveal::registered_texts("jhandi");
    ASSERT_TRUE(jhandi.has_value());
    EXPECT_EQ(jhandi->sub, QString::fromUtf8("The cup is coming off\u2026"));
    EXPECT_EQ(jhandi->result_sub, "Winning symbols (2 or more dice)");
    // Six different symbols, die 1 first: 0 + 1*6 + 2*36 + 3*216 + 4*1296 + 5*7776.
    EXPECT_EQ(jhandi->outcome(0 + 6 + 72 + 648 + 5184 + 38880), QString::fromUtf8("No pair \u2014 no winner"));

    // A palette nobody registered keeps the built-in texts.
    EXPECT_FALSE(ResultReveal::registered_texts("wheel12").has_value());
}

}  // namespace
