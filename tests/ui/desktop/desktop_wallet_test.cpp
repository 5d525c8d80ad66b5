/*
 * Tests the wallet page on its own, without the shell, against requests that stay open until the
 * test answers them. Opening the page while signed in starts four loads: balance, free points,
 * rewards and transactions. A test finds an open request by path with first_open, replies through
 * answer, then reads rows, panel texts and buttons. Claims and the free points status live in
 * FreePoints and the wallet service, outside the page, so some tests change them there and watch
 * the page follow.
 */
#include "screens/scripted_screen_fixture.h"

#include "services/models/free_points.h"
#include "services/wallet.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_table_row.h"
#include "ui/desktop/desktop_wallet.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_panel.h"

#include <QPushButton>

namespace {
const QString TXS = QStringLiteral("/wallet/transactions");
const QString FREE = QStringLiteral("/wallet/free-points");
const QString REWARDS = QStringLiteral("/player/gullak/rewards");

// Amounts travel as decimal strings in points, unlike the wallet service, whose set_balance takes
// hundredths.
QJsonObject entry(const QString& amount, const QString& direction, const QString& after = "100.00") {
    return QJsonObject{{"amount", amount}, {"direction", direction}, {"balance_after", after}};
}
// The entries carry the money and may be an empty list; metadata is where a row's game code comes
// from.
QJsonObject tx(const QString& type, const QJsonArray& entries, const QJsonObject& metadata = {}) {
    return QJsonObject{{"type", type}, {"created_at", "2024-03-13T18:30:00Z"}, {"entries", entries}, {"metadata", metadata}};
}
// The balance after serves as the row's mark: balances() reads it back, so callers pass a
// different one for each row they want to tell apart.
QJsonObject credit(const QString& after) { return tx("WIN", {entry("5.00", "credit", after)}); }

class DesktopWalletTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        services->router()->stage()->resize(Router::LANDSCAPE_SIZE);
    }
    DesktopWallet* open_page(bool signed_in = true) {
        // Signing in comes before the page is made, because the page decides on opening whether
        // there is a session to load for.
        if (signed_in) sign_in_locally();
        view = show(new DesktopWallet);
        return view;
    }
    // The Balance after column of every table row, in order.
    QStringList balances() const {
        QStringList out;
        // Cells count from 0: the type is 0, the amount 2 and the balance after 3. full_text is
        // read because the visible text may be cut to the column.
        for (const DesktopTableRow* r : view->tx_list->findChildren<DesktopTableRow*>())
            out << r->text_cell(3)->full_text();
        return out;
    }
    // Label texts in order, cut cells by their whole text.
    static QStringList full_texts(const QWidget* root) {
        QStringList out;
        for (const KitLabel* l : root->findChildren<KitLabel*>()) {
            const auto* cut = qobject_cast<const ElidedLabel*>(l);
            const QString t = cut ? cut->full_text() : l->text();
            if (!t.isEmpty()) out << t;
        }
        return out;
    }
    // Finds the button by its object name, such as Claim_daily. Null means the panel has no button
    // for that kind, which the tests use as a check. Look it up again after a status change
    // instead of keeping the pointer, since the panel's contents change with the status.
    QPushButton* claim_button(const QString& kind) const {
        return view->free_panel->findChild<QPushButton*>("Claim_" + kind);
    }

    DesktopWallet* view = nullptr;
};
}  // namespace

TEST_F(DesktopWalletTest, OpeningStartsFourLoadsOnlyWhenSignedIn) {
    open_page(false);
    // Gives a load started by mistake time to appear before the list is found empty.
    clock->advance(100);
    EXPECT_TRUE(transport.started.isEmpty()) << "a page without a session asks nothing";
    EXPECT_EQ(view->balance_label->text(), "—");
    EXPECT_EQ(texts(view->free_panel), (QStringList{"Free points", DesktopWallet::CHECKING}));

    // A second page, now with a session. Nothing had been sent before it, so the counts below are
    // its loads alone.
    open_page();
    EXPECT_EQ(open("/wallet/balance").size(), 1);
    EXPECT_EQ(open(FREE).size(), 1);
    EXPECT_EQ(open(REWARDS).size(), 1);
    ASSERT_EQ(open(TXS).size(), 1);
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "1");
    // 123456 hundredths are 1,234.56 points; this label writes the number without pts, unlike the
    // shell's header.
    services->wallet()->set_balance(123456);
    EXPECT_EQ(view->balance_label->text(), "1,234.56");
}

