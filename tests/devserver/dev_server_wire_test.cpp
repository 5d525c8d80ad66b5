/*
 * Talks to the development server over plain TCP sockets, so that tests decide exactly which bytes
 * arrive and when. Helpers build a request, collect bytes until one whole answer is in or the
 * connection closes, and read the status from it. The tests cover path decoding, size and framing
 * limits, split requests, timeouts and the settling of a large round in between other requests.
 * Timeout tests move the shared test clock in steps, so each wait is placed just before or just
 * after a limit.
 */
#include "dev_test_support.h"

#include <QAbstractEventDispatcher>
#include <QTcpSocket>

// What the server does with raw bytes on the wire: paths as sent, limits on
// what a request may be, and connections that go quiet.
namespace {

class DevServerWire : public DevServerTest {
protected:
    void SetUp() override {
        start(fast_config());
        token = login(PLAYER, PLAYER_PASS);
    }

    // The socket is returned even if the wait for the connection gives up; a failed connect then
    // shows as an empty answer in the caller.
    std::unique_ptr<QTcpSocket> connect_raw() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, server->port());
        pump_until([&]() { return s->state() == QAbstractSocket::ConnectedState; }, 5000);
        return s;
    }

    // Everything the server sent until one whole answer is in or it closed.
    QByteArray read_answer(QTcpSocket& s, QByteArray* seen) {
        // Bytes are added to what `seen` already holds. A caller that reuses a connection must
        // clear it first, or the previous answer counts as whole and the wait ends at once.
        pump_until([&]() {
            *seen += s.readAll();
            return whole_answer(*seen) || s.state() != QAbstractSocket::ConnectedState;
        }, 5000);
        *seen += s.readAll();
        return *seen;
    }

    // Status of the first answer to `bytes` on a fresh connection; 0 for none.
    int status_of(const QByteArray& bytes, bool* closed = nullptr) {
        // The socket lives only for this call, so no case can be affected by bytes or a close left
        // over from another.
        auto s = connect_raw();
        s->write(bytes);
        QByteArray seen;
        read_answer(*s, &seen);
        if (closed) {
            // A refused request may be answered a little before its connection goes down, so the
            // close gets its own wait. For a connection that stays open the wait runs out and
            // `closed` becomes false.
            pump_until([&]() { return s->state() != QAbstractSocket::ConnectedState; }, 2000);
            *closed = s->state() != QAbstractSocket::ConnectedState;
        }
        if (!seen.startsWith("HTTP/1.1 ")) return 0;
        // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 404 ..." gives "404" and then 404.
        return seen.mid(9, 3).toInt();
    }

    // Each line in extra_headers must end in CRLF itself, since the blank line that ends the head
    // follows directly. An empty body sends no Content-Length at all.
    QByteArray request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                       const QByteArray& extra_headers = {}) const {
        QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        r += "Authorization: Bearer " + token.toUtf8() + "\r\n";
        if (!body.isEmpty()) {
            r += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        r += extra_headers;
        return r + "\r\n" + body;
    }

    // One pass of the event loop at a time (pump_until runs it until idle).
    static bool step_until(const std::function<bool()>& cond, int max_passes = 100000) {
        // The condition is checked before each pass, so the loop stops at the first pass that
        // meets it. Running until idle would finish all slices of a settling round before a test
        // could look in between.
        for (int i = 0; i < max_passes && !cond(); ++i)
            QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        // The condition runs once more here, so one that also reads from a socket must bear an
        // extra call.
        return cond();
    }
    // An answer is whole when the blank line and Content-Length bytes after it are in; with no
    // such header the head alone is enough. The head is lower-cased because header names may come
    // in any case.
    static bool whole_answer(const QByteArray& seen) {
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const QByteArray head = seen.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        // 15 is the length of "content-length:". If it is the last header, no line end is found
        // and the negative length makes mid() take the rest of the head.
        const qsizetype len = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        return seen.size() >= end + 4 + len;
    }

    QString token;
};

