/*
 * Publishes signed content packs on the development server and checks that a client can find,
 * verify, download and acknowledge them. Releases are made directly through the server's content
 * store, then read back through the client routes. The store is also where the tests look to see
 * which acknowledgements and reports were kept.
 */
#include "dev_test_support.h"

#include "devserver/dev_pack_signer.h"
#include "engine/crypto.h"

#include <QJsonArray>

namespace {

class DevServerContentTest : public DevServerTest {
protected:
    void SetUp() override {
        // The static key is generated once and shared by later tests in the same run, though each
        // test gets a fixture and server of its own.
        static const QByteArray key = DevPackSigner::generate()->private_pem();
        DevServerConfig c = test_config();
        c.content_signing_key = key;
        start(c);
    }
    // Builds the request by hand because it has to carry a range. An empty range asks for the
    // whole pack, and no token is sent.
    DevReply get_pack(const QString& sha, const QByteArray& range = {}) {
        DevRequest r;
        r.method = "GET";
        r.path = QString("/client/packs/%1.zip").arg(sha);
        r.range = range;
        return server->handle(r);
    }
};

}  // namespace

TEST_F(DevServerContentTest, OffersSignedReleasesAndTakesAcknowledgements) {
    DevContent& content = server->content();
    // This reference is held across the next publish and read until the end of the test, so adding
    // a release must not move the packs already stored.
    const DevContent::Pack& pack = content.publish("ping-pong", "Ping Pong", "2.0", {{"animals.json", "[]"}});
    content.publish("spin-wheel-12", "Spin Wheel 12", "1.0", {{"gfx/a.png", "a"}});
    content.withdraw("spin-wheel-12");

    const QJsonArray catalog = server->call("GET", "/client/catalog").object()["data"].toArray();
    ASSERT_EQ(catalog.size(), 2);
    EXPECT_EQ(catalog[0].toObject()["code"], "ping-pong");
    EXPECT_EQ(catalog[1].toObject()["name"], "Spin Wheel 12");
    // A withdrawn pack stays in the catalog and answers with a null release, while a code that was
    // not published gives 404. The client can tell the two apart.
    EXPECT_TRUE(server->call("GET", "/client/content/spin-wheel-12").object()["data"].toObject()["release"].isNull());
    EXPECT_EQ(server->call("GET", "/client/content/horse-race").status, 404);

    const QJsonObject data = server->call("GET", "/client/content/ping-pong").object()["data"].toObject();
    EXPECT_EQ(data["release"].toObject()["uuid"].toString(), pack.uuid);
    const QJsonObject package = data["package"].toObject();
    const QByteArray text = package["manifest_json"].toString().toUtf8();
    const QByteArray signature = QByteArray::fromBase64(package["signature"].toObject()["value"].toString().toLatin1());
    // The signature covers the exact bytes of manifest_json, so it is checked on the text as
    // received. Parsing and writing the JSON again could change those bytes.
    EXPECT_TRUE(Crypto::rsa_verify_sha256(content.signer().public_pem(), text, signature));
    const QJsonObject manifest = QJsonDocument::fromJson(text).object();
    // This closes the chain: the signature vouches for the manifest, and the manifest's hash
    // vouches for the archive.
    EXPECT_EQ(manifest["archive"].toObject()["sha256"].toString(), Crypto::sha256_hex(pack.archive));
    EXPECT_EQ(package["sha256"].toString(), pack.sha256);
    EXPECT_EQ(data["download"].toObject()["url"].toString(),
              server->base_url() + "/api/v1/client/packs/" + pack.sha256 + ".zip");

    const QJsonObject ack{{"release", pack.uuid}, {"install_id", "a0"}, {"status", "activated"}};
    EXPECT_EQ(server->call("POST", "/client/content/ack", ack).status, 401);
    const QString token = server->issue_token(PLAYER);
    EXPECT_EQ(server->call("POST", "/client/content/ack", QJsonObject{{"release", pack.uuid}}, token).status, 422);
    EXPECT_TRUE(server->call("POST", "/client/content/ack", ack, token).ok());
    EXPECT_TRUE(server->call("POST", "/client/report", QJsonObject{{"install_id", "a0"}, {"content", QJsonObject{}}}, token).ok());
    // Three acknowledgements were posted, but the one without a token and the one with missing
    // members left nothing behind.
    ASSERT_EQ(content.acks.size(), 1);
    EXPECT_EQ(content.acks[0]["status"], "activated");
    EXPECT_EQ(content.reports.size(), 1);
}

TEST_F(DevServerContentTest, PackDownloadsAnswerRanges) {
    const DevContent::Pack& pack = server->content().publish("ping-pong", "Ping Pong", "1", {{"animals.json", QByteArray(5000, 'a')}});
    const qint64 size = pack.archive.size();
    const DevReply whole = get_pack(pack.sha256);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, pack.archive);
    const DevReply tail = get_pack(pack.sha256, "bytes=100-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, pack.archive.mid(100));
    ASSERT_EQ(tail.headers.size(), 1);
    // The last position is size - 1 because bytes count from 0: a pack of 500 bytes would answer
    // "bytes 100-499/500".
    EXPECT_EQ(tail.headers[0].second, QString("bytes 100-%1/%2").arg(size - 1).arg(size).toLatin1());
    // A start equal to the size is the first position past the end, so there is nothing to send.
    // An unreadable start gets the same 416 and does not fall back to the whole file.
    EXPECT_EQ(get_pack(pack.sha256, "bytes=" + QByteArray::number(size) + "-").status, 416);
    EXPECT_EQ(get_pack(pack.sha256, "bytes=x-").status, 416);
    // 64 hex digits have the form of a real hash, so this 404 means that no such pack exists.
    EXPECT_EQ(get_pack(QString(64, 'f')).status, 404);
}
