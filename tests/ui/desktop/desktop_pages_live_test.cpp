/*
 * Runs the wallet, history and gullak pages against a real local server whose answers can be
 * delayed or dropped on request. A test signs in, puts a page on the stage, acts on it and polls
 * with wait_until until the page has settled. Expected values come from the server's own records
 * or from amounts the test set, so a page that shows stale, doubled or missing rows is caught.
 * Faults are armed just before the request they should hit, and their fired count tells when that
 * request has reached the server.
 */
#include "screens/live_screen_fixture.h"

#include "core/points.h"
#include "ui/desktop/desktop_gullak.h"
#include "ui/desktop/desktop_gullak_tile.h"
#include "ui/desktop/desktop_history.h"
#include "ui/desktop/desktop_table_row.h"
#include "ui/desktop/desktop_wallet.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_panel.h"

#include <QFile>
#include <QPushButton>
#include <QUrlQuery>

// The desktop wallet, history and gullak pages against the local game server.
namespace {
// Slow, yet well inside the app's request deadline.
constexpr qint64 SLOW_MS = 6000;

class DesktopPagesLive : public LiveScreenTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before the router is used.
    void SetUp() override {
        LiveScreenTest::SetUp();
        if (HasFatalFailure()) return;
        router()->stage()->resize(Router::LANDSCAPE_SIZE);
    }
    // Puts the page straight on the stage without going through the router's navigation. The stage
    // is given the page; callers use the pointer to read and click.
    template <typename P>
    P* show_page() {
        auto* p = new P;
        router()->stage()->set_screen(p);
        return p;
    }
    // Reads the full text of each cell, so a column too narrow for its text does not change the
    // result. The index counts from 0.
    static QStringList column(const QWidget* table, int index) {
        QStringList out;
        for (const DesktopTableRow* r : table->findChildren<DesktopTableRow*>()) out << r->text_cell(index)->full_text();
        return out;
    }
    // Looked up by object name on each call, so no pointer is kept while the panel changes. Null
    // means that no claim is on offer, which the tests use as a check.
    static QPushButton* claim_button(const DesktopWallet* w) {
        return w->free_panel->findChild<QPushButton*>("Claim_daily");
    }
    // Every transaction's balance after, newest first, as the server keeps them.
    QStringList server_balances() {
        // One request has to hold the whole list, so this works for up to 100 transactions; the
        // longest list here has 46.
        QUrlQuery all;
        all.addQueryItem("per_page", "100");
        QStringList out;
        for (const QJsonValue& v :
             server->call("GET", "/wallet/transactions", {}, api()->token, all).object().value("data").toArray())
            out << Points::format(Points::parse(v.toObject()["entries"].toArray().last()["balance_after"]), true);
        return out;
    }
    // Bets are taken only while a round is open, so the clock moves on a second at a time, for at
    // most 200 tries, until the server says betting is open.
    void place_bet(int number) {
        const QString token = api()->token;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const QJsonObject now = server->call("GET", "/games/spin-wheel-12/current-round", {}, token).object();
            if (now.value("timing").toObject().value("betting_open").toBool()) {
                // The key pads a counter to 24 digits, so the first bet sends "dk-" and 23 zeros
                // before the 1. A new key for each bet keeps the second from passing as a repeat
                // of the first.
                const QJsonObject body{{"round_uuid", now.value("round").toObject().value("uuid").toString()},
                                       {"bet_type", "single_number"},
                                       {"selection", number},
                                       {"amount", "10.00"},
                                       {"idempotency_key", QString("dk-%1").arg(++keys, 24, 10, QChar('0'))}};
                ASSERT_TRUE(server->call("POST", "/games/spin-wheel-12/bets", body, token).ok());
                return;
            }
            clock->advance(1000);
        }
        FAIL() << "betting never opened";
    }
    int keys = 0;
};
}  // namespace

