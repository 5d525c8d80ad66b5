/*
 * Drives the bet history screen with scripted HTTP exchanges and checks both the queries it sends
 * and the texts it shows. The fixture signs in and shows the screen, which has a bets request open
 * at once; a test answers that exchange, acts on the screen and looks at the list or at the next
 * open request. No request gets an answer unless a test gives one, so the order of answers and
 * filter changes is exact. Bet cards and period bounds are also checked on their own, from plain
 * JSON and from a given time and zone.
 */
#include "scripted_screen_fixture.h"
#include "screens/history/history_screen.h"
#include "time_zone_scope.h"

#include "core/iso_time.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimeZone>

namespace {
const QString BETS = QStringLiteral("/player/bets");
const QString GAMES = QStringLiteral("/player/games");

// Builds one bet in the server's form. Only the game name, round number and status vary, so a
// title such as "A · #1" tells the tests which bet a card belongs to.
QJsonObject bet(const QString& game, int round, const QString& status = "lost") {
    return QJsonObject{{"game", QJsonObject{{"name", game}}},
                       {"round", QJsonObject{{"round_number", round}}},
                       {"status", status},
                       {"spot", "number:3"},
                       {"total_stake", "10.00"},
                       {"placed_at", "2024-03-13T18:30:00Z"}};
}

class HistoryScreenTest : public ScriptedScreenTest {
protected:
    // The sign-in comes before the screen is made, so the first bets request, which the tests
    // expect to find already open, goes out for a signed-in player.
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        sign_in_locally();
        screen = show(new HistoryScreen);
    }
    QStringList list_texts() const { return texts(screen->bet_list); }

    HistoryScreen* screen = nullptr;
};

// Two changes arrive while the first page is still out. The late answer must not reach the list;
// it only frees the screen to send one request, which carries the second filter.
TEST_F(HistoryScreenTest, FilterChangesDuringALoadCoalesceIntoOneReloadWithTheLatestFilter) {
    ScriptedExchange* first = first_open(BETS);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(query_of(*first).hasQueryItem("from"));

    screen->_set_filter("today");
    screen->_set_filter("week");
    EXPECT_EQ(open(BETS).size(), 1) << "nothing more is sent while a page loads";
    // The buttons follow the choice at once, although the request for it has to wait.
    EXPECT_TRUE(screen->period_buttons[3]->isChecked());
    EXPECT_FALSE(screen->period_buttons[0]->isChecked());

    answer(first, 200, page({bet("Stale Game", 1)}, 1, 1));
    EXPECT_EQ(items(screen->bet_list), 0) << "the answer for the old filter is dropped unseen";
    const QList<ScriptedExchange*> now = open(BETS);
    ASSERT_EQ(now.size(), 1);
    const QUrlQuery q = query_of(*now.first());
    EXPECT_EQ(q.queryItemValue("page"), "1");
    // A period that runs on to the present has a lower bound only.
    EXPECT_TRUE(q.hasQueryItem("from"));
    EXPECT_FALSE(q.hasQueryItem("to"));

    answer(now.first(), 200, page({bet("Spin Wheel 12", 42)}, 1, 1));
    // Two in all: the one whose answer was dropped and the one reload.
    EXPECT_EQ(sent(BETS), 2);
    EXPECT_TRUE(list_texts().contains("Spin Wheel 12 · #42"));
    EXPECT_FALSE(list_texts().contains("Stale Game · #1"));
    EXPECT_FALSE(screen->loading());
}

TEST_F(HistoryScreenTest, PagesAppendInOrderAndLoadMoreHidesAfterTheLast) {
    EXPECT_FALSE(screen->load_more->isVisibleTo(screen));
    // The numbers after the bets are the page and the last page: 1 of 2 shows the button, 2 of 2
    // hides it.
    answer(first_open(BETS), 200, page({bet("A", 1), bet("A", 2)}, 1, 2));
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));

    // Load more while a page loads asks for nothing more.
    screen->_load(false);
    screen->_load(false);
    ASSERT_EQ(open(BETS).size(), 1);
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "2");
    EXPECT_FALSE(screen->load_more->isEnabled());
    answer(first_open(BETS), 200, page({bet("A", 3)}, 2, 2));
    EXPECT_EQ(list_texts().filter("A · #"), (QStringList{"A · #1", "A · #2", "A · #3"}));
    EXPECT_FALSE(screen->load_more->isVisibleTo(screen));
}

TEST_F(HistoryScreenTest, EmptyFirstPageSaysWhetherFiltersAreOn) {
    answer(first_open(BETS), 200, page({}, 1, 1));
    EXPECT_TRUE(list_texts().contains(HistoryScreen::NO_BETS));
    screen->_set_filter("today");
    answer(first_open(BETS), 200, page({}, 1, 1));
    // The whole list is compared, so the text for an empty history must be gone as well.
    EXPECT_EQ(list_texts(), QStringList{HistoryScreen::NO_MATCH});
}

