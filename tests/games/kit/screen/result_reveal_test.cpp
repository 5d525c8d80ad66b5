/*
 * Runs the ResultReveal banner through its life: begin or reveal, hops, result, settlement or
 * void, and hiding. Each case steps the fixture's clock with advance() and checks texts, signals
 * and visibility just before and just after a deadline. Many hide times overlap on purpose, to
 * show that a timer from an earlier state cannot end a later one. The last cases look at pixels
 * and repaint areas, comparing kept pictures with live painting and measuring how much of the
 * stage is redrawn.
 */
#include "games/kit/screen/kit_fixture.h"
#include "image_gap.h"
#include "paint_shares.h"

#include "engine/stage.h"
#include "games/kit/screen/result_reveal.h"
#include "ui/kit_label.h"

#include <QImage>
#include <QJsonObject>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

// The banner is a child of the window, which deletes it. Cases that need several banners make
// their own on the stack, so that no state carries over between table rows.
class ResultRevealTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        banner = new ResultReveal(window.get());
    }
    ResultReveal* banner = nullptr;

    // The multiplier goes in as a string, so the value takes the same parsing path as a bonus in a
    // result row.
    static BonusInfo paid(int m) {
        return BonusInfo::of(QJsonObject{{"bonus_triggered", true}, {"bonus_multiplier", QString::number(m)}});
    }
};

TEST(ResultRevealHops, FlashedNumbersNeverShowTheWinner) {
    // The expected run goes up by 3 and wraps past 10: 8, 1, 4, then 7. As 7 is the winner, its
    // neighbour 8 stands in for it, and the run goes on with 10, 3, 6, 9, 2, 5.
    EXPECT_EQ(ResultReveal::hop_numbers(7, 10), (QList<int>{8, 1, 4, 8, 10, 3, 6, 9, 2, 5}));
    for (int w = 1; w <= 10; ++w)
        for (int n : ResultReveal::hop_numbers(w, 10)) EXPECT_NE(n, w);
}

TEST_F(ResultRevealTest, RevealFlashesTheHopsThenPresents) {
    QSignalSpy cycles(banner, &ResultReveal::cycle);
    banner->reveal(512, 7, false);
    EXPECT_TRUE(banner->is_rolling());
    EXPECT_EQ(banner->title_text(), "ROUND #512 · DRAWING");
    EXPECT_EQ(banner->sub_text(), "Drawing the winning number…");
    advance(1000);
    // Ten hops and one final signal. The second argument is false for a hop and true only for the
    // result, so a listener can tell them apart.
    ASSERT_EQ(cycles.size(), 11);
    QList<int> shown;
    for (int i = 0; i < 10; ++i) {
        shown << cycles.at(i).at(0).toInt();
        EXPECT_FALSE(cycles.at(i).at(1).toBool());
    }
    EXPECT_EQ(shown, ResultReveal::hop_numbers(7, 10));
    EXPECT_EQ(cycles.at(10).at(0).toInt(), 7);
    EXPECT_TRUE(cycles.at(10).at(1).toBool());
    EXPECT_FALSE(banner->is_rolling());
    EXPECT_EQ(banner->revealed_number, 7);
    EXPECT_EQ(banner->title_text(), "ROUND #512 · RESULT");
    EXPECT_EQ(banner->outcome_text(), "Number 7");
    EXPECT_EQ(banner->sub_text(), "Winning number");
}

// The medal flashes with each hop, but only the result puts a number on
// it: a hop's number read off the banner looks like the result.
TEST_F(ResultRevealTest, TheMedalShowsNoNumberUntilTheResult) {
    QStringList labels;
    QList<bool> finals;
    // The connection is direct, so the label is read at the moment of each signal. Reading it
    // after advance() would only show the final state.
    QObject::connect(banner, &ResultReveal::cycle, banner, [&](int, bool final) {
        labels << banner->ball_label_text();
        finals << final;
    });
    banner->reveal(77, 4, false);
    advance(1500);
    ASSERT_EQ(labels.size(), ResultReveal::NORMAL_HOPS + 1);
    for (int i = 0; i < ResultReveal::NORMAL_HOPS; ++i) {
        EXPECT_FALSE(finals[i]);
        EXPECT_EQ(labels[i], ResultReveal::UNDRAWN) << "hop " << i;
    }
    EXPECT_TRUE(finals.last());
    EXPECT_EQ(labels.last(), "4");
    EXPECT_EQ(banner->ball_label_text(), "4");
}

