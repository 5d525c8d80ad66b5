// The Duziv Uver 12 card art: fitting a card into any rectangle, the suit
// colours, the atlas face and its plain fallback, and the ribbon's text size.
#include "service_fixture.h"

#include "games/cards/card_atlas.h"
#include "games/cards/lucky_card_art.h"
#include "games/kit/pieces/suit_pips.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// A new QImage holds undefined pixels, so it is cleared before tests compare images or read the
// alpha of places nothing was drawn on.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

class LuckyCardArtTest : public ServiceFixture {};

// The card keeps a 64:90 shape and the tighter side decides its size. A height of 180 gives 180 *
// 64 / 90 = 128 wide; the 600 by 90 strip is limited by height, the 64 by 600 one by width.
TEST_F(LuckyCardArtTest, CardRectKeepsTheAtlasShapeCentred) {
    const QRectF square = LuckyCardArt::card_rect(QRectF(10, 20, 180, 180));
    EXPECT_DOUBLE_EQ(square.height(), 180);
    EXPECT_DOUBLE_EQ(square.width(), 128);
    EXPECT_EQ(square.center(), QPointF(100, 110));
    const QRectF strip = LuckyCardArt::card_rect(QRectF(0, 0, 600, 90));
    EXPECT_DOUBLE_EQ(strip.height(), 90);
    EXPECT_DOUBLE_EQ(strip.width(), 64);
    const QRectF tall = LuckyCardArt::card_rect(QRectF(0, 0, 64, 600));
    EXPECT_DOUBLE_EQ(tall.width(), 64);
    EXPECT_DOUBLE_EQ(tall.height(), 90);
}

// A fully transparent colour means that the suit's own colour is used; an opaque one replaces it
// for all four suits.
TEST_F(LuckyCardArtTest, SuitsTakeAnOpaqueColourOrTheirOwn) {
    const auto centre_of = [](const QString& suit, const QColor& col) {
        QImage img = canvas(60, 60);
        QPainter p(&img);
        SuitPips::draw(p, suit, QPointF(30, 30), 40, col);
        // The painter must let go of the image before it is read and returned.
        p.end();
        return img.pixelColor(30, 32);
    };
    for (const char* s : {"H", "D"}) EXPECT_EQ(centre_of(s, Qt::transparent), LuckyCardArt::RED) << s;
    for (const char* s : {"S", "C"}) EXPECT_EQ(centre_of(s, Qt::transparent), LuckyCardArt::BLACK) << s;
    for (const char* s : {"H", "S", "D", "C"}) EXPECT_EQ(centre_of(s, QColor(0x2080ff)), QColor(0x2080ff)) << s;
    // An unknown suit draws nothing, so the pixel keeps the alpha 0 of the empty canvas.
    EXPECT_EQ(centre_of("X", Qt::transparent).alpha(), 0);
}

TEST_F(LuckyCardArtTest, WithoutTheAtlasTheCardIsThePlainOneAtFullOpacity) {
    // The texture is shared by the whole process and the plain card is drawn only while it is
    // null, so this half has to run before an atlas is made.
    ASSERT_TRUE(CardAtlas::texture().isNull());
    const auto draw = [](double alpha) {
        QImage img = canvas(128, 180);
        QPainter p(&img);
        LuckyCardArt::draw_card(p, QRectF(0, 0, 128, 180), "QH", alpha);
        p.end();
        return img;
    };
    const QImage faint = draw(0.2);
    // The plain card ignores the opacity: 0.2 and 1.0 give the same pixels.
    EXPECT_EQ(faint, draw(1.0));
    EXPECT_EQ(faint.pixelColor(64, 30).alpha(), 255);

    // With the atlas the cell is drawn at the opacity asked for.
    auto atlas = std::make_unique<CardAtlas>();
    ASSERT_FALSE(CardAtlas::texture().isNull());
    const QImage full = draw(1.0), half = draw(0.5);
    // Shows that the atlas face is really in use now, and not the plain card again.
    EXPECT_NE(full, faint);
    EXPECT_EQ(full.pixelColor(64, 30).alpha(), 255);
    // Half opacity leaves an alpha near 128; the limit of 160 gives room for rounding and still
    // rules out an opaque card.
    EXPECT_LT(half.pixelColor(64, 30).alpha(), 160);
}

TEST_F(LuckyCardArtTest, RibbonTextShrinksToFitButNeverBelowSevenPixels) {
    const QRectF r(0, 0, 120, 24);
    // The ribbon's height sets the starting size, here 15 px for 24, and a long text then shrinks
    // from there to fit the width.
    EXPECT_EQ(LuckyCardArt::ribbon_text_px(r, "Play"), 15);
    const int longer = LuckyCardArt::ribbon_text_px(r, "All Diamonds and then some");
    EXPECT_LT(longer, 15);
    EXPECT_GE(longer, 7);
    // At the floor of 7 px the size stays put even though the text is far wider than 20 px.
    EXPECT_EQ(LuckyCardArt::ribbon_text_px(QRectF(0, 0, 20, 24), "All Diamonds and then some"), 7);
    // Tall ribbons stop at 22 px, short ones start at 8.
    EXPECT_EQ(LuckyCardArt::ribbon_text_px(QRectF(0, 0, 400, 60), "Play"), 22);
    EXPECT_EQ(LuckyCardArt::ribbon_text_px(QRectF(0, 0, 400, 8), "Play"), 8);
}

TEST_F(LuckyCardArtTest, CourtFacesAreDoubleEnded) {
    for (const char* card : {"JH", "QS", "KD"}) {
        QImage img = canvas(128, 180);
        QPainter p(&img);
        LuckyCardArt::draw_court(p, QRectF(0, 0, 128, 180), card);
        p.end();
        // Turned half a turn, the face is the same picture, give or take antialiasing.
        const QImage turned = img.transformed(QTransform().rotate(180));
        // Every third pixel each way is compared, 54 rows of 38 or 2052 samples, leaving out the
        // outer edge. Fewer than 40 of them, about 2 %, may differ by more than 60 grey levels.
        int differ = 0;
        for (int y = 10; y < 170; y += 3)
            for (int x = 8; x < 120; x += 3)
                differ += std::abs(qGray(img.pixel(x, y)) - qGray(turned.pixel(x, y))) > 60 ? 1 : 0;
        EXPECT_LT(differ, 40) << card;
    }
}

}  // namespace