// Two of three pages are in when the button already chosen is pressed. The screen must start over
// with page 1, not go on to page 3, and empty the list before the answer comes.
TEST_F(HistoryScreenTest, PressingTheChosenPeriodAgainReloadsFromTheFirstPage) {
    answer(first_open(BETS), 200, page({bet("A", 1)}, 1, 3));
    screen->load_more->click();
    answer(first_open(BETS), 200, page({bet("A", 2)}, 2, 3));
    screen->period_buttons[0]->click();
    ASSERT_EQ(open(BETS).size(), 1);
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "1");
    EXPECT_EQ(items(screen->bet_list), 0);
    // A click could switch a checkable button off; the chosen period has to stay checked.
    EXPECT_TRUE(screen->period_buttons[0]->isChecked());
}

TEST_F(HistoryScreenTest, AFailedPageShowsItsMessageAndCanBeAskedAgain) {
    answer(first_open(BETS), 200, page({bet("A", 1)}, 1, 2));
    screen->_load(false);
    // The body brings a message of its own, but for a 503 the list is expected to carry the
    // general text.
    answer(first_open(BETS), 503, QJsonObject{{"message", "Down for maintenance."}});
    EXPECT_TRUE(list_texts().contains("The server is having trouble. Please try again."));
    EXPECT_TRUE(screen->load_more->isEnabled());
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));
    screen->_load(false);
    // A failure must not move the page count on: page 2 is asked for again, not page 3.
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "2");
}

TEST_F(HistoryScreenTest, GamePickerListsTheServersGamesAndFiltersByThem) {
    answer(first_open(BETS), 200, page({}, 1, 1));
    const QJsonArray games{QJsonObject{{"code", "spin-wheel-12"}, {"name", "Spin Wheel 12"}, {"status", "active"}},
                           QJsonObject{{"code", "ping-pong"}, {"status", "disabled"}},
                           QJsonObject{{"code", "new-game"}, {"name", "New Game"}, {"status", "active"}}};
    answer(first_open(GAMES), 200, QJsonObject{{"data", games}});
    // Three games and the entry for all games, which comes first. The second game has neither a
    // name in the answer nor an active status, yet it is listed as "Ping Pong".
    ASSERT_EQ(screen->game_picker->count(), 4);
    EXPECT_EQ(screen->game_picker->itemText(0), HistoryScreen::ALL_GAMES);
    QStringList names;
    for (int i = 1; i < screen->game_picker->count(); ++i) names << screen->game_picker->itemText(i);
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains("Ping Pong"));
    EXPECT_TRUE(names.contains("New Game"));
    // Adding items to a QComboBox can change its current index and emit its signal; that must not
    // start a load.
    EXPECT_EQ(sent(BETS), 1) << "filling the picker loads nothing";

    // The slugs run parallel to the picker's entries, so the index found here is the one to
    // choose. Index 0 is no single game, and indexOf gives -1 for a slug that is absent.
    const int wheel = int(screen->game_slugs().indexOf("spin-wheel-12"));
    ASSERT_GT(wheel, 0);
    screen->_set_game(wheel);
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("game"), "spin-wheel-12");
    // Answered before the same game is chosen again: with a load still open a new request would be
    // held back anyway, and the count below would prove nothing.
    answer(first_open(BETS), 200, page({}, 1, 1));
    screen->_set_game(wheel);
    EXPECT_EQ(sent(BETS), 2) << "the same game again changes nothing";
}

TEST_F(HistoryScreenTest, BetCardReadsSettlementAndMissingFields) {
    // The round number is a double here and must be shown without a fraction. The card has no
    // parent, so the test deletes it itself.
    const QJsonObject settled{{"game", QJsonObject{{"name", "Spin Wheel 12"}}},
                              {"round", QJsonObject{{"round_number", 1204.0}}},
                              {"status", "expired"},
                              {"bet_type", "odd"},
                              {"total_stake", "2.5"},
                              {"settlement", QJsonObject{{"payout", "0.00"}}}};
    QWidget* card = HistoryScreen::bet_row(settled);
    const QStringList t = texts(card);
    EXPECT_TRUE(t.contains("Spin Wheel 12 · #1204"));
    EXPECT_TRUE(t.contains("Expired"));
    EXPECT_TRUE(t.contains("Odd"));
    EXPECT_TRUE(t.contains("Stake 2.50"));
    EXPECT_TRUE(t.contains("Settled"));
    EXPECT_TRUE(t.contains("No return"));
    EXPECT_TRUE(t.contains("—"));
    delete card;

    QWidget* won = HistoryScreen::bet_row(
        QJsonObject{{"status", "won"}, {"settlement", QJsonObject{{"payout", "110.00"}, {"winning_number", 7}}}});
    const QStringList w = texts(won);
    // With neither a game name nor a round number the title keeps only its separator.
    EXPECT_TRUE(w.contains(" · #"));
    EXPECT_TRUE(w.contains("Result: 7"));
    EXPECT_TRUE(w.contains("Return +110.00"));
    EXPECT_TRUE(w.contains("Stake —")) << "a missing stake is not 0.00";
    delete won;
}