TEST_F(DesktopPagesLive, AClaimDuringASlowLoadMoreThenPagingToTheEndShowsEveryTransactionOnce) {
    sign_in();
    // Each new balance adds a transaction. The last one is 45 * 100 = 4500 cents above the start,
    // which the page shows as 1,045.00.
    for (int i = 1; i <= 45; ++i) server->set_balance(PLAYER, START_CENTS + i * 100);
    DesktopWallet* w = show_page<DesktopWallet>();
    ASSERT_TRUE(wait_until([&]() { return w->page() == 1 && !w->loading() && claim_button(w); }));
    EXPECT_EQ(w->balance_label->text(), "1,045.00");

    // Page 2 hangs on the server while the claim reloads the list from page 1.
    const auto slow = server->add_fault(DevFault::delay("GET", "/wallet/transactions", SLOW_MS));
    w->load_more->click();
    // The claim must wait until page 2 is really held up on the server, or the two requests would
    // not overlap.
    ASSERT_TRUE(wait_until([&]() { return server->fault_fired(slow) == 1; }));
    claim_button(w)->click();
    ASSERT_TRUE(wait_until([&]() { return toast_texts().contains("Daily bonus added.") && w->page() == 1 && !w->loading(); }));
    // Let the late page 2 arrive, then look.
    spin(int(SLOW_MS / Clock::FRAME_MS) + 100);
    const QStringList expected = server_balances();
    // 45 balance changes and the claim make 46, which is pages of 20, 20 and 6, hence page 3 at
    // the end.
    ASSERT_EQ(expected.size(), 46);
    EXPECT_EQ(column(w->tx_list, 3), expected.mid(0, 20)) << "the late page 2 of the old list is dropped";

    // isVisibleTo asks whether the button is shown within the page, whatever the state of the
    // window. Each pass waits for a higher page number, so one click never overtakes another.
    while (w->load_more->isVisibleTo(w)) {
        const int before = w->page();
        w->load_more->click();
        ASSERT_TRUE(wait_until([&]() { return w->page() > before && !w->loading(); }));
    }
    EXPECT_EQ(w->page(), 3);
    // Comparing the whole column in order catches a doubled row and a skipped one alike.
    EXPECT_EQ(column(w->tx_list, 3), expected);
    EXPECT_EQ(column(w->tx_list, 0).first(), "Free points");
    EXPECT_EQ(w->balance_label->text(), "1,145.00");
}

TEST_F(DesktopPagesLive, AClaimWhoseAnswerWasLostIsGrantedOnceAcrossARestart) {
    sign_in();
    DesktopWallet* w = show_page<DesktopWallet>();
    ASSERT_TRUE(wait_until([&]() { return claim_button(w) && !w->loading(); }));
    // The server grants it, and the answer never comes.
    const auto lost = server->add_fault(DevFault::drop("POST", "/wallet/free-points", DevFault::When::AfterActing));
    claim_button(w)->click();
    // The page must also have given up waiting, since the key file is checked in the state the
    // failed claim leaves behind.
    ASSERT_TRUE(wait_until([&]() { return server->fault_fired(lost) == 1 && !FreePoints::claiming("daily"); }));
    EXPECT_EQ(server->balance(PLAYER), START_CENTS + 10000);
    const QString key_file = Wallet::key_file("daily");
    EXPECT_TRUE(QFile::exists(key_file)) << "no verdict: the claim's key is kept";

    make_services();  // a restart over the same data folder
    router()->stage()->resize(Router::LANDSCAPE_SIZE);
    router()->stage()->show();
    sign_in();
    // The old page belonged to the services before the restart, so the pointer is replaced before
    // anything reads it.
    w = show_page<DesktopWallet>();
    ASSERT_TRUE(wait_until([&]() { return w->page() == 1 && !w->loading() && !texts(w->free_panel).contains(DesktopWallet::CHECKING); }));
    EXPECT_EQ(claim_button(w), nullptr) << "the server counts today's bonus as taken";

    // Claiming again sends the kept key: the server answers with the first grant.
    ASSERT_TRUE(run_void(w->_claim(nullptr, "daily")));
    ASSERT_TRUE(wait_until([&]() { return toast_texts().contains("Daily bonus added.") && !w->loading(); }));
    // Still one grant of 10000 cents: a second would make it START_CENTS + 20000. The page's
    // 1,100.00 below is the same sum.
    EXPECT_EQ(server->balance(PLAYER), START_CENTS + 10000);
    EXPECT_EQ(column(w->tx_list, 0).count("Free points"), 1);
    EXPECT_EQ(w->balance_label->text(), "1,100.00");
    // The answer has now arrived, so the claim is settled and its key is gone.
    EXPECT_FALSE(QFile::exists(key_file));
}

