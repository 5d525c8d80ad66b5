/*
 * Checks the six symbols' ids and labels, their packaged face images and the disc drawn when an
 * image is absent. Drawings are judged by single pixels and by the number of pixels painted. The
 * tests share one art cache, so NoFaceImages points it at an empty folder for a test and puts the
 * packaged folder back afterwards.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/dice/stage/face_art_cache.h"

namespace {
QImage drawn(const QString& id, int side = 64) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the clearing, leftovers would be counted as
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    BauSymbols::draw(p, id, QRectF(0, 0, side, side));
    return image;
}

int painted_pixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}
}  // namespace

TEST(BauSymbols, IdsFollowTheRulesAndLabelsReadLocalThenEnglish) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(BauSymbols::IDS[i], BauCuaRules::SYMBOLS[i]);
    EXPECT_EQ(BauSymbols::label("deer"), QStringLiteral("Nai  Deer"));
    EXPECT_EQ(BauSymbols::label("gourd"), QStringLiteral("Bầu  Gourd"));
    EXPECT_EQ(BauSymbols::label("unicorn"), QStringLiteral("unicorn"));
    const QStringList families = BauSymbols::label_font().families();
    // The fallback fonts are the last seven families, so whatever comes before them is tried
    // first.
    EXPECT_EQ(families.mid(families.size() - 7), BauSymbols::FALLBACK_FONTS);
    EXPECT_EQ(&BauSymbols::label_font(), &BauSymbols::label_font());
}

// Points the symbol set at a folder without images while it lives.
struct NoFaceImages {
    // The folder exists before this body runs, as members are built first. It is deleted only
    // after the destructor's body has turned the cache away from it.
    NoFaceImages() { BauSymbols::art_cache().use_dir(empty.path() + "/"); }
    ~NoFaceImages() { BauSymbols::art_cache().use_dir(BauSymbols::ART_DIR); }
    QTemporaryDir empty;
};

TEST(BauSymbols, EveryPackagedFaceIsASquareDrawing) {
    for (const QString& id : BauSymbols::IDS) {
        const QImage face = BauSymbols::art(id);
        ASSERT_FALSE(face.isNull()) << id.toStdString();
        EXPECT_EQ(face.width(), face.height()) << id.toStdString();
        EXPECT_GT(painted_pixels(face), face.width() * face.height() / 8) << id.toStdString();
        EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0) << id.toStdString();  // on a clear ground
    }
}

TEST(BauSymbols, EverySymbolDrawsItsFallbackDiscWithoutAFaceImage) {
    NoFaceImages none;
    for (const QString& id : BauSymbols::IDS) {
        const QImage image = drawn(id);
        // A disc filling the 64-pixel square has about 3,217 of its 4,096 pixels, well above this
        // quarter.
        EXPECT_GT(painted_pixels(image), 64 * 64 / 4) << id.toStdString();
        // Left of the letter, inside the disc: the symbol's colour.
        EXPECT_EQ(image.pixelColor(10, 32).rgb(), BauSymbols::COLORS[BauSymbols::index_of(id)].rgb()) << id.toStdString();
    }
    const QImage crab = drawn("crab");
    EXPECT_EQ(crab.pixelColor(10, 32).rgb(), QColor(0x1d8a3c).rgb());
    // The corner pixel is about 44 from the centre, beyond the radius of 32.
    EXPECT_EQ(qAlpha(crab.pixel(1, 1)), 0);  // a disc, not a square
    const QImage unknown = drawn("unicorn");
    EXPECT_EQ(unknown.pixelColor(10, 32).rgb(), QColor(Qt::gray).rgb());
}

TEST(BauSymbols, FaceImagesAreLookedUpOnceAndDrawnStretched) {
    FaceArtCache& cache = BauSymbols::art_cache();
    // Declared before the second folder below, so it is destroyed after it and also undoes that
    // later use_dir.
    NoFaceImages none;
    // No image: the none is cached too.
    const int before = cache.lookups();
    EXPECT_TRUE(BauSymbols::art("crab").isNull());
    drawn("crab");
    EXPECT_TRUE(BauSymbols::art("crab").isNull());
    // Three uses of the crab cost at most one search of the folder.
    EXPECT_LE(cache.lookups(), before + 1);

    QTemporaryDir dir;
    QImage face(8, 8, QImage::Format_ARGB32);
    face.fill(QColor(0x3366cc));
    ASSERT_TRUE(face.save(dir.filePath("deer.png")));
    cache.use_dir(dir.path() + "/");
    const QImage first = BauSymbols::art("deer");
    ASSERT_FALSE(first.isNull());
    // Equal cache keys mean the same image data, so the file was not loaded again.
    EXPECT_EQ(BauSymbols::art("deer").cacheKey(), first.cacheKey());
    const QImage image = drawn("deer");
    // The image is only 8 pixels wide; colour close to both opposite corners shows it was
    // stretched over the whole 64.
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), QColor(0x3366cc).rgb());
    EXPECT_EQ(image.pixelColor(62, 62).rgb(), QColor(0x3366cc).rgb());
    const int looked = cache.lookups();
    BauSymbols::art("shrimp");
    BauSymbols::art("shrimp");
    EXPECT_EQ(cache.lookups(), looked + 1);
}