TEST_F(DevServerWire, AnEncodedSlashStaysInsideItsSegment) {
    const QString round = open_round_uuid(WHEEL, token);
    const QByteArray bet =
        QJsonDocument(bet_body(round, "7", "10.00", "wire-000000000000000000001")).toJson(QJsonDocument::Compact);
    // %2F must not act as a path separator, so these paths match no route even though the bet sent
    // along is valid. An escape such as %6E still becomes "n", which makes the last path
    // /api/v1/ping.
    const struct {
        const char* name;
        QByteArray method;
        QByteArray path;
        int status;
    } cases[] = {
        {"encoded slash before bets", "POST", "/api/v1/games/spin-wheel-12%2Fbets", 404},
        {"encoded slash, lower case", "POST", "/api/v1/games/spin-wheel-12%2fbets", 404},
        {"encoded slash in the prefix", "GET", "/api%2Fv1/ping", 404},
        {"encoded slash in a round", "GET", "/api/v1/games/spin-wheel-12/rounds/x%2Ffairness", 404},
        {"other escapes still decode", "GET", "/api/v1/pi%6Eg", 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_of(request(c.method, c.path, c.method == "POST" ? bet : QByteArray())), c.status) << c.name;
    EXPECT_EQ(server->balance(PLAYER), START_CENTS);
    // The same bet on the plain path is accepted, so the 404s came from the path alone. 201 also
    // shows the key was still unused, as a repeated bet is answered with 200.
    EXPECT_EQ(status_of(request("POST", "/api/v1/games/spin-wheel-12/bets", bet)), 201);
}

TEST_F(DevServerWire, OversizedOrBadlyFramedRequestsAreRefusedAndClosed) {
    const QByteArray ping = "GET /api/v1/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // This local hides the fixture's login() for the rest of the test.
    const QByteArray login = "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // A body of exactly the limit: a JSON object padded with spaces.
    QByteArray full_body = R"({"username":"ana","password":"wrong"})";
    // JSON allows spaces after the object, so the padded body still parses. It reaches the
    // password check and gets 422, which shows that the limit itself is allowed.
    full_body += QByteArray(1024 * 1024 - full_body.size(), ' ');
    // Several refusals must come from the head alone: the unfinished head never ends, and the case
    // over 1 MiB declares 1048577 bytes but sends none. The huge length does not fit in 64 bits.
    // After a refusal the server closes, as it cannot tell where a next request would begin; the
    // two accepted sizes keep the connection open.
    const struct {
        const char* name;
        QByteArray bytes;
        int status;
        bool closed;
    } cases[] = {
        {"head over 64 KiB, unfinished", ping + "X-Pad: " + QByteArray(64 * 1024, 'a'), 431, true},
        {"head over 64 KiB, finished", ping + "X-Pad: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n", 431, true},
        {"head under 64 KiB", ping + "X-Pad: " + QByteArray(60 * 1024, 'a') + "\r\n\r\n", 200, false},
        {"body over 1 MiB", login + "Content-Length: 1048577\r\n\r\n", 413, true},
        {"body of 1 MiB", login + "Content-Length: 1048576\r\n\r\n" + full_body, 422, false},
        {"negative length", login + "Content-Length: -1\r\n\r\n", 400, true},
        {"huge length", login + "Content-Length: 99999999999999999999999\r\n\r\n", 400, true},
        {"length not a number", login + "Content-Length: 12abc\r\n\r\n", 400, true},
        {"two lengths", login + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400, true},
        {"chunked body", login + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411, true},
    };
    for (const auto& c : cases) {
        bool closed = false;
        EXPECT_EQ(status_of(c.bytes, &closed), c.status) << c.name;
        EXPECT_EQ(closed, c.closed) << c.name;
    }
}

TEST_F(DevServerWire, RequestsOnAKeptConnectionAreFollowedWhole) {
    // One request, then others split mid-head and mid-body: all answered in turn.
    auto s = connect_raw();
    const QByteArray body = R"({"username":"ana","password":"wrong"})";
    const QByteArray login = "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QByteArray seen;
    s->write(request("GET", "/api/v1/ping"));
    read_answer(*s, &seen);
    EXPECT_TRUE(seen.startsWith("HTTP/1.1 200")) << seen.constData();
    // A cut at 10 sends just "POST /api/" first; a cut at size - 5 holds back the last five bytes
    // of the body.
    for (const qsizetype cut : {qsizetype(10), login.size() - 5}) {
        seen.clear();
        s->write(login.left(cut));
        // Lets the server take in the first part on its own, so that the two writes do not arrive
        // as one.
        clock.advance_with_events(Clock::FRAME_MS);
        s->write(login.mid(cut));
        read_answer(*s, &seen);
        // 422 is the answer to a wrong password, so the body was put together whole before it was
        // parsed.
        EXPECT_TRUE(seen.startsWith("HTTP/1.1 422")) << cut << " " << seen.constData();
    }
}

TEST_F(DevServerWire, QuietConnectionsTimeOut) {
    constexpr qint64 TIMEOUT = 10000;
    const QByteArray head = "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n";
    // A connection with no request under way is closed without a word; one with a request begun
    // gets 408 first. In "half a body" the extra CRLF ends the head, and 4 of the 10 declared
    // bytes follow.
    const struct {
        const char* name;
        QByteArray sent;  // then nothing
        bool answer_first;  // a whole request answered before the quiet time
        QByteArray status;  // what the server says before closing; empty for nothing
    } cases[] = {
        {"never sent a byte", "", false, ""},
        {"idle after an answer", "", true, ""},
        {"half a head", "GET /api/v1/ping HTTP/1.1\r\nHo", false, "408"},
        {"half a body", head + "\r\n{\"a\"", false, "408"},
        {"half a head after an answer", "GET /api/v1/pi", true, "408"},
    };
    for (const auto& c : cases) {
        auto s = connect_raw();
        QByteArray seen;
        if (c.answer_first) {
            s->write(request("GET", "/api/v1/ping"));
            read_answer(*s, &seen);
            ASSERT_TRUE(seen.startsWith("HTTP/1.1 200")) << c.name;
            seen.clear();
        }
        s->write(c.sent);
        // Looks on both sides of the limit: at 9.8 s the connection must be open and silent, at
        // 10.2 s closed.
        clock.advance_with_events(TIMEOUT - 200);
        seen += s->readAll();
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState) << c.name;
        EXPECT_TRUE(seen.isEmpty()) << c.name;
        clock.advance_with_events(400);
        pump_until([&]() { return s->state() != QAbstractSocket::ConnectedState; }, 1000);
        seen += s->readAll();
        EXPECT_NE(s->state(), QAbstractSocket::ConnectedState) << c.name;
        if (c.status.isEmpty())
            EXPECT_TRUE(seen.isEmpty()) << c.name << seen.constData();
        else
            EXPECT_TRUE(seen.startsWith("HTTP/1.1 " + c.status)) << c.name << seen.constData();
    }
}

