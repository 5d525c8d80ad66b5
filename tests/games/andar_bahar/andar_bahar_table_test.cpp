// The Andar Bahar felt on the manual clock: the deal's pace and its events,
// instant deals, clears, taps, the deck and the card layout, and when the
// static picture is painted again.
#include "games/andar_bahar/andar_bahar_table.h"

#include "core/andar_bahar_rules.h"

#include "games/kit/pieces/process_pictures.h"
#include "games/kit/screen/kit_fixture.h"
#include "services/fx.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// n cards alternating from andar; only the last shares the joker's rank.
QJsonArray deal_of(int n) {
    QJsonArray out;
    for (int k = 1; k <= n; ++k)
        out.append(QJsonObject{{"card", k == n ? "7H" : QString("%1C").arg(k % 5 + 2)},
                               {"side", k % 2 ? "andar" : "bahar"}});
    return out;
}

class AndarBaharTableTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        // Each case counts its own paints, not an earlier table's.
        ProcessPictures::let_go_all();
        table = new AndarBaharTable(window.get());
        table->setGeometry(0, 0, 1280, 584);
        table->show();
        QCoreApplication::processEvents();
    }
    // What the table emitted, in order.
    QStringList events;
    void record() {
        QObject::connect(table, &AndarBaharTable::matched, table, [this](const QString& side, const QString& card) {
            // The mark is set before the event.
            EXPECT_EQ(table->winning_side, side);
            ASSERT_FALSE(table->cards().isEmpty());
            EXPECT_TRUE(table->cards().last().winning);
            events << "matched " + side + " " + card;
        });
        QObject::connect(table, &AndarBaharTable::deal_finished, table, [this]() { events << "finished"; });
        QObject::connect(table, &AndarBaharTable::cleared, table, [this]() { events << "cleared"; });
    }
    AndarBaharTable* table = nullptr;
};

TEST_F(AndarBaharTableTest, PaceOfNormalShortAndLongDeals) {
    struct Case {
        int cards;
        const char* mode;
        double interval;
        double travel;
    };
    const Case cases[] = {
        {20, "normal", 0.34, 0.42},     {21, "normal", 7.0 / 21, 0.3}, {49, "normal", 7.0 / 49, 0.3},
        {43, "short", 0.16, 0.26},      {44, "short", 7.0 / 44, 0.26}, {49, "late", 7.0 / 49, 0.26},
        {1, "normal", 0.34, 0.42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " " + c.mode);
        table->deal(deal_of(c.cards), "r", c.mode);
        EXPECT_NEAR(table->interval(), c.interval, 1e-9);
        EXPECT_NEAR(table->travel(), c.travel, 1e-9);
        EXPECT_GE(table->interval(), AndarBaharTable::MIN_INTERVAL);
        table->clear_cards(false);
        advance(16);
    }
}

TEST_F(AndarBaharTableTest, DealsCardByCardAndMatchesOnTheLastLanding) {
    record();
    table->set_joker("7S", "r1", false);
    table->deal(deal_of(20), "r1");
    EXPECT_TRUE(table->dealing());
    EXPECT_EQ(table->dealt_round(), "r1");
    // The first card leaves at once.
    EXPECT_EQ(table->cards().size(), 1);
    advance(1000);
    // Cards leave every 0.34 s: at 0, 0.34, 0.68 and 1.02 s.
    EXPECT_EQ(table->cards().size(), 3);
    advance(5800);  // 6.8 s: the last card left at 6.46 s and is still in the air
    EXPECT_EQ(table->cards().size(), 20);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(table->dealing());
    advance(120);  // past 6.88 s
    EXPECT_FALSE(table->dealing());
    EXPECT_EQ(events, QStringList{"matched bahar 7H"});
    EXPECT_EQ(table->joker(), "7S");
    // Each side's cards are numbered in deal order.
    int andar = 0, bahar = 0;
    for (const AndarBaharTable::DealtCard& c : table->cards())
        EXPECT_EQ(c.index, c.side == "andar" ? andar++ : bahar++);
    EXPECT_EQ(table->cards_landed, 20);
    advance(300);
    EXPECT_EQ(events.size(), 1);
    advance(100);  // 0.35 s after the match
    EXPECT_EQ(events, (QStringList{"matched bahar 7H", "finished"}));
}

