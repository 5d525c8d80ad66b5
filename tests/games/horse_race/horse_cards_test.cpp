// The Horse Race betting board: texts and pays from apply, what show_state
// enables, lights and marks, the countdown, the columns in portrait, taps to
// spots, and the drawing helpers the board's widgets share.
#include "service_fixture.h"
#include "render_on_black.h"

#include "core/horse_race_rules.h"
#include "games/horse_race/board_button.h"
#include "games/horse_race/chip_stack.h"
#include "games/horse_race/gold_title.h"
#include "games/horse_race/group_button.h"
#include "games/horse_race/halo.h"
#include "games/horse_race/horse_card.h"
#include "games/horse_race/horse_cards.h"
#include "games/horse_race/stake_badge.h"
#include "games/horse_race/win_burst.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

using R = HorseRaceRules;

QImage paint(QWidget* w) { return test::render_on_black(w); }

class HorseCardsTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Each case counts its own paints, not copies of an earlier board's.
        HorseCards::drop_kept_pictures();
        board = std::make_unique<HorseCards>();
        board->resize(1100, 620);
        board->show();
    }
    void TearDown() override {
        board.reset();
        ServiceFixture::TearDown();
    }
    std::unique_ptr<HorseCards> board;
};

TEST_F(HorseCardsTest, ApplySetsNamesPaysTitleAndHeadline) {
    board->apply({"Storm", "Blaze"}, {{"horse", "11.00"}, {"odd", "1.83"}}, "RACE #5", "One horse pays 11.00\u00d7",
                 "PLACE YOUR BETS");
    EXPECT_EQ(board->card(1)->name(), "Storm");
    EXPECT_EQ(board->card(2)->name(), "Blaze");
    EXPECT_EQ(board->card(3)->name(), "Sultan");  // a shorter list keeps the defaults
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(board->card(n)->pay(), "11.00\u00d7") << n;
    EXPECT_EQ(HorseCards::short_pay(board->card(1)->pay()), "11\u00d7");
    for (const R::Group& g : R::GROUPS) EXPECT_EQ(board->group(g.id)->pay(), "ALL 6") << g.id.toStdString();
    EXPECT_EQ(board->title_label()->text(), "RACE #5");
    EXPECT_EQ(board->sub_label()->text(), "One horse pays 11.00\u00d7");
    EXPECT_EQ(board->headline()->text(), "PLACE YOUR BETS");
    EXPECT_FALSE(board->headline()->urgent());

    // An empty headline keeps the one shown; only "LAST CALL!" is urgent.
    const struct {
        const char* headline;
        const char* shown;
        bool urgent;
    } steps[] = {{"LAST CALL!", "LAST CALL!", true},
                 {"", "LAST CALL!", true},
                 {"BETS CLOSED", "BETS CLOSED", false},
                 {"", "BETS CLOSED", false},
                 {"LAST CALL", "LAST CALL", false}};
    for (const auto& s : steps) {
        board->apply({}, {}, "RACE", "", s.headline);
        EXPECT_EQ(board->headline()->text(), s.shown) << s.headline;
        EXPECT_EQ(board->headline()->urgent(), s.urgent) << s.headline;
    }
    // No horse multiplier: a dash, on every card.
    EXPECT_EQ(board->card(7)->pay(), "\u2014");
    EXPECT_EQ(board->card(7)->name(), "Chetak");
}

