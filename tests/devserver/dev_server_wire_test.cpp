#include "dev_test_support.h"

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

    std::unique_ptr<QTcpSocket> connect_raw() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, server->port());
        pump_until([&]() { return s->state() == QAbstractSocket::ConnectedState; }, 5000);
        return s;
    }

    // Everything the server sent until one whole answer is in or it closed.
    QByteArray read_answer(QTcpSocket& s, QByteArray* seen) {
        pump_until([&]() {
            *seen += s.readAll();
            const qsizetype end = seen->indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = seen->left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype len = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                if (seen->size() >= end + 4 + len) return true;
            }
            return s.state() != QAbstractSocket::ConnectedState;
        }, 5000);
        *seen += s.readAll();
        return *seen;
    }

    // Status of the first answer to `bytes` on a fresh connection; 0 for none.
    int status_of(const QByteArray& bytes, bool* closed = nullptr) {
        auto s = connect_raw();
        s->write(bytes);
        QByteArray seen;
        read_answer(*s, &seen);
        if (closed) {
            pump_until([&]() { return s->state() != QAbstractSocket::ConnectedState; }, 2000);
            *closed = s->state() != QAbstractSocket::ConnectedState;
        }
        if (!seen.startsWith("HTTP/1.1 ")) return 0;
        return seen.mid(9, 3).toInt();
    }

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

    QString token;
};

TEST_F(DevServerWire, AnEncodedSlashStaysInsideItsSegment) {
    const QString round = open_round_uuid(WHEEL, token);
    const QByteArray bet =
        QJsonDocument(bet_body(round, "7", "10.00", "wire-000000000000000000001")).toJson(QJsonDocument::Compact);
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
    EXPECT_EQ(status_of(request("POST", "/api/v1/games/spin-wheel-12/bets", bet)), 201);
}

}  // namespace
