// The Titli symbol board: the worked geometry at 1200 x 640, hit tests on
// edges, gaps and the header, taps taken whether locked or not, the header's
// payout text and when the static art is baked, which layers a winner, a
// flash or a refresh repaint, and the winner's frames on a scaled window.
#include "games/kit/screen/kit_fixture.h"
#include "games/kit/screen/pointer_input.h"

#include "core/titli_sorat_rules.h"
#include "games/titli_sorat/titli_board.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTransform>

#include <algorithm>
#include <cstdlib>

namespace {

class TitliBoardTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        board = new TitliBoard(window.get());
        board->setGeometry(0, 0, 1200, 640);
        board->show();
        QCoreApplication::processEvents();
    }
    void paint() {
        QImage img(board->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        board->render(&p);
    }
    TitliBoard* board = nullptr;
};

void expect_rect(const QRectF& got, const QRectF& want) {
    EXPECT_NEAR(got.x(), want.x(), 0.01);
    EXPECT_NEAR(got.y(), want.y(), 0.01);
    EXPECT_NEAR(got.width(), want.width(), 0.01);
    EXPECT_NEAR(got.height(), want.height(), 0.01);
}

}  // namespace

TEST_F(TitliBoardTest, WorkedGeometryAt1200By640) {
    expect_rect(board->panel_rect(), QRectF(4, 4, 1192, 632));
    expect_rect(board->grid_rect(), QRectF(30, 64, 1140, 546));
    expect_rect(board->tile_rect_i(0), QRectF(30, 64, 276, 174));
    expect_rect(board->tile_rect("sun"), QRectF(318, 250, 276, 174));
    expect_rect(board->tile_rect("bucket"), QRectF(894, 436, 276, 174));
    expect_rect(board->symbol_rect("rabbit"), QRectF(110.58, 77.92, 114.84, 114.84));
    expect_rect(board->name_rect("rabbit"), QRectF(46.56, 199.72, 242.88, 31.32));
    EXPECT_NEAR(board->chip_width("rabbit"), 34.8, 1e-9);
    EXPECT_NEAR(board->chip_anchor("rabbit").x(), 279.9, 1e-9);
    EXPECT_NEAR(board->chip_anchor("rabbit").y(), 104.02, 1e-9);

    const struct {
        QPointF at;
        const char* symbol;
    } hits[] = {
        {{305, 100}, "rabbit"},  {{306, 100}, ""},     {{318, 64}, "umbrella"}, {{30, 63.9}, ""},
        {{30, 64}, "rabbit"},    {{1169.9, 609.9}, "bucket"}, {{1170, 609}, ""}, {{600, 20}, ""},
    };
    for (const auto& h : hits) EXPECT_EQ(board->symbol_at(h.at), h.symbol) << h.at.x() << "," << h.at.y();
}

TEST_F(TitliBoardTest, TapsOnTilesAreReportedLockedOrNotAndNothingElseGetsThrough) {
    QSignalSpy pressed(board, &TitliBoard::symbol_pressed);
    send_press(board, QPointF(168, 135));
    board->locked = true;
    board->refresh();
    send_press(board, board->tile_rect("kite").center());
    send_press(board, QPointF(306, 100));  // a gap
    send_press(board, QPointF(600, 30));   // the header
    send_press(board, board->tile_rect("rose").center(), Qt::RightButton);
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed[0][0].toString(), "rabbit");
    EXPECT_EQ(pressed[1][0].toString(), "kite");
    // A press in a gap is taken by the board, not passed on.
    QMouseEvent gap(QEvent::MouseButtonPress, QPointF(306, 100), board->mapToGlobal(QPointF(306, 100)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    gap.setAccepted(false);
    QCoreApplication::sendEvent(board, &gap);
    EXPECT_TRUE(gap.isAccepted());
}

TEST_F(TitliBoardTest, TheHeaderNamesThePayoutAndANewPayoutBakesOnce) {
    EXPECT_EQ(board->header_text(), "CHOOSE YOUR SYMBOLS");
    const int bakes = board->bakes;
    board->set_multiplier("11");
    EXPECT_EQ(board->header_text(), QString::fromUtf8("CHOOSE YOUR SYMBOLS  ·  WIN PAYS 11×"));
    board->set_multiplier("11");
    EXPECT_EQ(board->bakes, bakes + 1);
    // Stakes, flashes, the winner and the lock never rebake.
    board->placed["kite"] = 5000;
    board->winning = "kite";
    board->locked = true;
    board->flash("kite");
    board->refresh();
    advance(200);
    EXPECT_EQ(board->bakes, bakes + 1);
    // A board too small bakes nothing and keeps its last picture.
    board->resize(6, 6);
    EXPECT_EQ(board->bakes, bakes + 1);
}

TEST_F(TitliBoardTest, FlashesFadeInFourTenthsAndTheWinnerAnimatesWithoutRepaintingChips) {
    board->flash("rose");
    board->flash("Rose");  // no symbol
    EXPECT_DOUBLE_EQ(board->flash_level("rose"), 1.0);
    EXPECT_DOUBLE_EQ(board->flash_level("Rose"), 0.0);
    advance(200);
    EXPECT_NEAR(board->flash_level("rose"), 0.5, 0.05);
    advance(250);
    EXPECT_DOUBLE_EQ(board->flash_level("rose"), 0.0);

    board->placed["sun"] = 1000;
    board->settling["cow"] = 500;
    board->winning = "sun";
    board->refresh();
    paint();
    const int chips = board->chip_layer_renders();
    const int symbols = board->symbol_layer_renders();
    for (int i = 0; i < 5; ++i) {
        advance(17);
        paint();
    }
    EXPECT_EQ(board->chip_layer_renders(), chips);
    EXPECT_EQ(board->symbol_layer_renders(), symbols);  // only the winner is drawn live
    board->refresh();
    paint();
    EXPECT_EQ(board->chip_layer_renders(), chips + 1);
    EXPECT_EQ(board->symbol_layer_renders(), symbols);  // the symbols did not change
    board->locked = true;
    board->refresh();
    paint();
    EXPECT_EQ(board->symbol_layer_renders(), symbols + 1);
}

// When only the winner moves, the rest of the board is one kept picture and
// the winner's square is painted from the layers; a flash paints the whole
// board from the layers instead. On a scaled window both must agree away
// from the flashed tile, within the rounding of layers composed in another
// order: nothing stale, and no pixel left out where the two parts meet.
TEST_F(TitliBoardTest, AWinnerOnlyFrameMatchesTheBoardPaintedFromItsLayers) {
    auto* layered = new TitliBoard(window.get());
    layered->setGeometry(board->geometry());
    layered->show();
    for (TitliBoard* b : {board, layered}) {
        b->placed["sun"] = 1000;
        b->winning = "rabbit";
        b->locked = true;
        b->refresh();
    }
    const auto shot = [](TitliBoard* b) {
        QImage img(b->size() * 3 / 2, QImage::Format_RGB32);
        img.fill(QColor(0x2050a0));
        QPainter p(&img);
        p.scale(1.5, 1.5);
        b->render(&p);
        return img;
    };
    shot(board);
    advance(300);
    layered->flash("bucket");
    const QImage kept = shot(board);
    const QImage direct = shot(layered);
    const QRect flashed = QTransform::fromScale(1.5, 1.5).mapRect(layered->tile_rect("bucket")).toAlignedRect();
    int worst = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            if (flashed.contains(x, y)) continue;
            const QRgb a = kept.pixel(x, y), b = direct.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 16);
}
