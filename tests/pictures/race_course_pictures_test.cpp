#include "games/horse_race/horse_race_view.h"

#include "core/horse_race_rules.h"
#include "games/horse_race/horse_sprites.h"
#include "games/kit/screen/kit_fixture.h"
#include "image_gap.h"
#include "ui/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

// The race course's baked layers (the stands and the dirt, tiles copied side
// by side as the camera runs) against the course painted straight, at the
// device scales of the app's windows, where the view sits on a whole device
// pixel and where it does not, in both graphics tiers.

namespace {

const std::vector<double> SCALES{0.5625, 0.76, 1.0, 1.5, 2.0};
constexpr int TOLERANCE = 32;
constexpr int COARSE = 4;

QImage coarse(const QImage& image) {
    return image.scaled(std::max(1, image.width() / COARSE), std::max(1, image.height() / COARSE), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QImage paint_at(QWidget* view, double k, double offset) {
    QImage img(QSize(int(std::ceil(view->width() * k + offset)), int(std::ceil(view->height() * k + offset))),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.translate(offset, offset);
    p.scale(k, k);
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

class RaceCoursePictures : public KitFixture, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        PaintCache::set_keeping(true);
        KitFixture::TearDown();
    }
};

}  // namespace

TEST_P(RaceCoursePictures, kept_layers_match_the_course_painted_straight) {
    auto* view = new HorseRaceView(window.get(), std::make_unique<HorseSprites>(GetParam(), QStringLiteral("/nonexistent")));
    view->setGeometry(0, 0, 1280, 560);
    view->set_low_graphics(GetParam());
    view->show();
    HorseRaceRules::Race race = HorseRaceRules::mock_race(5);
    race.round_number = 4005;
    ASSERT_TRUE(view->start(race));
    // Well into the race, the camera some tiles down the course.
    for (double t = 0; t < 12.0; t += 1.0 / 60) view->advance(1.0 / 60);
    for (double k : SCALES) {
        for (double offset : {0.0, 0.4}) {
            PaintCache::set_keeping(true);
            paint_at(view, k, offset);
            const QImage kept = paint_at(view, k, offset);
            PaintCache::set_keeping(false);
            const QImage straight = paint_at(view, k, offset);
            PaintCache::set_keeping(true);
            EXPECT_LE(max_channel_gap(coarse(kept), coarse(straight)), TOLERANCE)
                << "scale " << k << ", offset " << offset << (GetParam() ? ", light tier" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothTiers, RaceCoursePictures, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "light" : "full"; });
