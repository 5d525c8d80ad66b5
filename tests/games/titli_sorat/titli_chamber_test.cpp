// The Titli reveal chamber: the show's schedules and sequences, how each
// reveal ends for its caller (landed, skipped, superseded, cancelled,
// voided, or the chamber removed), what lock and show_last ignore during a
// show, the sounds, the captions, and its kept pictures.
#include "games/kit/screen/kit_fixture.h"
#include "games/kit/screen/pointer_input.h"

#include "core/titli_sorat_rules.h"
#include "games/titli_sorat/titli_chamber.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

#include <optional>

namespace {

using State = TitliChamber::State;

// Sounds go into a list here instead of being played, so tests can check which keys were asked
// for, in what order and at what pitch.
class TitliChamberTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        chamber = new TitliChamber(window.get());
        chamber->setGeometry(0, 0, 360, 480);
        chamber->play_sound = [this](const QString& key, double pitch) { sounds.append({key, pitch}); };
        chamber->show();
    }
    // Starts a reveal; its outcome lands in the returned slot once it ends.
    std::shared_ptr<std::optional<RollOutcome>> start(const QString& symbol, double seconds) {
        // An empty slot means the reveal is still running. It is shared because the coroutine may
        // write to it long after this function has returned. The lambda captures nothing and takes
        // everything as parameters, which are copied into the coroutine's frame; captures would
        // dangle once the temporary lambda is gone. A reveal that ends without waiting has already
        // filled the slot when start returns.
        auto out = std::make_shared<std::optional<RollOutcome>>();
        [](TitliChamber* c, QString s, double secs, std::shared_ptr<std::optional<RollOutcome>> o) -> QCoro::Task<> {
            *o = co_await c->reveal(s, secs);
        }(chamber, symbol, seconds, out);
        return out;
    }
    int count(const char* key) const {
        return int(std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.first == key; }));
    }
    TitliChamber* chamber = nullptr;
    QList<QPair<QString, double>> sounds;
};

// The 0.0 start value makes the sum a double; an int zero would truncate each partial sum of these
// sub-second steps to 0.
double sum(const QList<double>& l) { return std::accumulate(l.begin(), l.end(), 0.0); }

}  // namespace

TEST(TitliChamberSchedule, NormalLateAndShortestShows) {
    const struct {
        double seconds;
        int steps;
        double first, last, total;
    } cases[] = {
        {2.3, 15, 0.045, 0.220, 1.678},
        {0.85, 8, 0.035, 0.125, 0.578},
        {0.3, 4, 0.035, 0.0605, 0.188},
        {0.06, 4, 0.035, 0.0605, 0.188},
    };
    // The last two cases expect the same four steps: the shortest show does not shrink further, so
    // a request for 0.06 s still gets 0.188 s of steps. In the longer cases the steps add up to
    // less than the length asked for, such as 1.678 s out of 2.3 s.
    for (const auto& c : cases) {
        const QList<double> s = TitliChamber::schedule(c.seconds);
        ASSERT_EQ(s.size(), c.steps) << c.seconds;
        EXPECT_NEAR(s.first(), c.first, 1e-9);
        EXPECT_NEAR(s.last(), c.last, 0.001);
        EXPECT_NEAR(sum(s), c.total, 0.001);
    }
    // The sequence is counted back from the target so that its last step is the target. With
    // twelve symbols, 15 steps go once round and three further, so the first three entries equal
    // the last three; 8 steps start seven places before the butterfly.
    EXPECT_EQ(TitliChamber::sequence("butterfly", 15),
              (QList<QString>{"pigeon", "ball", "butterfly", "sun", "rose", "diya", "spinning_top", "cow", "kite",
                              "bucket", "rabbit", "umbrella", "pigeon", "ball", "butterfly"}));
    EXPECT_EQ(TitliChamber::sequence("butterfly", 8),
              (QList<QString>{"cow", "kite", "bucket", "rabbit", "umbrella", "pigeon", "ball", "butterfly"}));
}