TEST_F(DesktopWalletTest, RowsReadTheirEntries) {
    // A row's amount is its credits minus its debits: 5.00 in and 15.00 out give -10.00, with
    // 90.00 from the last entry as the balance. Without entries the sum is +0.00 and the balance a
    // dash, and a balance of fifteen digits shows a dash too. A known game shows its title, an
    // unknown one its code.
    const struct {
        QJsonObject tx;
        QString type;
        QString amount;
        QColor color;
        QString after;
    } cases[] = {
        {tx("WIN", {entry("12.50", "credit", "112.50")}, {{"game", "spin-wheel-12"}}), "Win · Spin Wheel 12", "+12.50",
         DesktopKit::SUCCESS, "112.50"},
        {tx("BET", {}), "Bet placed", "+0.00", DesktopKit::SUCCESS, "—"},
        {tx("BET", {entry("5.00", "credit"), entry("15.00", "debit", "90.00")}), "Bet placed", "-10.00",
         DesktopKit::TEXT_SOFT, "90.00"},
        {tx("HOUSE_BONUS", {entry("1", "credit", "1234567")}, {{"game", "no-such-game"}}), "House Bonus · no-such-game",
         "+1.00", DesktopKit::SUCCESS, "1,234,567.00"},
        {tx("WIN", {entry("5.00", "credit", "123456789012345")}), "Win", "+5.00", DesktopKit::SUCCESS, "—"},
    };
    for (const auto& c : cases) {
        // The cast relies on tx_row building a DesktopTableRow. The row belongs to the caller,
        // hence the delete at the end of the loop.
        auto* row = static_cast<DesktopTableRow*>(DesktopWallet::tx_row(c.tx));
        EXPECT_EQ(row->text_cell(0)->full_text(), c.type);
        EXPECT_EQ(row->text_cell(2)->full_text(), c.amount) << c.type.toStdString();
        // The colour follows the sign of the sum: zero and above take SUCCESS, below zero takes
        // TEXT_SOFT.
        EXPECT_EQ(row->text_cell(2)->color(), c.color) << c.type.toStdString();
        EXPECT_EQ(row->text_cell(3)->full_text(), c.after) << c.type.toStdString();
        delete row;
    }
}

TEST_F(DesktopWalletTest, PagingToTheLastPageStripesEveryOtherLine) {
    open_page();
    // Answers as page 1 of 2, so one page remains and Load more appears.
    answer(first_open(TXS), 200, page({credit("1.00"), credit("2.00")}, 1, 2));
    EXPECT_TRUE(view->load_more->isVisibleTo(view));
    view->load_more->click();
    // The first request has been answered, so first_open now finds the one for page 2.
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "2");
    EXPECT_FALSE(view->load_more->isEnabled());
    // Qt ignores click() on a disabled button, so shutting the button is enough to stop a second
    // request from it.
    view->load_more->click();
    EXPECT_EQ(open(TXS).size(), 1) << "Load more during a load sends nothing";
    answer(first_open(TXS), 200, page({credit("3.00")}, 2, 2));
    EXPECT_EQ(balances(), (QStringList{"1.00", "2.00", "3.00"}));
    QList<bool> stripes;
    for (const DesktopTableRow* r : view->tx_list->findChildren<DesktopTableRow*>()) stripes << r->striped();
    // Rows with an odd index are striped: 0 and 2 stay plain, 1 is striped.
    EXPECT_EQ(stripes, (QList<bool>{false, true, false}));
    EXPECT_FALSE(view->load_more->isVisibleTo(view));
    // Called directly because the button is hidden by now; the page itself must know that it has
    // reached the end.
    view->load_transactions(false);
    EXPECT_EQ(sent(TXS), 2) << "nothing is asked past the last page";
}