TEST_F(AndarBaharTableTest, LongFramesLetSeveralCardsLeaveAtOnce) {
    record();
    table->deal(deal_of(9), "r", "short");
    // One frame of 1 s, as after the app comes back from the background.
    emit clock->frame(1.0);
    EXPECT_EQ(table->cards().size(), 7);  // 0, 0.16 ... 0.96 s
    advance(2000);
    EXPECT_EQ(events.first(), "matched andar 7H");
}

TEST_F(AndarBaharTableTest, InstantAndReducedMotionDealsMatchBeforeReturning) {
    record();
    table->deal(deal_of(5), "r1", "instant");
    EXPECT_EQ(events, QStringList{"matched andar 7H"});
    EXPECT_FALSE(table->dealing());
    EXPECT_EQ(table->cards().size(), 5);
    for (const AndarBaharTable::DealtCard& c : table->cards()) EXPECT_EQ(c.t, 1.0);
    advance(16);
    EXPECT_EQ(events, (QStringList{"matched andar 7H", "finished"}));

    events.clear();
    set_reduced(true);
    table->deal(deal_of(2), "r2", "normal");
    EXPECT_EQ(events, QStringList{"matched bahar 7H"});
    EXPECT_FALSE(table->dealing());
    table->set_joker("QD", "r3");
    advance(16);
    EXPECT_EQ(table->joker(), "QD");
    table->clear_cards();
    EXPECT_TRUE(table->cards().isEmpty());
    EXPECT_TRUE(table->joker().isEmpty());
    advance(16);
    EXPECT_EQ(events, (QStringList{"matched bahar 7H", "finished", "cleared"}));
}

TEST_F(AndarBaharTableTest, EmptyDealSetsItsRoundAndEmitsNothing) {
    record();
    table->deal(deal_of(3), "r1", "instant");
    advance(16);
    events.clear();
    table->deal(QJsonArray(), "r2");
    EXPECT_TRUE(table->cards().isEmpty());
    EXPECT_EQ(table->dealt_round(), "r2");
    EXPECT_TRUE(table->winning_side.isEmpty());
    advance(1000);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AndarBaharTableTest, ClearStopsADealForGood) {
    record();
    table->set_joker("7S", "r1", false);
    table->deal(deal_of(10), "r1");
    advance(700);
    table->clear_cards();
    EXPECT_FALSE(table->dealing());
    EXPECT_TRUE(table->clearing());
    advance(300);
    EXPECT_TRUE(events.isEmpty());
    advance(200);  // 0.45 s
    EXPECT_EQ(events, QStringList{"cleared"});
    EXPECT_TRUE(table->cards().isEmpty());
    EXPECT_TRUE(table->joker().isEmpty());
    EXPECT_TRUE(table->joker_round().isEmpty());
    EXPECT_TRUE(table->dealt_round().isEmpty());
    advance(8000);
    EXPECT_EQ(events, QStringList{"cleared"});

    // A clear of an empty felt still reports, on the next turn.
    events.clear();
    table->clear_cards();
    EXPECT_TRUE(events.isEmpty());
    advance(16);
    EXPECT_EQ(events, QStringList{"cleared"});
}

TEST_F(AndarBaharTableTest, FinishAlreadyDueStillComesAfterAClear) {
    record();
    table->deal(deal_of(1), "r1");
    advance(450);  // landed at 0.42 s
    ASSERT_EQ(events, QStringList{"matched andar 7H"});
    table->clear_cards(false);
    advance(400);
    EXPECT_EQ(events, (QStringList{"matched andar 7H", "cleared", "finished"}));
}

TEST_F(AndarBaharTableTest, TapsFindTheirSide) {
    QStringList taps;
    QObject::connect(table, &AndarBaharTable::side_pressed, table, [&](const QString& s) { taps << s; });
    auto tap = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, table->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(table, &press);
    };
    tap(table->lane_rect("andar").center());
    tap(table->pill_rect("bahar").center());
    tap(table->deck_rect().center());
    tap(table->to_screen(QPointF(800, 440)));  // between the zones
    table->locked = true;
    tap(table->lane_rect("bahar").center());
    EXPECT_EQ(taps, (QStringList{"andar", "bahar", "bahar"}));
    // The zones are quadrilaterals: the corner of the bounding box is outside.
    EXPECT_EQ(table->side_at(table->to_screen(QPointF(245, 180))), "");
    EXPECT_EQ(table->side_at(table->to_screen(QPointF(1355, 180))), "");
}