TEST_F(DevServerWire, ADribbledRequestTimesOutFromItsFirstByte) {
    auto s = connect_raw();
    const QByteArray bytes = "GET /api/v1/ping HTTP/1.1\r\n";
    QByteArray seen;
    // No gap is longer than 4 s, so a timer restarted by each byte would not reach 10 s. The 408
    // shows that the time counts from the first byte.
    for (int i = 0; i < 3; ++i) {  // a byte every 4 s: 12 s for three
        s->write(bytes.mid(i, 1));
        clock.advance_with_events(4000);
        seen += s->readAll();
    }
    pump_until([&]() { return s->state() != QAbstractSocket::ConnectedState; }, 1000);
    seen += s->readAll();
    EXPECT_TRUE(seen.startsWith("HTTP/1.1 408")) << seen.constData();
    EXPECT_NE(s->state(), QAbstractSocket::ConnectedState);
}

TEST_F(DevServerWire, AnAnswerTheServerHoldsBackIsNotATimeout) {
    DevFault f;
    f.method = "GET";
    // Faults name the path without the /api/v1 prefix that the request carries.
    f.path = "/ping";
    f.kind = DevFault::Kind::Delay;
    f.delay_ms = 15000;
    server->add_fault(f);
    auto s = connect_raw();
    s->write(request("GET", "/api/v1/ping"));
    // At 14 s the 10 s limit is long past, but the answer is not due until 15 s, and the
    // connection must wait for it.
    clock.advance_with_events(14000);
    EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    QByteArray seen;
    read_answer(*s, &seen);
    EXPECT_TRUE(seen.startsWith("HTTP/1.1 200")) << seen.constData();
    // From the answer on the connection is idle, and times out as such.
    clock.advance_with_events(9000);
    EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    clock.advance_with_events(1500);
    pump_until([&]() { return s->state() != QAbstractSocket::ConnectedState; }, 1000);
    EXPECT_NE(s->state(), QAbstractSocket::ConnectedState);
}

