// The Duziv Uver 12 board: its geometry at several sizes, taps to spots,
// the winning highlight, the bake and its triggers, the pays panel's text
// forms, the text along the medallions and what the lock shade covers.
#include "service_fixture.h"
#include "render_on_black.h"
#include "games/kit/pieces/process_pictures.h"
#include "services/fx.h"

#include "core/lucky_card_rules.h"
#include "games/kit/screen/pointer_input.h"
#include "games/lucky_card/lucky_card_board.h"
#include "services/fx.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>
#include <numbers>

namespace {

using R = LuckyCardRules;

// Drives real board widgets and judges them three ways: by the rectangles and spots they report,
// by the pixels they render, and by their bakes counter, which rises when the art is drawn anew.
// Each case starts with the fixture's board shown at 720 by 460 and no pictures kept. Art can
// outlive a board and be copied by the next one, so the order in which boards are painted and
// destroyed is part of what the bake cases test.
QImage paint(QWidget* w) { return test::render_on_black(w); }

class LuckyCardBoardTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Each case counts its own bakes, not an earlier board's.
        ProcessPictures::let_go_all();
        board = std::make_unique<LuckyCardBoard>();
        board->resize(720, 460);
        board->show();
    }
    void TearDown() override {
        // The board goes first, so that it is destroyed while the services are still up.
        board.reset();
        ServiceFixture::TearDown();
    }
    std::unique_ptr<LuckyCardBoard> board;
};

TEST_F(LuckyCardBoardTest, SpotsLieInsideThePanelWithoutOverlapAtEverySize) {
    for (const QSize size : {QSize(720, 460), QSize(1100, 560), QSize(420, 300)}) {
        SCOPED_TRACE(size.width());
        board->resize(size);
        const QRectF inner = board->inner_rect();
        const QStringList spots = R::all_spots();
        for (int i = 0; i < spots.size(); ++i) {
            const QRectF a = board->spot_rect(spots[i]);
            EXPECT_FALSE(a.isEmpty()) << spots[i].toStdString();
            // Half a pixel of slack on each side allows for rounding at the panel's edge; the
            // overlap checks below get none.
            EXPECT_TRUE(inner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a)) << spots[i].toStdString();
            EXPECT_FALSE(a.intersects(board->pays_rect())) << spots[i].toStdString();
            for (int j = i + 1; j < spots.size(); ++j)
                EXPECT_FALSE(a.intersects(board->spot_rect(spots[j])))
                    << spots[i].toStdString() << " " << spots[j].toStdString();
            // A spot's own centre and chip anchor tap back to it.
            EXPECT_EQ(board->spot_at(a.center()), spots[i]);
            EXPECT_EQ(board->spot_at(board->chip_anchor(spots[i])), spots[i]);
        }
        // Faces keep the atlas card's shape and stay inside their tiles.
        for (const QString& c : R::CARDS) {
            const QRectF f = board->face_rect(c);
            EXPECT_NEAR(f.width() / f.height(), 128.0 / 180.0, 1e-9);
            EXPECT_TRUE(board->card_tile(c).adjusted(-0.5, -0.5, 0.5, 0.5).contains(f)) << c.toStdString();
        }
    }
    // Names are matched by exact case, so "suit:Hearts" is not "suit:hearts", and an ace is not in
    // this deck. An unknown spot yields an empty rectangle.
    EXPECT_TRUE(board->spot_rect("suit:Hearts").isEmpty());
    EXPECT_TRUE(board->spot_rect("card:AS").isEmpty());
}

TEST_F(LuckyCardBoardTest, TapsEmitTheirSpotOnlyOnSpotsAndAlsoWhileLocked) {
    QSignalSpy pressed(board.get(), &LuckyCardBoard::spot_pressed);
    send_press(board.get(), board->pays_rect().center());
    // Four pixels below the grid is a gap that belongs to no spot, like the panel's corner tapped
    // next.
    send_press(board.get(), QPointF(board->grid_rect().center().x(), board->grid_rect().bottom() + 4));
    send_press(board.get(), QPointF(2, 2));
    EXPECT_EQ(pressed.count(), 0);
    send_press(board.get(), board->card_ribbon("KD").center());
    // The lock does not silence the board: it still reports the tap, and the two taps below must
    // bring the count to three.
    board->locked = true;
    send_press(board.get(), board->medallion("Q").first);
    // The rectangle is looked up by the suit's letter, but the signal carries the spot's full
    // name, "suit:clubs".
    send_press(board.get(), board->suit_rect("C").center());
    ASSERT_EQ(pressed.count(), 3);
    EXPECT_EQ(pressed[0].first().toString(), "card:KD");
    EXPECT_EQ(pressed[1].first().toString(), "rank:Q");
    EXPECT_EQ(pressed[2].first().toString(), "suit:clubs");
}

TEST_F(LuckyCardBoardTest, TheDrawnCardItsSuitAndItsRankWin) {
    // One drawn card lights three spots: its own, its suit's and its rank's. The list is gathered
    // in all_spots() order, so the comparison fixes that order too.
    board->winning = "QS";
    QStringList winning;
    for (const QString& s : R::all_spots())
        if (board->spot_is_winning(s)) winning << s;
    EXPECT_EQ(winning, (QStringList{"card:QS", "suit:spades", "rank:Q"}));
    board->winning.clear();
    for (const QString& s : R::all_spots()) EXPECT_FALSE(board->spot_is_winning(s));
}

