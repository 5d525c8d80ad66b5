#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "games/bau_cua_ca_cop/bau_felt_art.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_symbols.h"
#include "games/dice/stage/face_art_cache.h"
#include "games/dice/stage/felt_art.h"
#include "games/jhandi_munda/jhandi_felt_art.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "ui/ui_kit.h"

namespace {
int diff(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
QRgb over(const QColor& top, QRgb under) {
    const double a = top.alphaF();
    auto ch = [&](double t, int u) { return int(std::lround(t * 255 * a + u * (1 - a))); };
    return qRgb(ch(top.redF(), qRed(under)), ch(top.greenF(), qGreen(under)), ch(top.blueF(), qBlue(under)));
}
QPoint px(double x, double z) { return FeltArt::felt_px(x, z).toPoint(); }
}  // namespace

TEST(FeltArt, TablePointsMapOntoThePictureFarSideUp) {
    EXPECT_EQ(FeltArt::felt_px(0, 0), QPointF(768, 448));
    EXPECT_EQ(FeltArt::felt_px(-5.1, -3.0), QPointF(0, 0));
    EXPECT_EQ(FeltArt::felt_px(5.1, 3.0), QPointF(1536, 896));
    EXPECT_NEAR(FeltArt::felt_px(0, BauRoll::ZONES[0].z + BauRoll::MED_DZ).y(), 224.75, 0.01);
    EXPECT_NEAR(FeltArt::felt_px(0, BauRoll::ZONES[3].z + BauRoll::MED_DZ).y(), 635.41, 0.01);
    EXPECT_NEAR(FeltArt::PX, 150.59, 0.01);
}

TEST(FeltArt, EachGamePaintsTheSameOpaqueFeltEveryTime) {
    const QImage bau = BauFeltArt::image(), jhandi = JhandiFeltArt::image();
    for (const QImage& felt : {bau, jhandi}) {
        EXPECT_EQ(felt.size(), QSize(1536, 896));
        for (int y = 0; y < felt.height(); y += 31)
            for (int x = 0; x < felt.width(); x += 29) ASSERT_EQ(qAlpha(felt.pixel(x, y)), 255);
    }
    EXPECT_EQ(BauFeltArt::image(), bau);
    EXPECT_EQ(JhandiFeltArt::image(), jhandi);
    EXPECT_NE(bau, jhandi);
}

TEST(FeltArt, BauFeltHasItsGoldFramesDividersAndPorcelainMedallions) {
    const QImage felt = BauFeltArt::image();
    const QRgb gold = BauFeltArt::GOLD.rgb();
    // The outer frame: 6 px wide on the 8 px inset, all round.
    for (QPoint p : {QPoint(8, 448), QPoint(1527, 300), QPoint(700, 8), QPoint(900, 887), QPoint(6, 448)})
        EXPECT_EQ(felt.pixel(p), gold) << p.x() << "," << p.y();
    // The ground shows between the two frames and just outside the outer one.
    for (QPoint p : {QPoint(16, 448), QPoint(1, 448)}) EXPECT_GT(diff(felt.pixel(p), gold), 60);
    // The dividers: a pair 8 px apart at x = -1.62, none past the grid.
    const int x = int(FeltArt::felt_px(-1.62, 0).x());
    const QRgb between = felt.pixel(x, 150);
    for (int dx : {-4, 4}) EXPECT_LT(diff(felt.pixel(x + dx, 150), over(QColor::fromRgbF(0.890f, 0.690f, 0.294f, 0.75f), felt.pixel(x + dx, 152))), 60);
    EXPECT_GT(diff(felt.pixel(x - 4, 150), between), 60);
    // Every medallion: porcelain between the symbol and the gold ring, gold
    // at its rim.
    for (int i = 0; i < 6; ++i) {
        const QPointF c = FeltArt::felt_px(BauRoll::ZONES[i].x, BauRoll::ZONES[i].z + BauRoll::MED_DZ);
        const double r = BauRoll::MED_R * FeltArt::PX;
        EXPECT_LT(diff(felt.pixel((c + QPointF(0, 0.72 * r)).toPoint()), BauFeltArt::MEDALLION.rgb()), 24) << i;
        const QRgb rim = felt.pixel((c + QPointF(0, -0.965 * r)).toPoint());
        EXPECT_GT(qRed(rim), qBlue(rim) + 80) << i;
    }
}

TEST(FeltArt, JhandiFeltHasItsZoneLinesFrameAndSymbolDiscs) {
    const QImage felt = JhandiFeltArt::image();
    EXPECT_EQ(felt.pixel(6, 448), JhandiFeltArt::FRAME.rgb());
    EXPECT_EQ(felt.pixel(1000, 6), JhandiFeltArt::FRAME.rgb());
    const QColor line = QColor::fromRgbF(0.85f, 1.0f, 0.88f, 0.35f);
    // The grid's outline, an inner line and the middle line are pale over the green beside them.
    for (QPoint p : {px(-4.86, 2.0), px(1.62, 2.0), QPoint(1400, 448)}) {
        const QPoint beside = p + (p.y() == 448 ? QPoint(0, 6) : QPoint(6, 0));
        EXPECT_LT(diff(felt.pixel(p), over(line, felt.pixel(beside))), 14) << p.x() << "," << p.y();
    }
    // No second frame like Bau's at 22 px.
    EXPECT_LT(diff(felt.pixel(22, 448), felt.pixel(26, 448)), 12);
    const QRgb green = felt.pixel(px(-3.24, -1.375 + 1.0));
    EXPECT_GT(qGreen(green), qRed(green) + 30);
}

// Points a symbol set at a folder without images while it lives.
struct NoFaceImages {
    NoFaceImages() { BauSymbols::art_cache().use_dir(empty.path() + "/"); }
    ~NoFaceImages() { BauSymbols::art_cache().use_dir(BauSymbols::ART_DIR); }
    QTemporaryDir empty;
};

TEST(FeltArt, SymbolsWithoutFaceImagesStillFillTheirMedallions) {
    NoFaceImages none;
    const QImage felt = BauFeltArt::image();
    for (int i = 0; i < 6; ++i) {
        const QPointF c = FeltArt::felt_px(BauRoll::ZONES[i].x, BauRoll::ZONES[i].z + BauRoll::MED_DZ);
        // Left of the fallback's letter, inside its disc.
        const QPoint at = (c + QPointF(-0.4 * BauRoll::MED_R * FeltArt::PX, 0)).toPoint();
        EXPECT_LT(diff(felt.pixel(at), BauSymbols::COLORS[i].rgb()), 8) << i;
    }
}