TEST_F(AndarBaharTableTest, DeckNeverLooksEmptyAndCardsStayInTheirLane) {
    EXPECT_DOUBLE_EQ(table->deck_fill(), 1.0);
    table->set_joker("2C", "r", false);
    EXPECT_DOUBLE_EQ(table->deck_fill(), 51.0 / 52);
    QJsonArray many;
    for (int k = 1; k <= 51; ++k) many.append(QJsonObject{{"card", "3D"}, {"side", k % 2 ? "andar" : "bahar"}});
    table->deal(many, "r", "instant");
    EXPECT_DOUBLE_EQ(table->deck_fill(), 0.06);
    // 26 andar cards: every one inside its lane, each at its own place.
    QSet<QPair<int, int>> places;
    for (int i = 0; i < 26; ++i) {
        const QPointF c = table->card_slot("andar", i);
        EXPECT_TRUE(table->lane_rect("andar").contains(c)) << i;
        places.insert({int(c.x()), int(c.y())});
    }
    EXPECT_EQ(places.size(), 26);
    // At the design size a dealt card is 140 units high.
    EXPECT_NEAR(table->card_size().height() / table->scale_factor(), 140.0, 0.5);
}

TEST_F(AndarBaharTableTest, StaticPictureIsPaintedOnlyWhenItChanges) {
    auto paint = [&]() {
        QImage img(table->size(), QImage::Format_ARGB32_Premultiplied);
        table->render(&img);
    };
    paint();
    const int first = table->static_renders();
    EXPECT_GE(first, 1);
    QImage empty(table->size(), QImage::Format_ARGB32_Premultiplied);
    table->render(&empty);
    table->deal(deal_of(5), "r", "instant");
    paint();
    EXPECT_EQ(table->static_renders(), first);
    // Cards at rest are kept as pictures and still show on the felt.
    const int kept = table->resting_renders();
    QImage dealt(table->size(), QImage::Format_ARGB32_Premultiplied);
    table->render(&dealt);
    EXPECT_EQ(table->resting_renders(), kept);
    const QPoint first_card = table->card_slot("andar", 0).toPoint();
    EXPECT_NE(dealt.pixel(first_card), empty.pixel(first_card));
    table->set_multipliers({{"andar", "1.90"}, {"bahar", "2.00"}});
    paint();
    EXPECT_EQ(table->static_renders(), first + 1);
    table->set_multipliers({{"andar", "1.90"}, {"bahar", "2.00"}});
    paint();
    EXPECT_EQ(table->static_renders(), first + 1);
    table->rebake();
    paint();
    EXPECT_EQ(table->static_renders(), first + 2);

    // Too small to lay out: nothing is painted until it grows.
    auto* tiny = new AndarBaharTable(window.get());
    tiny->resize(4, 4);
    QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
    tiny->render(&img);
    EXPECT_EQ(tiny->static_renders(), 0);
}

// A table opened again copies the picture the last one painted, the same
// pixels; low quality keeps nothing past the table.
TEST_F(AndarBaharTableTest, ATableOpenedAgainCopiesThePictureTheLastOnePainted) {
    auto opened = [&] {
        auto* t = new AndarBaharTable(window.get());
        t->setGeometry(0, 0, 1280, 584);
        t->set_multipliers({{"andar", "1.90"}, {"bahar", "2.00"}});
        t->show();
        QCoreApplication::processEvents();
        return t;
    };
    auto shown = [](AndarBaharTable* t) {
        QImage img(t->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        t->render(&img);
        return img;
    };
    delete table;
    table = nullptr;
    AndarBaharTable* first = opened();
    const QImage painted = shown(first);
    ASSERT_EQ(first->static_renders(), 1);
    delete first;
    AndarBaharTable* again = opened();
    EXPECT_EQ(shown(again), painted);
    EXPECT_EQ(again->static_renders(), 0);
    delete again;

    Fx::instance()->quality = Fx::LOW;
    AndarBaharTable* before = opened();
    shown(before);
    delete before;
    AndarBaharTable* low = opened();
    shown(low);
    EXPECT_EQ(low->static_renders(), 1);
}

}  // namespace
