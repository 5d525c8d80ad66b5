// The flat dice cup: its painted size against the design sizes, the end the
// viewer sees (the gold lid and knob or the dark mouth), the bands' front
// halves, and the shadow that stays on the ground while the cup rises.

#include "games/dice/table/dice_cup_art.h"

#include "ui/components/die_3d.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double H = DiceCupArt::CUP_H;
constexpr double R = DiceCupArt::CUP_W / 2;
const QPointF GROUND{300, 360};

QMatrix4x4 rx(double radians) {
    QMatrix4x4 m;
    m.rotate(float(radians * 180 / PI), 1, 0, 0);
    return m;
}

QImage painted(const QMatrix4x4& b, double lift, double k = 1) {
    QImage img(600, 600, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    DiceCupArt::draw(p, GROUND, k, b, lift);
    return img;
}

QRgb at(const QImage& img, QPointF pt) { return img.pixel(int(std::floor(pt.x())), int(std::floor(pt.y()))); }
double luminance(QRgb c) { return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c); }
bool is_gold(QRgb c) { return qRed(c) > 150 && qRed(c) > qBlue(c) + 60 && qGreen(c) > qBlue(c) + 30; }
bool is_lacquer(QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 50; }
bool is_cup(QRgb c) { return is_gold(c) || is_lacquer(c); }
bool is_grey(QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 6 && std::abs(qGreen(c) - qBlue(c)) < 6; }
std::string describe(QRgb c) {
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

}  // namespace

TEST(DiceCupArt, AnUprightCupIsPaintedAtTheDesignSizes) {
    // Mouth CUP_W across on the ground, top 2 CUP_TOP_R across, CUP_H high
    // along the view's tilt; at k = 2 every size doubles.
    const double k = 2;
    const QImage img = painted({}, 0, k);
    const QPointF top = GROUND - QPointF(0, H * std::sin(Die3D::TILT) * k);
    for (double side : {-1.0, 1.0}) {
        // On the ground row the lower band curves round the mouth's front.
        EXPECT_TRUE(is_cup(at(img, GROUND + QPointF(side * 0.95 * R * k, 0))));
        EXPECT_FALSE(is_cup(at(img, GROUND + QPointF(side * 1.05 * R * k, 0))));
        EXPECT_TRUE(is_gold(at(img, top + QPointF(side * 0.9 * DiceCupArt::CUP_TOP_R * k, 0))));
        EXPECT_EQ(at(img, top + QPointF(side * 1.1 * DiceCupArt::CUP_TOP_R * k, 0)), qRgb(255, 255, 255));
    }
    EXPECT_LT(DiceCupArt::CUP_TOP_R, R);
}

TEST(DiceCupArt, ShowsTheLidOrTheMouthByWhichEndFacesTheViewer) {
    struct Case {
        const char* name;
        QMatrix4x4 b;
        double lift;
        bool lid;
    };
    // Lifts keep each cup above the ground. Past the horizontal toward the
    // viewer the top points down yet still faces the viewer.
    const Case cases[] = {
        {"upright", {}, 0, true},
        {"mouth up", rx(PI), H, false},
        {"top tipped toward the viewer", rx(PI / 2), R, true},
        {"top tipped away", rx(-PI / 2), R, false},
        {"top past the horizontal toward the viewer", rx(2 * PI / 3), 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiceCupArt::top_faces_viewer(c.b), c.lid);
        const QImage img = painted(c.b, c.lift);
        const QRgb top = at(img, DiceCupArt::to_view(GROUND, 1, c.b, c.lift, {0, float(H), 0}));
        const QRgb mouth = at(img, DiceCupArt::to_view(GROUND, 1, c.b, c.lift, {0, 0, 0}));
        if (c.lid) {
            EXPECT_TRUE(is_gold(top)) << describe(top);
        } else {
            EXPECT_LT(luminance(mouth), 40) << describe(mouth);
        }
    }
}

TEST(DiceCupArt, BandsShowTheirFrontHalvesOnly) {
    // The upper band's back lies under the lid; the lower one's shows the
    // lacquered wall in front of it.
    const QImage img = painted({}, 0);
    for (double share : {DiceCupArt::BAND_LOW, DiceCupArt::BAND_HIGH}) {
        const double y = share * H;
        const double r = R + (DiceCupArt::CUP_TOP_R - R) * share;
        const QRgb front = at(img, DiceCupArt::to_view(GROUND, 1, {}, 0, {0, float(y), float(r)}));
        EXPECT_TRUE(is_gold(front)) << share << " " << describe(front);
    }
    const double y = DiceCupArt::BAND_LOW * H, r = R + (DiceCupArt::CUP_TOP_R - R) * DiceCupArt::BAND_LOW;
    const QRgb back = at(img, DiceCupArt::to_view(GROUND, 1, {}, 0, {0, float(y), float(-r)}));
    EXPECT_TRUE(is_lacquer(back)) << describe(back);
    // Half way up, between the bands, the wall is lacquer on both flanks.
    for (double side : {-1.0, 1.0}) {
        const double h = 0.5 * H, w = 0.9 * (R + (DiceCupArt::CUP_TOP_R - R) * 0.5);
        const QRgb flank = at(img, DiceCupArt::to_view(GROUND, 1, {}, 0, {float(side * w), float(h), 0}));
        EXPECT_TRUE(is_lacquer(flank)) << describe(flank);
    }
}

TEST(DiceCupArt, TheShadowStaysOnTheGroundAndFadesAsTheCupRises) {
    // Just in front of the resting cup's mouth the ground is shaded, and
    // beyond the shadow it is untouched.
    const QImage rest = painted({}, 0);
    const QRgb near = at(rest, GROUND + QPointF(0, 0.85 * R));
    EXPECT_LT(luminance(near), 235) << describe(near);
    EXPECT_TRUE(is_grey(near)) << describe(near);
    EXPECT_EQ(at(rest, GROUND + QPointF(0, 1.25 * DiceCupArt::SHADOW_R)), qRgb(255, 255, 255));

    // Raised, the cup leaves the ground point and its shadow stays there,
    // lighter the higher the cup.
    double last = 0;
    for (double lift : {H, 2 * H}) {
        SCOPED_TRACE(lift);
        EXPECT_EQ(DiceCupArt::shadow_centre(GROUND, 1, {}, lift), GROUND);
        const QRgb ground = at(painted({}, lift), GROUND);
        EXPECT_TRUE(is_grey(ground)) << describe(ground);
        EXPECT_LT(luminance(ground), 235) << describe(ground);
        EXPECT_GT(luminance(ground), last) << describe(ground);
        last = luminance(ground);
    }
}

TEST(DiceCupArt, KeepsThePaintersStateAndDrawsNothingAtNoScale) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::blue, 3));
    p.setBrush(Qt::green);
    p.translate(5, 7);
    DiceCupArt::draw(p, {100, 150}, 0.5);
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    EXPECT_EQ(p.transform(), QTransform::fromTranslate(5, 7));
    QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QPainter q(&blank);
    DiceCupArt::draw(q, {100, 150}, 0);
    q.end();
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7) ASSERT_EQ(blank.pixel(x, y), qRgb(255, 255, 255));
}
