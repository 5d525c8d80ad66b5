/*
 * Follows content packs from the catalog to the open game: refresh turns the server's answers into
 * offers, apply downloads, verifies and installs one, and the active pack then serves textures,
 * sounds and files. ContentPacksTest works against the local server and reads back the acks,
 * reports and downloads it recorded. Acks and reports are sent without being awaited, so its
 * refresh and apply helpers let them settle before a test looks at those lists. ContentCatalogTest
 * scripts the replies instead, to control the catalog text and failed requests.
 */
#include "signing_server_fixture.h"
#include "pack_builder.h"
#include "scripted_replies.h"
#include "service_fixture.h"
#include "trusted_environment.h"
#include "wav_bytes.h"
#include "services/content_packs.h"
#include "services/content_store.h"
#include "services/fx.h"
#include "services/package_verifier.h"
#include "services/update_requests.h"

#include "engine/audio_clip.h"
#include "engine/crypto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QString GAME = "spin-wheel-12";
const QString OTHER = "ping-pong";
const QString GAME_NAME = "Spin Wheel 12";

// A small image in one colour. PNG loses nothing, so a test can compare the pixel it gets back
// with the exact colour it published.
QByteArray png(QRgb colour) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A null image gives 0, which matches neither test colour because both are fully opaque.
QRgb pixel(const QImage& image) { return image.isNull() ? 0 : image.pixel(0, 0); }

// The service over real HTTP to the local server, whose signing key is made
// at test time and trusted through the environment of this run only.
class ContentPacksTest : public SigningServerFixture {
protected:
    static constexpr QRgb RED = 0xffe04040;
    static constexpr QRgb BLUE = 0xff4090e0;

    // restart_trusting rebuilds the services, so api() must be taken after it; UpdateRequests
    // would otherwise hold the earlier one. The system and device names are fixed to keep the
    // reports independent of the machine running the test.
    void SetUp() override {
        SigningServerFixture::SetUp();
        restart_trusting(PackBuilder::signer().public_der());
        requests = std::make_unique<UpdateRequests>(api());
        packs = std::make_unique<ContentPacks>(requests.get(), dir.filePath("packs"));
        packs->os_version = []() { return QStringLiteral("Linux 6.1"); };
        packs->device_model = []() { return QStringLiteral("Test Box"); };
    }
    // The reverse of SetUp: packs holds a pointer to requests, and requests one to the api of the
    // services that the base class takes down.
    void TearDown() override {
        packs.reset();
        requests.reset();
        SigningServerFixture::TearDown();
    }

    // The app again, with an environment that trusts this key.
    void restart_trusting(const QByteArray& der) {
        // The environment file has to be written before make_services, which builds the
        // configuration from it. The last check confirms that the rebuilt app still talks to the
        // local server.
        environment = write_trusting_environment(dir.filePath("environment.cfg"), DevContent::KEY_ID, der);
        ASSERT_FALSE(environment.isEmpty());
        make_services();
        ASSERT_EQ(config()->base_url(), server->base_url());
    }

    // Each pack carries the same badge in the colour given, so the pixel served later tells which
    // version is active. The result refers to the pack the server holds; tests that use it later
    // take a copy.
    const DevContent::Pack& publish(const QString& version, QRgb colour, DevContent::Files extra = {}) {
        DevContent::Files files{{"gfx/badge.png", png(colour)}};
        files += extra;
        return server->content().publish(GAME, GAME_NAME, version, files);
    }
    // The same archive again under a new release.
    DevContent::Pack republish(const DevContent::Pack& pack) {
        // Only the uuid and the number change. The archive and its hash stay the same, which lets
        // the client recognise a pack it already has.
        DevContent::Pack again = pack;
        again.uuid = pack.uuid + "-again";
        again.number = pack.number + 100;
        server->content().publish_raw(GAME, GAME_NAME, again);
        return again;
    }