TEST_F(DesktopWalletTest, EmptyMissingMetaAndFailedPages) {
    open_page();
    answer(first_open(TXS), 200, QJsonObject{{"data", QJsonArray{}}});
    EXPECT_EQ(texts(view->tx_list), QStringList{DesktopWallet::NO_ACTIVITY});
    EXPECT_FALSE(view->load_more->isVisibleTo(view)) << "no meta: the asked page is the last";

    // true starts the list over at page 1, while false, as used in the paging test, goes on from
    // the last loaded page.
    view->load_transactions(true);
    answer(first_open(TXS), 200, page({credit("1.00")}, 1, 3));
    view->load_more->click();
    // A failure must not move the page count: page 1 is loaded, so the retry asks for 2 again and
    // not for 3. The row already shown stays, and the message comes after it.
    answer(first_open(TXS), 503, QJsonObject{});
    EXPECT_EQ(texts(view->tx_list).last(), "The server is having trouble. Please try again.");
    EXPECT_TRUE(view->load_more->isEnabled());
    EXPECT_TRUE(view->load_more->isVisibleTo(view));
    view->load_more->click();
    EXPECT_EQ(query_of(*first_open(TXS)).queryItemValue("page"), "2") << "the failed page is asked again";
    answer(first_open(TXS), 200, page({}, 2, 3));
    EXPECT_EQ(balances(), QStringList{"1.00"}) << "an empty later page adds nothing";
}

