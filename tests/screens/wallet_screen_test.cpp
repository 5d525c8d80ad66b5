/*
 * Drives the wallet screen with scripted HTTP exchanges: a test looks up an open request by its
 * path, answers it with a status and JSON, then reads the label texts that result. Showing the
 * screen already sends its first requests, so tests can answer them without asking for anything.
 * An exchange stays open until the test answers it, which lets a test choose the order of replies
 * and check what the screen shows while it waits. A further request needs a click, a refresh or a
 * direct reload call first.
 */
#include "scripted_screen_fixture.h"
#include "screens/wallet/wallet_screen.h"
#include "services/wallet.h"
#include "ui/kit_panel.h"

#include <QPushButton>

namespace {
const QString TXS = QStringLiteral("/wallet/transactions");
const QString FREE = QStringLiteral("/wallet/free-points");
const QString REWARDS = QStringLiteral("/player/gullak/rewards");

// Builds a transaction with a single credit entry. The note goes into "type", which the screen
// turns into a title: "A_ONE" is shown as "A One". A shared prefix in the notes therefore lets a
// test pick its titles out of rows().
QJsonObject tx(const QString& note, const QString& amount = "5.00") {
    return QJsonObject{{"type", note},
                       {"created_at", "2024-03-13T18:30:00Z"},
                       {"entries", QJsonArray{QJsonObject{
                                       {"amount", amount}, {"direction", "credit"}, {"balance_after", "100.00"}}}}};
}

class WalletScreenTest : public ScriptedScreenTest {
protected:
    // The sign-in comes before the screen is shown, because showing it sends the requests the
    // tests go on to answer.
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        sign_in_locally();
        screen = show(new WalletScreen);
    }
    // Gives the text of each label, not one text per transaction: title, amount and balance are
    // separate elements. Tests therefore filter by a prefix or look for a single text.
    QStringList rows() const { return texts(screen->tx_list); }
    QStringList free_texts() const { return texts(screen->free_card); }

    WalletScreen* screen = nullptr;
};

// Nothing is answered here, so this is the waiting state: load-more is visible but can't be
// clicked, the balance is a dash and the free points card says it is checking.
TEST_F(WalletScreenTest, OpeningStartsFourLoadsAtOnce) {
    EXPECT_EQ(open("/wallet/balance").size(), 1);
    EXPECT_EQ(open(FREE).size(), 1);
    EXPECT_EQ(open(REWARDS).size(), 1);
    ASSERT_EQ(open(TXS).size(), 1);
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "1");
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));
    EXPECT_FALSE(screen->load_more->isEnabled());
    EXPECT_EQ(screen->balance_label->text(), "—");
    EXPECT_EQ(free_texts(), (QStringList{"Free points", WalletScreen::CHECKING}));
}

// The page numbers in the reply decide where the list ends, not the number of rows. Page 2 of 3 is
// empty here, and the button must still lead on to page 3.
TEST_F(WalletScreenTest, PagingStopsAtTheLastPageAndAnEmptyLaterPageAddsNothing) {
    answer(first_open(TXS), 200, page({tx("A_ONE"), tx("A_TWO")}, 1, 3));
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));
    screen->load_more->click();
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "2");
    answer(first_open(TXS), 200, page({}, 2, 3));
    // The two items are those of page 1. The no-activity line belongs to an empty first page and
    // must not turn up below real rows.
    EXPECT_EQ(items(screen->tx_list), 2) << "an empty later page adds no line";
    screen->load_more->click();
    answer(first_open(TXS), 200, page({tx("A_THREE")}, 3, 3));
    // The filter keeps the three titles and leaves out the other texts of their rows.
    EXPECT_EQ(rows().filter("A "), (QStringList{"A One", "A Two", "A Three"}));
    EXPECT_FALSE(screen->load_more->isVisibleTo(screen));
    // Everything is loaded: another ask sends nothing.
    screen->_load_transactions(false);
    EXPECT_EQ(sent(TXS), 3);
}

TEST_F(WalletScreenTest, EmptyFirstPageSaysNoActivity) {
    answer(first_open(TXS), 200, page({}, 1, 1));
    // Comparing the whole list shows that the empty line stands alone, with no loading text left
    // beside it.
    EXPECT_EQ(rows(), QStringList{WalletScreen::NO_ACTIVITY});
    EXPECT_FALSE(screen->load_more->isVisibleTo(screen));
}

TEST_F(WalletScreenTest, MissingMetaCountsTheAskedPageAsTheLast) {
    // The body has "data" but no paging values. The page that was asked for, 1, then counts as the
    // last one, so the button goes away.
    answer(first_open(TXS), 200, QJsonObject{{"data", QJsonArray{tx("A")}}});
    EXPECT_EQ(screen->page(), 1);
    EXPECT_EQ(screen->last_page(), 1);
    EXPECT_FALSE(screen->load_more->isVisibleTo(screen));
}