    // Settling matters here too, since a refresh may send a report, acknowledge a refused manifest
    // or carry out a rollback.
    void refresh() {
        ASSERT_TRUE(run_void(packs->refresh()));
        settle();
    }
    ContentResult apply(const QString& code = GAME) {
        auto r = run(packs->apply(code));
        settle();
        return r ? *r : ContentResult::failure("never finished", "test");
    }
    // The acks and reports nobody waits for reach the server.
    void settle() {
        // The limit is in the fixture's time, so a request that never ends cannot hang the test;
        // the checks that follow then fail on what is missing.
        for (qint64 t = 0; api()->pending_waits() > 0 && t < WAIT_MS; t += Clock::FRAME_MS)
            clock->advance_with_events(Clock::FRAME_MS);
    }
    // Takes a version all the way to active. No game may be open, or apply would be deferred. A
    // failed ASSERT leaves this helper but not the calling test, which then runs on with the
    // failure recorded.
    void install(const QString& version, QRgb colour, DevContent::Files extra = {}) {
        publish(version, colour, extra);
        refresh();
        ASSERT_EQ(packs->offer(GAME).kind, ContentOffer::DOWNLOAD);
        const ContentResult r = apply();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(store()->active(GAME).version, version);
    }

    ContentStore* store() const { return packs->store(); }
    // Statuses in the order the acks arrived at the server, which can differ from the order they
    // were sent in if two are under way at once.
    QStringList ack_statuses() const {
        QStringList out;
        for (const QJsonObject& a : server->content().acks) out << a.value("status").toString();
        return out;
    }
    // Counts the requests for archives, including those the server refused.
    qsizetype download_count() const { return server->content().downloads.size(); }

    std::unique_ptr<UpdateRequests> requests;
    std::unique_ptr<ContentPacks> packs;
};

}  // namespace

// A slow first ack must not let the next one overtake it: the server hears
// each step of an install in the order it happened.
TEST_F(ContentPacksTest, AcksReachTheServerInOrderWhenTheFirstIsSlow) {
    sign_in();
    publish("1.0.0", RED);
    refresh();
    ASSERT_EQ(packs->offer(GAME).kind, ContentOffer::DOWNLOAD);
    // The delay is in place before apply, so it holds back the "downloaded" ack. If the next ack
    // were sent without waiting for it, "activated" would arrive first and the list below would be
    // reversed.
    server->add_fault(DevFault::delay("POST", "/client/content/ack", 200));
    const ContentResult r = apply();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(ack_statuses(), (QStringList{"downloaded", "activated"}));
}

TEST_F(ContentPacksTest, NewReleaseIsOfferedThenInstalledWithAcksInOrderAndAReport) {
    sign_in();
    const DevContent::Pack pack = publish("1.0.0", RED);
    // Published with an empty name, then withdrawn, so the catalog lists a game that has nothing
    // to offer. It must not show up among the offers, and its name falls back to its code.
    server->content().publish(OTHER, "", "1.0.0", {{"gfx/x.png", png(BLUE)}});
    server->content().withdraw(OTHER);  // in the catalog, no release, nothing installed
    refresh();

    ASSERT_EQ(packs->offers().keys(), QStringList{GAME});
    const ContentOffer offer = packs->offer(GAME);
    EXPECT_EQ(offer.kind, ContentOffer::DOWNLOAD);
    EXPECT_EQ(offer.name, GAME_NAME);
    EXPECT_EQ(packs->name(OTHER), OTHER);
    EXPECT_EQ(offer.release_uuid(), pack.uuid);
    EXPECT_EQ(offer.size, pack.archive.size());
    EXPECT_TRUE(offer.url.endsWith(pack.sha256 + ".zip"));
    EXPECT_EQ(offer.manifest.archive_sha256, pack.sha256);
    EXPECT_FALSE(offer.busy);

    QList<double> fractions;
    QObject::connect(packs.get(), &ContentPacks::progress, [&](const QString& code, double f) {
        EXPECT_EQ(code, GAME);
        fractions << f;
    });
    QStringList activated;
    QObject::connect(packs.get(), &ContentPacks::content_activated, [&](const QString& code) { activated << code; });
    const ContentResult r = apply();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // An installed release stops being an offer without another refresh.
    EXPECT_TRUE(packs->offers().isEmpty());
    EXPECT_EQ(activated, QStringList{GAME});
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_EQ(fractions.last(), 1.0);
    EXPECT_EQ(store()->active(GAME).release, pack.uuid);
    // The downloaded archive is removed once it has been installed.
    EXPECT_FALSE(QFileInfo::exists(store()->download_path(pack.sha256)));

    EXPECT_EQ(ack_statuses(), (QStringList{"downloaded", "activated"}));
    for (const QJsonObject& a : server->content().acks) {
        EXPECT_EQ(a.value("release").toString(), pack.uuid);
        EXPECT_EQ(a.value("install_id").toString(), store()->install_id());
        // A message goes with a failure; these two steps succeeded.
        EXPECT_FALSE(a.contains("message"));
    }
    ASSERT_FALSE(server->content().reports.isEmpty());
    // The last report is the one to read, because the refresh before the install had already sent
    // one without this pack.
    const QJsonObject report = server->content().reports.last();
    EXPECT_EQ(report.value("content").toObject(), (QJsonObject{{GAME, "1.0.0"}}));
    EXPECT_EQ(report.value("install_id").toString(), store()->install_id());
    EXPECT_TRUE(server->content().downloads.first().bearer);

    // The installed release is up to date.
    refresh();
    EXPECT_TRUE(packs->offers().isEmpty());
}

