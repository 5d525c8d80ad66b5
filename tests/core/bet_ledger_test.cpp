/*
 * Checks the ledger that records a player's bets in memory and mirrors the open ones to a JSON
 * file. Bets enter as local intents or as rows from the server, local marks and server rows then
 * move their state, and final bets leave the file. The tests run on a fixture with a temporary
 * folder, a settable time and a count of changed signals, and they open the path again to stand in
 * for a restart. Later tests cover damaged files, the number of writes, deferred and flushed
 * writes, expiry, pruning and the round summary.
 */
#include "core/bet_ledger.h"
#include "core/settlement_summary.h"
#include "engine/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed present, so that ages can be set to the exact second.
constexpr qint64 NOW_S = 1'700'000'000;

// The request body of a bet. Its idempotency key is also the key of the ledger entry and of the
// object in the file. The amount is fixed text and need not agree with the cents a test passes to
// add_intent.
QJsonObject payload(const QString& key, const QString& round = "r1") {
    return {{"round_uuid", round}, {"bet_type", "number"}, {"selection", "3"}, {"amount", "10.00"},
            {"idempotency_key", key}};
}

// A literal that does not parse gives an empty object. That has no idempotency key, so the ledger
// refuses it and the test's own expectations fail.
QJsonObject server_bet(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Collects what is logged while it lives.
struct LogCapture {
    // Qt takes a plain function as message handler, so the live capture is reached through a
    // static pointer. Only one capture may live at a time, because the end of an inner one would
    // clear the pointer of the outer.
    LogCapture() : previous(qInstallMessageHandler(&LogCapture::keep)) { current = this; }
    ~LogCapture() {
        // Puts the earlier handler back before clearing the pointer, so nothing is routed to a
        // capture that is going away.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current) current->lines.append(message);
    }
    static inline LogCapture* current = nullptr;
    QStringList lines;
    QtMessageHandler previous;
};

// Members are destroyed in reverse order, so the ledger goes before the folder it writes to. Keep
// dir declared above ledger: a ledger may still write its file while it is being destroyed.
class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override { ledger = open(); }

    // Opens another ledger on the same path. In "ledger = open()" the new one is opened before the
    // old one is destroyed, so this stands in for a restart only if the old one has no write
    // waiting.
    std::unique_ptr<BetLedger> open() {
        auto l = std::make_unique<BetLedger>(path());
        // Reads now_s at the time of the call, so a test moves the ledger's time by assigning to
        // that field.
        l->set_time_source([this] { return now_s; });
        // Counts the signals of every ledger opened this way in one shared number, which is why
        // tests set it to zero or know the total so far.
        QObject::connect(l.get(), &BetLedger::changed, [this] { ++changes; });
        return l;
    }
    QString path() const { return dir.filePath("bets_spin_wheel_12.json"); }
    // Reads the file from disk anew, past the ledger's memory. A file that is absent or unreadable
    // looks like an empty object, so a check that a key is gone needs another check that the file
    // still holds something.
    QJsonObject file() const {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QTemporaryDir dir;
    qint64 now_s = NOW_S;
    int changes = 0;
    std::unique_ptr<BetLedger> ledger;
};

}  // namespace

TEST(BetLedgerName, FileNamePerGame) {
    // Hyphens become underscores. A slug with a slash, a dot or a space, or an empty one, gives no
    // name at all, so a slug can never name a path of its own.
    EXPECT_EQ(BetLedger::file_name_for("spin-wheel-12"), "bets_spin_wheel_12.json");
    EXPECT_EQ(BetLedger::file_name_for("7-up-7-down"), "bets_7_up_7_down.json");
    for (const char* bad : {"", "../x", "a/b", "a b", "a.b"}) EXPECT_TRUE(BetLedger::file_name_for(bad).isEmpty()) << bad;
}

TEST_F(LedgerTest, IntentIsOnDiskBeforeItReturns) {
    // The entry must be in the file with its whole payload before the caller sends the request. If
    // the app dies in between, the next run can still ask about the bet or send it again under the
    // same key.
    const LedgerEntry e = ledger->add_intent("spin-wheel-12", "r1", "3", 1000, payload("sw-1"));
    EXPECT_EQ(e.key, "sw-1");
    EXPECT_EQ(e.state_text(), "sending");
    EXPECT_EQ(e.sent_at, NOW_S);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ledger->last_save_ok());
    const QJsonObject f = file();
    ASSERT_TRUE(f.contains("sw-1"));
    EXPECT_EQ(f["sw-1"].toObject()["payload"].toObject(), payload("sw-1"));
    EXPECT_EQ(f["sw-1"].toObject()["state"], "sending");
}

