#include <gtest/gtest.h>

#include "engine/gl/texture.h"
#include "games/dice/stage/bake_shelf.h"
#include "services/fx.h"

#include <QPainter>

namespace {
// A half-transparent picture with soft edges, as a table's layers are.
QImage painted(QColor colour) {
    QImage img(64, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(3.5, 2.25, 50, 31));
    return img;
}
}  // namespace

TEST(BakeShelfTest, APictureIsPaintedOnceAndItsTextureUploadsItWithoutACopy) {
    Fx fx;
    BakeShelf shelf(2);
    const QColor red = QColor::fromRgbF(0.8f, 0.1f, 0.1f, 0.6f);
    const QImage picture = shelf.picture(QStringLiteral("felt"), [&] { return painted(red); });
    EXPECT_EQ(shelf.picture(QStringLiteral("felt"), [&] { return painted(Qt::blue); }), picture);
    const std::shared_ptr<Texture> texture = shelf.texture(QStringLiteral("felt"), [&] { return painted(Qt::blue); });
    EXPECT_EQ(shelf.paints(), 1);
    EXPECT_EQ(shelf.texture(QStringLiteral("felt"), [] { return QImage(); }), texture);
    // One picture, in the layout an upload sends, so sending it copies nothing.
    EXPECT_EQ(texture->image().cacheKey(), picture.cacheKey());
    EXPECT_EQ(picture.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits(), picture.constBits());
    // The very pixels painted.
    EXPECT_EQ(picture, painted(red).convertToFormat(QImage::Format_RGBA8888_Premultiplied));

    // The least recently asked for goes first; LOW keeps nothing.
    shelf.picture(QStringLiteral("atlas"), [] { return painted(Qt::white); });
    shelf.picture(QStringLiteral("felt"), [] { return QImage(); });
    shelf.picture(QStringLiteral("board"), [] { return painted(Qt::green); });
    EXPECT_EQ(shelf.kept(), 2);
    shelf.picture(QStringLiteral("felt"), [&] { return painted(red); });
    EXPECT_EQ(shelf.paints(), 3);
    shelf.picture(QStringLiteral("atlas"), [] { return painted(Qt::white); });
    EXPECT_EQ(shelf.paints(), 4);
    fx.quality = Fx::LOW;
    const QImage low = shelf.picture(QStringLiteral("felt"), [&] { return painted(red); });
    EXPECT_EQ(shelf.kept(), 0);
    EXPECT_EQ(shelf.paints(), 5);
    EXPECT_EQ(low, picture);
}

// A repaintable picture is held by its texture only until the upload says
// it is sent: then neither keeps it, and an upload again paints it anew,
// the same pixels, while the shelf still hands out the one texture.
TEST(BakeShelfTest, ARepaintableTextureLetsGoOfItsPictureOnceUploaded) {
    Fx fx;
    BakeShelf shelf(2);
    const QColor red = QColor::fromRgbF(0.8f, 0.1f, 0.1f, 0.6f);
    int paints = 0;
    auto paint = [&paints, red] {
        ++paints;
        return painted(red);
    };
    const std::shared_ptr<Texture> texture = shelf.texture(QStringLiteral("felt"), paint, paint);
    const QImage expected = painted(red).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(texture->image(), expected);
    EXPECT_EQ(paints, 1);

    QImage probe = texture->image();
    texture->uploaded();
    EXPECT_TRUE(texture->image().isNull());
    EXPECT_TRUE(texture->has_picture());
    // Nothing but the probe holds those pixels now: the shelf kept none.
    EXPECT_TRUE(probe.isDetached());
    probe = QImage();
    EXPECT_EQ(shelf.texture(QStringLiteral("felt"), paint, paint), texture);
    EXPECT_EQ(paints, 1);
    const QImage again = texture->picture();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(again.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(shelf.picture(QStringLiteral("felt"), [] { return QImage(); }), expected);

    // A texture that cannot paint again keeps its picture through an upload.
    const std::shared_ptr<Texture> kept = shelf.texture(QStringLiteral("atlas"), [] { return painted(Qt::blue); });
    kept->uploaded();
    EXPECT_FALSE(kept->image().isNull());
    // Replacing a repaintable texture's image makes it a held one.
    texture->set_image(expected);
    texture->uploaded();
    EXPECT_EQ(texture->image(), expected);
}
