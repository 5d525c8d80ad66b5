// The serif face the game views share: built once, from the first font file
// that loads, with greyscale edges.
#include "games/kit/pieces/game_fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

TEST(GameFontsTest, SerifFaceIsBuiltOnceFromTheFirstFileThatLoads) {
    // Comparing addresses, not values, shows that both calls hand back one shared object; two
    // equal copies would fail here.
    EXPECT_EQ(&GameFonts::serif(), &GameFonts::serif());
    const QString dir = "/usr/share/fonts/truetype/noto/";
    const QString bold = dir + "NotoSerif-Bold.ttf", regular = dir + "NotoSerif-Regular.ttf";
    // Both files are needed because the test tells by weight which one was loaded.
    if (!QFile::exists(bold) || !QFile::exists(regular)) GTEST_SKIP() << "Noto Serif is not installed";
    // This file exists but holds no font, so skipping it takes a failed load, not just a missing
    // path.
    QTemporaryFile broken;
    ASSERT_TRUE(broken.open());
    broken.write("not a font");
    broken.flush();

    const QFont from_bold = GameFonts::make_serif(true, {bold, regular});
    EXPECT_EQ(from_bold.weight(), QFont::Bold);
    // Normal weight shows that the two unusable entries were passed over and the third was taken.
    const QFont from_regular = GameFonts::make_serif(true, {"/no/such/font.ttf", broken.fileName(), regular});
    EXPECT_EQ(from_regular.weight(), QFont::Normal);
    EXPECT_EQ(QFontInfo(from_regular).family(), "Noto Serif");
    // With no loadable file, or with false as the first argument despite a good file, the result
    // is a bold lookup by family names.
    for (const QFont& lookup : {GameFonts::make_serif(true, {"/no/such/font.ttf", broken.fileName()}),
                                GameFonts::make_serif(false, {bold})}) {
        EXPECT_EQ(lookup.families(), GameFonts::SERIF_FAMILIES);
        EXPECT_EQ(lookup.weight(), QFont::Bold);
    }

    // Greyscale edges: white text on a clear bake keeps r = g = b everywhere.
    QImage img(120, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        QFont f = GameFonts::serif();
        f.setPixelSize(40);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPointF(8, 46), "36");
    }
    // The edge count keeps the colour check honest: a blank or hard-edged drawing would also have
    // no coloured pixels.
    int edge = 0, coloured = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++coloured;
            if (qAlpha(c) > 0 && qAlpha(c) < 255) ++edge;
        }
    EXPECT_GT(edge, 0);
    EXPECT_EQ(coloured, 0);
}

}  // namespace