TEST_F(DesktopWalletTest, FreePointsPanelFollowsTheStatus) {
    open_page();
    // The outer fields describe the low-balance offer and daily holds the other one. Their enabled
    // flags are independent, so false on the outside still leaves the daily offer open.
    const QJsonObject daily_only{{"enabled", false},
                                 {"daily", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", "100.00"}}}};
    const QJsonObject both_refused{
        {"enabled", true}, {"eligible", false}, {"amount", "50.00"}, {"balance_below", "10.00"},
        {"reason", "Your balance is above the top-up line."}, {"next_eligible_at", "2024-03-14T00:00:00Z"},
        {"daily", QJsonObject{{"enabled", true}, {"eligible", false}, {"amount", "100.00"}, {"reason", "Come back tomorrow."}}}};
    answer(first_open(FREE), 200, QJsonObject{{"data", daily_only}});
    ASSERT_NE(claim_button("daily"), nullptr);
    // The amount 100.00 loses its empty decimals on the button, as do 50.00 and 10.00 in the
    // sentences below.
    EXPECT_EQ(claim_button("daily")->text(), "CLAIM 100");
    EXPECT_TRUE(texts(view->free_panel).contains("Get 100 points once every day."));

    // Sets the status by hand, without a request. The field comes before the signal, so a listener
    // that reads the wallet finds the same status the signal carries.
    services->wallet()->free_points = both_refused;
    emit services->wallet()->free_points_changed(both_refused);
    const QStringList t = texts(view->free_panel);
    // An offer that is enabled but not eligible keeps its sentence and its reason; it just has no
    // button.
    EXPECT_EQ(claim_button("daily"), nullptr);
    EXPECT_TRUE(t.contains("Get 50 points once a day when your balance is below 10."));
    EXPECT_TRUE(t.contains("Come back tomorrow."));
    EXPECT_TRUE(t.filter("Next claim from ").size() == 1) << "only the offer with a time says when";

    const QJsonObject none{{"enabled", false}, {"daily", QJsonObject{{"enabled", false}}}};
    services->wallet()->free_points = none;
    emit services->wallet()->free_points_changed(none);
    EXPECT_EQ(texts(view->free_panel), (QStringList{"Free points", DesktopWallet::NOT_AVAILABLE}));
}

TEST_F(DesktopWalletTest, ARefusedClaimOpensItsButtonAgainAndSaysWhy) {
    open_page();
    const QJsonObject offer{{"enabled", false},
                            {"daily", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", "100.00"}}}};
    answer(first_open(FREE), 200, QJsonObject{{"data", offer}});
    // Finishes the opening load of transactions, so that a reload would show as a second request
    // in the count at the end.
    answer(first_open(TXS), 200, page({}, 1, 1));
    claim_button("daily")->click();
    EXPECT_FALSE(claim_button("daily")->isEnabled());
    ScriptedExchange* post = nullptr;
    // Loading the status and claiming share one path, so the method tells them apart. The QPointer
    // test skips exchanges that have already been freed.
    for (const QPointer<ScriptedExchange>& ex : transport.started)
        if (ex && ex->spec.method == "POST" && path_of(*ex) == FREE) post = ex;
    // The player gets the text listed under errors, not the general message: the toast says
    // Already claimed today. and not no.
    answer(post, 422, QJsonObject{{"message", "no"}, {"errors", QJsonObject{{"kind", QJsonArray{"Already claimed today."}}}}});
    // The wallet asks for the status again after any verdict: the same offer comes back.
    while (ScriptedExchange* again = first_open(FREE)) answer(again, 200, QJsonObject{{"data", offer}});
    while (ScriptedExchange* bal = first_open("/wallet/balance")) answer(bal, 200, QJsonObject{{"data", QJsonObject{{"balance", "5.00"}}}});
    clock->advance(100);
    ASSERT_NE(claim_button("daily"), nullptr);
    EXPECT_TRUE(claim_button("daily")->isEnabled());
    QStringList toasts;
    for (QWidget* t : services->router()->toasts()) toasts << texts(t);
    EXPECT_TRUE(toasts.contains("Already claimed today.")) << toasts.join("|").toStdString();
    EXPECT_EQ(sent(TXS), 1) << "a refused claim reloads nothing";
}

TEST_F(DesktopWalletTest, RewardsListItsEmptyLineOrItsError) {
    open_page();
    // The first reward has an unreadable time; the second lacks its round, players and time. The
    // gaps are filled rather than the row dropped: a dash for the time, a question mark for the
    // round and 0 for the players.
    answer(first_open(REWARDS), 200,
           QJsonObject{{"data", QJsonArray{QJsonObject{{"game", "spin-wheel-12"}, {"round_number", 88}, {"amount", "12.34"},
                                                       {"eligible_players", 4}, {"credited_at", "bad"}},
                                           QJsonObject{{"game", "old-game"}, {"amount", "1.00"}}}}});
    const QStringList t = full_texts(view->reward_list);
    EXPECT_TRUE(t.contains("Spin Wheel 12 · round #88"));
    EXPECT_TRUE(t.contains("+12.34"));
    EXPECT_TRUE(t.contains("Shared with 4 players · —"));
    EXPECT_TRUE(t.contains("old-game · round #?")) << "a game missing from the catalog shows its code";
    EXPECT_TRUE(t.contains("Shared with 0 players · —"));

    // No rewards and no error give the empty line. An error as second argument takes its place, so
    // a failed load does not read like an empty list.
    view->show_gullak({});
    EXPECT_EQ(texts(view->reward_list), QStringList{DesktopWallet::NO_REWARDS});
    view->show_gullak({}, "The server is not responding. Check your connection and try again.");
    EXPECT_EQ(texts(view->reward_list),
              QStringList{"The server is not responding. Check your connection and try again."});
}

TEST_F(DesktopWalletTest, AClaimStartedElsewhereThatFailsOpensTheButtonAgain) {
    sign_in_locally();
    const QJsonObject offer{{"enabled", false},
                            {"daily", QJsonObject{{"enabled", true}, {"eligible", true}, {"amount", "100.00"}}}};
    // Set before the page exists, so the offer is drawn at once: the page's own status request is
    // still open when the button is looked for.
    services->wallet()->free_points = offer;
    // The games page's claim is on its way when the wallet page opens.
    QCoro::Task<FreePoints::Outcome> claim = FreePoints::claim(FreePoints::DAILY);
    open_page();
    ASSERT_NE(claim_button("daily"), nullptr);
    EXPECT_FALSE(claim_button("daily")->isEnabled()) << "shut while that claim runs";
    ScriptedExchange* post = nullptr;
    for (const QPointer<ScriptedExchange>& ex : transport.started)
        if (ex && ex->spec.method == "POST" && path_of(*ex) == FREE) post = ex;
    ASSERT_NE(post, nullptr);
    // Ends the claim with a failure. The page made no call of its own that could return here, so
    // its button has to reopen by following the claim's end.
    answer(post, 503, QJsonObject{{"message", "Try again later."}});
    while (ScriptedExchange* again = first_open(FREE)) answer(again, 200, QJsonObject{{"data", offer}});
    clock->advance(100);
    EXPECT_FALSE(FreePoints::claiming(FreePoints::DAILY));
    ASSERT_NE(claim_button("daily"), nullptr);
    EXPECT_TRUE(claim_button("daily")->isEnabled()) << "the claim ended: the offer can be claimed again";
}