TEST_F(ContentPacksTest, ReleaseOfThePreviousPackRollsBackWithoutADownloadAndIsNotOfferedAgain) {
    sign_in();
    install("1.0.0", RED);
    // A copy, because the next install changes which pack is current on the server.
    const DevContent::Pack first = *server->content().current(GAME);
    install("2.0.0", BLUE);
    // The rollback depends on this: the store keeps the pack that was active before as the
    // previous one.
    ASSERT_EQ(store()->previous(GAME).sha256, first.sha256);
    const qsizetype downloads = download_count();
    server->content().acks.clear();

    // The release is new but its archive is that of 1.0.0, which is still on disk. With no game
    // open, the refresh alone puts it back in force, and neither apply nor a download is needed.
    const DevContent::Pack again = republish(first);
    refresh();
    EXPECT_EQ(store()->active(GAME).sha256, first.sha256);
    EXPECT_TRUE(packs->offers().isEmpty());
    EXPECT_EQ(download_count(), downloads);
    ASSERT_EQ(ack_statuses(), QStringList{"rolled_back"});
    // The ack names the new release, although the files in use came with the first one.
    EXPECT_EQ(server->content().acks.first().value("release").toString(), again.uuid);

    // The active entry keeps its first release id; the same archive under the
    // new release is still the pack in force.
    refresh();
    EXPECT_TRUE(packs->offers().isEmpty());
    EXPECT_EQ(download_count(), downloads);
}

