/*
 * Runs the wallet, history, profile and settings screens against a local DevServer and checks both
 * ends: the texts the player reads and what the server holds afterwards. The tests sign in, open a
 * screen, act on its widgets and poll with wait_until, because replies arrive through the event
 * loop and a label read too early still shows the old state. Time is the fixture's clock, so
 * delays and betting rounds pass by advancing it. Tokens are copied before an action that ends the
 * session, so that they can be tried against the server later.
 */
#include "live_screen_fixture.h"
#include "core/points.h"
#include "screens/history/history_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/wallet/wallet_screen.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace {
class AccountScreensLive : public LiveScreenTest {
protected:
    // A bet on the wheel's open round (waiting for the next one when betting is closed).
    void place_bet(int number, const QString& amount) {
        // The bet goes straight to the server under the signed-in player's token, so a history
        // screen opened later can only learn of it by loading.
        const QString token = api()->token;
        // Up to 200 tries with the clock moved 1000 ms after each closed one, so about 200
        // simulated seconds pass before the helper gives up.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const QJsonObject now = server->call("GET", "/games/spin-wheel-12/current-round", {}, token).object();
            if (now.value("timing").toObject().value("betting_open").toBool()) {
                // The round's uuid comes from the same reply that said betting is open, so the bet
                // cannot name a round read at another moment.
                const QJsonObject body{{"round_uuid", now.value("round").toObject().value("uuid").toString()},
                                       {"bet_type", "single_number"},
                                       {"selection", number},
                                       {"amount", amount},
                                       {"idempotency_key", QString("sw-%1").arg(++keys, 24, 10, QChar('0'))}};
                const DevReply r = server->call("POST", "/games/spin-wheel-12/bets", body, token);
                // A failed assert leaves only this helper; the calling test goes on and then also
                // sees too few bets.
                ASSERT_TRUE(r.ok()) << r.body.toStdString();
                return;
            }
            clock->advance(1000);
        }
        FAIL() << "betting never opened";
    }
    // filter keeps the texts that contain the given string, so the list's size is the number of
    // bet titles shown.
    QStringList bet_titles(const HistoryScreen* s) const { return texts(s->bet_list).filter("Spin Wheel 12 · #"); }

    // Counts up before each bet to give it its own idempotency key: the first is "sw-" and 1
    // padded with zeros to 24 digits. A repeated key would mark the second bet as a retry of the
    // first.
    int keys = 0;
};

TEST_F(AccountScreensLive, ClaimedFreePointsShowInTheBalanceAndTheActivity) {
    sign_in();
    WalletScreen* s = open<WalletScreen>("wallet");
    ASSERT_NE(s, nullptr);
    QPushButton* claim = nullptr;
    // The button is looked up afresh on each poll, as the card may fill in late. Waiting for the
    // transactions too keeps the "no activity" check below from reading a list that is still
    // loading.
    ASSERT_TRUE(wait_until([&]() {
        for (QPushButton* b : s->free_card->findChildren<QPushButton*>())
            if (b->text().startsWith("CLAIM")) claim = b;
        return claim && !s->loading_transactions();
    }));
    EXPECT_EQ(s->balance_label->text(), "1,000.00");
    EXPECT_TRUE(texts(s->tx_list).contains(WalletScreen::NO_ACTIVITY));

    claim->click();
    ASSERT_TRUE(wait_until([&]() { return texts(s->tx_list).contains("Free points"); }));
    EXPECT_EQ(s->balance_label->text(), "1,100.00");
    const QStringList rows = texts(s->tx_list);
    EXPECT_TRUE(rows.contains("+100.00"));
    EXPECT_TRUE(rows.contains("bal 1,100"));
    EXPECT_FALSE(rows.contains(WalletScreen::NO_ACTIVITY));
    EXPECT_TRUE(toast_texts().contains("Daily bonus added."));
    // The card follows the server: today's bonus is taken.
    ASSERT_TRUE(wait_until([&]() {
        for (QPushButton* b : s->free_card->findChildren<QPushButton*>())
            if (b->text() == "CLAIM 100 POINTS") return false;
        return true;
    }));
    // The server counts in cents: 1,000.00 at the start plus the 100.00 bonus is 110000.
    EXPECT_EQ(server->balance(PLAYER), 110000);
}

TEST_F(AccountScreensLive, OverlappingPageLoadsShowEveryPageOnceInOrder) {
    sign_in();
    // 26 adjustments: two pages of 20 and 6, newest first, each with its own balance.
    for (int i = 1; i <= 26; ++i) server->set_balance(PLAYER, START_CENTS + i * 100);
    // The expected rows come from the server's own list, fetched in one page of 100. Since each
    // adjustment sets a balance 100 cents higher than the last, a repeated, lost or misplaced row
    // changes the sequence.
    QStringList expected;
    QUrlQuery all;
    all.addQueryItem("per_page", "100");
    for (const QJsonValue& v :
         server->call("GET", "/wallet/transactions", {}, api()->token, all).object().value("data").toArray())
        expected << "bal " + Points::format(Points::parse(v.toObject()["entries"].toArray().last()["balance_after"]));
    ASSERT_EQ(expected.size(), 26);

    WalletScreen* s = open<WalletScreen>("wallet");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(wait_until([&]() { return s->page() == 1 && !s->loading_transactions(); }));
    EXPECT_EQ(texts(s->tx_list).filter("bal "), expected.mid(0, 20));

    // Page 2 is slow; a reload from page 1 (as after a claim) starts meanwhile.
    const auto slow = server->add_fault(DevFault::delay("GET", "/wallet/transactions", 4000));
    s->load_more->click();
    // Waiting for the fault to fire proves that the request for page 2 has reached the server, so
    // the reload below really overlaps it.
    ASSERT_TRUE(wait_until([&]() { return server->fault_fired(slow) == 1; }));
    s->_load_transactions(true);
    ASSERT_TRUE(wait_until([&]() { return s->page() == 1 && !s->loading_transactions(); }));
    // Let the slow page 2 arrive, then look.
    clock->advance(5000);
    // The clock has passed the 4000 ms delay; this lets the event loop deliver the late reply. It
    // must not be appended to the reloaded list, which still holds the first 20 rows.
    spin(400);
    EXPECT_EQ(texts(s->tx_list).filter("bal "), expected.mid(0, 20));
    ASSERT_TRUE(s->load_more->isVisibleTo(s));
    s->load_more->click();
    // The dropped page is asked for again: 20 rows and 6 more make 26, and with nothing left to
    // load the button goes.
    ASSERT_TRUE(wait_until([&]() { return s->page() == 2 && !s->loading_transactions(); }));
    EXPECT_EQ(texts(s->tx_list).filter("bal "), expected);
    EXPECT_FALSE(s->load_more->isVisibleTo(s));
}

