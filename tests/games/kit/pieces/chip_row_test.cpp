// The chip row of every number game as a real window shows it: the screen
// opened through the navigation service into a stage that scales it, and
// the first round reply (with the limits that make the chips) arriving only
// after the screen is up. The stage is read back as pixels, because a chip
// can be visible, laid out and still not painted.

#include "games/kit/screen/shown_game_fixture.h"

#include "core/lucky_ball_rules.h"
#include "core/ping_pong_animals.h"
#include "core/spin_wheel_rules.h"
#include "core/ten_ka_dam_rules.h"
#include "engine/stage.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/router.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace {

class ChipRowTest : public ShownGameFixture {
protected:
    // The share of the chip's middle, as the stage shows it, that is lit:
    // the bars behind the chips are dark, a painted face is not.
    static double lit_share(const QImage& shot, const QRect& r) {
        const QRect middle = QRect(r.center() - QPoint(r.width() / 4, r.height() / 4), r.size() / 2) & shot.rect();
        int lit = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) >= 100) ++lit;
            }
        return middle.isEmpty() ? 0.0 : double(lit) / (middle.width() * middle.height());
    }
};

}  // namespace

TEST_F(ChipRowTest, EveryChipShowsInTheScaledWindowOnceTheFirstRoundReplyArrives) {
    const QString slugs[] = {SpinWheelRules::SLUG, LuckyBallRules::SLUG, PingPongAnimals::SLUG, TenKaDamRules::SLUG};
    set_round(round_json("r1", 1, "open", T0 - 2000, T0 + 60000, T0 + 62000));
    // Limits that every game's six chips fit in.
    QJsonObject g = current["game"].toObject();
    g["minimum_bet"] = "10.00";
    g["maximum_bet"] = "10000.00";
    current["game"] = g;

    Router* router = services->router();
    Stage* stage = router->stage();
    stage->show();
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        bool held = true;
        override_reply = [&](const SeenRequest& r) {
            return held && r.path.endsWith("/current-round") ? hold() : as_usual();
        };
        router->open_game(slug);
        ASSERT_TRUE(run_until([&] { return game() && game()->slug == slug && game()->isVisible(); }, 5000));
        // The size a window gets on a 1280-wide display: the screen is scaled.
        stage->resize(1152, 648);
        live(500);
        ASSERT_NE(stage->transform().m11(), 1.0);
        ASSERT_TRUE(game()->chip_buttons().isEmpty());

        held = false;
        live(1000);
        NumberGameScreen* s = game();
        ASSERT_EQ(s->chip_buttons().size(), 6);
        const QImage shot = stage->viewport()->grab().toImage();
        for (ChipButton* b : s->chip_buttons()) {
            SCOPED_TRACE(b->value);
            EXPECT_TRUE(b->isVisible());
            EXPECT_FALSE(b->geometry().isEmpty());
            const QRect in_screen(b->mapTo(s, QPoint(0, 0)), b->size());
            EXPECT_TRUE(s->rect().contains(in_screen));
            const QRect on_stage = stage->mapFromScene(QRectF(in_screen)).boundingRect();
            EXPECT_GT(lit_share(shot, on_stage), 0.15);
        }
        override_reply = nullptr;
    }
}

// Whatever of a selected chip is solid (its face and gold ring, lifted)
// lies inside its row, for the first chip, the last and any size of row.
TEST(ChipRowRoom, ASelectedChipsRingIsNeverCutByTheRow) {
    Clock clock(Clock::Mode::Manual);
    for (const QSize extra : {QSize(0, 0), QSize(0, 6), QSize(40, 20)}) {
        ChipRow row(2);
        QList<ChipButton*> chips;
        for (const qint64 cents : {1000, 5000, 10000, 50000, 100000, 500000}) {
            auto* chip = new ChipButton(cents);
            row.add(chip);
            chips << chip;
        }
        row.resize(row.sizeHint() + extra);
        row.layout()->activate();
        chips.first()->set_selected(true);
        chips.last()->set_selected(true);
        clock.advance(1000);
        for (ChipButton* chip : {chips.first(), chips.last()}) {
            constexpr int M = 30;
            QImage img(chip->size() + QSize(2 * M, 2 * M), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                p.translate(M, M);
                chip->paint_chip(p);
            }
            QRect solid;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) >= 160) solid |= QRect(x, y, 1, 1);
            ASSERT_FALSE(solid.isEmpty());
            const QRect in_row = solid.translated(chip->pos() - QPoint(M, M));
            EXPECT_TRUE(row.rect().contains(in_row))
                << chip->value << " at " << in_row.x() << "," << in_row.y() << " " << in_row.width() << "x"
                << in_row.height() << " in " << row.width() << "x" << row.height();
        }
    }
}
