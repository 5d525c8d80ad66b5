/*
 * Feeds result rows, built as JSON by row(), to a ResultHistoryRow and checks which entries and
 * balls it then shows. Most cases call sync() and compare keys(), the shown keys in order, with
 * the expected list; the rebuild count tells whether the balls were made anew. Time-bound
 * behaviour, such as reservations and the slide of make_room(), is stepped with advance(). Taps
 * are mouse events sent to the strip itself and read back through its signal.
 */
#include "kit_fixture.h"

#include "core/j.h"
#include "games/kit/screen/history_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "ui/node_effect.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// The round's uuid is the key plus "-round", so an empty key still leaves a usable round uuid. The
// code is a QJsonValue because both numbers and strings have to be read.
QJsonObject row(const QString& key, const QJsonValue& code, qint64 round = 100) {
    return QJsonObject{{"uuid", key},
                       {"round", QJsonObject{{"uuid", key + "-round"}, {"round_number", round}}},
                       {"winning_outcome", QJsonObject{{"code", code}}},
                       {"generated_at", "2025-03-01T12:00:00Z"}};
}

QStringList keys(const ResultHistoryRow& r) {
    QStringList out;
    for (const HistoryEntry& e : r.entries) out << e.key;
    return out;
}
}  // namespace

// The strip is a child of the window, which deletes it. It is shown at its minimum size because
// slot positions, slides and reservation timeouts are tested on a visible row.
class HistoryRowTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        strip = new ResultHistoryRow(window.get());
        strip->show();
        strip->resize(strip->minimumSize());
    }
    ResultHistoryRow* strip = nullptr;
};

TEST(HistoryEntryOf, ReadsKeyNumberRoundAndBonus) {
    QJsonObject r = row("", 7, 812);
    r.insert("bonus_triggered", true);
    r.insert("bonus_multiplier", "3.0");
    const HistoryEntry e = ResultHistoryRow::entry_of(r);
    EXPECT_EQ(e.key, "-round");  // no uuid of its own: the round's
    EXPECT_EQ(e.number, 7);      // a JSON number reads as its digits
    EXPECT_EQ(e.round_number, 812);
    EXPECT_EQ(e.round_uuid, "-round");
    EXPECT_EQ(e.generated_at, "2025-03-01T12:00:00Z");
    EXPECT_TRUE(BonusInfo::is_paid(e.bonus));
    // With a code map the code is looked up instead of read as digits: "00" gives 37, and a code
    // the map lacks gives 0.
    EXPECT_EQ(ResultHistoryRow::entry_of(row("x", "00"), {{"00", 37}}).number, 37);
    EXPECT_EQ(ResultHistoryRow::entry_of(row("x", "zz"), {{"00", 37}}).number, 0);
    EXPECT_EQ(ResultHistoryRow::entry_of(QJsonObject{{"uuid", "x"}}).number, 0);  // code defaults to "0"
}

TEST_F(HistoryRowTest, ShowsEachKeyOnceAtItsFirstPlaceAndAtMostTen) {
    // Of these five rows only the first two count: the second "a" is a duplicate, the string is no
    // object and the last object has no key. With the twelve k rows that makes 14 distinct keys,
    // cut to SLOTS. The 1 in numbers() shows that the first "a" wins over the later one with 9.
    QJsonArray rows{row("a", 1), row("b", 2), row("a", 9), "not an object",
                    QJsonObject{{"winning_outcome", QJsonObject{{"code", 3}}}}};
    for (int i = 0; i < 12; ++i) rows.append(row(QStringLiteral("k%1").arg(i), 1 + i % 10));
    strip->sync(rows);
    ASSERT_EQ(strip->entries.size(), ResultHistoryRow::SLOTS);
    EXPECT_EQ(keys(*strip).mid(0, 3), (QStringList{"a", "b", "k0"}));
    EXPECT_EQ(strip->numbers().mid(0, 2), (QList<int>{1, 2}));
    EXPECT_EQ(strip->balls().size(), ResultHistoryRow::SLOTS);
}