// A stake the server sends in a form that can't be one shows as unknown.
TEST_F(HistoryScreenTest, AnUnreadableStakeShowsAsADash) {
    // The last two cases lie on either side of the length limit: 15 digits before the point are
    // refused, 14 are shown, grouped by thousands and filled up to two decimals.
    const struct {
        const char* name;
        QJsonValue stake;
        QString shown;
    } cases[] = {
        {"an object", QJsonObject{{"amount", "5.00"}}, "Stake —"},
        {"negative", "-5.00", "Stake —"},
        {"a negative number", -5, "Stake —"},
        {"too long", "123456789012345.00", "Stake —"},
        {"readable", "12345678901234.5", "Stake 12,345,678,901,234.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* card = HistoryScreen::bet_row(QJsonObject{{"status", "lost"}, {"total_stake", c.stake}});
        EXPECT_TRUE(texts(card).contains(c.shown)) << texts(card).join(" | ").toStdString();
        delete card;
    }
}

// Each bound of a period is the start of its own local day, with the offset
// in force then: a month that began in winter time starts an hour later in
// UTC than a summer "today" does.
TEST(PeriodQueryZone, EachBoundTakesTheOffsetOfItsOwnDay) {
    struct Case {
        const char* zone;
        const char* now;
        const char* key;
        const char* from;
        // Null for a period still running, which must give no "to" entry at all.
        const char* to;
    };
    // "Yesterday" ends a millisecond before the next local midnight. For 10 March in New York that
    // gives 05:00Z, five hours behind UTC, to 03:59:59.999Z, four hours behind; one offset for
    // both bounds would put one of them an hour out.
    const Case cases[] = {
        // Wednesday 13 March 2024, noon in New York, three days into summer time.
        {"America/New_York", "2024-03-13T16:00:00Z", "today", "2024-03-13T04:00:00Z", nullptr},
        {"America/New_York", "2024-03-13T16:00:00Z", "yesterday", "2024-03-12T04:00:00Z", "2024-03-13T03:59:59.999Z"},
        {"America/New_York", "2024-03-13T16:00:00Z", "week", "2024-03-11T04:00:00Z", nullptr},
        {"America/New_York", "2024-03-13T16:00:00Z", "month", "2024-03-01T05:00:00Z", nullptr},
        // The day the clocks went forward had 23 hours; the day they went back, 25.
        {"America/New_York", "2024-03-11T16:00:00Z", "yesterday", "2024-03-10T05:00:00Z", "2024-03-11T03:59:59.999Z"},
        {"America/New_York", "2024-11-04T17:00:00Z", "yesterday", "2024-11-03T04:00:00Z", "2024-11-04T04:59:59.999Z"},
        {"America/New_York", "2024-11-04T17:00:00Z", "month", "2024-11-01T04:00:00Z", nullptr},
        // Santiago skips midnight: 8 September 2024 began at 01:00.
        {"America/Santiago", "2024-09-08T15:00:00Z", "today", "2024-09-08T04:00:00Z", nullptr},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        // The parser gives milliseconds, while period_query takes seconds.
        const qint64 now = IsoTime::parse_ms(QString::fromUtf8(c.now)) / 1000;
        // Whole maps are compared, so a bound too many fails as well as a wrong one.
        QMap<QString, QString> expected{{"from", c.from}};
        if (c.to) expected.insert("to", c.to);
        EXPECT_EQ(HistoryScreen::period_query(c.key, now, zone), expected) << c.zone << " " << c.now << " " << c.key;
    }
}

TEST_F(HistoryScreenTest, PeriodsAreBoundedInTheDevicesZone) {
    const TimeZoneScope tz("America/New_York");
    // Asks the screen for its query at a chosen time instead of sending it, so the first load can
    // stay unanswered. Without a lower bound it gives an empty string, which matches no expected
    // value.
    auto from = [this](const char* key, const char* now) {
        screen->_set_filter(key);
        for (const auto& [name, value] : screen->bets_query(IsoTime::parse_ms(QString::fromUtf8(now)) / 1000))
            if (name == "from") return value.toString();
        return QString();
    };
    EXPECT_EQ(from("month", "2024-03-13T16:00:00Z"), "2024-03-01T05:00:00Z");  // winter time
    EXPECT_EQ(from("today", "2024-07-15T16:00:00Z"), "2024-07-15T04:00:00Z");  // summer time
}
}  // namespace
