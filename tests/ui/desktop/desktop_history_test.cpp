/*
 * Drives the desktop bet history page with scripted server replies and checks how a bet becomes a
 * table row, how filters, paging and the game picker turn into requests, and what an empty or
 * failed reply leaves on the page. SetUp signs in and shows the page, which leaves a bets request
 * and a games request waiting. Tests then answer waiting requests one by one and read back the
 * rows, the labels and the query of the next request. Order matters: a filter change made while a
 * page is on its way goes out after that page has been answered.
 */
#include "screens/scripted_screen_fixture.h"

#include "ui/desktop/desktop_history.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_table_row.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QComboBox>
#include <QPushButton>

namespace {
const QString BETS = QStringLiteral("/player/bets");
const QString GAMES = QStringLiteral("/player/games");

// A readable bet with no settlement, from which a test removes or overwrites the keys its case
// needs. The round number ends up in the first column as "Spin Wheel 12 · #1", which is how
// titles() tells rows apart.
QJsonObject bet(int round, const QString& status = "won") {
    return QJsonObject{{"game", QJsonObject{{"name", "Spin Wheel 12"}}},
                       {"round", QJsonObject{{"round_number", round}}},
                       {"status", status},
                       {"spot", "number:7"},
                       {"total_stake", "10.00"},
                       {"placed_at", "2024-03-13T18:30:00Z"}};
}

class DesktopHistoryTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        services->router()->stage()->resize(Router::LANDSCAPE_SIZE);
        sign_in_locally();
        view = show(new DesktopHistory);
    }
    QStringList titles() const {
        QStringList out;
        for (const DesktopTableRow* r : view->rows->findChildren<DesktopTableRow*>())
            out << r->text_cell(0)->full_text();
        return out;
    }
    // Walks the requests in the order they started and keeps overwriting last, so the newest bets
    // request wins. The pointer check passes over exchanges already deleted, and with no bets
    // request the result is an empty query.
    QUrlQuery last_query() const {
        ScriptedExchange* last = nullptr;
        for (const QPointer<ScriptedExchange>& ex : transport.started)
            if (ex && path_of(*ex) == BETS) last = ex;
        return last ? query_of(*last) : QUrlQuery();
    }

    DesktopHistory* view = nullptr;
};
}  // namespace

TEST_F(DesktopHistoryTest, CellsOfABet) {
    QJsonObject open_bet = bet(12, "accepted");
    open_bet.remove("game");
    QJsonObject unpaid = bet(13, "lost");
    // A settlement without a payout still counts as settled: Result reads "Settled" and Return
    // "0.00", where the bet with no settlement at all shows a dash in both.
    unpaid["settlement"] = QJsonObject{{"winning_number", QJsonValue::Null}};
    QJsonObject paid = bet(14);
    paid["settlement"] = QJsonObject{{"winning_number", 7.0}, {"payout", "110.00"}};
    // Fallbacks in one bet: an unknown status is shown as words, a null spot gives way to
    // bet_type, a result may be text, and a time that can't be parsed becomes a dash.
    QJsonObject odd = bet(15, "under_review");
    odd["spot"] = QJsonValue::Null;
    odd["bet_type"] = "red";
    odd["settlement"] = QJsonObject{{"winning_number", "red"}, {"payout", "0"}};
    odd["placed_at"] = "yesterday";
    const struct {
        QJsonObject bet;
        QStringList cells;  // Game · Round, Bet, Stake, Result, Return, Placed
        QString status;
        QColor return_color;
    } cases[] = {
        {open_bet, {" · #12", "Number 7", "10.00", "—", "—"}, "Awaiting result", DesktopKit::MUTED},
        {unpaid, {"Spin Wheel 12 · #13", "Number 7", "10.00", "Settled", "0.00"}, "Lost", DesktopKit::MUTED},
        {paid, {"Spin Wheel 12 · #14", "Number 7", "10.00", "7", "+110.00"}, "Won", DesktopKit::SUCCESS},
        {odd, {"Spin Wheel 12 · #15", "Red", "10.00", "red", "0.00", "—"}, "Under Review", DesktopKit::MUTED},
    };
    for (const auto& c : cases) {
        // The row is built without a parent, so the test has to delete it.
        auto* row = static_cast<DesktopTableRow*>(DesktopHistory::bet_row(c.bet));
        // Column 5 is skipped because the status is checked through its pill, so the sixth entry
        // of cells, where a case has one, belongs to column 6.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(row->text_cell(i)->full_text(), c.cells[i]) << i;
        if (c.cells.size() > 5) EXPECT_EQ(row->text_cell(6)->full_text(), c.cells[5]);
        EXPECT_EQ(row->text_cell(4)->color(), c.return_color) << c.cells[0].toStdString();
        const auto* pill = row->findChild<QWidget*>("status_pill");
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->findChild<KitLabel*>()->text(), c.status);
        delete row;
    }
}