TEST_F(HistoryRowTest, ValidityFollowsNumberFunctionThenCodeMapThenRange) {
    struct Case {
        const char* name;
        QHash<QString, int> codes;
        std::function<int(const QJsonObject&)> fn;
        QJsonArray rows;
        QStringList shown;
    };
    // The limits are 1 to 10 in all cases. "7a" is no number and 0 lies below the range. With a
    // code map, "3" is dropped although it is in range, because the map lacks it. With a function,
    // "mapped" is dropped because its result 11 is too high, although the map would turn JH into
    // 1; a row without "n" yields -1.
    const Case cases[] = {
        {"range", {}, {}, {row("in", "10"), row("out", "11"), row("text", "7a"), row("zero", 0)}, {"in"}},
        {"code map", {{"andar", 1}, {"bahar", 2}}, {}, {row("a", "andar"), row("x", "3"), row("b", "bahar")}, {"a", "b"}},
        // With a number function its result alone decides, code map or not.
        {"function",
         {{"JH", 1}},
         [](const QJsonObject& r) { return int(J::num(r, "n", -1)); },
         {QJsonObject{{"uuid", "ok"}, {"n", 5}}, QJsonObject{{"uuid", "low"}, {"n", 0}},
          QJsonObject{{"uuid", "none"}}, QJsonObject{{"uuid", "mapped"}, {"n", 11}, {"winning_outcome", QJsonObject{{"code", "JH"}}}}},
         {"ok"}},
    };
    for (const Case& c : cases) {
        ResultHistoryRow r;
        r.min_number = 1;
        r.max_number = 10;
        // The rules are set before sync(), which applies them while it picks the rows.
        r.code_map = c.codes;
        r.number_fn = c.fn;
        r.sync(c.rows);
        EXPECT_EQ(keys(r), c.shown) << c.name;
    }
}

TEST_F(HistoryRowTest, UnchangedKeysDoNotRebuild) {
    strip->sync(QJsonArray{row("a", 1), row("b", 2)});
    EXPECT_EQ(strip->rebuilds, 1);
    // Comparing this pointer later shows that the ball object itself was kept, not replaced by an
    // equal one.
    const HistoryBall* first = strip->balls().first();
    // Same keys, a changed number: nothing is rebuilt or redrawn.
    strip->sync(QJsonArray{row("a", 5), row("b", 2)});
    EXPECT_EQ(strip->rebuilds, 1);
    EXPECT_EQ(strip->balls().first(), first);
    EXPECT_EQ(strip->numbers(), (QList<int>{1, 2}));
    // A new key in front changes the key list and so forces the second rebuild. The ring then sits
    // on the newest ball and not on the last.
    strip->sync(QJsonArray{row("c", 3), row("a", 1), row("b", 2)});
    EXPECT_EQ(strip->rebuilds, 2);
    EXPECT_TRUE(strip->balls().first()->ring);
    EXPECT_FALSE(strip->balls().last()->ring);
}

TEST_F(HistoryRowTest, ReserveHoldsAResultBackUntilReleased) {
    strip->sync(QJsonArray{row("a", 1)});
    strip->reserve("a");  // already shown: ignored
    EXPECT_FALSE(strip->is_reserved("a"));
    strip->reserve("");
    EXPECT_FALSE(strip->is_reserved(""));
    // Reserved before its row arrives, so the sync below leaves "n" out while "a" stays.
    strip->reserve("n", 10.0);
    strip->sync(QJsonArray{row("n", 4), row("a", 1)});
    EXPECT_EQ(keys(*strip), QStringList{"a"});
    const int rebuilds = strip->rebuilds;
    strip->release("never");  // never reserved: nothing happens
    EXPECT_EQ(strip->rebuilds, rebuilds);
    // The held row appears without another sync(), in the place the last synced rows gave it.
    strip->release("n");
    EXPECT_EQ(keys(*strip), (QStringList{"n", "a"}));
}