TEST_F(ResultRevealTest, ShortLowQualityHurriedAndReducedRevealsHopLess) {
    struct Case {
        const char* name;
        int quality;
        bool reduced, short_reveal, hurry;
        int hops;
        qint64 within_ms;
    };
    // The hop count and the time by which all hops and the result must be through. Hurrying keeps
    // the 7 hops and fits them into less time, 340 ms instead of 560. Reduced motion has no hops
    // and gives the result within 16 ms.
    const Case cases[] = {
        {"short", Fx::HIGH, false, true, false, 7, 560},
        {"low quality", Fx::LOW, false, false, false, 7, 560},
        {"hurried", Fx::HIGH, false, true, true, 7, 340},
        {"reduced motion", Fx::HIGH, true, false, false, 0, 16},
    };
    for (const Case& c : cases) {
        // Both settings are set in each case, since they would otherwise carry over from the one
        // before, and before the banner starts its reveal.
        set_quality(c.quality);
        set_reduced(c.reduced);
        ResultReveal b(window.get());
        QSignalSpy cycles(&b, &ResultReveal::cycle);
        b.reveal(1, 3, false, c.short_reveal);
        if (c.hurry) b.shorten();
        advance(c.within_ms);
        EXPECT_EQ(b.hops_shown, c.hops) << c.name;
        EXPECT_EQ(b.revealed_number, 3) << c.name;
        // One more than the hops, because the final signal comes even when there are none.
        EXPECT_EQ(cycles.size(), c.hops + 1) << c.name;
    }
}

TEST_F(ResultRevealTest, AStaleAutoHideNeverHidesANewerBanner) {
    QSignalSpy finished(banner, &ResultReveal::finished);
    banner->present(10, 4, false);  // hides itself after 2.6 s
    advance(2000);
    banner->begin(11, true);
    // Now at 3.5 s, past the 2.6 s at which the first result would have hidden. The new roll must
    // have cancelled that hide.
    advance(1500);  // the first auto-hide has expired
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->is_rolling());
    EXPECT_EQ(finished.size(), 0);
    // A new result after the old one hides on its own schedule only.
    banner->present(11, 5, false);
    // The second result came at 3.5 s and hides at 6.1 s. This step ends at 6.0 s and the next at
    // 6.4 s, so the banner is seen on both sides of its deadline.
    advance(2500);
    EXPECT_TRUE(banner->isVisible());
    advance(400);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ResultRevealTest, SettlementsShowNetAndHideOnTheirOwnTime) {
    struct Case {
        qint64 stake, payout;
        QString outcome, sub;
        qint64 hide_ms;
    };
    // Amounts are in hundredths: a stake of 1000 reads 10.00, and a payout of 9000 less that stake
    // gives a net of +80.00. A win stays up 0.6 s longer than a loss.
    const Case cases[] = {
        {1000, 0, "No win this round", QStringLiteral("Staked 10.00 · net ") + ResultReveal::MINUS + "10.00", 3000},
        {1000, 9000, "You won 90.00", "Staked 10.00 · net +80.00", 3600},
    };
    for (const Case& c : cases) {
        ResultReveal b(window.get());
        QSignalSpy shown(&b, &ResultReveal::settlement_shown);
        b.present(20, 2, true);
        EXPECT_EQ(b.sub_text(), ResultReveal::CHECKING);
        b.show_settlement(c.stake, c.payout);
        // Leaves time for a win to count up, so that the final amount is compared.
        advance(900);
        EXPECT_EQ(b.outcome_text(), c.outcome);
        EXPECT_EQ(b.sub_text(), c.sub);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).at(1).toLongLong(), c.payout);
        // Stops 50 ms before the hide time, counted from show_settlement(). For the win that is
        // 900 + 2650 = 3550 ms of 3600; the next 300 ms cover the hide and its fade.
        advance(c.hide_ms - 900 - 50);
        EXPECT_TRUE(b.isVisible()) << c.payout;
        advance(300);
        EXPECT_FALSE(b.isVisible()) << c.payout;
    }
}