// A stake that can't be read is "—" in its row, never 0.00.
TEST_F(DesktopHistoryTest, AnUnreadableStakeIsADash) {
    // Looking up a key in an empty object gives an undefined value, which the loop takes as the
    // sign to remove the key. That differs from a null, which would leave the key in place.
    const QJsonValue missing = QJsonObject{}.value("total_stake");
    const struct {
        const char* name;
        QJsonValue stake;
        QString cell;
    } cases[] = {
        {"an object", QJsonObject{{"amount", "5.00"}}, "—"},
        {"negative", "-5.00", "—"},
        {"too long", "123456789012345.00", "—"},
        {"missing", missing, "—"},
        {"zero", "0", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject b = bet(16, "lost");
        if (c.stake.isUndefined())
            b.remove("total_stake");
        else
            b["total_stake"] = c.stake;
        auto* row = static_cast<DesktopTableRow*>(DesktopHistory::bet_row(b));
        EXPECT_EQ(row->text_cell(2)->full_text(), c.cell);
        delete row;
    }
}

// While one request is running, further filter changes only set again(). The reply then triggers
// one new request with the filters as they stand at that moment, so three changes cost one
// request.
TEST_F(DesktopHistoryTest, ABurstOfFilterChangesSendsOneMoreRequestWithTheLastFilters) {
    ASSERT_EQ(open(BETS).size(), 1);
    view->set_period("today");
    view->set_game("spin-wheel-12");
    view->set_period("yesterday");
    EXPECT_EQ(sent(BETS), 1) << "nothing more while a page is on its way";
    EXPECT_TRUE(view->again());
    answer(first_open(BETS), 200, page({bet(1)}, 1, 1));
    EXPECT_TRUE(titles().isEmpty()) << "the reply to the old filters is dropped";
    ASSERT_EQ(sent(BETS), 2);
    const QUrlQuery q = last_query();
    EXPECT_EQ(q.queryItemValue("page"), "1");
    EXPECT_EQ(q.queryItemValue("game"), "spin-wheel-12");
    EXPECT_TRUE(q.hasQueryItem("from"));
    // The range ends on the last millisecond of a second, so a bet placed within that final second
    // still falls inside it.
    EXPECT_TRUE(q.queryItemValue("to").endsWith(".999Z"));
    answer(first_open(BETS), 200, page({}, 1, 1));
    // The second reply matches the current filters, so nothing more is sent. Because filters are
    // set, the empty list reads NO_MATCH; without filters it would be NO_BETS.
    EXPECT_EQ(sent(BETS), 2);
    EXPECT_EQ(texts(view->rows), QStringList{DesktopHistory::NO_MATCH});
}

TEST_F(DesktopHistoryTest, PagesCountAndTheSamePillAgainStartsOver) {
    answer(first_open(BETS), 200, page({bet(1)}, 1, 2));
    EXPECT_EQ(view->count_line->text(), "Showing 1 bet");
    ASSERT_TRUE(view->load_more->isVisibleTo(view));
    view->load_more->click();
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "2");
    answer(first_open(BETS), 200, QJsonObject{{"data", QJsonArray{bet(2), bet(3)}}});
    EXPECT_EQ(titles(), (QStringList{"Spin Wheel 12 · #1", "Spin Wheel 12 · #2", "Spin Wheel 12 · #3"}));
    EXPECT_EQ(view->count_line->text(), "Showing 3 bets");
    EXPECT_FALSE(view->load_more->isVisibleTo(view)) << "no meta: the asked page is the last";
    // Striping carries on across pages: the row from page 1 is plain, and the first row of page 2
    // is striped as the second row overall.
    QList<bool> stripes;
    for (const DesktopTableRow* r : view->rows->findChildren<DesktopTableRow*>()) stripes << r->striped();
    EXPECT_EQ(stripes, (QList<bool>{false, true, false}));

    view->period_pills[0]->click();  // "All", already chosen
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(view->count_line->text(), "");
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "1");
    answer(first_open(BETS), 200, page({}, 1, 1));
    EXPECT_EQ(texts(view->rows), QStringList{DesktopHistory::NO_BETS});
}

TEST_F(DesktopHistoryTest, AFailedPageKeepsItsRowsAndIsAskedAgain) {
    answer(first_open(BETS), 200, page({bet(1)}, 1, 2));
    view->load_more->click();
    answer(first_open(BETS), 503, QJsonObject{});
    EXPECT_EQ(titles(), QStringList{"Spin Wheel 12 · #1"});
    // The error is added below the rows already loaded, and the page number does not move on, so
    // the next click asks for page 2 again instead of skipping to 3.
    EXPECT_EQ(texts(view->rows).last(), "The server is having trouble. Please try again.");
    EXPECT_TRUE(view->load_more->isEnabled());
    view->load_more->click();
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("page"), "2");
}

TEST_F(DesktopHistoryTest, ThePickerListsTheServersGames) {
    answer(first_open(GAMES), 200,
           QJsonObject{{"data", QJsonArray{QJsonObject{{"code", "ping-pong"}, {"status", "active"}},
                                           QJsonObject{{"code", "spin-wheel-12"}, {"status", "active"}}}}});
    QStringList names;
    for (int i = 0; i < view->game_picker->count(); ++i) names << view->game_picker->itemText(i);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names.first(), "All games");
    // The slugs run parallel to the picker's entries, with the "All games" entry at index 0, so a
    // game's index in one list is its index in the other.
    EXPECT_EQ(view->game_slugs().size(), 3);
    const int ping = int(view->game_slugs().indexOf("ping-pong"));
    ASSERT_GT(ping, 0);
    // The first bets request is answered before a game is picked; otherwise the change would wait
    // for that reply and no new request would be open to inspect.
    answer(first_open(BETS), 200, page({}, 1, 1));
    view->game_picker->setCurrentIndex(ping);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex(), so the test
    // emits it by hand.
    emit view->game_picker->activated(ping);
    EXPECT_EQ(view->game(), "ping-pong");
    EXPECT_EQ(query_of(*first_open(BETS)).queryItemValue("game"), "ping-pong");
    emit view->game_picker->activated(ping);
    EXPECT_EQ(sent(BETS), 2) << "the game already chosen reloads nothing";
}