TEST_F(TitliChamberTest, AFullShowTicksFallingAndLandsOnItsSymbol) {
    chamber->show_last("rose");
    const qint64 from = clock->ticks_msec();
    auto out = start("butterfly", 2.3);
    EXPECT_EQ(chamber->state(), State::CYCLING);
    EXPECT_EQ(chamber->caption(), QString::fromUtf8("REVEALING…"));
    while (!out->has_value() && clock->ticks_msec() - from < 4000) advance(Clock::FRAME_MS);
    // The loop above also gives up after 4000 ms, so the slot must be checked before it is
    // dereferenced.
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Landed);
    // The clock moves in whole frames, so the landing is seen a little after the 1.678 s the steps
    // add up to; the tolerance covers that.
    EXPECT_NEAR((clock->ticks_msec() - from) / 1000.0, 1.68, 0.05);
    EXPECT_EQ(chamber->state(), State::LANDED);
    EXPECT_EQ(chamber->shown(), "butterfly");
    EXPECT_EQ(chamber->caption(), "TITLI");
    EXPECT_EQ(chamber->sub_caption(), QString::fromUtf8("तितली"));
    EXPECT_EQ(count("reveal_tick"), 15);
    EXPECT_EQ(count("reveal_land"), 1);
    EXPECT_DOUBLE_EQ(sounds[0].second, 1.0);
    EXPECT_LT(sounds[14].second, sounds[1].second);
    // The first recorded sound stands apart at pitch 1.0, so the fall is measured from the second.
    // At index 14 the formula gives 1.25 - 0.467, about 0.783.
    EXPECT_NEAR(sounds[14].second, 1.25 - 0.5 * 14 / 15, 1e-9);
}

TEST_F(TitliChamberTest, ReducedMotionAndInstantLengthsLandAtOnce) {
    set_reduced(true);
    auto out = start("kite", 2.3);
    // No time is advanced after start, so a filled slot proves that the reveal ended inside the
    // call itself.
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Landed);
    EXPECT_EQ(chamber->state(), State::LANDED);
    EXPECT_EQ(count("reveal_tick"), 0);
    EXPECT_EQ(count("reveal_land"), 1);
    set_reduced(false);
    // Reduced motion is off again, so here the short length alone causes the instant landing.
    out = start("cow", 0.05);
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(chamber->shown(), "cow");
    // No id: refused at once, nothing changes.
    out = start("Cow", 2.3);
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Refused);
    EXPECT_EQ(chamber->state(), State::LANDED);
}

TEST_F(TitliChamberTest, ATapSkipsToTheLandingAndOnlyDuringTheShow) {
    auto out = start("sun", 2.3);
    advance(300);
    send_press(chamber, chamber->symbol_rect().center());
    // The tap ends the reveal and resumes its caller within the press; the clock has not moved
    // since.
    ASSERT_TRUE(out->has_value());
    EXPECT_EQ(**out, RollOutcome::Landed);
    EXPECT_EQ(chamber->shown(), "sun");
    const int gen = chamber->generation();
    send_press(chamber, chamber->symbol_rect().center());
    // A tap after the landing must not start or end anything, so the generation stays put and the
    // landing sound is not repeated.
    EXPECT_EQ(chamber->generation(), gen);
    EXPECT_EQ(count("reveal_land"), 1);
}