TEST_F(LedgerTest, ServerBetMerges) {
    ledger->add_intent("spin-wheel-12", "r1", "3", 1000, payload("sw-1"));
    // A local verdict that the server's row then overrules. It is there to show that "rejected"
    // set on this side is a guess and not an end.
    ledger->mark_rejected("sw-1", "here");
    EXPECT_TRUE(ledger->apply_server_bet(server_bet(R"({"idempotency_key": "sw-1", "uuid": "b1", "status": "pending",
        "total_stake": "10.00", "round": {"uuid": "r1", "round_number": 41}})")));
    LedgerEntry e = ledger->get_entry("sw-1");
    EXPECT_EQ(e.state_text(), "accepted");  // the server's word wins over "rejected" here
    EXPECT_EQ(e.bet_uuid, "b1");
    EXPECT_EQ(e.round_number, 41);
    EXPECT_EQ(e.spot, "3");
    // Once the server knows the bet it need not be sent again, so the payload is dropped in memory
    // and in the file.
    EXPECT_TRUE(e.payload.isEmpty());
    EXPECT_TRUE(file()["sw-1"].toObject()["payload"].toObject().isEmpty());

    EXPECT_TRUE(ledger->apply_server_bet(server_bet(R"({"idempotency_key": "sw-1", "status": "won",
        "round": {"uuid": "r1"}, "settlement": {"payout": "100.00", "winning_number": 3}})")));
    e = ledger->get_entry("sw-1");
    EXPECT_EQ(e.state_text(), "won");
    // Money arrives as decimal text and is held in cents: "100.00" becomes 10000. The row has no
    // total_stake, so the stake stays at the 1000 of the intent.
    EXPECT_EQ(e.payout_cents, 10000);
    EXPECT_EQ(e.round_number, 41);  // absent: unchanged
    EXPECT_EQ(e.bet_uuid, "b1");
    EXPECT_EQ(e.cents, 1000);
    EXPECT_EQ(e.winning_number, QJsonValue(3));
    EXPECT_FALSE(file().contains("sw-1"));  // final entries live in memory only

    // First learned from the server.
    EXPECT_TRUE(ledger->apply_server_bet(server_bet(R"({"idempotency_key": "k2", "status": "lost",
        "total_stake": "bad", "spot": "number:12", "round": {"uuid": "r9", "round_number": 5}})"), "fallback"));
    // The row names no game, so the fallback argument is used. The "number:" prefix is cut from
    // the spot, a stake that is no number counts as 0, and sent_at is 0 because this app did not
    // send the bet.
    e = ledger->get_entry("k2");
    EXPECT_EQ(e.game, "fallback");
    EXPECT_EQ(e.spot, "12");
    EXPECT_EQ(e.cents, 0);
    EXPECT_EQ(e.sent_at, 0);
    EXPECT_EQ(e.round_uuid, "r9");
    EXPECT_FALSE(e.has_winning_number());

    EXPECT_TRUE(ledger->apply_server_bet(server_bet(R"({"idempotency_key": "k3", "status": "odd_state",
        "game": {"slug": "roulette"}, "spot": 7})"), "fallback"));
    // A game slug in the row wins over the fallback, and a spot that is not a text is read as
    // empty. A status the app does not know is neither final nor unknown, so the bet stays open.
    e = ledger->get_entry("k3");
    EXPECT_EQ(e.game, "roulette");
    EXPECT_EQ(e.spot, "");
    EXPECT_FALSE(e.is_final());
    EXPECT_FALSE(e.is_unknown());

    const int before = changes;
    // Without an idempotency key there is no entry to merge into: the row is refused, nothing is
    // stored and no signal goes out.
    EXPECT_FALSE(ledger->apply_server_bet(server_bet(R"({"uuid": "x", "status": "won"})")));
    EXPECT_EQ(changes, before);
}

TEST_F(LedgerTest, ALateUnclearOrRefusedReplyLeavesTheServersSettlement) {
    // A send whose reply comes after a listing settled the bet.
    const QStringList server_states{"won", "lost", "void"};
    for (const QString& status : server_states) {
        for (const bool refused : {false, true}) {
            // A key of its own for each pair, so that no round of the loop meets an entry settled
            // by an earlier one.
            const QString key = QStringLiteral("sw-%1-%2").arg(status).arg(refused);
            ledger->add_intent("spin-wheel-12", "r1", "3", 1000, payload(key));
            const QByteArray row = QStringLiteral(R"({"idempotency_key": "%1", "status": "%2", "round": {"uuid": "r1"}})")
                                       .arg(key, status)
                                       .toUtf8();
            ledger->apply_server_bet(server_bet(row.constData()));
            const QString before = ledger->get_entry(key).state_text();
            if (refused) ledger->mark_rejected(key, "late");
            else ledger->mark_unknown(key);
            EXPECT_EQ(ledger->get_entry(key).state_text(), before) << key.toStdString();
            // The message must stay empty too, or a won bet would carry the text of a lost
            // connection.
            EXPECT_TRUE(ledger->get_entry(key).message.isEmpty()) << key.toStdString();
        }
    }
    // Its own guesses it may still change.
    ledger->add_intent("spin-wheel-12", "r1", "3", 1000, payload("sw-open"));
    // While the server has not spoken, the local states may follow one another: sending, then
    // unknown, then rejected.
    ledger->mark_unknown("sw-open");
    EXPECT_EQ(ledger->get_entry("sw-open").state_text(), "unknown");
    ledger->mark_rejected("sw-open", "refused");
    EXPECT_EQ(ledger->get_entry("sw-open").state_text(), "rejected");
}

TEST_F(LedgerTest, FileHoldsExactlyTheOpenEntriesAcrossARestart) {
    ledger->add_intent("g", "r1", "1", 100, payload("k-sending"));
    ledger->add_intent("g", "r1", "2", 200, payload("k-unknown"));
    ledger->mark_unknown("k-unknown");
    ledger->add_intent("g", "r1", "3", 300, payload("k-accepted"));
    ledger->apply_server_bet(server_bet(R"({"idempotency_key": "k-accepted", "status": "pending"})"));
    ledger->add_intent("g", "r1", "4", 400, payload("k-rejected"));
    ledger->mark_rejected("k-rejected", "Selection out of range");
    ledger->apply_server_bet(server_bet(R"({"idempotency_key": "k-won", "status": "won"})"), "g");
    // Marks for a key that is not held do nothing. They must not create an entry, since it would
    // have no round, stake or payload.
    ledger->mark_unknown("not-held");
    ledger->mark_rejected("not-held", "x");
    EXPECT_FALSE(ledger->has_entry("not-held"));

    ledger = open();
    QStringList keys;
    for (const LedgerEntry& e : ledger->all_entries()) keys.append(e.key);
    keys.sort();
    // The rejected and the won bet are final, so they were never meant to outlive the run.
    EXPECT_EQ(keys, QStringList({"k-accepted", "k-sending", "k-unknown"}));
    EXPECT_EQ(ledger->get_entry("k-unknown").message, QString::fromUtf8("Connection lost \u2014 checking"));
    EXPECT_EQ(ledger->get_entry("k-unknown").payload, payload("k-unknown"));
    EXPECT_EQ(ledger->get_entry("k-sending").cents, 100);
    EXPECT_TRUE(ledger->get_entry("k-accepted").payload.isEmpty());
    // After a restart a bet still in "sending" counts as unknown as well, because the run that
    // could have received its reply is over. Both are to be checked with the server.
    EXPECT_EQ(ledger->unknown_entries("g").size(), 2);
    EXPECT_EQ(ledger->unknown_entries("other").size(), 0);
    EXPECT_EQ(ledger->open_entries().size(), 3);
    // The accepted bet is among them although its server row named no round: it kept the one from
    // its intent.
    EXPECT_EQ(ledger->for_round("r1").size(), 3);
    // Five intents or first-seen bets, two local marks and one merge make the eight, and the two
    // marks for the key that is not held add nothing.
    EXPECT_EQ(changes, 8);  // loading raises nothing
}

// Qt's JSON reader drops a U+FEFF that starts a string: written raw, such a
// key would come back as another key, and the bet be sent again under it.
TEST_F(LedgerTest, TextsStartingWithAByteOrderMarkComeBackWhole) {
    // The mark is put at the start of a key, a message and a status, since these are the texts
    // that travel through the file.
    const QString key = QStringLiteral("\uFEFFk-1");
    const QString status = QStringLiteral("\uFEFFheld_for_review");
    ledger->add_intent("g", "r1", "1", 100, payload(key));
    ledger->mark_unknown(key, QStringLiteral("\uFEFFchecking"));
    ledger->add_intent("g", "r1", "2", 200, payload("k-2"));
    // Built as an object and not parsed from text, because the parser would drop the mark before
    // the ledger saw it.
    ledger->apply_server_bet(QJsonObject{{"idempotency_key", "k-2"}, {"status", status}});
    const LedgerEntry sent = ledger->get_entry(key);
    const LedgerEntry held = ledger->get_entry("k-2");

    ledger = open();
    // Compares the whole entry as it was before the restart, so a change in one more field would
    // show as well.
    EXPECT_EQ(ledger->get_entry(key), sent);
    EXPECT_EQ(ledger->get_entry(key).payload.value("idempotency_key"), key);
    EXPECT_EQ(ledger->get_entry("k-2").state_text(), status);
    EXPECT_EQ(ledger->get_entry("k-2"), held);
    EXPECT_EQ(ledger->size(), 2);
}

// States are named in memory and written as text; a status the app does not
// know stays open and goes back to the file exactly as the server sent it.
TEST_F(LedgerTest, StatesAreTextOnlyAtTheFileAndServerEdges) {
    // The final and in_file columns are opposites in every row: the file holds a bet exactly as
    // long as it is open.
    struct Case {
        const char* status;
        LedgerEntry::State state;
        bool final;
        bool in_file;
    };
    const Case cases[] = {
        {"pending", LedgerEntry::State::ACCEPTED, false, true},
        {"accepted", LedgerEntry::State::ACCEPTED, false, true},
        {"won", LedgerEntry::State::WON, true, false},
        {"reversed", LedgerEntry::State::REVERSED, true, false},
        {"under_review", LedgerEntry::State::OTHER, false, true},
    };
    for (const Case& c : cases) {
        const QString key = QStringLiteral("k-%1").arg(c.status);
        ledger->apply_server_bet(
            QJsonObject{{"idempotency_key", key}, {"status", c.status}, {"round", QJsonObject{{"uuid", "r1"}}}}, "g");
        const LedgerEntry e = ledger->get_entry(key);
        EXPECT_EQ(e.state, c.state) << c.status;
        EXPECT_EQ(e.is_final(), c.final) << c.status;
        EXPECT_EQ(file().contains(key), c.in_file) << c.status;
    }
    EXPECT_EQ(file().value("k-under_review").toObject().value("state").toString(), "under_review");
    ledger = open();
    EXPECT_EQ(ledger->get_entry("k-under_review").state_text(), "under_review");
    // A known status is written under the ledger's own name for it, so "pending" comes back as
    // "accepted".
    EXPECT_EQ(ledger->get_entry("k-pending").state_text(), "accepted");
}

TEST_F(LedgerTest, DamagedFilesLoadWhatTheyCan) {
    struct Case {
        QByteArray data;
        int entries;
    };
    // An array at the root holds no entries. In the cut text only the outer brace is absent, so
    // the entry inside is complete. In the last text b is no object and c has no key, which leaves
    // a alone.
    const Case cases[] = {
        {"", 0},
        {"[1,2]", 0},
        {"{\"a\": {\"key\": \"a\", \"cents\": \"12\"}", 1},  // cut short: its whole entry is kept
        {R"({"a": {"key": "a", "state": "unknown", "cents": 12.7, "payout_cents": "x"},
             "b": 5, "c": {"state": "sending"}})", 1},
    };
    // The last case leaves its file behind, and the checks after the loop read that one, so its
    // place in the table matters.
    for (const Case& c : cases) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        auto l = open();
        EXPECT_EQ(l->size(), c.entries) << c.data.toStdString();
    }
    auto l = open();
    // A fraction of a cent is cut off, so 12.7 becomes 12, and a text that is no number gives 0.
    EXPECT_EQ(l->get_entry("a").cents, 12);
    EXPECT_EQ(l->get_entry("a").payout_cents, 0);
    // Asking for a key that is not held gives an empty entry rather than a failure.
    EXPECT_TRUE(l->get_entry("missing").is_empty());
}

TEST_F(LedgerTest, AListingIsOneWriteAndNothingChangedIsNone) {
    for (const char* key : {"k1", "k2", "k3"}) ledger->add_intent("g", "r1", "1", 1000, payload(key));
    // The extra text goes in just before the closing brace, so it has to start with a comma. The
    // temporary bytes behind constData() live until the end of the return expression, which is
    // long enough for the parse.
    auto row = [](const QString& key, const QString& status, const QString& extra = QString()) {
        return server_bet(QStringLiteral(R"({"idempotency_key": "%1", "uuid": "b-%1", "status": "%2",
            "total_stake": "10.00", "round": {"uuid": "r1", "round_number": 4}%3})")
                              .arg(key, status, extra)
                              .toUtf8()
                              .constData());
    };
    // The last row has no idempotency key, which is why five rows count as four.
    const QJsonArray listing{row("k1", "pending"), row("k2", "pending"), row("k3", "pending"),
                             row("srv", "lost"), QJsonObject{{"uuid", "no key"}}};
    int writes = ledger->write_count();
    changes = 0;
    EXPECT_EQ(ledger->apply_server_bets(listing, "g"), 4);
    EXPECT_EQ(ledger->write_count(), writes + 1);
    // One signal for the listing as a whole, so listeners refresh once and not once per bet.
    EXPECT_EQ(changes, 1);
    for (const char* key : {"k1", "k2", "k3"}) {
        EXPECT_EQ(file()[key].toObject()["state"], "accepted") << key;
        EXPECT_TRUE(file()[key].toObject()["payload"].toObject().isEmpty()) << key;
    }
    EXPECT_EQ(ledger->get_entry("srv").state_text(), "lost");

    // The same listing again, as a row or a whole: nothing to write, nothing to tell.
    writes = ledger->write_count();
    // The result counts the rows that were recognised, not those that changed something, so it is
    // four again.
    EXPECT_EQ(ledger->apply_server_bets(listing, "g"), 4);
    EXPECT_TRUE(ledger->apply_server_bet(listing[1].toObject(), "g"));
    EXPECT_EQ(ledger->write_count(), writes);
    EXPECT_EQ(changes, 1);

    // A change among settled bets only, which the file does not hold.
    EXPECT_TRUE(ledger->apply_server_bet(row("srv", "lost", R"(, "settlement": {"payout": "0.00"})"), "g"));
    // The settlement changes an entry that is final. Listeners must hear of it, but the file does
    // not hold the bet, so there is nothing to write.
    EXPECT_EQ(ledger->write_count(), writes);
    EXPECT_EQ(changes, 2);

    // Settling one bet takes it out of the file: one write.
    EXPECT_EQ(ledger->apply_server_bets(QJsonArray{row("k1", "won"), row("k2", "pending")}, "g"), 2);
    EXPECT_EQ(ledger->write_count(), writes + 1);
    EXPECT_FALSE(file().contains("k1"));
    EXPECT_TRUE(file().contains("k2"));
    EXPECT_EQ(changes, 3);
}

// A merge compares the row with the entry field by field: a change in any
// one of them is one write that carries it, the same row again is none.
TEST_F(LedgerTest, EachFieldARowChangesIsOneWriteAndTheSameRowAgainNone) {
    ledger->add_intent("g", "r1", "1", 1000, payload("k1"));
    // One row that the cases below alter in place, each on top of the one before.
    QJsonObject row = server_bet(R"({"idempotency_key": "k1", "uuid": "b1", "status": "pending",
        "total_stake": "10.00", "round": {"uuid": "r1", "round_number": 4}})");
    ledger->apply_server_bet(row, "g");
    // The change to make, and the key and value the file must then hold for k1.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* field;
        QJsonValue written;
    };
    // The order counts. Taking the winning number away needs the 7 from the case before it, and
    // the known status must replace the unknown one. The last case leaves the row alone and
    // changes the entry instead, and the unchanged row must then bring "accepted" back.
    const Case cases[] = {
        {"round number", [&] { row["round"] = QJsonObject{{"uuid", "r1"}, {"round_number", 5}}; }, "round_number", 5},
        {"bet uuid", [&] { row["uuid"] = "b2"; }, "bet_uuid", "b2"},
        {"stake", [&] { row["total_stake"] = "12.50"; }, "cents", 1250},
        {"unknown status", [&] { row["status"] = "under_review"; }, "state", "under_review"},
        {"known status", [&] { row["status"] = "accepted"; }, "state", "accepted"},
        {"settlement", [&] { row["settlement"] = QJsonObject{{"payout", "0.00"}, {"winning_number", 7}}; },
         "winning_number", 7},
        {"no winning number", [&] { row["settlement"] = QJsonObject{{"payout", "0.00"}}; }, "winning_number",
         QJsonValue::Null},
        {"payout", [&] { row["settlement"] = QJsonObject{{"payout", "3.00"}}; }, "payout_cents", 300},
        {"state set here", [&] { ledger->mark_unknown("k1"); }, "state", "accepted"},
    };
    for (const Case& c : cases) {
        // Runs before the counters are read, because the last case marks the entry itself, and
        // that is a write and a signal of its own.
        c.change();
        int writes = ledger->write_count();
        changes = 0;
        EXPECT_EQ(ledger->apply_server_bets(QJsonArray{row}, "g"), 1) << c.name;
        EXPECT_EQ(ledger->write_count(), writes + 1) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
        EXPECT_EQ(file()["k1"].toObject()[c.field], c.written) << c.name;

        // The second pass with the same row must find no difference in any field, so neither
        // counter moves.
        writes = ledger->write_count();
        ledger->apply_server_bets(QJsonArray{row}, "g");
        EXPECT_EQ(ledger->write_count(), writes) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
}

