/*
 * Tests how the local server offers an app update and serves its installer. Most tests set an
 * offer on the server object, ask for it as a client build would, then follow the returned address
 * to the bytes, so size, hash and link are checked against what is really delivered. These
 * requests go straight to the server's handler; the last test uses real HTTP, because it covers
 * the control route that sets the same offer from outside.
 */
#include "dev_test_support.h"

#include "engine/crypto.h"

#include <QUrl>

namespace {

class DevServerAppUpdateTest : public DevServerTest {
protected:
    QJsonObject check(const QString& query) {
        DevRequest r;
        r.method = "GET";
        r.path = "/client/app-update";
        r.query = QUrlQuery(query);
        return server->handle(r).object().value("data").toObject();
    }
    DevReply installer(const QString& url, const QByteArray& range = {}) {
        DevRequest r;
        r.method = "GET";
        // The handler takes paths without the API prefix, so the host and "/api/v1" are cut off,
        // leaving "/client/app-update/installer/" and the file name.
        r.path = QUrl(url).path().mid(int(strlen("/api/v1")));
        r.range = range;
        return server->handle(r);
    }
};

}  // namespace

TEST_F(DevServerAppUpdateTest, OffersNoneOptionalOrForcedForTheAskingBuild) {
    const QJsonObject none = check("build=7");
    EXPECT_FALSE(none["update_available"].toBool());
    EXPECT_FALSE(none["force"].toBool());
    EXPECT_TRUE(none["latest"].isNull());

    struct Case {
        DevAppUpdate::Offer offer;
        QString query;
        bool available;
        bool force;
        QString file;
    };
    // update_available compares builds, while force follows the offer: build 8 asking about a
    // forced build 8 gets force without an update. Without a platform in the query the file is the
    // apk.
    const std::vector<Case> cases{
        {DevAppUpdate::Offer::Optional, "build=7", true, false, "tavrento-8.apk"},
        {DevAppUpdate::Offer::Forced, "build=7&platform=windows", true, true, "Mirovel-Setup-8.exe"},
        {DevAppUpdate::Offer::Forced, "build=8", false, true, "tavrento-8.apk"},
        {DevAppUpdate::Offer::Optional, "build=9", false, false, "tavrento-8.apk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        server->app_update().set_offer(c.offer, 8, "2.0.0", "Faster tables.", 5000);
        const QJsonObject data = check(c.query);
        EXPECT_EQ(data["update_available"].toBool(), c.available);
        EXPECT_EQ(data["force"].toBool(), c.force);
        const QJsonObject latest = data["latest"].toObject();
        EXPECT_EQ(latest["version_code"].toInt(), 8);
        EXPECT_EQ(latest["version_name"].toString(), "2.0.0");
        EXPECT_EQ(latest["notes"].toString(), "Faster tables.");
        EXPECT_EQ(latest["size"].toInteger(), 5000);
        EXPECT_EQ(latest["url"].toString(), server->base_url() + "/api/v1/client/app-update/installer/" + c.file);
        const DevReply file = installer(latest["url"].toString());
        ASSERT_EQ(file.status, 200);
        EXPECT_EQ(file.body.size(), 5000);
        // Hashes the served bytes, not the stored ones, because a client can only compare what it
        // downloaded.
        EXPECT_EQ(Crypto::sha256_hex(file.body), latest["sha256"].toString());
    }
    // One check before any offer plus four in the loop.
    EXPECT_EQ(server->app_update().checks.size(), 5);
}

TEST_F(DevServerAppUpdateTest, InstallerAnswersRangesAndUnknownNames) {
    server->app_update().set_offer(DevAppUpdate::Offer::Optional, 8, {}, {}, 1000);
    const QString url = check("build=7")["latest"].toObject()["url"].toString();
    const QByteArray whole = server->app_update().installer();

    // An open range runs to the end: from 600 of 1000 bytes, 400 remain. The last valid start is
    // 999, so 1000 gets 416.
    const DevReply tail = installer(url, "bytes=600-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, whole.mid(600));
    const DevReply past = installer(url, "bytes=1000-");
    EXPECT_EQ(past.status, 416);
    // The name holds the build number, and only build 8 is on offer.
    EXPECT_EQ(installer(server->base_url() + "/api/v1/client/app-update/installer/tavrento-9.apk").status, 404);

    // The same build and size give the same bytes, so a resumed file matches.
    server->app_update().set_offer(DevAppUpdate::Offer::Forced, 8, {}, {}, 1000);
    EXPECT_EQ(server->app_update().installer(), whole);

    // Withdrawing the offer also ends links handed out earlier.
    server->app_update().set_offer(DevAppUpdate::Offer::None);
    EXPECT_EQ(installer(url).status, 404);
}

TEST_F(DevServerAppUpdateTest, ControlRouteSetsTheOffer) {
    DevServerConfig config = test_config();
    config.control_route = true;
    // The control route is a setting read at start, so the server is started again with it on.
    start(config);
    auto control = [&](const QJsonObject& body) {
        // Control routes sit directly under the base address, without the API prefix.
        QNetworkRequest req(QUrl(server->base_url() + "/control/app-update"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.post(req, QJsonDocument(body).toJson());
        pump_until([&]() { return reply->isFinished(); });
        return read(reply).status;
    };
    EXPECT_EQ(control({{"offer", "forced"}, {"version_code", 12}, {"size", 2048}}), 200);
    const WireReply r = send("GET", "/client/app-update?build=7");
    ASSERT_EQ(r.status, 200);
    const QJsonObject data = QJsonDocument::fromJson(r.body).object()["data"].toObject();
    EXPECT_TRUE(data["force"].toBool());
    EXPECT_EQ(data["latest"].toObject()["version_code"].toInt(), 12);
    EXPECT_EQ(data["latest"].toObject()["size"].toInteger(), 2048);
    // A refused value must leave the earlier offer in place, which the next line checks.
    EXPECT_EQ(control({{"offer", "sometimes"}}), 422);
    EXPECT_EQ(server->app_update().offer(), DevAppUpdate::Offer::Forced);
}