TEST_F(TitliChamberTest, EveryInterruptedShowEndsOnceWithoutALanding) {
    chamber->show_last("rose");
    auto first = start("sun", 2.3);
    advance(200);
    // lock and show_last are ignored mid-show.
    chamber->lock();
    chamber->show_last("cow");
    EXPECT_EQ(chamber->state(), State::CYCLING);
    auto second = start("kite", 2.3);
    // Starting the second reveal has already resumed the first caller, before any time passes.
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first, RollOutcome::Superseded);
    EXPECT_EQ(chamber->state(), State::CYCLING);

    chamber->cancel();
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ(**second, RollOutcome::Cancelled);
    EXPECT_EQ(chamber->state(), State::LOCKED);
    // Cancelling brings back the last result from before the shows: not a symbol from the cycle,
    // and not the cow, which was ignored.
    EXPECT_EQ(chamber->shown(), "rose");
    EXPECT_EQ(chamber->caption(), "NO MORE BETS");
    // This outlasts a full 2.3 s show, so a step left over from either reveal would have sounded
    // its landing by now.
    advance(3000);
    EXPECT_EQ(count("reveal_land"), 0);

    auto third = start("diya", 2.3);
    chamber->show_void();
    ASSERT_TRUE(third->has_value());
    EXPECT_EQ(**third, RollOutcome::Cancelled);
    EXPECT_EQ(chamber->caption(), "ROUND VOID");
    EXPECT_EQ(chamber->sub_caption(), "no result");

    // A chamber removed mid-show resumes its caller once, never into itself.
    auto fourth = start("ball", 2.3);
    delete chamber;
    chamber = nullptr;
    ASSERT_TRUE(fourth->has_value());
    EXPECT_EQ(**fourth, RollOutcome::Cancelled);
    // Runs the clock past the deleted chamber's schedule, so a callback still aimed at it would
    // show up here.
    advance(3000);
}

TEST_F(TitliChamberTest, CaptionsBetweenShows) {
    EXPECT_EQ(chamber->caption(), "PLACE YOUR BETS");
    chamber->show_last("Nothing");
    EXPECT_EQ(chamber->shown(), "");
    chamber->show_last("spinning_top");
    // The caption uses the symbol's display name, which can differ from its id.
    EXPECT_EQ(chamber->caption(), "LAST: BHOWRA");
    chamber->lock();
    EXPECT_EQ(chamber->caption(), "NO MORE BETS");
    chamber->set_pending_text("DRAWING #7\u2026");
    EXPECT_EQ(chamber->caption(), QString::fromUtf8("DRAWING #7…"));
    chamber->show_void();
    EXPECT_EQ(chamber->caption(), "ROUND VOID");
    // The void caption takes precedence over the pending text but does not erase it; the next
    // reveal does.
    EXPECT_EQ(chamber->pending_text(), QString::fromUtf8("DRAWING #7…"));
    // The Devanagari name shows where a font covers it (fonts-noto-core does).
    auto out = start("rose", 0.0);
    EXPECT_TRUE(chamber->sub_caption_drawn());
    EXPECT_TRUE(chamber->pending_text().isEmpty());
}

// The caption, the window's shade, the rays and the glow are kept pictures
// on a scaled window: a new caption or size shows at once, as on a chamber
// painted for the first time.
TEST_F(TitliChamberTest, KeptPicturesShowANewCaptionOrSizeAtOnce) {
    // Painting at 1.5 times the size imitates a scaled window: 360 by 480 becomes 540 by 720
    // pixels.
    const auto shot = [](TitliChamber* c) {
        QImage img(c->size() * 3 / 2, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(1.5, 1.5);
        c->render(&p);
        return img;
    };
    const auto afresh = [this](QSize size) {
        auto* c = new TitliChamber(window.get());
        c->setGeometry(QRect(QPoint(0, 0), size));
        c->play_sound = [](const QString&, double) {};
        c->show();
        return c;
    };
    const auto land = [](TitliChamber* c) {
        [](TitliChamber* c) -> QCoro::Task<> { co_await c->reveal("sun", 0.0); }(c);
    };
    const QString pending = QStringLiteral("RESULT PENDING #7");

    chamber->lock();
    // The image is thrown away. This paint fills the kept pictures with the old caption, so a
    // stale one would show in the comparison below.
    shot(chamber);
    chamber->set_pending_text(pending);
    TitliChamber* other = afresh(chamber->size());
    other->lock();
    other->set_pending_text(pending);
    EXPECT_EQ(shot(chamber), shot(other));

    land(chamber);
    // Again painted only to keep pictures at the old size before the resize.
    shot(chamber);
    chamber->setGeometry(0, 0, 300, 420);
    other = afresh(chamber->size());
    land(other);
    // Without this check, two chambers that both failed to land could still match.
    ASSERT_EQ(other->state(), State::LANDED);
    EXPECT_EQ(shot(chamber), shot(other));
}
