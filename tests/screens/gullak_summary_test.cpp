#include "screen_fixture.h"

#include "ui/components/gullak_summary.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>

namespace {
QJsonObject pot(bool enabled, QJsonValue percent, const QString& pool = "0.00", const QString& state = "filling") {
    return {{"enabled", enabled}, {"progress_percent", percent}, {"pool_balance", pool}, {"state", state}};
}
}  // namespace

class GullakSummaryTest : public ScreenFixture {};

TEST_F(GullakSummaryTest, SumsTheEnabledPotsAndNamesTheFullest) {
    GullakSummary card;
    EXPECT_EQ(card.lines(), QStringList({GullakSummary::TITLE, GullakSummary::LOADING}));
    card.set_status("spin-wheel-12", pot(true, 75, "120.50"));
    card.set_status("10-ka-dam", pot(true, 75, "30.00"));
    card.set_status("horse-race", pot(false, 95, "900.00", "armed"));
    GullakSummary::Summary s = card.summary();
    EXPECT_EQ(s.active, 2);
    EXPECT_EQ(s.total_cents, 15050);
    EXPECT_EQ(s.best_slug, "10-ka-dam");  // a tie goes to the later game
    EXPECT_FALSE(s.hot);                  // a disabled pot counts for nothing
    EXPECT_EQ(card.lines().value(1), "2 filling · total pool 150.50 pts");
    EXPECT_EQ(card.lines().value(2), "Fullest: 10 Ka Dam 75%");

    // Replacing a status keeps its place in the order.
    card.set_status("spin-wheel-12", pot(true, 120));
    s = card.summary();
    EXPECT_EQ(s.best_slug, "spin-wheel-12");
    EXPECT_DOUBLE_EQ(s.best_percent, 100.0);
    EXPECT_TRUE(s.hot);
    EXPECT_EQ(card.lines().last(), GullakSummary::READY);
    EXPECT_EQ(card.statuses.first().first, "spin-wheel-12");
}

TEST_F(GullakSummaryTest, ZeroAndDisabledPots) {
    GullakSummary card;
    card.set_status("a", pot(false, 50));
    EXPECT_EQ(card.lines().value(1), GullakSummary::NONE_FILLING);
    card.set_status("b", pot(true, 0));
    card.set_status("c", pot(true, 0));
    EXPECT_EQ(card.summary().best_slug, "c");
    EXPECT_EQ(card.lines().value(2), "Fullest: c 0%");
}

TEST_F(GullakSummaryTest, ArmedAt40IsHotAndPulses) {
    GullakSummary card;
    card.set_status("spin-wheel-12", pot(true, "40.0", "10.00", "armed"));
    EXPECT_TRUE(card.summary().hot);
    std::set<int> pulses;
    for (int i = 0; i < 30; ++i) {
        run(40);
        pulses.insert(int(card.pulse() * 10));
    }
    EXPECT_GT(pulses.size(), 3u);
}

namespace {
// The card as a scaled window paints it (the stage at 1.5x).
QImage scaled_paint(GullakSummary& card) {
    QImage img(card.size() * 3 / 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x10, 0x14, 0x30));
    QPainter p(&img);
    p.scale(1.5, 1.5);
    card.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
}  // namespace

// The card keeps its picture under and over the glow: after each new status
// it looks as a new card with the same statuses looks.
TEST_F(GullakSummaryTest, KeptPicturesNeverShowAnOldStatus) {
    const QList<QPair<QString, QJsonObject>> steps{
        {"spin-wheel-12", pot(true, 30, "12.00")},
        {"10-ka-dam", pot(true, 55, "40.00")},
        {"spin-wheel-12", pot(true, 80, "95.50")},
        {"10-ka-dam", pot(false, 80, "95.50")},
    };
    GullakSummary card;
    card.resize(640, GullakSummary::HEIGHT);
    for (const auto& [slug, status] : steps) {
        card.set_status(slug, status);
        run(130);
        const QImage kept = scaled_paint(card);
        GullakSummary fresh;
        fresh.resize(card.size());
        fresh.statuses = card.statuses;
        EXPECT_EQ(kept, scaled_paint(fresh)) << qPrintable(slug);
    }
}

// The lobby hands every status over again on each pass: one that did not
// change repaints nothing, one that did is shown, and the pulse follows the
// statuses however they change, in the list itself too.
TEST_F(GullakSummaryTest, OnlyAChangedStatusRepaintsAndThePulseFollowsTheList) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    GullakSummary card;
    card.resize(640, GullakSummary::HEIGHT);
    card.show();
    card.installEventFilter(&paints);
    card.set_status("spin-wheel-12", pot(true, 30, "12.00"));
    card.set_status("10-ka-dam", pot(true, 55, "40.00"));
    // Shown and painted, the polish's own request for a paint included.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_GE(paints.count, 1);
    const struct {
        const char* what;
        QString slug;
        QJsonObject status;
        bool repaints;
    } steps[] = {
        {"the same again", "spin-wheel-12", pot(true, 30, "12.00"), false},
        {"the other the same again", "10-ka-dam", pot(true, 55, "40.00"), false},
        {"a fuller pot", "spin-wheel-12", pot(true, 31, "12.50"), true},
        {"a game seen first", "lucky-12-ball", pot(false, 0), true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        paints.count = 0;
        card.set_status(step.slug, step.status);
        QApplication::processEvents();
        EXPECT_EQ(paints.count > 0, step.repaints);
    }
    EXPECT_EQ(card.pulse(), 0.0);
    card.statuses[1].second = pot(true, 95, "90.00");
    run(100);
    const double a = card.pulse();
    run(70);
    EXPECT_NE(card.pulse(), a) << "hot, changed in the list";
    card.statuses[1].second = pot(true, 60, "90.00");
    EXPECT_EQ(card.pulse(), 0.0) << "cool again";
}
