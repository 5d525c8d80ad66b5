/*
 * Checks the static helpers that turn server data into the history and wallet screens' texts, and
 * a chosen period into query bounds. No screen or server is created: the current time and the
 * offset from UTC are passed in as arguments, so the results do not depend on the machine's clock
 * or time zone.
 */
#include "screens/history/history_screen.h"
#include "screens/title_case.h"
#include "screens/wallet/wallet_screen.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Gives the time as seconds since the epoch, the unit period_query takes for now; months count
// from 1.
qint64 utc_s(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch();
}

using Bounds = QMap<QString, QString>;

// UTC+5:30, Thursday 14 March 2024 at 01:30 local time (20:00 UTC on the 13th).
TEST(PeriodQuery, BoundsEastOfUtcOnALeapYearThursday) {
    const qint64 now = utc_s(2024, 3, 13, 20, 0);
    // Minutes to add to UTC for local time. Local midnight of the 14th is therefore 18:30 UTC on
    // the 13th, which is where "today" starts.
    const int bias = 330;
    EXPECT_EQ(HistoryScreen::period_query("today", now, bias), (Bounds{{"from", "2024-03-13T18:30:00Z"}}));
    // The only period here with an upper bound: it ends one millisecond before today starts, so a
    // bet made at midnight falls in one of the two days, not both.
    EXPECT_EQ(HistoryScreen::period_query("yesterday", now, bias),
              (Bounds{{"from", "2024-03-12T18:30:00Z"}, {"to", "2024-03-13T18:29:59.999Z"}}));
    // Weeks start on Monday: the 11th at 00:00 local is the 10th at 18:30 UTC. The month starts on
    // 1 March local, which in a leap year is still 29 February in UTC.
    EXPECT_EQ(HistoryScreen::period_query("week", now, bias), (Bounds{{"from", "2024-03-10T18:30:00Z"}}));
    EXPECT_EQ(HistoryScreen::period_query("month", now, bias), (Bounds{{"from", "2024-02-29T18:30:00Z"}}));
}

TEST(PeriodQuery, WeekOnASundayWestOfUtcStartsSixDaysBack) {
    // Sunday 17 March 2024, 22:00 at UTC-5 (03:00 UTC on Monday the 18th).
    const qint64 now = utc_s(2024, 3, 18, 3, 0);
    // Sunday counts as the last day of its week, so the start is Monday the 11th, whose local
    // midnight is 05:00 UTC.
    EXPECT_EQ(HistoryScreen::period_query("week", now, -300), (Bounds{{"from", "2024-03-11T05:00:00Z"}}));
    EXPECT_EQ(HistoryScreen::period_query("today", now, -300), (Bounds{{"from", "2024-03-17T05:00:00Z"}}));
}

TEST(PeriodQuery, AllAndUnknownKeysHaveNoBounds) {
    const qint64 now = utc_s(2024, 3, 13, 20, 0);
    // Keys are matched with their case, so "Today" is as unknown as "decade" and leaves the
    // history unfiltered.
    for (const char* key : {"", "decade", "Today"}) EXPECT_TRUE(HistoryScreen::period_query(key, now, 330).isEmpty()) << key;
}

// Division that truncates would put -3600 s in day 0 and start the day on 1 January 1970; the day
// number has to be rounded down to -1.
TEST(PeriodQuery, BeforeTheEpochTheDayStillStartsAtLocalMidnight) {
    // 1969-12-31 23:00 UTC: the shifted time is negative, its day starts at 00:00 of the 31st.
    EXPECT_EQ(HistoryScreen::period_query("today", -3600, 0), (Bounds{{"from", "1969-12-31T00:00:00Z"}}));
}

