/*
 * Draws the symbols into small images and judges them by their pixels, then checks the ids, labels
 * and fonts of the set and the lookup of face images. Symbol set and art cache are shared by the
 * whole process, so what one test does can be seen by the next.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "games/dice/stage/face_art_cache.h"
#include "games/jhandi_munda/jhandi_symbols.h"

namespace {
// Starts from a fully transparent image, so any pixel with alpha above 0 was painted by the
// symbol.
QImage drawn(const QString& id, bool detail, int side = 96) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    JhandiSymbols::draw(p, id, QRectF(0, 0, side, side), detail);
    return image;
}

struct Inks {
    int painted = 0;
    int cream = 0;
};
// The comparisons add 0 or 1 per pixel. Cream needs full opacity and all three channels high,
// which leaves out black, red and half-covered edges.
Inks inks(const QImage& image) {
    Inks n;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n.painted += c.alpha() > 0;
            n.cream += c.alpha() == 255 && c.red() > 220 && c.green() > 200 && c.blue() > 170;
        }
    }
    return n;
}
}  // namespace

TEST(JhandiSymbols, TheDefaultSetIsTheRulesOrder) {
    // An unknown set name falls back to the default set, which also undoes a set chosen earlier in
    // the process.
    JhandiSymbols::use_set("no such set");
    ASSERT_EQ(JhandiSymbols::ids().size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(JhandiSymbols::ids()[i], JhandiMundaRules::SYMBOLS[i]);
    EXPECT_EQ(JhandiSymbols::label("hukum"), QStringLiteral("हुकुम  Hukum"));
    EXPECT_EQ(JhandiSymbols::label("et"), QStringLiteral("ईंट  Et"));
    // An id without a label is returned as it is.
    EXPECT_EQ(JhandiSymbols::label("joker"), QStringLiteral("joker"));
    EXPECT_EQ(JhandiSymbols::label_font().families().mid(JhandiSymbols::label_font().families().size() - 5),
              JhandiSymbols::DEVANAGARI_FONTS);
}

TEST(JhandiSymbols, EveryVectorDrawingPaintsAndDetailAddsTheCreamStrokes) {
    for (const QString& id : JhandiSymbols::ids()) {
        const Inks full = inks(drawn(id, true));
        const Inks plain = inks(drawn(id, false));
        // At least a tenth of the square, 921 of 9216 pixels, so a stray line does not pass as a
        // drawing.
        EXPECT_GT(plain.painted, 96 * 96 / 10) << id.toStdString();
        EXPECT_EQ(plain.cream, 0) << id.toStdString();
        EXPECT_GT(full.cream, 0) << id.toStdString();
    }
    // The diamond is red at its middle row, the spade black.
    EXPECT_EQ(drawn("et", false).pixelColor(30, 48).rgb(), JhandiSymbols::RED.rgb());
    EXPECT_EQ(drawn("hukum", false).pixelColor(48, 40).rgb(), JhandiSymbols::BLACK.rgb());
    // An id without a drawing paints nothing; tiny squares still paint.
    EXPECT_EQ(inks(drawn("joker", true)).painted, 0);
    EXPECT_GT(inks(drawn("pan", false, 6)).painted, 0);
}

TEST(JhandiSymbols, AMissingFaceImageIsLookedUpOnce) {
    FaceArtCache& cache = JhandiSymbols::art_cache();
    const int before = cache.lookups();
    EXPECT_TRUE(JhandiSymbols::art("chidi").isNull());
    drawn("chidi", true);
    drawn("chidi", false);
    EXPECT_TRUE(JhandiSymbols::art("chidi").isNull());
    // One more lookup at most, not exactly one: an earlier test may already have asked for this
    // image. The two drawings must not add any, so a miss is remembered like a hit.
    EXPECT_LE(cache.lookups(), before + 1);
}