TEST_F(HorseCardsTest, ShowStateEnablesLightsAndMarksTheSpots) {
    const QMap<QString, qint64> staked{{"horse:1", 1000}, {"horse:3", 500}, {"horse:5", 2500}, {"horse:8", 1000}};
    const auto glowing = [&] {
        QStringList out;
        for (auto it = board->buttons.cbegin(); it != board->buttons.cend(); ++it) {
            const auto* b = qobject_cast<BoardButton*>(it.value());
            const bool on = b->selected();
            EXPECT_EQ(b->halo()->isHidden(), !on) << it.key().toStdString();
            if (on) out << it.key();
        }
        out.sort();
        return out;
    };
    const auto won = [&] {
        QStringList out;
        for (auto it = board->rings.cbegin(); it != board->rings.cend(); ++it)
            if (!it.value()->isHidden()) out << it.key();
        out.sort();
        return out;
    };

    // A group lights its staked horses' cards, never its own button.
    board->show_state(staked, true, 0, "odd");
    EXPECT_EQ(glowing(), (QStringList{"horse:1", "horse:3", "horse:5"}));
    EXPECT_TRUE(won().isEmpty());
    for (QAbstractButton* b : board->buttons) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(board->card(1)->lift(), HorseCard::LIFT);
    EXPECT_EQ(board->card(2)->lift(), 0.0);

    // A single horse lights alone, and only with a stake.
    board->show_state(staked, true, 0, "horse:8");
    EXPECT_EQ(glowing(), QStringList{"horse:8"});
    board->show_state(staked, true, 0, "horse:9");
    EXPECT_TRUE(glowing().isEmpty());

    // Winner 7 marks horse 7 and the groups that cover it.
    board->show_state(staked, true, 7, "high");
    EXPECT_EQ(won(), (QStringList{"high", "horse:7", "odd"}));
    EXPECT_EQ(glowing(), QStringList{"horse:8"});

    // Closed: every button disabled, no glow, but badges and marks stay.
    board->show_state(staked, false, 7, "high");
    for (QAbstractButton* b : board->buttons) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(glowing().isEmpty());
    EXPECT_EQ(board->card(8)->lift(), 0.0);
    EXPECT_EQ(won(), (QStringList{"high", "horse:7", "odd"}));
    for (const QString& spot : R::all_spots()) {
        const StakeBadge* badge = board->badges.value(spot);
        EXPECT_EQ(badge->cents(), staked.value(spot)) << spot.toStdString();
        EXPECT_EQ(badge->isHidden(), staked.value(spot) == 0) << spot.toStdString();
    }

    // The next race clears the marks and the badges.
    board->show_state({}, true, 0, "");
    EXPECT_TRUE(won().isEmpty());
    for (const StakeBadge* badge : board->badges) EXPECT_TRUE(badge->isHidden());
}

TEST_F(HorseCardsTest, TapsEmitTheirSpotsAndButtonsCarryTheirLabels) {
    ASSERT_EQ(board->buttons.size(), 16);
    QSignalSpy spy(board.get(), &HorseCards::spot_pressed);
    board->buttons.value("horse:12")->click();
    board->buttons.value("low")->click();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toString(), "horse:12");
    EXPECT_EQ(spy[1][0].toString(), "low");
    for (auto it = board->buttons.cbegin(); it != board->buttons.cend(); ++it) {
        EXPECT_EQ(it.value()->toolTip(), R::spot_label(it.key()));
        EXPECT_EQ(it.value()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(it.value()->cursor().shape(), Qt::PointingHandCursor);
    }
    board->show_state({}, false, 0, "");
    board->buttons.value("horse:3")->click();
    EXPECT_EQ(spy.size(), 2);  // a closed board takes no taps
}