TEST(SpotText, ReadsWhatTheBetWasOn) {
    // The spot wins over the bet type, which is used when the spot is null or missing; with
    // neither the text is empty. One colon joins a titled name and its value, while a spot with
    // more parts keeps its own capitals.
    const struct {
        QJsonObject bet;
        QString text;
    } cases[] = {
        {{{"spot", "number:12"}}, "Number 12"},
        {{{"spot", "number:7"}, {"bet_type", "single_number"}}, "Number 7"},
        {{{"spot", QJsonValue::Null}, {"bet_type", "odd"}}, "Odd"},
        {{{"bet_type", "single_number"}}, "Single Number"},
        {{}, ""},
        {{{"spot", "red"}}, "Red"},
        {{{"spot", "dozen:2"}}, "Dozen 2"},
        {{{"spot", "split:Seven-Up:x"}}, "split Seven-Up x"},
        {{{"spot", "BIG_small"}}, "Big Small"},
        {{{"spot", "column3"}}, "Column 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(HistoryScreen::spot_text(c.bet), c.text) << c.text.toStdString();
}

// An underscore, a capital after a small letter and a digit after a letter each begin a new word.
TEST(TitleCase, ServerCodesReadAsWords) {
    EXPECT_EQ(TitleCase::of("ADMIN_ADJUSTMENT"), "Admin Adjustment");
    EXPECT_EQ(TitleCase::of("someType"), "Some Type");
    EXPECT_EQ(TitleCase::of("expired"), "Expired");
    EXPECT_EQ(TitleCase::of("round2"), "Round 2");
    EXPECT_EQ(TitleCase::of(""), "");
}

TEST(StateText, KnownStatusesAndTitleCaseForTheRest) {
    EXPECT_EQ(HistoryScreen::state_text("accepted"), "Awaiting result");
    EXPECT_EQ(HistoryScreen::state_text("won"), "Won");
    EXPECT_EQ(HistoryScreen::state_text("expired"), "Expired");
}

// Builds a wallet transaction with just the type, metadata and entries that the net and label
// tests below need.
QJsonObject tx(const QJsonArray& entries, const QString& type = "BET", const QJsonObject& metadata = {}) {
    return QJsonObject{{"type", type}, {"metadata", metadata}, {"entries", entries}};
}

// Only "credit" adds; another direction, even one unknown to the client, subtracts. So 50.00 in
// and 20.00 out is +30.00, and a net of zero carries a plus sign.
TEST(WalletNet, CreditsInEverythingElseOut) {
    const QJsonObject mixed = tx({QJsonObject{{"amount", "50.00"}, {"direction", "credit"}},
                                  QJsonObject{{"amount", "20.00"}, {"direction", "debit"}}});
    EXPECT_EQ(WalletScreen::net_text(WalletScreen::net_cents(mixed)), "+30.00");
    EXPECT_EQ(WalletScreen::net_text(WalletScreen::net_cents(tx({}))), "+0.00");
    const QJsonObject out = tx({QJsonObject{{"amount", 10}, {"direction", "withdrawal"}}});
    EXPECT_EQ(WalletScreen::net_text(WalletScreen::net_cents(out)), "-10.00");
    // A missing or bad amount counts as nothing.
    const QJsonObject bad = tx({QJsonObject{{"amount", "ten"}, {"direction", "credit"}}, QJsonObject{{"direction", "credit"}}});
    EXPECT_EQ(WalletScreen::net_cents(bad), 0);
}

// A type without a label of its own falls back to title case and an unknown game to its code; an
// empty game code adds neither name nor separator.
TEST(WalletLabel, TypeLabelThenTheGamesName) {
    EXPECT_EQ(WalletScreen::tx_label(tx({}, "BET", {{"game", "spin-wheel-12"}})), "Bet placed · Spin Wheel 12");
    EXPECT_EQ(WalletScreen::tx_label(tx({}, "WIN", {{"game", "unknown-game"}})), "Win · unknown-game");
    EXPECT_EQ(WalletScreen::tx_label(tx({}, "PROMO_CREDIT")), "Promo Credit");
    EXPECT_EQ(WalletScreen::tx_label(tx({}, "FREE_GRANT", {{"game", ""}})), "Free points");
}
}  // namespace