TEST_F(LedgerTest, ADamagedFileIsKeptAsideAndItsWholeEntriesRecovered) {
    LogCapture capture;
    const QStringList& log = capture.lines;

    // Three bets and one mark through the ledger itself give a sound file, whose bytes are then
    // damaged by hand.
    for (const char* key : {"k1", "k2", "k3"}) ledger->add_intent("g", "r1", "1", 1000, payload(key));
    ledger->mark_unknown("k2");
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // The colon and brace after the name make this match the outer key and not the same key's
    // value inside its entry or payload. Entries stand in key order, so k3 comes last.
    const qsizetype at2 = whole.indexOf("\"k2\":{"), at3 = whole.indexOf("\"k3\":{");
    ASSERT_TRUE(at2 > 0 && at3 > at2);

    // The ASSERT macros can only return from a function without a result, hence a lambda that
    // returns nothing. The file closes at the end of the call, so the data is out before the next
    // open().
    auto write_raw = [&](const QByteArray& data) {
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    };
    auto keys = [](const BetLedger& l) {
        QStringList k;
        for (const LedgerEntry& e : l.all_entries()) k.append(e.key);
        k.sort();
        return k;
    };
    // A copy that does not exist reads as empty bytes, which no expected copy equals.
    auto aside = [&](const QString& suffix) {
        QFile a(path() + suffix);
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    };

    // Cut short in the middle of the last entry.
    const QByteArray cut = whole.left(at3 + 20);
    // The opening of k3 takes six characters, so a cut at 20 leaves 14 characters of its body and
    // no closing brace. That entry cannot be saved, but the two before it are whole.
    write_raw(cut);
    auto l = open();
    EXPECT_EQ(keys(*l), QStringList({"k1", "k2"}));
    EXPECT_EQ(l->get_entry("k2").state_text(), "unknown");
    EXPECT_EQ(l->get_entry("k2").payload, payload("k2"));
    // The copy set aside must be the damaged bytes exactly, since the ledger writes a new file in
    // their place.
    EXPECT_EQ(aside(".corrupt"), cut);
    EXPECT_TRUE(l->damaged_on_load());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("bets_spin_wheel_12.json.corrupt")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("2 bets recovered")) << log[0].toStdString();
    // What was recovered is on disk again, as a whole file, which says the
    // rest is still to be listed from the server.
    EXPECT_EQ(QJsonObject(file()).keys(), QStringList({"k1", "k2", "~restore_owed"}));

    // Damage inside the middle entry: the ones around it survive, and the
    // earlier copy kept aside moves down instead of being overwritten.
    QByteArray holed = whole;
    // Overwrites six bytes inside the body of k2 with zero bytes. The length stays the same, so
    // the entries on both sides are untouched and the search for whole entries has to get past the
    // hole.
    holed.replace(at2 + 12, 6, QByteArray(6, '\0'));
    write_raw(holed);
    l = open();
    EXPECT_EQ(keys(*l), QStringList({"k1", "k3"}));
    EXPECT_EQ(aside(".corrupt"), holed);
    EXPECT_EQ(aside(".corrupt.1"), cut);

    // Not an object at all: nothing to recover, still kept.
    write_raw("[1,2]");
    l = open();
    EXPECT_EQ(l->size(), 0);
    EXPECT_TRUE(l->damaged_on_load());
    EXPECT_EQ(aside(".corrupt"), "[1,2]");
    EXPECT_EQ(aside(".corrupt.2"), cut);
    // One log line per damaged load, three so far.
    EXPECT_EQ(log.size(), 3);

    // A sound file is read as it is, and nothing is set aside.
    write_raw(whole);
    l = open();
    EXPECT_EQ(keys(*l), QStringList({"k1", "k2", "k3"}));
    EXPECT_FALSE(l->damaged_on_load());
    // Another copy would have pushed the oldest one down to this number.
    EXPECT_FALSE(QFile::exists(path() + ".corrupt.3"));
    EXPECT_EQ(log.size(), 3);
}