TEST_F(ResultRevealTest, ASettlementWhileRollingWaitsForTheResult) {
    QSignalSpy shown(banner, &ResultReveal::settlement_shown);
    banner->begin(30, true);
    banner->show_settlement(500, 0);
    banner->show_settlement(500, 2000);  // the later one replaces it
    EXPECT_EQ(shown.size(), 0);
    EXPECT_TRUE(banner->has_queued_settlement());
    // present() hands over the queued settlement at once, with no time passing. Only one is ever
    // queued, so the signal comes once, with the payout of 2000.
    banner->present(30, 6, true);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).at(1).toLongLong(), 2000);
    // Hidden banners drop settlements.
    ResultReveal hidden(window.get());
    hidden.show_settlement(100, 100);
    EXPECT_FALSE(hidden.has_queued_settlement());
}

TEST_F(ResultRevealTest, ALateSettlementIsCutShortByTheWaitingHide) {
    banner->present(40, 1, true);
    // The result waits for a settlement that comes only after 11 s. A win normally stays 3.6 s,
    // but the hide set by present() still runs and takes the banner away between 11.95 s and 12.3
    // s.
    advance(11000);
    banner->show_settlement(1000, 3000);
    advance(950);
    EXPECT_TRUE(banner->isVisible());
    advance(350);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(ResultRevealTest, DismissWaitsForTheRollUnlessForced) {
    QSignalSpy finished(banner, &ResultReveal::finished);
    banner->begin(50, false);
    // While the banner rolls, a plain dismiss() has no effect, so a result on its way is not lost.
    banner->dismiss();
    advance(300);
    EXPECT_TRUE(banner->isVisible());
    // Forcing ends the roll at once, but the banner still needs a moment to go, hence the advance
    // before the visibility check.
    banner->dismiss(true);
    EXPECT_FALSE(banner->is_rolling());
    advance(300);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(finished.size(), 1);
    // A present on the hidden banner begins again first.
    banner->palette = QStringLiteral("sud");
    banner->present(51, 7, false);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->title_text(), "ROUND #51 · RESULT");
    EXPECT_EQ(banner->outcome_text(), "Total 7 · LUCKY 7");
    EXPECT_EQ(banner->sub_text(), "Dice total");
}

TEST_F(ResultRevealTest, QuietBeginStaysTransparentUntilTheResult) {
    banner->quiet_begin = true;
    banner->begin(60, false);
    advance(300);
    // Still rolling, yet nothing can be seen; present() is what brings the opacity and the ball
    // box back.
    EXPECT_DOUBLE_EQ(banner->opacity(), 0.0);
    EXPECT_FALSE(banner->ball_box_visible());
    banner->present(60, 9, false);
    advance(200);
    EXPECT_DOUBLE_EQ(banner->opacity(), 1.0);
    EXPECT_TRUE(banner->ball_box_visible());
}

TEST_F(ResultRevealTest, TheRoundEngineCanHandItBonusesByName) {
    const BonusInfo info = paid(5);
    // Called by name through Qt's meta-object system. A renamed method or a changed argument type
    // would still compile and fail only at run time, which this check catches.
    EXPECT_TRUE(QMetaObject::invokeMethod(banner, "set_bonus", Q_ARG(qint64, 9), Q_ARG(BonusInfo, info)));
    EXPECT_EQ(banner->bonus_by_round.value(9).multiplier, 5);
}