TEST_F(AccountScreensLive, BetsJustPlacedAreInTodaysHistory) {
    sign_in();
    place_bet(7, "25.00");
    place_bet(3, "10.00");
    HistoryScreen* s = open<HistoryScreen>("history");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(wait_until([&]() { return !s->loading() && s->game_picker->count() > 1; }));
    EXPECT_EQ(bet_titles(s).size(), 2);

    s->period_buttons[1]->click();  // Today
    // The filter changes at once with the click, while the list follows only when its load ends.
    EXPECT_EQ(s->filter(), "today");
    ASSERT_TRUE(wait_until([&]() { return !s->loading() && bet_titles(s).size() == 2; }));
    const QStringList t = texts(s->bet_list);
    // Each bet as the wheel's own screen names its number.
    EXPECT_TRUE(t.contains("Number 7 (green)"));
    EXPECT_TRUE(t.contains("Stake 25.00"));
    EXPECT_TRUE(t.contains("Number 3 (green)"));

    s->period_buttons[2]->click();  // Yesterday
    ASSERT_TRUE(wait_until([&]() { return !s->loading() && !texts(s->bet_list).isEmpty(); }));
    // Comparing the whole list shows that no row of the Today view was left behind.
    EXPECT_EQ(texts(s->bet_list), QStringList{HistoryScreen::NO_MATCH});
}

TEST_F(AccountScreensLive, ChangedPasswordEndsTheSessionAndTheNewOneSignsIn) {
    sign_in();
    // Copied now, because the session no longer holds it once the password is changed.
    const QString old_token = api()->token;
    ProfileScreen* s = open<ProfileScreen>("profile");
    ASSERT_NE(s, nullptr);
    s->change_button->click();
    ASSERT_TRUE(s->password_dialog);
    s->current_field->setText(PLAYER_PASS);
    s->new_field->setText("Brand-new-pass-42");
    s->confirm_field->setText("Brand-new-pass-42");
    s->update_button->click();
    // The route can already be "login" while the switch is still running, so both are waited for.
    ASSERT_TRUE(wait_until([&]() { return router()->current == "login" && !router()->switching(); }));
    EXPECT_EQ(router()->params.value("message").toString(), ProfileScreen::CHANGED_NOTICE);
    EXPECT_FALSE(session()->is_signed_in());
    EXPECT_FALSE(token_works(old_token));

    const auto again = drive(session()->sign_in(PLAYER, "Brand-new-pass-42"), *clock, 120000, true);
    // Two layers: the optional says that the sign-in finished in time, the empty string that it
    // finished without an error text.
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, "");
}

TEST_F(AccountScreensLive, SignOutEverywhereEndsEveryDevicesSession) {
    sign_in();
    const QString here = api()->token;
    // A second token issued by the server itself plays the part of another device's session.
    const QString elsewhere = server->issue_token(PLAYER);
    ProfileScreen* s = open<ProfileScreen>("profile");
    ASSERT_NE(s, nullptr);
    s->sign_out_all_button->click();
    ASSERT_TRUE(wait_until([&]() { return router()->current == "login" && !router()->switching(); }));
    EXPECT_FALSE(session()->is_signed_in());
    EXPECT_FALSE(token_works(here));
    EXPECT_FALSE(token_works(elsewhere));
    EXPECT_TRUE(toast_texts().isEmpty()) << "a confirmed sign-out says nothing more";
}

TEST_F(AccountScreensLive, ChangingTheServerSignsOutAgainstTheOldOneFirst) {
    std::unique_ptr<DevServer> other = start_server();
    ASSERT_TRUE(other);
    // Set before the address changes, so that a logout sent to the new server would be counted.
    // Sticky keeps the fault in place after a first hit; the test expects a count of 0.
    const auto logout_at_new = other->add_fault(DevFault::replace("POST", "/auth/logout", 500, "{}").make_sticky());
    sign_in();
    const QString token = api()->token;
    SettingsScreen* s = open<SettingsScreen>("settings");
    ASSERT_NE(s, nullptr);
    s->url_field->setText(other->base_url());
    s->save_button->click();
    ASSERT_TRUE(wait_until([&]() { return router()->current == "login" && !router()->switching(); }));
    EXPECT_EQ(services->config()->base_url(), other->base_url());
    EXPECT_FALSE(token_works(token)) << "the old server ended the session";
    EXPECT_EQ(other->fault_fired(logout_at_new), 0) << "the token never went to the new address";
    EXPECT_TRUE(toast_texts().contains(SettingsScreen::SERVER_SAVED));
}
}  // namespace
