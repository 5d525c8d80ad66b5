/*
 * Checks the pictures that wrap the two games' dice: their size and opacity, that each cell sits
 * where both meshes look for it, and that Bau's cells show the right symbols. Pixels are sampled
 * on coarse grids or at chosen offsets from a cell's top-left corner and compared through diff,
 * with small tolerances for rounding.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "games/bau_cua_ca_cop/bau_die_atlas.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/jhandi_munda/jhandi_die_atlas.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "ui/ui_kit.h"

namespace {
// The largest difference of any colour channel, ignoring alpha: (10, 20, 30) against (12, 20, 25)
// gives 5.
int diff(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
QRgb rgb(const QColor& c) { return c.rgb(); }
}  // namespace

TEST(DieAtlas, BothGamesPaintAnOpaqueThreeByTwoAtlasTheSameEveryTime) {
    for (const QImage& atlas : {BauDieAtlas::image(), JhandiDieAtlas::image()}) {
        EXPECT_EQ(atlas.size(), QSize(960, 640));
        for (int y = 0; y < atlas.height(); y += 37)
            for (int x = 0; x < atlas.width(); x += 41) ASSERT_EQ(qAlpha(atlas.pixel(x, y)), 255) << x << "," << y;
    }
    EXPECT_EQ(BauDieAtlas::image(), BauDieAtlas::image());
    EXPECT_EQ(JhandiDieAtlas::image(), JhandiDieAtlas::image());
}

TEST(DieAtlas, CellsFollowTheMeshLayoutAndBrightenTowardTheirMiddles) {
    const QImage bau = BauDieAtlas::image();
    const QImage jhandi = JhandiDieAtlas::image();
    for (int i = 0; i < 6; ++i) {
        const QRect r = DieAtlas::cell_rect(i);
        // Both meshes must agree with the shared cell layout, or a die would show another face's
        // picture than the one top_symbol reports.
        EXPECT_EQ(r.topLeft(), BauDieMesh::cell_of(i) * DieAtlas::CELL);
        EXPECT_EQ(r.topLeft(), JhandiDieMesh::cell_of(i) * DieAtlas::CELL);
        // The rim is the darkened ivory; 20 px in, past the first fills, it is lighter.
        EXPECT_LE(diff(bau.pixel(r.topLeft() + QPoint(2, 2)), rgb(UiKit::darkened(BauDieAtlas::IVORY, 0.04))), 1);
        EXPECT_LE(diff(jhandi.pixel(r.topLeft() + QPoint(2, 2)), rgb(UiKit::darkened(JhandiDieAtlas::IVORY, 0.035))), 1);
        EXPECT_GT(qRed(bau.pixel(r.topLeft() + QPoint(20, 160))), qRed(bau.pixel(r.topLeft() + QPoint(2, 160))));
        // Bau's thin gold frame 32 px inside the cell; Jhandi has none.
        EXPECT_LT(qBlue(bau.pixel(r.topLeft() + QPoint(32, 160))), qBlue(bau.pixel(r.topLeft() + QPoint(28, 160))) - 10);
        // Taken at the same offset as Bau's frame, where Jhandi's ground must run on unbroken.
        EXPECT_LE(diff(jhandi.pixel(r.topLeft() + QPoint(32, 160)), jhandi.pixel(r.topLeft() + QPoint(36, 160))), 3);
    }
}

TEST(DieAtlas, FaceIShowsSymbolIInItsCell) {
    const QImage atlas = BauDieAtlas::image();
    for (int i = 0; i < 6; ++i) {
        const QRect r = DieAtlas::cell_rect(i);
        QImage alone(r.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image's pixels are read.
            QPainter p(&alone);
            // The margin has to match the atlas's own: 12 % of a 320 px cell is 38.4 px on each
            // side.
            const double m = DieAtlas::CELL * 0.12;
            BauSymbols::draw(p, BauSymbols::IDS[i], QRectF(QPointF(0, 0), QSizeF(r.size())).adjusted(m, m, -m, -m));
        }
        // Wherever the symbol alone is opaque, the atlas shows exactly it.
        int checked = 0;
        for (int y = 0; y < alone.height(); y += 7)
            for (int x = 0; x < alone.width(); x += 7) {
                // Half-transparent edges mix with the ivory in the atlas, so they can't be
                // compared directly.
                if (qAlpha(alone.pixel(x, y)) < 255) continue;
                ++checked;
                ASSERT_LE(diff(atlas.pixel(r.topLeft() + QPoint(x, y)), alone.pixel(x, y)), 2) << i << " " << x << "," << y;
            }
        // Guards against passing with nothing compared, as a blank symbol would skip all 46 x 46
        // samples.
        EXPECT_GT(checked, 100) << i;
    }
}