TEST_F(ResultRevealTest, BonusesKeepTheTwelveHighestRoundsAndShowTheirNote) {
    // Rounds 1 to 13 are one too many, so the lowest, 1, is dropped and 2 to 13 remain. Round 0
    // after that leaves the size at 12.
    for (qint64 r = 1; r <= 13; ++r) banner->set_bonus(r, paid(2));
    banner->set_bonus(0, paid(2));
    EXPECT_EQ(banner->bonus_by_round.size(), 12);
    EXPECT_FALSE(banner->bonus_by_round.contains(1));
    // A second bonus for the same round replaces the first: the texts below are those of
    // multiplier 3, not 2.
    banner->set_bonus(13, paid(3));
    banner->present(13, 5, false);
    EXPECT_TRUE(banner->bonus_visible());
    EXPECT_EQ(banner->bonus_text(), BonusInfo::headline(paid(3)));
    EXPECT_EQ(banner->sub_text(), BonusInfo::note(paid(3)));
    advance(3300);
    EXPECT_TRUE(banner->isVisible());  // 3.4 s with a bonus
    advance(400);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(ResultRevealTest, VoidStopsARevealAndRestartsItsHideOnEveryCall) {
    banner->reveal(70, 2, true);
    advance(100);
    // Taken in the middle of the roll. The count must be the same a second later, which shows that
    // no hop still pending runs on after the void notice.
    const int hops = banner->hops_shown;
    banner->show_void();
    EXPECT_EQ(banner->title_text(), "ROUND VOID");
    EXPECT_EQ(banner->outcome_text(), "Stakes refunded");
    EXPECT_EQ(banner->ball_label_text(), "—");
    advance(1000);
    EXPECT_EQ(banner->hops_shown, hops);
    EXPECT_EQ(banner->revealed_number, 0);
    advance(1500);
    banner->show_void();
    // The first notice is now 5.3 s old and would have hidden long ago, so the banner is visible
    // only because the second call restarted the time.
    advance(2800);
    EXPECT_TRUE(banner->isVisible());
    advance(500);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(ResultRevealTest, PaletteTextsAndBallLabels) {
    struct Case {
        QString palette;
        int n;
        QString verb, outcome, label;
    };
    // Numbers are internal and each palette words them its own way: 37 on the roulette wheel reads
    // 00, and side 2 of andar_bahar reads B. Palettes with an empty label put no text on the
    // medal. An unknown palette name falls back to plain number texts.
    const Case cases[] = {
        {"roulette", 37, "SPINNING", "Number 00", "00"},
        {"card12", 5, "SPINNING", "Queen of Spades", ""},
        {"ball12", 5, "DRAWING", "Ball 5 · Orange", "5"},
        {"titli", 7, "REVEALING", "Gulab", ""},
        {"lucky", 14, "ROLLING", "Total 14", "14"},
        {"andar_bahar", 2, "DEALING", "BAHAR wins", "B"},
        {"unknown", 4, "SPINNING", "Number 4", "4"},
    };
    for (const Case& c : cases) {
        ResultReveal b(window.get());
        b.palette = c.palette;
        b.begin(1, false);
        EXPECT_EQ(b.title_text(), "ROUND #1 · " + c.verb) << c.palette.toStdString();
        b.present(1, c.n, false);
        EXPECT_EQ(b.outcome_text(), c.outcome) << c.palette.toStdString();
        EXPECT_EQ(b.ball_label_text(), c.label) << c.palette.toStdString();
    }
    ResultReveal::PaletteTexts texts;
    texts.title = "SHAKING";
    texts.sub = "The bowl is shaking…";
    texts.result_sub = "Winning faces";
    texts.outcome = [](int n) { return QStringLiteral("Faces %1").arg(n); };
    // The palette table is static and shared by all banners, so the entry is taken out again at
    // the end, or later tests would find it.
    ResultReveal::custom_palettes.insert("bowl_test", texts);
    ResultReveal b(window.get());
    b.palette = "bowl_test";
    b.begin(2, false);
    EXPECT_EQ(b.title_text(), "ROUND #2 · SHAKING");
    EXPECT_EQ(b.sub_text(), "The bowl is shaking…");
    b.present(2, 42, false);
    EXPECT_EQ(b.outcome_text(), "Faces 42");
    EXPECT_EQ(b.sub_text(), "Winning faces");
    EXPECT_EQ(b.ball_label_text(), "");
    ResultReveal::custom_palettes.remove("bowl_test");
}

namespace {
// The banner as the stage paints it at 1.5x; a painter short of full opacity
// paints every kept picture straight through, as it would look live.
QImage banner_at_scale(ResultReveal* banner, double opacity) {
    // 1920 x 420 is the banner's 1280 x 280 area at 1.5x.
    QImage img(QSize(1920, 420), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x20, 0x50, 0x30));
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.setOpacity(opacity);
    p.scale(1.5, 1.5);
    // DrawChildren alone leaves out the window background, so the fill shows wherever the banner
    // is clear.
    banner->render(&p, QPoint(), QRegion(QRect(0, 0, 1280, 280)), QWidget::DrawChildren);
    return img;
}

}  // namespace

// The panel's box and its texts are kept pictures: through the roll, the
// result, a settlement that grows the panel and a void notice, the banner
// looks each time as painted live, never with an old box size or text.
TEST_F(ResultRevealTest, KeptPicturesNeverShowAnOldState) {
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps build on one another and must run in this order: each leaves the banner in the
    // state from which the next one starts.
    const std::vector<Step> steps{
        {"rolling", [&] { banner->reveal(512, 7, true); advance(120); }},
        {"result", [&] { advance(1500); }},
        {"settled", [&] { banner->show_settlement(1000, 9000); advance(900); }},
        {"void", [&] { banner->show_void(); advance(300); }},
    };
    for (const Step& s : steps) {
        s.act();
        ASSERT_TRUE(banner->isVisible()) << s.name;
        const QImage kept = banner_at_scale(banner, 1.0);
        // An opacity of 0.999 forces live painting yet changes a channel by less than one level.
        // The allowed gap of 2 covers that and rounding, while an old text or box would differ far
        // more.
        EXPECT_LE(max_channel_gap(kept, banner_at_scale(banner, 0.999)), 2) << s.name;
        EXPECT_EQ(banner_at_scale(banner, 1.0), kept) << s.name;
    }
    // Without this count the comparisons would also pass if no picture had ever been kept.
    int kept_texts = 0;
    for (const KitLabel* l : banner->findChildren<KitLabel*>()) kept_texts += l->picture_renders();
    EXPECT_GT(kept_texts, 0);
}

// On the stage at 1.5x, the banner's fades, hops, result, pop and counted-up
// win repaint only around the panel, and so do its showing and going.
TEST_F(ResultRevealTest, OnTheStageRepaintsOnlyAroundThePanel) {
    set_quality(Fx::HIGH);
    Stage stage;
    stage.resize(1920, 1080);
    auto* screen = new QWidget;
    screen->resize(1280, 720);
    screen->setAutoFillBackground(true);
    auto* reveal = new ResultReveal(screen);
    stage.set_screen(screen);
    stage.show();
    // Lets the first full paint of the stage pass before the shares are measured, as it would
    // count as a wide repaint.
    advance(50);
    test::PaintShares share(stage.viewport());
    reveal->reveal(512, 7, true);
    advance(1700);
    reveal->show_settlement(1000, 9000);
    advance(700);
    EXPECT_TRUE(reveal->outcome_text().startsWith("You won"));
    reveal->dismiss();
    advance(400);
    EXPECT_FALSE(reveal->isVisible());
    share.stop();
    // Makes sure the banner did repaint; with no paints at all, the zero below would prove
    // nothing.
    EXPECT_GT(share.paints(), 10);
    EXPECT_EQ(share.wider_than(0.25), 0) << "of " << share.paints() << " paints";
    // Still over the middle of the screen once it is wider.
    screen->resize(1600, 720);
    // Shown again on a screen 1600 wide, the panel must centre on 800 and not on the old 640. Its
    // place is mapped into the screen's own coordinates, so the stage's scale plays no part.
    reveal->show_void();
    advance(50);
    const QRect panel(reveal->panel()->mapTo(screen, QPoint(0, 0)), reveal->panel()->size());
    EXPECT_NEAR(panel.x() + panel.width() / 2.0, 800, 1);
    EXPECT_EQ(panel.top(), ResultReveal::PANEL_TOP);
    EXPECT_EQ(reveal->outcome_text(), "Stakes refunded");
}