TEST_F(ContentPacksTest, SafeOffersWaitUntilNoGameIsOpen) {
    sign_in();
    install("1.0.0", RED);
    const DevContent::Pack first = *server->content().current(GAME);
    install("2.0.0", BLUE);
    const QString second_sha = store()->active(GAME).sha256;

    struct Case {
        const char* what;
        std::function<void()> change;
        QString kind;
        QString active_after;  // archive hash; empty: no active pack
    };
    // The order of the rows matters. The rollback makes 1.0.0 active again, and the reset then
    // starts from there and leaves no active pack.
    const QList<Case> cases{
        {"rollback", [&]() { republish(first); }, ContentOffer::ROLLBACK, first.sha256},
        {"reset", [&]() { server->content().withdraw(GAME); }, ContentOffer::RESET, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = store()->active(GAME).sha256;
        c.change();
        // The game is opened before the refresh; otherwise the refresh would carry out the offer
        // at once and there would be nothing waiting to look at.
        packs->set_current_game(GAME);
        refresh();
        EXPECT_EQ(packs->offer(GAME).kind, c.kind);
        EXPECT_EQ(store()->active(GAME).sha256, before);
        // False means that nothing was applied, because a game is open.
        EXPECT_FALSE(packs->apply_safe_offers());

        packs->set_current_game("");
        EXPECT_TRUE(packs->apply_safe_offers());
        EXPECT_FALSE(packs->offers().contains(GAME));
        // With no active pack the entry is empty, so its hash equals the empty string of the reset
        // row.
        EXPECT_EQ(store()->active(GAME).sha256, c.active_after);
    }
    // The reset unloads the pack and keeps it on disk as the previous one.
    EXPECT_FALSE(store()->has_active(GAME));
    EXPECT_EQ(store()->previous(GAME).sha256, first.sha256);
    EXPECT_TRUE(QFileInfo(store()->previous(GAME).dir).isDir());
    settle();
    // One ack for two changes: the rollback is acknowledged as "rolled_back" and the reset adds no
    // second one.
    EXPECT_EQ(ack_statuses().count("rolled_back"), 1);
    // Makes sure that the two versions have different archives; with equal hashes the comparisons
    // above would prove nothing.
    EXPECT_NE(second_sha, first.sha256);
}

TEST_F(ContentPacksTest, RefusedManifestIsAnInvalidOfferAckedFailedOncePerRefresh) {
    sign_in();
    const auto stranger = DevPackSigner::generate(2048);
    ASSERT_TRUE(stranger);
    struct Case {
        const char* what;
        std::function<void(DevContent::Pack&)> spoil;
    };
    // The rows fail at different checks. The second signature is correct for the manifest, but
    // made with a key the app does not trust. The third manifest is signed again with the trusted
    // key after the change, so the signature holds and only the game named in it is wrong.
    const QList<Case> cases{
        {"signature of another text",
         [](DevContent::Pack& p) { p.signature = QString::fromLatin1(PackBuilder::sign("other").toBase64()); }},
        {"signed by an untrusted key",
         [&](DevContent::Pack& p) { p.signature = QString::fromLatin1(stranger->sign(p.manifest_json).toBase64()); }},
        {"manifest of another game", [](DevContent::Pack& p) {
             // The replacement needs this exact spelling, without a space after the colon. Should
             // the manifest be written differently, nothing would be replaced, the pack would stay
             // valid and the check on expected.ok below would stop the test.
             p.manifest_json.replace("\"game\":\"spin-wheel-12\"", "\"game\":\"ping-pong\"");
             p.signature = QString::fromLatin1(PackBuilder::sign(p.manifest_json).toBase64());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->content().acks.clear();
        // The pack is published intact, spoiled in a copy and then published again as it is, so
        // that the server does not sign the change.
        DevContent::Pack p = publish("1.0.0", RED);
        c.spoil(p);
        server->content().publish_raw(GAME, GAME_NAME, p);
        // The expected text comes from the verifier itself, so the test checks that the offer
        // passes the reason on unchanged and does not depend on its wording.
        const auto expected = PackageVerifier::verify_manifest(p.manifest_json, p.signature, p.key_id, GAME);
        ASSERT_FALSE(expected.ok);

        // Two refreshes, and two "failed" acks expected: one for each refresh, not one for each
        // release.
        refresh();
        refresh();
        const ContentOffer offer = packs->offer(GAME);
        EXPECT_EQ(offer.kind, ContentOffer::INVALID);
        EXPECT_EQ(offer.error, expected.error);
        EXPECT_EQ(offer.name, GAME_NAME);
        ASSERT_EQ(ack_statuses(), (QStringList{"failed", "failed"}));
        for (const QJsonObject& a : server->content().acks) {
            EXPECT_EQ(a.value("release").toString(), p.uuid);
            // The offer shows the full error, while the ack carries no more than its first
            // ACK_MESSAGE_CHARS characters.
            EXPECT_EQ(a.value("message").toString(), expected.error.left(ContentPacks::ACK_MESSAGE_CHARS));
        }
        // An invalid offer cannot be applied: the answer is "none" and, as the count after the
        // loop shows, no archive is requested.
        EXPECT_EQ(apply().kind, "none");
    }
    EXPECT_EQ(download_count(), 0);
}

TEST_F(ContentPacksTest, DamagedDownloadIsDeletedAndAcknowledgedAsFailed) {
    sign_in();
    // The signed manifest names one archive; the address serves another of the same size.
    DevContent::Pack p = publish("1.0.0", RED);
    const QString named = p.sha256;
    // XOR with a value other than zero changes the byte whatever it was, and the length stays the
    // same. The size check therefore passes and the hash has to find the damage.
    p.archive[p.archive.size() / 2] = char(p.archive[p.archive.size() / 2] ^ 0x5a);
    p.sha256 = Crypto::sha256_hex(p.archive);
    server->content().publish_raw(GAME, GAME_NAME, p);
    refresh();
    // The manifest is intact and correctly signed, so the offer looks normal; the damage shows
    // once the archive has arrived.
    ASSERT_EQ(packs->offer(GAME).kind, ContentOffer::DOWNLOAD);

    const ContentResult r = apply();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, "integrity");
    // The error stays on the offer, which is no longer busy, so a player can see the reason and
    // try again.
    EXPECT_EQ(packs->offer(GAME).error, r.error);
    EXPECT_FALSE(packs->offer(GAME).busy);
    // The file is looked up under the hash from the signed manifest, since the download was stored
    // under that name.
    EXPECT_FALSE(QFileInfo::exists(store()->download_path(named)));
    EXPECT_FALSE(store()->has_active(GAME));
    ASSERT_EQ(ack_statuses(), QStringList{"failed"});
    EXPECT_EQ(server->content().acks.first().value("message").toString(), r.error);
}

TEST_F(ContentPacksTest, ApplyInAGameIsDeferredWithoutARequest) {
    sign_in();
    publish("1.0.0", RED);
    refresh();
    packs->set_current_game(GAME);
    const ContentResult r = apply();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, "deferred");
    EXPECT_EQ(r.error, ContentPacks::DEFERRED_TEXT);
    // The open game is noticed before anything is requested, and the offer stays as it was for a
    // later try.
    EXPECT_EQ(download_count(), 0);
    EXPECT_EQ(packs->offer(GAME).kind, ContentOffer::DOWNLOAD);
    EXPECT_FALSE(packs->offer(GAME).busy);
    EXPECT_TRUE(server->content().acks.isEmpty());
}

TEST_F(ContentPacksTest, GameOpenedDuringTheDownloadKeepsTheFileForTheNextApply) {
    sign_in();
    const DevContent::Pack pack = publish("1.0.0", RED, {{"gfx/noise.png", Crypto::random_bytes(200000)}});
    refresh();
    bool busy_seen = false;
    // Opens the game from inside the download, after apply has already passed its first check.
    // Apply must therefore look again before it installs. The handler also notes whether the offer
    // was marked busy while the download ran.
    QObject::connect(packs.get(), &ContentPacks::progress, [&](const QString&, double) {
        busy_seen = busy_seen || packs->offer(GAME).busy;
        packs->set_current_game(GAME);
    });
    const ContentResult first = apply();
    EXPECT_TRUE(busy_seen);
    EXPECT_EQ(first.kind, "deferred");
    EXPECT_EQ(packs->offer(GAME).error, ContentPacks::DEFERRED_TEXT);
    EXPECT_FALSE(packs->offer(GAME).busy);
    EXPECT_FALSE(store()->has_active(GAME));
    // The archive is complete on disk under its hash; only the install was put off.
    EXPECT_EQ(QFileInfo(store()->download_path(pack.sha256)).size(), pack.archive.size());
    EXPECT_EQ(download_count(), 1);

    // The handler would open the game again during the second apply and defer that one as well.
    QObject::disconnect(packs.get(), &ContentPacks::progress, nullptr, nullptr);
    packs->set_current_game("");
    const ContentResult second = apply();
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    // Still one request: the second apply finds the whole archive and goes straight on to verify
    // and install it.
    EXPECT_EQ(download_count(), 1);
    EXPECT_EQ(store()->active(GAME).sha256, pack.sha256);
    // "downloaded" appears twice because both applies got past the download; "activated" follows
    // only the second.
    EXPECT_EQ(ack_statuses(), (QStringList{"downloaded", "downloaded", "activated"}));
}

TEST_F(ContentPacksTest, ExpiredDownloadAsksForAFreshAddressOnce) {
    sign_in();
    struct Case {
        bool once;
        bool ok;
    };
    // In the first row the 401 hits one request, so the try with a fresh address succeeds. In the
    // second it hits both, and apply must give up after the second request instead of asking for
    // addresses without end.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.once ? "refused once" : "refused always");
        // The second row needs a newer version, because the first one is installed by then and
        // would not be offered.
        const DevContent::Pack pack = publish(c.once ? "1.0.0" : "2.0.0", c.once ? RED : BLUE);
        refresh();
        server->content().downloads.clear();
        server->content().plan = DevContent::Plan{};
        server->content().plan.fault = DevContent::Fault::Status;
        server->content().plan.status = 401;
        server->content().plan.once = c.once;

        const ContentResult r = apply();
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(download_count(), 2);
        if (c.ok) {
            EXPECT_EQ(store()->active(GAME).sha256, pack.sha256);
        } else {
            EXPECT_EQ(r.kind, "expired");
            EXPECT_EQ(packs->offer(GAME).error, r.error);
            EXPECT_FALSE(packs->offer(GAME).busy);
        }
        // A fault with once turned off stays in force until the plan is replaced.
        server->content().plan = DevContent::Plan{};
    }
    // Only a damaged download is acknowledged as failed; a refused one is not.
    EXPECT_FALSE(ack_statuses().contains("failed"));
}