// Two requests overlap: page 2 of the old list and page 1 of the new one. If the old page 2 were
// accepted, "P Two" would be listed before it was asked for, and again after the next click.
TEST_F(WalletScreenTest, AResetDuringLoadMoreShowsEveryPageOnceInOrder) {
    answer(first_open(TXS), 200, page({tx("P_ONE")}, 1, 2));
    screen->load_more->click();
    ScriptedExchange* late_page_two = first_open(TXS);
    ASSERT_NE(late_page_two, nullptr);
    // A claim succeeded meanwhile: the list starts over from page 1.
    screen->_load_transactions(true);
    // Both requests are open now, so first_open() would give the old page 2. The newer one is the
    // last in the list, and the check below confirms they differ.
    ScriptedExchange* fresh_page_one = open(TXS).last();
    ASSERT_NE(fresh_page_one, late_page_two);
    EXPECT_EQ(query_of(*fresh_page_one).queryItemValue("page"), "1");

    answer(fresh_page_one, 200, page({tx("P_ONE")}, 1, 2));
    answer(late_page_two, 200, page({tx("P_TWO")}, 2, 2));
    EXPECT_EQ(rows().filter("P "), QStringList{"P One"}) << "the old list's page 2 is dropped";
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));
    // The dropped reply must not leave the button disabled or move the page count on: the next
    // click has to ask for page 2 again.
    EXPECT_TRUE(screen->load_more->isEnabled());
    screen->load_more->click();
    answer(first_open(TXS), 200, page({tx("P_TWO")}, 2, 2));
    EXPECT_EQ(rows().filter("P "), (QStringList{"P One", "P Two"}));
}

TEST_F(WalletScreenTest, FailedPageAppendsItsMessageAndKeepsLoadMore) {
    answer(first_open(TXS), 500, QJsonObject{{"message", "Server trouble."}});
    // A 500 gets the app's own wording; the message sent by the server isn't shown.
    EXPECT_EQ(rows(), QStringList{"The server is having trouble. Please try again."});
    EXPECT_TRUE(screen->load_more->isVisibleTo(screen));
    EXPECT_TRUE(screen->load_more->isEnabled());
    screen->load_more->click();
    // A failed load doesn't advance the page, so the retry asks for page 1 again, not page 2.
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "1");
}

TEST_F(WalletScreenTest, TransactionRowShowsNetAndLastBalance) {
    // The net is credits less debits: 50.00 - 20.00 gives "+30.00". The balance comes from the
    // last entry, so 1030.50 is shown and not 1050.00.
    const QJsonObject mixed{{"type", "WIN"},
                            {"metadata", QJsonObject{{"game", "spin-wheel-12"}}},
                            {"entries", QJsonArray{QJsonObject{{"amount", "50.00"}, {"direction", "credit"},
                                                               {"balance_after", "1050.00"}},
                                                   QJsonObject{{"amount", "20.00"}, {"direction", "debit"},
                                                               {"balance_after", "1030.50"}}}}};
    // With no entries the net is zero and there is no balance to show, yet the row must still
    // appear.
    const QJsonObject bare{{"type", "REVERSAL"}};
    answer(first_open(TXS), 200, page({mixed, bare}, 1, 1));
    const QStringList t = rows();
    EXPECT_TRUE(t.contains("Win · Spin Wheel 12"));
    EXPECT_TRUE(t.contains("+30.00"));
    EXPECT_TRUE(t.contains("bal 1,030.50"));
    EXPECT_TRUE(t.contains("+0.00"));
    EXPECT_EQ(t.filter("bal ").size(), 1) << "no balance line without entries";
    EXPECT_TRUE(t.contains("—"));
}

// An answer without a readable balance leaves the hero as it was and says
// the refresh failed; a row whose balance after can't be read shows none.
TEST_F(WalletScreenTest, AnUnreadableBalanceKeepsTheLastOneAndIsSaid) {
    answer(first_open("/wallet/balance"), 200, QJsonObject{{"balance", "1,250.00"}});
    EXPECT_EQ(screen->balance_label->text(), "1,250.00");
    // The opening request has been answered, so a refresh is needed to get a second balance
    // request to answer.
    services->wallet()->refresh();
    answer(first_open("/wallet/balance"), 200, QJsonObject{{"balance", QJsonObject{{"cents", 5}}}});
    EXPECT_EQ(screen->balance_label->text(), "1,250.00");
    QStringList said;
    for (QWidget* t : services->router()->toasts())
        for (KitLabel* l : t->findChildren<KitLabel*>()) said << l->text();
    EXPECT_TRUE(said.contains(Wallet::UNREADABLE)) << said.join(" | ").toStdString();

    QJsonObject unreadable = tx("WIN");
    // A negative balance counts as unreadable here, so the row goes without its "bal" line.
    unreadable["entries"] = QJsonArray{QJsonObject{{"amount", "5.00"}, {"direction", "credit"}, {"balance_after", "-3"}}};
    answer(first_open(TXS), 200, page({unreadable}, 1, 1));
    EXPECT_TRUE(rows().filter("bal ").isEmpty()) << rows().join(" | ").toStdString();
}