TEST_F(HorseCardsTest, ColumnsFollowTheShape) {
    const struct {
        QSize size;
        int cards, groups;
    } cases[] = {{{1100, 620}, 6, 4}, {{560, 980}, 3, 2}, {{1280, 700}, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        board->resize(c.size);
        QApplication::processEvents();
        EXPECT_EQ(board->card_columns(), c.cards);
        EXPECT_EQ(board->group_columns(), c.groups);
        // Card cards+1 opens the second row; the groups sit below every card.
        const QRect first = board->card(1)->geometry();
        EXPECT_EQ(board->card(c.cards)->geometry().top(), first.top());
        EXPECT_GT(board->card(c.cards + 1)->geometry().top(), first.bottom());
        EXPECT_EQ(board->card(c.cards + 1)->geometry().left(), first.left());
        const QRect last = board->card(12)->geometry();
        const QRect odd = board->group("odd")->geometry().translated(board->group("odd")->parentWidget()->pos());
        EXPECT_GT(odd.top(), last.translated(board->card(12)->parentWidget()->pos()).bottom());
        EXPECT_LE(odd.bottom(), board->height());
        // The group buttons never overlap and all stay on the board.
        for (const R::Group& a : R::GROUPS) {
            const QRect ra = board->group(a.id)->geometry();
            EXPECT_GE(ra.height(), GroupButton::MIN_H) << a.id.toStdString();
            EXPECT_LE(ra.translated(board->group(a.id)->parentWidget()->pos()).bottom(), board->height());
            for (const R::Group& b : R::GROUPS)
                if (a.id != b.id) EXPECT_FALSE(ra.intersects(board->group(b.id)->geometry())) << a.id.toStdString();
        }
    }
}

TEST_F(HorseCardsTest, CountdownShowsSecondsCaptionAndUrgency) {
    board->set_countdown(0.5, 12, false, "Bets close in 12s");
    EXPECT_EQ(board->ring()->seconds_text(), "12");
    EXPECT_EQ(board->ring()->caption(), "");
    EXPECT_EQ(board->ring()->color(), UiKit::GOLD);
    EXPECT_EQ(board->clock_label()->text(), "Bets close in 12s");
    EXPECT_EQ(board->clock_label()->color(), UiKit::TEXT);

    board->set_countdown(0.1, 4, true, "Bets close in 4s");
    EXPECT_TRUE(board->ring()->urgent());
    EXPECT_EQ(board->ring()->color(), UiKit::DANGER);
    EXPECT_EQ(board->clock_label()->color(), UiKit::lightened(UiKit::DANGER, 0.25));
    EXPECT_EQ(board->countdown_pops, 1);
    board->set_countdown(0.09, 4, true, "Bets close in 4s");
    EXPECT_EQ(board->countdown_pops, 1);  // the same second pops once
    board->set_countdown(0.05, 3, true, "Bets close in 3s");
    EXPECT_EQ(board->countdown_pops, 2);

    board->set_countdown(0, -1, false, "Bets closed");
    EXPECT_EQ(board->ring()->seconds_text(), "--");
    EXPECT_EQ(board->clock_label()->color(), UiKit::TEXT);
    board->hide();
    board->set_countdown(0.1, 2, true, "");
    EXPECT_EQ(board->countdown_pops, 2);  // no pop while hidden
}

TEST_F(HorseCardsTest, PaintsAtEverySizeAndSwitchesThumbnailTiers) {
    board->apply({}, {{"horse", "11.50"}}, "RACE #1", "sub", "PLACE YOUR BETS");
    board->show_state({{"horse:2", 1500}, {"horse:9", 12000}}, true, 9, "horse:9");
    for (const QSize size : {QSize(1100, 620), QSize(560, 980), QSize(300, 200), QSize(30, 30), QSize(8, 8)}) {
        board->resize(size);
        QApplication::processEvents();
        const QImage img = paint(board.get());
        EXPECT_EQ(img.size(), size);
    }
    board->resize(1100, 620);
    paint(board.get());
    const int loads = board->card(4)->thumbnail_loads;
    EXPECT_GE(loads, 1);
    paint(board.get());
    EXPECT_EQ(board->card(4)->thumbnail_loads, loads);  // loaded once per tier
    board->set_low_graphics(true);
    paint(board.get());
    EXPECT_EQ(board->card(4)->thumbnail_loads, loads + 1);
    board->release();
    EXPECT_FALSE(board->card(4)->has_thumbnail());
    paint(board.get());
    EXPECT_EQ(board->card(4)->thumbnail_loads, loads + 2);
}

TEST(HorseCardsDrawing, PayTextsAndChipStacks) {
    EXPECT_EQ(HorseCards::pay_text({{"horse", "11.00"}}, "horse"), "11.00\u00d7");
    EXPECT_EQ(HorseCards::pay_text({{"odd", "2"}}, "horse"), "\u2014");
    EXPECT_EQ(HorseCards::pay_text({{"horse", ""}}, "horse"), "\u2014");
    EXPECT_EQ(HorseCards::short_pay("11.00\u00d7"), "11\u00d7");
    EXPECT_EQ(HorseCards::short_pay("11.50\u00d7"), "11.50\u00d7");
    EXPECT_EQ(HorseCards::short_pay("\u2014"), "\u2014");

    const struct {
        qint64 cents;
        int chips;
        qint64 face;
    } stacks[] = {{0, 0, 500},        {100, 1, 500},       {500, 1, 500},       {1999, 1, 1000},
                  {2000, 2, 1000},    {9999, 2, 5000},     {10000, 3, 10000},   {60000, 3, 50000}};
    for (const auto& s : stacks) {
        EXPECT_EQ(ChipStack::count(s.cents), s.chips) << s.cents;
        EXPECT_EQ(ChipStack::face_cents(s.cents), s.face) << s.cents;
    }
}

TEST(HorseCardsDrawing, OutlinesStartTopRightAndKeepTheirRadiusInRange) {
    const QRectF r(10, 20, 100, 40);
    const QPolygonF o = HorseCards::rounded(r, 8, 6);
    ASSERT_EQ(o.size(), 28);
    EXPECT_NEAR(o.first().y(), r.top(), 1e-9);
    EXPECT_NEAR(o.first().x(), r.right() - 8, 1e-9);
    for (const QPointF& p : o) EXPECT_TRUE(r.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p));
    // Clockwise on screen: the next points run down the right side.
    EXPECT_GT(o[6].x(), o[0].x());
    EXPECT_GT(o[7].y(), o[6].y() - 1e-9);

    // The radius is held between 1 and half the shorter side less 0.75.
    const QPolygonF big = HorseCards::rounded(r, 500, 6);
    const QPolygonF pill = HorseCards::rounded(r, 19.25, 6);
    for (qsizetype i = 0; i < big.size(); ++i) EXPECT_NEAR(big[i].x(), pill[i].x(), 1e-9);
    const QPolygonF sharp = HorseCards::rounded(r, -4, 6);
    EXPECT_EQ(sharp, HorseCards::rounded(r, 1, 6));
    // A sliver of a rect still gives a valid outline.
    EXPECT_EQ(HorseCards::rounded(QRectF(0, 0, 1, 1), 10, 3).size(), 16);

    const QPolygonF e = HorseCards::ellipse(QPointF(5, 5), 4, 2);
    ASSERT_EQ(e.size(), 18);
    EXPECT_NEAR(e.first().x(), 9, 1e-9);

    const QRectF box(0, 0, 100, 100);
    EXPECT_EQ(HorseCards::metal(box.topLeft(), box, HorseCards::GOLD_PAL), HorseCards::GOLD_PAL[0]);
    EXPECT_EQ(HorseCards::metal(box.bottomRight(), box, HorseCards::GOLD_PAL), HorseCards::GOLD_PAL[2]);
    EXPECT_EQ(HorseCards::metal(QPointF(50, 50), box, HorseCards::GOLD_PAL), HorseCards::GOLD_PAL[1]);
    // A point outside the rectangle keeps the palette's ends.
    EXPECT_EQ(HorseCards::metal(QPointF(500, 900), box, HorseCards::SILVER_PAL), HorseCards::SILVER_PAL[2]);
}

}  // namespace