TEST_F(ContentPacksTest, WithoutASignInNothingIsAcknowledgedOrReported) {
    const DevContent::Pack pack = publish("1.0.0", RED);
    // This pack has a wrong signature, which would cause a "failed" ack when signed in, as
    // installing the other pack would cause "downloaded" and "activated". Both paths must stay
    // silent here.
    DevContent::Pack refused = server->content().publish(OTHER, "Ping Pong", "1.0.0", {{"gfx/x.png", png(BLUE)}});
    refused.signature = QString::fromLatin1(PackBuilder::sign("other").toBase64());
    server->content().publish_raw(OTHER, "Ping Pong", refused);

    refresh();
    EXPECT_EQ(packs->offer(OTHER).kind, ContentOffer::INVALID);
    const ContentResult r = apply();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(store()->active(GAME).sha256, pack.sha256);
    ASSERT_EQ(download_count(), 1);
    // The pack is public enough to be fetched without a token, and the request must not carry one.
    EXPECT_FALSE(server->content().downloads.first().bearer);
    EXPECT_TRUE(server->content().acks.isEmpty());
    EXPECT_TRUE(server->content().reports.isEmpty());
}

TEST_F(ContentPacksTest, ReportTextsKeepPlainCharactersOnly) {
    struct Case {
        QString in;
        QString out;
    };
    // Characters outside the plain set are dropped, not replaced, so the sign between two spaces
    // leaves both spaces behind. The last row fixes the order: dropping the 10 stars first leaves
    // 65 letters, cut to 60, whereas cutting first would leave 50.
    const QList<Case> cases{
        {"Android 14", "Android 14"},
        {"Pixel 8 (GKWS6)/a_b-c.d", "Pixel 8 (GKWS6)/a_b-c.d"},
        {"Win<script>\"dows\" 11;\n\t", "Winscriptdows 11"},
        {QString::fromUtf8("Gal\u00e1xy \u2122 S24+"), "Galxy  S24"},
        {QString(70, 'x'), QString(60, 'x')},
        {QString(10, '*') + QString(65, 'y'), QString(60, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentPacks::report_text(c.in), c.out) << c.in.toStdString();

    sign_in();
    packs->os_version = []() { return QStringLiteral("Linux 6.1 <b>bold</b>"); };
    packs->device_model = []() { return QString::fromUtf8("Box \u00e9 \"quoted\" ") + QString(80, 'm'); };
    refresh();
    ASSERT_EQ(server->content().reports.size(), 1);
    const QJsonObject report = server->content().reports.first();
    EXPECT_EQ(report.value("os_version").toString(), "Linux 6.1 bbold/b");
    // The accented letter and the quotes go, which leaves 12 characters up to and including the
    // space after "quoted"; 48 of the 80 letters then fit into the 60.
    EXPECT_EQ(report.value("device_model").toString(), ("Box  quoted " + QString(80, 'm')).left(60));
    EXPECT_EQ(report.value("content").toObject(), QJsonObject());
}

TEST_F(ContentPacksTest, ServesTheOpenGamesPackAndForgetsItWhenThePackChanges) {
    sign_in();
    install("1.0.0", RED, {{"sfx/win.wav", wav_bytes()}, {"animals.json", "{\"a\": 1}"}});

    // Outside games nothing is served.
    EXPECT_FALSE(packs->has_content());
    EXPECT_TRUE(packs->content_texture("gfx/badge.png").isNull());
    EXPECT_TRUE(packs->content_path("animals.json").isEmpty());
    EXPECT_FALSE(packs->content_stream("sfx/win"));

    Fx* fx = services->fx();
    ASSERT_TRUE(fx);
    // Puts a texture into the Fx cache, to show below that the cache is emptied when the content
    // changes. Without that, pictures from before the change could still be drawn.
    fx->tex("coin");
    ASSERT_GT(fx->cached_texture_count(), 0);
    int changes = 0;
    QObject::connect(packs.get(), &ContentPacks::content_changed, [&]() { ++changes; });
    packs->set_current_game(GAME);
    EXPECT_TRUE(packs->has_content());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fx->cached_texture_count(), 0);

    EXPECT_EQ(pixel(packs->content_texture("gfx/badge.png")), RED);
    EXPECT_TRUE(packs->content_texture("gfx/missing.png").isNull());
    const QString animals = packs->content_path("animals.json");
    ASSERT_FALSE(animals.isEmpty());
    EXPECT_TRUE(animals.startsWith(store()->active(GAME).dir));
    // Sounds are asked for without the extension: "sfx/win" finds the file sfx/win.wav in the
    // pack.
    EXPECT_TRUE(packs->content_stream("sfx/win"));
    EXPECT_FALSE(packs->content_stream("sfx/lose"));

    // Served files are cached: the file going away changes nothing until the pack changes.
    ASSERT_TRUE(QFile::remove(packs->content_path("gfx/badge.png")));
    EXPECT_EQ(pixel(packs->content_texture("gfx/badge.png")), RED);

    // Another game without a pack serves nothing and lets go of the cache.
    packs->set_current_game(OTHER);
    EXPECT_FALSE(packs->has_content());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(packs->content_texture("gfx/badge.png").isNull());
    packs->set_current_game("");
    EXPECT_EQ(changes, 2);  // neither game before nor after had content

    // Installed while no game is open, since apply would otherwise be deferred.
    install("2.0.0", BLUE);
    packs->set_current_game(GAME);
    // The red badge was cached for this same path, so blue shows that the cache did not outlive
    // the old pack. The sound is gone as well, because 2.0.0 does not contain it.
    EXPECT_EQ(pixel(packs->content_texture("gfx/badge.png")), BLUE);
    EXPECT_FALSE(packs->content_stream("sfx/win"));
}

// The catalog and content answers read without a network: a scripted
// server whose every game has a release with a refused signature, so each
// game asked about ends up with an "invalid" offer.
class ContentCatalogTest : public ServiceFixture {
protected:
    // No key is set up as trusted here, as every release this fixture answers with is meant to be
    // refused.
    void SetUp() override {
        ServiceFixture::SetUp();
        requests = std::make_unique<UpdateRequests>(api());
        packs = std::make_unique<ContentPacks>(requests.get(), dir.filePath("packs"));
    }
    void TearDown() override {
        packs.reset();
        requests.reset();
        ServiceFixture::TearDown();
    }
    // Answers the catalog with catalog_body (or catalog_status), and each game
    // with a refused release unless it is in failing.
    void refresh() {
        // Requests other than the catalog are taken to ask for one game, whose code is the rest of
        // the path: "/client/content/ping-pong" is noted as "ping-pong". A code in failing gets a
        // 500, but is noted as asked all the same.
        ASSERT_TRUE(drive_answering_void(packs->refresh(), *clock, transport, [&](const ScriptedExchange& ex) {
            const QString path = path_of(ex);
            if (path == "/client/catalog") return std::optional<ScriptedReply>({catalog_status, catalog_body});
            asked << path.mid(QStringLiteral("/client/content/").size());
            urls << ex.spec.url;
            if (failing.contains(asked.last())) return std::optional<ScriptedReply>({500, "{}"});
            const QJsonObject package{{"sha256", QString(64, 'a')},
                                      {"size", 10},
                                      {"manifest_json", "{}"},
                                      {"signature", QJsonObject{{"value", "AAAA"}, {"key_id", "dev-1"}}}};
            return std::optional<ScriptedReply>(ScriptedReply::json(
                200, {{"data", QJsonObject{{"release", QJsonObject{{"uuid", "r-" + asked.last()}, {"number", 1}}},
                                           {"package", package}}}}));
        }));
    }
    QStringList offered() const { return packs->offers().keys(); }

    std::unique_ptr<UpdateRequests> requests;
    std::unique_ptr<ContentPacks> packs;
    int catalog_status = 200;
    QByteArray catalog_body;
    QStringList failing;
    // Codes and addresses pile up over several refreshes, so a test clears them before the one it
    // wants to look at.
    QStringList asked;
    QStringList urls;
};

TEST_F(ContentCatalogTest, CatalogEntriesAreReadLenientlyAndOnlySafeCodesAreAsked) {
    struct Case {
        const char* what;
        QByteArray body;
        QStringList asked;
    };
    // Of the seven entries in the first body two are asked about. An empty or missing code names
    // no game, and a slash, dots or a question mark would change the path or the query of the
    // address built from the code.
    const QList<Case> cases{
        {"data array",
         R"({"data":[{"code":"spin-wheel-12","name":"Spin Wheel 12"},{"code":""},{"name":"no code"},
                     {"code":"../etc"},{"code":"a/b"},{"code":"a?b=1"},{"code":"ping-pong"}]})",
         {GAME, OTHER}},
        {"bare array", R"([{"code":"ping-pong"}])", {OTHER}},
        {"neither", R"({"data":{"code":"spin-wheel-12"}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        urls.clear();
        catalog_body = c.body;
        refresh();
        EXPECT_EQ(asked, c.asked);
        // No active pack: no "current" in the query, so no query at all.
        for (const QString& url : std::as_const(urls)) EXPECT_FALSE(url.contains('?')) << url.toStdString();
        for (const QString& code : c.asked) EXPECT_EQ(packs->offer(code).kind, ContentOffer::INVALID);
    }
    // The last body held no usable list, and the offers from the earlier rows are still there.
    // They come sorted by code, not in catalog order.
    EXPECT_EQ(offered(), (QStringList{OTHER, GAME}));
    EXPECT_EQ(packs->name(GAME), GAME_NAME);
    EXPECT_EQ(packs->offer(GAME).name, GAME_NAME);
    // This game came without a name in the catalog, so its code is shown instead.
    EXPECT_EQ(packs->name(OTHER), OTHER);
}