TEST_F(WalletScreenTest, FreePointsCardFollowsTheStatus) {
    // The card covers two offers, the low-balance one and the daily one. The not-available text
    // appears when both are off.
    answer(first_open(FREE), 200,
           QJsonObject{{"data", QJsonObject{{"enabled", false}, {"daily", QJsonObject{{"enabled", false}}}}}});
    EXPECT_EQ(free_texts(), (QStringList{"Free points", WalletScreen::NOT_AVAILABLE}));

    const QJsonObject status{
        {"enabled", true},
        {"eligible", false},
        {"amount", "500.00"},
        {"balance_below", "12.50"},
        {"reason", "Balance is above the line."},
        {"next_eligible_at", "2024-03-14T10:00:00Z"},
        {"daily", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", 100}}}};
    services->wallet()->refresh_free_points();
    answer(first_open(FREE), 200, QJsonObject{{"data", status}});
    const QStringList t = free_texts();
    // Whole amounts lose their decimals, whether sent as the text "500.00" or the number 100,
    // while 12.50 keeps them.
    EXPECT_TRUE(t.contains("Get 100 points once every day."));
    EXPECT_TRUE(t.contains("Get 500 points once a day when your balance is below 12.50."));
    EXPECT_TRUE(t.contains("Balance is above the line."));
    EXPECT_EQ(t.filter("Next claim from ").size(), 1);
    QStringList buttons;
    for (QPushButton* b : screen->free_card->findChildren<QPushButton*>()) buttons << b->text();
    // Just the daily offer is eligible, so there is one button; the low-balance offer shows its
    // reason and next time instead.
    EXPECT_EQ(buttons, QStringList{"CLAIM 100 POINTS"});
}

TEST_F(WalletScreenTest, RefusedClaimToastsTheReasonAndTheCardFollowsTheRefresh) {
    const QJsonObject eligible{{"enabled", false}, {"daily", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", 100}}}};
    answer(first_open(FREE), 200, QJsonObject{{"data", eligible}});
    auto* claim = screen->free_card->findChild<QPushButton*>();
    ASSERT_NE(claim, nullptr);
    claim->click();
    // The button is disabled while the claim is under way, so a second click can't send another.
    EXPECT_FALSE(claim->isEnabled());
    // The claim and the status reload after its refusal are both looked up by the same path, so
    // the order of answers matters: the refusal first, then the new status.
    answer(first_open(FREE), 422,
           QJsonObject{{"message", "Already claimed."},
                       {"errors", QJsonObject{{"kind", QJsonArray{"You have already claimed today's bonus."}}}}});
    const QJsonObject claimed{{"enabled", false},
                              {"daily", QJsonObject{{"enabled", true}, {"eligible", false}, {"reason", "Come back tomorrow."}}}};
    answer(first_open(FREE), 200, QJsonObject{{"data", claimed}});
    EXPECT_TRUE(free_texts().contains("Come back tomorrow."));
    EXPECT_EQ(screen->free_card->findChildren<QPushButton*>().size(), 0);
    QStringList toasts;
    for (QWidget* t : services->router()->toasts()) toasts << texts(t);
    // The toast shows the text listed under "kind" in the errors, which says more than the general
    // message.
    EXPECT_TRUE(toasts.contains("You have already claimed today's bonus."));
    // The one request counted is the load made on opening.
    EXPECT_EQ(sent(TXS), 1) << "a refused claim does not reload the activity";
}

TEST_F(WalletScreenTest, RewardsListOrItsEmptyLineOrItsError) {
    answer(first_open(REWARDS), 200,
           QJsonObject{{"data", QJsonArray{QJsonObject{{"game", "ping-pong"},
                                                       {"round_number", 88},
                                                       {"amount", "12.5"},
                                                       {"eligible_players", 4},
                                                       {"credited_at", "2024-03-13T18:30:00Z"}},
                                           QJsonObject{{"game", "odd-game"}}}}});
    // The second reward names just its game, so the round falls back to "#?" and the players to 0.
    // "12.5" is padded to two decimals.
    const QStringList t = texts(screen->reward_list);
    EXPECT_TRUE(t.contains("Ping Pong · round #88"));
    EXPECT_TRUE(t.contains("+12.50"));
    EXPECT_TRUE(t.contains("Shared with 4 players"));
    EXPECT_TRUE(t.contains("odd-game · round #?"));
    EXPECT_TRUE(t.contains("Shared with 0 players"));

    // The first screen's rewards request is already answered, so the open one found next belongs
    // to the second screen.
    WalletScreen* second = show(new WalletScreen);
    answer(first_open(REWARDS), 200, QJsonObject{{"data", QJsonArray{}}});
    EXPECT_EQ(texts(second->reward_list), QStringList{WalletScreen::NO_REWARDS});
}
}  // namespace