// The board's light sweep repaints the cards under it on every frame: each
// card paints its face once and copies it until something on it changes.
TEST_F(HorseCardsTest, ACardPaintsItsFaceOnceUntilSomethingOnItChanges) {
    paint(board.get());
    std::vector<int> first;
    for (int n = 1; n <= R::HORSES; ++n) {
        ASSERT_GE(board->card(n)->face_paints, 1) << n;
        first.push_back(board->card(n)->face_paints);
    }
    const QImage kept = paint(board->card(5));
    for (int i = 0; i < 3; ++i) paint(board.get());
    for (int n = 1; n <= R::HORSES; ++n) EXPECT_EQ(board->card(n)->face_paints, first[n - 1]) << n;

    board->card(5)->set_pay(QStringLiteral("9.00\u00d7"));
    board->card(7)->setEnabled(false);
    paint(board.get());
    EXPECT_EQ(board->card(5)->face_paints, first[4] + 1);
    EXPECT_EQ(board->card(7)->face_paints, first[6] + 1);
    EXPECT_EQ(board->card(6)->face_paints, first[5]);
    EXPECT_NE(paint(board->card(5)), kept);
    board->card(5)->set_pay(QStringLiteral("\u2014"));
    EXPECT_EQ(paint(board->card(5)), kept) << "the copy shows what was painted";
}

// The board behind the cards is repainted with them on every frame of the
// sweep and of the screen's fade-in: it paints its stand once per layout and
// shows the same picture as painting it straight through.
TEST_F(HorseCardsTest, TheBoardPaintsItsBackgroundOncePerLayout) {
    paint(board.get());
    const int first = board->background_paints;
    ASSERT_GE(first, 1);
    for (int i = 0; i < 3; ++i) paint(board.get());
    EXPECT_EQ(board->background_paints, first);

    // The board alone, without its cards.
    const auto own = [this]() {
        QImage img(board->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        board->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    const QImage own_kept = own();
    PaintCache::set_keeping(false);
    const QImage straight = own();
    PaintCache::set_keeping(true);
    EXPECT_EQ(straight, own_kept);
    EXPECT_EQ(board->background_paints, first + 1) << "the straight paint only";

    board->resize(900, 620);
    QApplication::processEvents();
    paint(board.get());
    EXPECT_EQ(board->background_paints, first + 2) << "painted again for the new size";
}

// The headline sits under the board's light sweep, which repaints it on every
// frame: it strokes its letters once per text and state and copies them after,
// showing what stroking them straight shows.
TEST_F(HorseCardsTest, TheHeadlineStrokesItsLettersOncePerTextAndState) {
    GoldTitle* title = board->headline();
    const auto own = [title]() {
        QImage img(title->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        title->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    const QImage first = own();
    const int once = title->renders;
    ASSERT_GE(once, 1);
    for (int i = 0; i < 3; ++i) own();
    EXPECT_EQ(title->renders, once);
    PaintCache::set_keeping(false);
    const QImage straight = own();
    PaintCache::set_keeping(true);
    EXPECT_EQ(straight, first);

    title->set_urgent(true);
    const QImage urgent = own();
    EXPECT_NE(urgent, first);
    title->set_text(QStringLiteral("BETS CLOSED"));
    own();
    EXPECT_EQ(title->renders, once + 3) << "the straight paint, the urgent one and the new text";
}
