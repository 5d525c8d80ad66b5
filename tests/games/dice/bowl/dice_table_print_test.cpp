/*
 * Paints the felt print of the Bau Cua and Jhandi tables into an off-screen image and judges it by
 * single pixels. A zone number becomes a felt position through DiceBowlStage::felt_px plus the
 * geometry's own offset for pills or strips, and the colour read there is compared with the
 * print's constants. Sample points stay near the edges of pills and cells, where the text does not
 * reach. The last test needs no image: it compares the signature strings made from the print's
 * inputs.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "core/points.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/bowl/dice_table_print.h"
#include "games/jhandi_munda/jhandi_table.h"

namespace {

QImage print(const DiceTablePrint::Geometry& g, const std::array<qint64, 6>& amounts, const QList<QList<int>>& history,
             const QString& hint = {}) {
    QImage img(DiceBowlStage::FELT_PX, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Starting from full transparency also makes each alpha
    // read back that of the paint alone, and 0 wherever nothing was drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    DiceTablePrint::paint(p, g, amounts, history, hint);
    return img;
}

// Reads the pixel that contains the point: x = 12.9 falls in column 12, where rounding would pick
// column 13.
QColor at(const QImage& img, double x, double y) { return img.pixelColor(int(std::floor(x)), int(std::floor(y))); }

QPointF pill_centre(const DiceTablePrint::Geometry& g, int s) {
    const Vec3& z = DiceRollPlan::ZONES[size_t(s)];
    return DiceBowlStage::felt_px(z.x, z.z + g.pill_dz);
}

// A point inside cell k of zone s's strip, clear of its text.
QPointF cell_point(const DiceTablePrint::Geometry& g, int s, int k, double dx = 4) {
    const Vec3& z = DiceRollPlan::ZONES[size_t(s)];
    const QPointF c = DiceBowlStage::felt_px(z.x, z.z + g.strip_dz);
    // The strip is centred on c, so its left edge is half of STRIP_W before it, and each cell
    // starts CELL_STEP after the last. The default dx of 4 lands on a cell's fill, while 0.5 lands
    // on its border.
    return {c.x() - DiceTablePrint::STRIP_W / 2 + k * DiceTablePrint::CELL_STEP + dx, c.y()};
}

// Compares the 8-bit channels, alpha included, because QColor's own equality also depends on the
// colour spec and on finer channel values that an image pixel does not keep.
bool is(const QColor& c, const QColor& want) { return c.rgba() == want.rgba(); }
bool black_at(const QColor& c, double alpha) {
    // Alpha is stored in steps of 1/255, about 0.004, so an exact comparison could fail by
    // rounding alone; 0.01 allows about two steps.
    return c.red() == 0 && c.green() == 0 && c.blue() == 0 && std::abs(c.alphaF() - alpha) < 0.01;
}

TEST(DiceTablePrint, PillsShowStakesOrTheHint) {
    for (const auto& g : {BauTable::PRINT, JhandiTable::PRINT}) {
        SCOPED_TRACE(g.pill_min_w);
        const qint64 wide = 123456789;
        const QImage img = print(g, {0, 1500, wide, 0, 0, 0}, {{}, {}, {}, {}, {}, {}});
        // An empty zone without a hint: a dark pill of the minimum width.
        const QPointF c0 = pill_centre(g, 0);
        // This sample and the next bracket the left edge: 5 px inside the minimum width is
        // painted, 3 px outside is untouched. Together they catch a pill that is too narrow or too
        // wide.
        EXPECT_TRUE(black_at(at(img, c0.x() - g.pill_min_w / 2 + 5, c0.y()), DiceTablePrint::EMPTY_PILL_ALPHA));
        EXPECT_EQ(at(img, c0.x() - g.pill_min_w / 2 - 3, c0.y()).alpha(), 0);
        // Stakes: gold, and wider than the minimum when the text needs it.
        const QPointF c1 = pill_centre(g, 1);
        EXPECT_TRUE(is(at(img, c1.x() - g.pill_min_w / 2 + 5, c1.y()), DiceTablePrint::GOLD));
        const double w = DiceTablePrint::pill_width(g, Points::format(wide));
        // Guards the samples below: if this amount fitted the minimum width, they would not show
        // that a pill grows with its text.
        EXPECT_GT(w, g.pill_min_w);
        const QPointF c2 = pill_centre(g, 2);
        EXPECT_TRUE(is(at(img, c2.x() - w / 2 + 5, c2.y()), DiceTablePrint::GOLD));
        EXPECT_EQ(at(img, c2.x() - w / 2 - 3, c2.y()).alpha(), 0);
    }
    // The hint is printed on empty zones only: the pill stays dark.
    const auto& g = BauTable::PRINT;
    // The empty braces for the amounts zero all six stakes, so the hint applies to every zone.
    const QImage hinted = print(g, {}, {{}, {}, {}, {}, {}, {}}, QStringLiteral("2× – 4×"));
    const QPointF c = pill_centre(g, 3);
    EXPECT_TRUE(black_at(at(hinted, c.x() - g.pill_min_w / 2 + 5, c.y()), DiceTablePrint::EMPTY_PILL_ALPHA));
    // The dark pill alone would also pass if the hint were ignored, so the same print without it
    // must give a different image.
    EXPECT_NE(hinted, print(g, {}, {{}, {}, {}, {}, {}, {}}));
}

TEST(DiceTablePrint, CountStripsReadNewestFirst) {
    struct Case {
        const char* name;
        DiceTablePrint::Geometry g;
        int count;
        QColor fill;
    };
    // The same count can differ by game: a single hit is gold for Bau Cua but SINGLE_RED for
    // Jhandi, which turns gold at three.
    const std::vector<Case> cases = {
        {"bau one", BauTable::PRINT, 1, DiceTablePrint::GOLD},
        {"bau two", BauTable::PRINT, 2, DiceTablePrint::GOLD},
        {"jhandi one", JhandiTable::PRINT, 1, DiceTablePrint::SINGLE_RED},
        {"jhandi three", JhandiTable::PRINT, 3, DiceTablePrint::GOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zone 0 has three results, newest first: a hit and two misses. With a count of 2, cell 0
        // takes the hit colour and cell 1 the miss shade; the reverse order would put the hit in
        // cell 2.
        const QImage img = print(c.g, {}, {{c.count, 0, 0}, {}, {}, {}, {}, {}});
        EXPECT_TRUE(is(at(img, cell_point(c.g, 0, 0).x(), cell_point(c.g, 0, 0).y()), c.fill));
        EXPECT_TRUE(black_at(at(img, cell_point(c.g, 0, 1).x(), cell_point(c.g, 0, 1).y()), DiceTablePrint::MISS_ALPHA));
        // Cells 3 to 7 hold no result yet; so does every cell of the other zones.
        for (int k = 3; k < DiceTablePrint::CELLS; ++k)
            EXPECT_TRUE(black_at(at(img, cell_point(c.g, 0, k).x(), cell_point(c.g, 0, k).y()),
                                 DiceTablePrint::NO_RESULT_ALPHA));
        EXPECT_TRUE(black_at(at(img, cell_point(c.g, 4, 0).x(), cell_point(c.g, 4, 0).y()),
                             DiceTablePrint::NO_RESULT_ALPHA));
        // The newest cell's border is the brighter one.
        const QPointF b0 = cell_point(c.g, 4, 0, 0.5), b1 = cell_point(c.g, 4, 1, 0.5);
        // Both cells belong to a zone without results, so no hit or miss colour sets them apart.
        // The margin of 60 out of 255 is far beyond rounding.
        EXPECT_GT(at(img, b0.x(), b0.y()).alpha(), at(img, b1.x(), b1.y()).alpha() + 60);
    }
}

TEST(DiceTablePrint, SignatureFollowsEveryInput) {
    const DiceTablePrint::Stakes none;
    const DiceTablePrint::Stakes one{{QStringLiteral("deer"), 100}};
    const QList<QList<int>> h{{}, {}, {}, {}, {}, {}};
    QList<QList<int>> h2 = h;
    // Writing to h2 detaches it from the list data it shares with h, so h stays empty for the base
    // signature.
    h2[0] = {1};
    const QString base = DiceTablePrint::signature(none, none, none, h, {});
    EXPECT_EQ(base, DiceTablePrint::signature(none, none, none, h, {}));
    // Each variant changes exactly one of the five arguments, so an input left out of the
    // signature would make its variant equal to base.
    for (const QString& other :
         {DiceTablePrint::signature(one, none, none, h, {}), DiceTablePrint::signature(none, one, none, h, {}),
          DiceTablePrint::signature(none, none, one, h, {}), DiceTablePrint::signature(none, none, none, h2, {}),
          DiceTablePrint::signature(none, none, none, h, QStringLiteral("x"))})
        EXPECT_NE(base, other);
}

}  // namespace