TEST_F(LedgerTest, AListingOwedAfterADamagedLoadIsOwedByTheNextRunsUntilDone) {
    // Takes the message about the damaged file out of the test output.
    LogCapture quiet;
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1,2]");
    }
    auto l = open();
    EXPECT_TRUE(l->restore_owed());
    // The run ends before it could list: the next one still owes it, also
    // after writing bets of its own.
    l = open();
    // The first run already replaced the damaged file with a sound one, so damage alone no longer
    // tells that bets may be absent. The debt has to be recorded in the file itself.
    EXPECT_FALSE(l->damaged_on_load());
    EXPECT_TRUE(l->restore_owed());
    // This write makes the file anew from the open entries, and the note of the debt must go along
    // with them.
    l->add_intent("g", "r1", "1", 1000, payload("k1"));
    l = open();
    EXPECT_TRUE(l->restore_owed());
    EXPECT_TRUE(l->has_entry("k1"));

    // Clears the debt in the file as well as in memory: the next open no longer owes a listing,
    // and the file holds just the bet.
    l->set_restored();
    l = open();
    EXPECT_FALSE(l->restore_owed());
    EXPECT_EQ(QJsonObject(file()).keys(), QStringList({"k1"}));
}

TEST_F(LedgerTest, OnlyTheNewestDamagedCopiesAreKept) {
    LogCapture quiet;
    // A number far beyond the ones kept. It does not follow on from the newer copies, so counting
    // up until a number is free would not find it, yet it must go too.
    const QString left_by_older_version = path() + ".corrupt.37";
    {
        QFile old(left_by_older_version);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Three more than are kept, so that the oldest ones have to fall off the end.
    constexpr int DAMAGES = BetLedger::KEEP_ASIDE_COPIES + 3;
    for (int i = 0; i < DAMAGES; ++i) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Never valid JSON, and numbered, so that each copy can be told from the others later.
        f.write(QByteArray("{\"damaged ") + QByteArray::number(i));
        f.close();
        EXPECT_TRUE(open()->damaged_on_load());
    }
    QStringList kept = QDir(dir.path()).entryList({"bets_spin_wheel_12.json.corrupt*"}, QDir::Files);
    // Sorting as text agrees with counting up only while the suffixes have one digit, that is for
    // up to ten copies. With more, ".10" would come before ".2" and the two lists would differ.
    kept.sort();
    QStringList wanted;
    for (int i = 0; i < BetLedger::KEEP_ASIDE_COPIES; ++i)
        wanted << "bets_spin_wheel_12.json.corrupt" + (i == 0 ? QString() : "." + QString::number(i));
    EXPECT_EQ(kept, wanted);
    // The newest first.
    for (int i = 0; i < BetLedger::KEEP_ASIDE_COPIES; ++i) {
        QFile f(dir.filePath(wanted[i]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The plain ".corrupt" holds the last damage, DAMAGES - 1, and each higher number is one
        // damage older.
        EXPECT_EQ(f.readAll(), QByteArray("{\"damaged ") + QByteArray::number(DAMAGES - 1 - i)) << i;
    }
}

TEST_F(LedgerTest, EachChangeIsOneWriteOfWhatAWholeSerializationGives) {
    // The file as one QJsonObject of every open entry would write it.
    auto whole = [this]() {
        // QJsonObject sorts its keys and does the escaping, so this text is the reference for
        // both. The ledger's own output has to equal it byte by byte.
        QJsonObject o;
        for (const LedgerEntry& e : ledger->all_entries())
            if (!e.is_final()) o.insert(e.key, e.to_json());
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    // Raw bytes and not a parsed object, as parsing would hide differences in order or escaping.
    auto disk = [this]() {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto bet = [](const QString& key, const QString& status) {
        return server_bet(QStringLiteral(R"({"idempotency_key": "%1", "uuid": "b-%1", "status": "%2",
            "total_stake": "10.00", "round": {"uuid": "r1", "round_number": 4}})")
                              .arg(key, status)
                              .toUtf8()
                              .constData());
    };
    // 90000 seconds is 25 hours, past the limit of one day, so the expire step at the end has a
    // bet to drop. The clock then returns to the present for the others.
    now_s = NOW_S - 90000;
    ledger->add_intent("g", "r0", "9", 100, payload("stale", "r0"));
    now_s = NOW_S;
    // The quote in k"2 tests the escaping of keys. The listing touches two bets at once, one that
    // stays open and one that leaves the file, and must still be a single write.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"intent k1", [&] { ledger->add_intent("g", "r1", "1", 1000, payload("k1")); }},
        {"intent k\"2", [&] { ledger->add_intent("g", "r1", "2", 1000, payload("k\"2")); }},
        {"intent k3", [&] { ledger->add_intent("g", "r1", "3", 1000, payload("k3")); }},
        {"unknown k3", [&] { ledger->mark_unknown("k3", "Connection timeout \u2014 checking"); }},
        {"accepted k1", [&] { ledger->apply_server_bet(bet("k1", "pending"), "g"); }},
        {"server-only open", [&] { ledger->apply_server_bet(bet("srv", "pending"), "g"); }},
        {"listing", [&] { ledger->apply_server_bets(QJsonArray{bet("k3", "pending"), bet("srv", "won")}, "g"); }},
        {"rejected k\"2", [&] { ledger->mark_rejected("k\"2", "Round closed"); }},
        {"expire", [&] { ledger->expire_unknown(); }},
    };
    for (const auto& [name, step] : steps) {
        const int writes = ledger->write_count();
        step();
        EXPECT_EQ(ledger->write_count(), writes + 1) << name;
        // Checked after each step, so the first step that lets the file drift from memory is
        // named.
        EXPECT_EQ(disk(), whole()) << name;
    }
    EXPECT_TRUE(file().contains("k1"));
    EXPECT_FALSE(file().contains("stale"));

    // Nothing the file holds changes: no write at all.
    ledger->mark_unknown("k3", "x");
    const int writes = ledger->write_count();
    ledger->mark_unknown("k3", "x");
    // Drops the final entries from memory. The file did not hold them, so it needs no write.
    ledger->prune(0);
    ledger->expire_unknown();
    EXPECT_EQ(ledger->write_count(), writes);
    EXPECT_EQ(disk(), whole());

    // What was written reads back to the same text.
    ledger = open();
    // Reading and writing again must give the same bytes, or an unchanged ledger would look
    // changed after a restart.
    EXPECT_EQ(ledger->to_file_data(), disk());
}

TEST_F(LedgerTest, ADeferredChangeRidesOnTheNextWriteOrFollowsAtOnce) {
    ledger->add_intent("g", "r1", "1", 1000, payload("k1"));
    int writes = ledger->write_count();
    {
        // Holds back the write of a change made in this scope. Leaving the scope does not write
        // either: the change waits for the next write, the next turn of the event loop or the end
        // of the ledger.
        BetLedger::DeferWrites later(ledger.get());
        ledger->apply_server_bet(server_bet(R"({"idempotency_key": "k1", "status": "pending"})"), "g");
    }
    // In memory and told at once, on disk not yet.
    EXPECT_EQ(ledger->get_entry("k1").state_text(), "accepted");
    // One signal for the intent and one for the merge. Listeners are not held back, only the disk.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(ledger->write_pending());
    EXPECT_EQ(ledger->write_count(), writes);
    EXPECT_EQ(file()["k1"].toObject()["state"], "sending");

    // The next intent is one write, and it carries the earlier outcome.
    ledger->add_intent("g", "r1", "2", 1000, payload("k2"));
    // The intent has to reach the disk at once, and since a write covers the whole file, the
    // waiting change goes with it.
    EXPECT_EQ(ledger->write_count(), writes + 1);
    EXPECT_EQ(file()["k1"].toObject()["state"], "accepted");
    // The turn of the loop that was booked for the deferred write finds nothing left to do.
    QCoreApplication::processEvents();
    EXPECT_EQ(ledger->write_count(), writes + 1);

    // With nothing after it, it is written on the next turn of the loop.
    {
        BetLedger::DeferWrites later(ledger.get());
        ledger->mark_rejected("k2", "no");
    }
    // Makes sure the file could be read, so that finding k2 in it, and later not finding it, means
    // something.
    EXPECT_FALSE(file().isEmpty());
    EXPECT_TRUE(file().contains("k2"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ledger->write_pending());
    EXPECT_FALSE(file().contains("k2"));

    // And when the ledger goes before that.
    {
        BetLedger::DeferWrites later(ledger.get());
        ledger->mark_unknown("k1");
    }
    // Destroying the ledger writes what is still waiting. Otherwise the last outcome before
    // quitting would be lost.
    ledger.reset();
    EXPECT_EQ(file()["k1"].toObject()["state"], "unknown");
}

TEST_F(LedgerTest, ExpiresUnknownOlderThanADay) {
    // One second over a day. The bet is still in "sending", so expiry covers that state as well as
    // "unknown".
    now_s = NOW_S - 86401;
    ledger->add_intent("g", "r1", "1", 100, payload("old"));
    // Exactly a day old, which is not yet too old: the limit must be passed, not just reached.
    now_s = NOW_S - 86400;
    ledger->add_intent("g", "r1", "2", 100, payload("day"));
    ledger->mark_unknown("day");
    now_s = NOW_S;
    changes = 0;
    ledger->expire_unknown();
    EXPECT_EQ(ledger->get_entry("old").state_text(), "rejected");
    EXPECT_EQ(ledger->get_entry("old").message, "Not confirmed by the server");
    EXPECT_EQ(ledger->get_entry("day").state_text(), "unknown");
    // Expiry changes entries without a signal, so a caller that shows them has to refresh by
    // itself.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(file().contains("old"));
    EXPECT_TRUE(file().contains("day"));
}

TEST_F(LedgerTest, PruneDropsTheOldestFinalEntries) {
    auto fill = [&](int finals) {
        // A ledger without a path keeps everything in memory, which spares this test hundreds of
        // file writes. It replaces the one from SetUp, so the time source has to be set again.
        ledger = std::make_unique<BetLedger>();
        for (int i = 0; i < finals; ++i) {
            // Shifts the times against the keys. With 201 bets, k194 gets (194 + 7) % 201 = 0 and
            // is the oldest, while k0 gets 7. Pruning by key or by order of adding would drop a
            // different bet.
            now_s = NOW_S + (i + 7) % finals;  // not in key order
            ledger->set_time_source([this] { return now_s; });
            const QString key = QStringLiteral("k%1").arg(i);
            ledger->add_intent("g", "r", "1", 100, payload(key));
            ledger->mark_rejected(key, "no");
        }
        ledger->add_intent("g", "r", "1", 100, payload("open"));
    };
    fill(200);
    ledger->prune();
    // 200 final bets are just within the default limit, and the open one is not counted against
    // it.
    EXPECT_EQ(ledger->size(), 201);

    fill(201);
    ledger->prune();
    EXPECT_EQ(ledger->size(), 201);
    // NOW_S itself was the time of the oldest final bet alone. The open bet shares the last time
    // set, (200 + 7) % 201 = 6 seconds later, so it does not trip this check.
    for (const LedgerEntry& e : ledger->all_entries()) EXPECT_NE(e.sent_at, NOW_S) << e.key.toStdString();
    EXPECT_TRUE(ledger->has_entry("open"));

    // Entries learned from the server (sent_at 0) go first.
    fill(3);
    ledger->apply_server_bet(server_bet(R"({"idempotency_key": "srv", "status": "lost"})"));
    // Four final bets against a limit of three, so one has to go. The three that were sent from
    // here and the open one remain.
    ledger->prune(3);
    EXPECT_FALSE(ledger->has_entry("srv"));
    EXPECT_EQ(ledger->size(), 4);
}

TEST_F(LedgerTest, WriteFailureIsReportedAndMemoryStaysRight) {
    // A folder where the file should be: it can never be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked.json"));
    BetLedger l(dir.filePath("blocked.json"));
    l.add_intent("g", "r1", "3", 100, payload("k1"));
    EXPECT_FALSE(l.last_save_ok());
    // The failed write is reported through last_save_ok and does not undo the entry, so the bet
    // can still be followed in this run.
    EXPECT_EQ(l.get_entry("k1").state_text(), "sending");

    BetLedger memory;
    memory.add_intent("g", "r1", "3", 100, payload("k1"));
    // With no path there is nothing to write, and that counts as success.
    EXPECT_TRUE(memory.last_save_ok());
    EXPECT_TRUE(memory.save_path().isEmpty());
}

TEST_F(LedgerTest, WithAClockAnIntentIsInTheFileAtOnceAndFlushedByTheNextFrame) {
    // The ledger uses the clock once one exists, even though it was opened before it. Manual mode
    // lets time pass only through advance(), so frames come exactly when the test wants them.
    Clock clock(Clock::Mode::Manual);
    // Lists hidden files too, so a temporary file left over from a write would show. Folders are
    // not listed, which matters for the blocked path at the end.
    auto beside = [this] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    int writes = ledger->write_count();
    ledger->add_intent("g", "r1", "3", 1000, payload("k1"));
    // Readable whole at once, before any request could go out.
    EXPECT_TRUE(ledger->last_save_ok());
    EXPECT_EQ(file()["k1"].toObject()["state"], "sending");
    EXPECT_FALSE(file()["k1"].toObject()["payload"].toObject().isEmpty());
    EXPECT_EQ(ledger->write_count(), writes + 1);
    // The content is in place, but its flush is put off to the next frame, so that placing a bet
    // does not wait for the disk.
    EXPECT_TRUE(ledger->flush_pending());
    EXPECT_EQ(beside(), QStringList{"bets_spin_wheel_12.json"});

    // The next frame writes it once more, through the flushing write, and only once.
    clock.advance(Clock::FRAME_MS);
    EXPECT_FALSE(ledger->flush_pending());
    EXPECT_EQ(ledger->write_count(), writes + 2);
    // Further frames must not repeat the flush, or an idle ledger would keep writing.
    clock.advance(3 * Clock::FRAME_MS);
    EXPECT_EQ(ledger->write_count(), writes + 2);

    // A write before the frame takes the flush with it.
    ledger->add_intent("g", "r1", "4", 1000, payload("k2"));
    ledger->mark_unknown("k2");
    // The write for the mark is a flushing one and covers the whole file, so the flush owed for
    // the intent is settled with it.
    EXPECT_FALSE(ledger->flush_pending());
    writes = ledger->write_count();
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(ledger->write_count(), writes);
    EXPECT_EQ(file()["k2"].toObject()["state"], "unknown");

    // And so does a ledger that goes before it.
    ledger->add_intent("g", "r1", "5", 1000, payload("k3"));
    EXPECT_TRUE(ledger->flush_pending());
    // Destroying the ledger settles the owed flush, with no frame in between.
    ledger.reset();
    EXPECT_TRUE(file().contains("k3"));
    EXPECT_EQ(beside(), QStringList{"bets_spin_wheel_12.json"});

    // A file that cannot be replaced is reported as before, and leaves nothing beside it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked.json"));
    BetLedger blocked(dir.filePath("blocked.json"));
    blocked.add_intent("g", "r1", "3", 100, payload("k1"));
    EXPECT_FALSE(blocked.last_save_ok());
    // A write that failed leaves nothing to flush, so no later frame tries again on its behalf.
    EXPECT_FALSE(blocked.flush_pending());
    EXPECT_EQ(beside(), QStringList{"bets_spin_wheel_12.json"});
}

TEST(SettlementSummary, LeavesRejectedBetsOut) {
    BetLedger l;
    l.add_intent("g", "r1", "3", 1000, payload("a"));
    l.apply_server_bet(server_bet(R"({"idempotency_key": "a", "status": "won", "total_stake": "10.00",
        "round": {"uuid": "r1", "round_number": 8}, "settlement": {"payout": "120.00"}})"));
    // This bet was not placed from this ledger, yet it belongs to the round and counts in its
    // sums.
    l.apply_server_bet(server_bet(R"({"idempotency_key": "b", "status": "lost", "total_stake": "5.00",
        "round": {"uuid": "r1", "round_number": 8}})"));
    l.add_intent("g", "r1", "9", 700, payload("c"));
    l.mark_rejected("c", "Round closed");
    // The server confirms the rejection and names round number 99, which differs from the other
    // bets so that its use would show.
    l.apply_server_bet(server_bet(R"({"idempotency_key": "c", "status": "rejected", "total_stake": "7.00",
        "round": {"uuid": "r1", "round_number": 99}})"));

    const SettlementSummary s = SettlementSummary::of("r1", l.for_round("r1"));
    // 1000 and 500 cents from the won and the lost bet. The 700 of the rejected one was never at
    // stake.
    EXPECT_EQ(s.stake_cents, 1500);
    EXPECT_EQ(s.payout_cents, 12000);
    EXPECT_EQ(s.round_number, 8);
    // The rejected bet is still listed, so a screen can show it, though it adds nothing to the
    // sums or the round number.
    EXPECT_EQ(s.bets.size(), 3);
    EXPECT_TRUE(s.complete);
}