TEST_F(ContentCatalogTest, FailedRequestsKeepTheEarlierOffers) {
    catalog_body = R"({"data":[{"code":"spin-wheel-12"},{"code":"ping-pong"}]})";
    refresh();
    ASSERT_EQ(offered(), (QStringList{OTHER, GAME}));
    int changes = 0;
    // Connected after the first refresh, so the counter sees only what the later ones announce.
    QObject::connect(packs.get(), &ContentPacks::offers_changed, [&]() { ++changes; });

    // A failed catalog: nothing asked, nothing changed, nothing told.
    asked.clear();
    catalog_status = 503;
    refresh();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(offered(), (QStringList{OTHER, GAME}));
    EXPECT_EQ(changes, 0);

    // One game's request fails: its offer stays; a game no longer in the
    // catalog keeps its offer too.
    catalog_status = 200;
    catalog_body = R"({"data":[{"code":"spin-wheel-12"}]})";
    // The catalog answers again, but the request for the one game it lists gets a 500.
    failing = QStringList{GAME};
    refresh();
    EXPECT_EQ(asked, QStringList{GAME});
    EXPECT_EQ(offered(), (QStringList{OTHER, GAME}));
    EXPECT_EQ(packs->offer(GAME).kind, ContentOffer::INVALID);
    // One signal for the refresh as a whole, even though both offers are the same as before.
    EXPECT_EQ(changes, 1);
}