TEST_F(DevServerWire, BigRoundSettlesInSlicesWhileOtherRequestsAreAnswered) {
    DevServerConfig c = fast_config();
    c.play.settle_slice = 1;
    // This replaces the server from SetUp, so both players need tokens from the new one.
    start(c);
    const QString other = login(PLAYER2, PLAYER2_PASS);
    token = login(PLAYER, PLAYER_PASS);
    const QString round = open_round_uuid(WHEEL, token);
    constexpr int BETS = 120;
    qint64 staked = 0;
    // The 120 bets put ten on each of the 12 numbers, so any draw has winners. Each player stakes
    // 60 x 10.00 = 600.00, which the start balance of 1000.00 covers.
    for (int i = 0; i < BETS; ++i) {
        const QString key = QString("slice-%1").arg(i, 20, 10, QChar('0'));
        const DevReply r = place(WHEEL, i % 2 ? other : token,
                                 bet_body(round, QString::number(i % 12 + 1), "10.00", key));
        ASSERT_EQ(r.status, 201) << r.body.constData();
        staked += 1000;
    }
    run_ms(BETTING_MS + LOCK_MS + RESULT_MS);  // due, not drawn until a request comes

    auto unsettled = [&]() {
        int n = 0;
        for (const DevBet& b : server->play().bets().all()) n += b.settled() ? 0 : 1;
        return n;
    };
    // The request that draws the round, then another one while it settles.
    auto s = connect_raw();
    QByteArray seen;
    auto answer = [&](const QByteArray& path) {
        seen.clear();
        s->write(request("GET", path));
        // Steps pass by pass and stops as soon as the answer is in, leaving the remaining slices
        // undone for the counts below.
        EXPECT_TRUE(step_until([&]() { return whole_answer(seen += s->readAll()); }));
        return seen.startsWith("HTTP/1.1 200");
    };
    ASSERT_TRUE(answer("/api/v1/games/spin-wheel-12/current-round"));
    const int unsettled_after_draw = unsettled();
    ASSERT_TRUE(answer("/api/v1/ping"));
    const int unsettled_at_ping = unsettled();
    EXPECT_LT(unsettled_after_draw, BETS);
    // Fewer open bets than after the draw, but more than none, means that settling went on and the
    // ping was answered in the middle of it.
    EXPECT_LT(unsettled_at_ping, unsettled_after_draw);
    EXPECT_GT(unsettled_at_ping, 0) << "the ping waited for the whole round";

    ASSERT_TRUE(pump_until([&]() { return unsettled() == 0; }));
    // Every bet settled once, and the points add up for both players.
    QHash<QString, int> wins;
    for (const char* user : {PLAYER, PLAYER2}) {
        for (const auto& tx : server->wallets().transactions(user)) {
            if (tx.type == "WIN") ++wins[tx.metadata.value("bet_uuid").toString()];
        }
    }
    int won = 0;
    qint64 paid = 0;
    for (const DevBet& b : server->play().bets().all()) {
        ASSERT_TRUE(b.status == "won" || b.status == "lost") << b.status.toStdString();
        EXPECT_EQ(wins.value(b.uuid), b.status == "won" ? 1 : 0);
        won += b.status == "won";
        paid += b.payout_cents;
    }
    EXPECT_EQ(wins.size(), won);
    EXPECT_GT(won, 0);
    // Points only move between stakes and payouts: both start balances, less all stakes, plus all
    // payouts. The sum over both players holds whichever number was drawn.
    EXPECT_EQ(server->balance(PLAYER) + server->balance(PLAYER2), 2 * START_CENTS - staked + paid);
}

}  // namespace