TEST_F(DesktopPagesLive, FilterChangesDuringASlowPageMakeOneMoreRequestWithTheLastFilters) {
    sign_in();
    place_bet(7);
    place_bet(3);
    // Sticky, so it delays every request for bets until it is removed, and its fired count doubles
    // as the number of requests.
    const auto slow = server->add_fault(DevFault::delay("GET", "/player/bets", SLOW_MS).make_sticky());
    DesktopHistory* h = show_page<DesktopHistory>();
    ASSERT_TRUE(wait_until([&]() { return server->fault_fired(slow) == 1; }));
    h->set_period("today");
    h->set_game("jhandi-munda");
    h->set_period("month");
    spin(50);
    // Still one: the changes wait for the running request and do not start their own.
    EXPECT_EQ(server->fault_fired(slow), 1);
    ASSERT_TRUE(wait_until([&]() { return server->fault_fired(slow) == 2; }));
    ASSERT_TRUE(wait_until([&]() { return !h->loading() && !texts(h->rows).isEmpty(); }));
    spin(50);
    EXPECT_EQ(server->fault_fired(slow), 2) << "three changes, one more request";
    // Both bets are on spin-wheel-12 and the last filters ask for jhandi-munda, so nothing
    // matches. Rows here would mean that the first, unfiltered answer had been used.
    EXPECT_EQ(texts(h->rows), QStringList{DesktopHistory::NO_MATCH}) << "the answer to the first query is dropped";
    // The wheel must stay on offer as a filter even though the current result has none of its
    // bets.
    EXPECT_TRUE(h->game_slugs().contains("spin-wheel-12"));

    server->remove_fault(slow);
    h->set_game("spin-wheel-12");
    ASSERT_TRUE(wait_until([&]() { return !h->loading() && h->shown() == 2; }));
    // The wheel's bets as its own screen names them.
    EXPECT_EQ(column(h->rows, 1), (QStringList{"Number 3 (green)", "Number 7 (green)"}));
    EXPECT_EQ(h->count_line->text(), "Showing 2 bets");
}

TEST_F(DesktopPagesLive, GullakTilesForTheAllowedGamesWithTheirPools) {
    sign_in();
    // Set before the page is made, so that its first load already leaves this game out.
    server->set_game_enabled(PLAYER, "ping-pong", false);
    ASSERT_TRUE(server->fill_gullak("spin-wheel-12", 100000000));
    DesktopGullak* g = show_page<DesktopGullak>();
    // A tile shows "…" until its pool is known, so waiting for the tile alone would be too early
    // to read its state.
    ASSERT_TRUE(wait_until([&]() { return g->tile("spin-wheel-12") && !g->busy() && g->tile("spin-wheel-12")->state_label->text() != "…"; }));
    EXPECT_EQ(g->tile("ping-pong"), nullptr);
    EXPECT_EQ(g->tile("spin-wheel-12")->state_label->text(), "READY TO BURST");
    // The wait above watched one tile's text; this makes sure that no other tile is left on the
    // placeholder.
    for (DesktopGullak::Tile* t : g->tiles())
        EXPECT_NE(t->state_label->text(), "…") << t->row.value("slug").toString().toStdString();
}