TEST_F(LuckyCardBoardTest, TheArtIsBakedOncePerWhatItShows) {
    auto small = std::make_unique<LuckyCardBoard>();
    // Six pixels of width leave no room for art, so painting must get by without a bake; the first
    // paint at a usable size makes it.
    small->resize(6, 300);
    small->show();
    paint(small.get());
    EXPECT_EQ(small->bakes, 0);
    small->resize(300, 200);
    paint(small.get());
    EXPECT_EQ(small->bakes, 1);

    paint(board.get());
    const int baked = board->bakes;
    EXPECT_EQ(baked, 1);
    // Stakes, the lock and the winner change during a round, so they are drawn over the baked art
    // and must not cost a new bake.
    board->staged = {{"card:JH", 1000}};
    board->locked = true;
    board->winning = "JH";
    board->refresh();
    paint(board.get());
    EXPECT_EQ(board->bakes, baked);
    board->set_multipliers({{"card", "11.00"}});
    paint(board.get());
    EXPECT_EQ(board->bakes, baked + 1);
    // Two setters run before a single paint: the multipliers are unchanged and the limits are new,
    // and together they cost one bake.
    board->set_multipliers({{"card", "11.00"}});
    board->set_limits(500, 1000000);
    paint(board.get());
    EXPECT_EQ(board->bakes, baked + 2);
    board->resize(800, 480);
    paint(board.get());
    EXPECT_EQ(board->bakes, baked + 3);
}

// A board opened again copies the art the last one ended on, the same
// pixels; low quality keeps nothing past the board.
TEST_F(LuckyCardBoardTest, ABoardOpenedAgainCopiesTheArtTheLastOneEndedOn) {
    services->fx()->set_quality(Fx::HIGH);
    // Multipliers and limits are set before the board is shown, so its first paint already bakes
    // the final art and counts one bake, not several.
    auto opened = [] {
        auto b = std::make_unique<LuckyCardBoard>();
        b->resize(720, 460);
        b->set_multipliers({{"card", "11.00"}});
        b->set_limits(500, 1000000);
        b->show();
        return b;
    };
    // The fixture's board is destroyed first, which leaves the boards made here as the only ones
    // in play.
    board.reset();
    auto first = opened();
    const QImage painted = paint(first.get());
    ASSERT_EQ(first->bakes, 1);
    first.reset();
    auto again = opened();
    EXPECT_EQ(paint(again.get()), painted);
    EXPECT_EQ(again->bakes, 0);
    // Kept art serves only a board that shows the same thing; a new upper limit makes it stale and
    // forces a bake.
    again->set_limits(500, 2000000);
    paint(again.get());
    EXPECT_EQ(again->bakes, 1);
    again.reset();

    services->fx()->set_quality(Fx::LOW);
    // This board is a temporary that dies at the end of the statement, after it has been painted.
    // At high quality the next board would copy its art; here it has to bake its own.
    paint(opened().get());
    auto low = opened();
    paint(low.get());
    EXPECT_EQ(low->bakes, 1);
}

TEST_F(LuckyCardBoardTest, MultipliersShortenAndLongArcTextShrinksToItsSpan) {
    // Zeros are dropped only after a decimal point, and the point goes with them when nothing is
    // left behind it: "11.50" gives "11.5" and "11.00" gives "11", while "10" keeps its zero.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"11.00", "11"}, {"11.50", "11.5"}, {"11.25", "11.25"}, {"11", "11"}, {"10", "10"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(LuckyCardBoard::short_multiplier(c.in), c.out) << c.in;

    // Three characters of width 10 on a radius of 100 take 0.1 radian each, 0.3 in all, which fits
    // unscaled. Centred on the top, their middles lie at -0.1, 0 and 0.1.
    const QList<double> fits{10, 10, 10};
    const LuckyCardBoard::ArcLayout a = LuckyCardBoard::arc_layout(fits, 100);
    EXPECT_DOUBLE_EQ(a.scale, 1.0);
    EXPECT_NEAR(a.angles.first(), -0.1, 1e-12);
    EXPECT_NEAR(a.angles.last(), 0.1, 1e-12);
    // Twenty characters of width 10 on a radius of 40 would need 200 / 40 = 5 radians. The span is
    // 0.95 pi, about 2.98, so the scale is about 0.597.
    const QList<double> long_text(20, 10.0);
    const LuckyCardBoard::ArcLayout b = LuckyCardBoard::arc_layout(long_text, 40);
    const double span = 0.95 * std::numbers::pi;
    EXPECT_NEAR(b.scale, span / (200.0 / 40.0), 1e-12);
    // Centred on the top, each character on its own share of the span.
    EXPECT_NEAR(b.angles.first(), -span / 2 + span / 40, 1e-12);
    EXPECT_NEAR(b.angles.last(), span / 2 - span / 40, 1e-12);
}

TEST_F(LuckyCardBoardTest, TheLockShadeDarkensTheArtButNotTheChips) {
    Fx::instance()->set_quality(Fx::LOW);
    board->placed = {{"card:KC", 50000}};
    board->refresh();
    const QRectF tile = board->card_tile("KC");
    const QPoint art = board->face_rect("KC").center().toPoint();
    // A point on the chip stack's face, just above its base.
    const QPoint chip = (board->chip_anchor("card:KC") - QPointF(0, 0.3 * board->chip_width("card:KC"))).toPoint();
    // The sampled chip point must lie within the tile; otherwise its unchanged colour would say
    // nothing about the order of shade and chips.
    ASSERT_TRUE(tile.contains(chip));
    const QImage open = paint(board.get());
    board->locked = true;
    board->refresh();
    const QImage shut = paint(board.get());
    EXPECT_LT(shut.pixelColor(art).lightness(), open.pixelColor(art).lightness());
    EXPECT_EQ(shut.pixelColor(chip), open.pixelColor(chip));
}

}  // namespace