TEST_F(HistoryRowTest, AReservationLapsesOnScreenButNotOffIt) {
    strip->reserve("n", 2.0);
    strip->sync(QJsonArray{row("n", 4)});
    // 1.9 s is just short of the 2 s reservation, and the next step passes it at 2.1 s. The row
    // then shows by itself, with no release().
    advance(1900);
    EXPECT_TRUE(strip->is_reserved("n"));
    advance(200);
    EXPECT_FALSE(strip->is_reserved("n"));
    EXPECT_EQ(keys(*strip), QStringList{"n"});

    // This row is never shown, so its 1 s timeout passes without ending the reservation.
    ResultHistoryRow hidden;
    hidden.reserve("m", 1.0);
    advance(2000);
    EXPECT_TRUE(hidden.is_reserved("m"));
}

TEST_F(HistoryRowTest, AnOldTimeoutDoesNotEndANewerReservation) {
    strip->reserve("n", 1.0);
    advance(500);
    strip->release("n");
    strip->reserve("n", 5.0);
    // The clock is now at 1.5 s. The first reservation would have ended at 1 s, while the second,
    // made at 0.5 s, runs until 5.5 s. A timeout that looked only at the key would wrongly end the
    // second one.
    advance(1000);
    EXPECT_TRUE(strip->is_reserved("n"));
}

TEST_F(HistoryRowTest, MakeRoomSlidesEveryBallAndFadesTheTenth) {
    strip->make_room(0.55);  // no balls: nothing
    EXPECT_FALSE(strip->shifting());
    QJsonArray rows;
    for (int i = 0; i < 10; ++i) rows.append(row(QStringLiteral("k%1").arg(i), 1 + i));
    strip->sync(rows);
    // The slide moves these same ball objects, so the pointers stay good until the next rebuild.
    const QList<HistoryBall*> balls = strip->balls();
    const int x0 = balls[0]->x();
    strip->make_room(0.55);
    advance(600);
    // After 600 ms the 0.55 s slide is over and each ball has moved one slot, a ball and a gap, to
    // the right.
    EXPECT_EQ(balls[0]->x(), x0 + int(strip->ball_d + strip->gap));
    NodeEffect* tenth = NodeEffect::find(balls[9]);
    ASSERT_NE(tenth, nullptr);
    EXPECT_DOUBLE_EQ(tenth->opacity(), 0.0);
    // Only the ball that leaves gets an effect; the others are moved without one.
    EXPECT_EQ(NodeEffect::find(balls[8]), nullptr);
    // The next rebuild puts every ball back in its slot.
    rows.insert(0, row("new", 5));
    strip->sync(rows);
    EXPECT_EQ(strip->balls()[0]->x(), x0);
}

TEST_F(HistoryRowTest, TappingABallReportsItsEntryWithItsBonus) {
    QJsonObject bonus_row = row("b", 2, 77);
    bonus_row.insert("bonus_triggered", true);
    bonus_row.insert("bonus_multiplier", "4");
    strip->sync(QJsonArray{row("a", 1), bonus_row});
    QSignalSpy spy(strip, &ResultHistoryRow::entry_tapped);
    const HistoryBall* ball = strip->balls()[1];
    EXPECT_EQ(ball->tag(), QStringLiteral("B×4"));
    // Slot positions are in the strip's coordinates, and the press goes to the strip, which works
    // out the ball that was hit.
    const QPointF centre = strip->slot_pos(1) + QPointF(strip->ball_d / 2, strip->ball_d / 2);
    QMouseEvent press(QEvent::MouseButtonPress, centre, strip->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
    ASSERT_EQ(spy.size(), 1);
    const auto entry = spy.at(0).at(0).value<HistoryEntry>();
    EXPECT_EQ(entry.key, "b");
    EXPECT_EQ(entry.round_number, 77);
    EXPECT_TRUE(BonusInfo::is_paid(entry.bonus));
    EXPECT_EQ(entry.bonus.multiplier, 4);
    // A press between the balls reports nothing.
    const QPointF gap = strip->slot_pos(1) + QPointF(-strip->gap / 2, strip->ball_d / 2);
    QMouseEvent miss(QEvent::MouseButtonPress, gap, strip->mapToGlobal(gap), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &miss);
    EXPECT_EQ(spy.size(), 1);
}
