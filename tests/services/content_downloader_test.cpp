/*
 * Drives ContentDownloader against a local HTTP server whose faults are planned per test, then
 * checks the returned ContentResult, the bytes left in the part file and the requests the server
 * recorded. The fixture publishes one pack and derives the address and the part path from its
 * hash, so a test usually plans a fault and calls fetch; a second fetch goes on from whatever the
 * first left on disk. Some tests replace, cancel or destroy the downloader while it runs. The
 * address checks at the end need no server.
 */
#include "signing_server_fixture.h"
#include "pack_builder.h"
#include "service_fixture.h"
#include "engine/http_stream.h"
#include "services/content_downloader.h"
#include "services/content_store.h"
#include "services/package_verifier.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString GAME = "spin-wheel-12";
using Fault = DevContent::Fault;

// Pack downloads from the local server over real HTTP, signed in, with a
// pack of about 300 kB that does not compress.
class ContentDownloadTest : public SigningServerFixture {
protected:
    // The base SetUp has to come first because it provides the server, and the sign-in has to
    // precede any fetch because fetch reads the token. The download directory is made here so that
    // a test can put a part file in place before the first download.
    void SetUp() override {
        SigningServerFixture::SetUp();
        sign_in();
        pack = server->content().publish(GAME, "Spin Wheel 12", "1.0.0",
                                          {{"gfx/noise.png", Crypto::random_bytes(300000)}, {"animals.json", "{}"}});
        url = QString("%1/api/v1/client/packs/%2.zip").arg(server->base_url(), pack.sha256);
        part = dir.filePath("content/downloads/" + pack.sha256 + ".part");
        QDir().mkpath(QFileInfo(part).absolutePath());
        downloader = std::make_unique<ContentDownloader>();
        connect_progress();
    }
    void TearDown() override {
        // The downloader goes while the services it may still be using exist; the base TearDown
        // comes after.
        downloader.reset();
        SigningServerFixture::TearDown();
    }
    // The connection belongs to the downloader that exists at the time of the call. Tests that
    // replace the downloader do not call this again, so progress stays empty for the new one.
    void connect_progress() {
        QObject::connect(downloader.get(), &ContentDownloader::progress, [this](double f) { progress.append(f); });
    }
    // A negative size or an empty hash stands for the published pack's own value, so a test passes
    // only what it wants to be wrong. A download that does not finish within run's wait comes back
    // as a failure of kind "test", which no expectation matches.
    ContentResult fetch(qint64 size = -1, QString sha = {}) {
        const QStringList headers{"Accept: application/json", "Authorization: Bearer " + api()->token};
        auto r = run(downloader->download(url, headers, part, size < 0 ? pack.archive.size() : size,
                                          sha.isEmpty() ? pack.sha256 : sha));
        return r ? *r : ContentResult::failure("never finished", "test");
    }
    // Returns -1 when there is no file, which keeps a deleted part file apart from an empty one.
    qint64 part_size() const { return QFileInfo(part).isFile() ? QFileInfo(part).size() : -1; }
    void write_part(const QByteArray& bytes) { ASSERT_TRUE(PackBuilder::write(part, bytes)); }
    QList<DevContent::Download>& requests() { return server->content().downloads; }
    // Sets these three fields and leaves the rest of the plan, such as redirects, as it was. Tests
    // that fetch a second time without a new plan count on the fault having been spent on the
    // first answer.
    void plan(Fault fault, qint64 at = 0, int status = 0) {
        server->content().plan.fault = fault;
        server->content().plan.fault_at = at;
        server->content().plan.status = status;
    }

    DevContent::Pack pack;
    QString url;
    QString part;
    std::unique_ptr<ContentDownloader> downloader;
    QList<double> progress;
};

}  // namespace

// What the server offers downloads, verifies and installs.
TEST_F(ContentDownloadTest, OfferedPackDownloadsVerifiesAndInstalls) {
    const QJsonObject data = server->call("GET", "/client/content/" + GAME).object()["data"].toObject();
    const QJsonObject package = data["package"].toObject();
    // The manifest is checked as the exact text received, because the signature covers those
    // bytes; parsing and writing it again could change them.
    const auto checked = PackageVerifier::verify_manifest(
        package["manifest_json"].toString().toUtf8(), package["signature"].toObject()["value"].toString(),
        package["signature"].toObject()["key_id"].toString(), GAME, PackBuilder::keys());
    ASSERT_TRUE(checked.ok) << checked.error.toStdString();
    url = data["download"].toObject()["url"].toString();
    // Size and hash come from the manifest whose signature was just checked, not from the pack the
    // fixture published, so the signed data alone decides whether the archive is accepted.
    ASSERT_TRUE(fetch(checked.manifest.archive_size, checked.manifest.archive_sha256).ok);
    EXPECT_EQ(progress.last(), 1.0);
    // Equal neighbours pass is_sorted, so a fraction may be reported twice but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_TRUE(PackageVerifier::verify_archive(part, checked.manifest).ok);
    ContentStore store(dir.filePath("content"));
    ASSERT_TRUE(store.install(GAME, data["release"].toObject(), checked.manifest, part).ok);
    EXPECT_EQ(QFileInfo(store.path(GAME, "gfx/noise.png")).size(), 300000);
}

TEST_F(ContentDownloadTest, ResumesAfterACutWhereItStopped) {
    plan(Fault::Cut, 100000);
    const ContentResult cut = fetch();
    EXPECT_EQ(cut.kind, "network");
    EXPECT_EQ(cut.error, "Network problem — the download will resume where it stopped.");
    EXPECT_EQ(part_size(), 100000);
    const ContentResult resumed = fetch();
    ASSERT_TRUE(resumed.ok) << resumed.error.toStdString();
    ASSERT_EQ(requests().size(), 2);
    // The offset is the size of the part file: bytes 0 to 99999 are on disk, so the next one
    // wanted is 100000. The hash of the whole file then shows that the two pieces join without a
    // gap or an overlap.
    EXPECT_EQ(requests()[1].range, "bytes=100000-");
    EXPECT_EQ(PackageVerifier::file_sha256(part), pack.sha256);
}

// A connection closed early may end as cleanly as a finished answer; the
// body shorter than the length it declared still reads as a cut.
TEST_F(ContentDownloadTest, ACutReportedAsACleanEndIsStillACut) {
    // A body held in memory. What read hands out is also removed, so available falls to zero once
    // everything has been taken.
    class ShortStream : public HttpStream {
    public:
        explicit ShortStream(QByteArray b) : body(std::move(b)) {}
        void abort() override {}
        qint64 available() const override { return body.size(); }
        QByteArray read(qint64 max) override {
            const QByteArray out = body.left(max);
            body.remove(0, out.size());
            return out;
        }
        QByteArray body;
    };
    class CuttingTransport : public HttpTransport {
    public:
        QByteArray archive;
        // The download is expected to go through open_stream; a plain exchange fails with this
        // text.
        HttpExchange* start(const HttpRequestSpec&, QString* error) override {
            *error = "not used";
            return nullptr;
        }
        HttpStream* open_stream(const HttpRequestSpec&, QString*) override {
            auto* s = new ShortStream(archive.left(100000));
            s->status = 200;
            // The declared length is the whole archive, over 300000 bytes, while the body holds
            // 100000. Phase and result both report a normal end, so comparing the two lengths is
            // the one way left to notice the cut.
            s->headers = {{"Content-Length", QByteArray::number(archive.size())}};
            s->phase = HttpStream::Phase::Ended;
            s->result = HttpResult::SUCCESS;
            return s;
        }
    } transport;
    transport.archive = pack.archive;
    downloader = std::make_unique<ContentDownloader>(&transport);
    const ContentResult cut = fetch();
    EXPECT_EQ(cut.kind, "network");
    EXPECT_EQ(cut.error, "Network problem — the download will resume where it stopped.");
    EXPECT_EQ(part_size(), 100000);
    // The transport is a local of this test and the downloader holds its address, so the
    // downloader must go before the test body ends; TearDown would be too late.
    downloader.reset();
}

TEST_F(ContentDownloadTest, StalledBodyTimesOutKeepingWhatArrived) {
    plan(Fault::Stall, 50000);
    // Time is read from the fixture's clock, which the test moves forward itself, so the timeout
    // is measured in that time and not in real waiting.
    const qint64 started = clock->ticks_msec();
    const ContentResult r = fetch();
    EXPECT_EQ(r.kind, "network");
    EXPECT_GE(clock->ticks_msec() - started, ContentDownloader::IDLE_TIMEOUT_MS);
    EXPECT_EQ(part_size(), 50000);
    EXPECT_TRUE(fetch().ok);  // and resumes
}

TEST_F(ContentDownloadTest, ServerThatNeverAnswersTimesOut) {
    server->add_fault(DevFault::delay("GET", "/client/packs/*", 10 * 60 * 1000));
    const qint64 started = clock->ticks_msec();
    const ContentResult r = fetch();
    EXPECT_EQ(r.kind, "network");
    EXPECT_EQ(r.error, "Network problem — the download will resume where it stopped.");
    EXPECT_GE(clock->ticks_msec() - started, ContentDownloader::RESPONSE_TIMEOUT_MS);
    // The upper bound shows that one response timeout ends the attempt: a silent second try inside
    // the same call would take at least twice as long.
    EXPECT_LT(clock->ticks_msec() - started, 2 * ContentDownloader::RESPONSE_TIMEOUT_MS);
}

TEST_F(ContentDownloadTest, CancelPausesAndKeepsThePartialFile) {
    plan(Fault::Stall, 50000);
    std::optional<ContentResult> result;
    // A QCoro task starts running when called and carries on after the returned Task is dropped,
    // so the loops below can advance it. The lambda is a named local because the coroutine reaches
    // its captures through it and needs it alive until the end.
    auto task = [&]() -> QCoro::Task<> {
        result = co_await downloader->download(url, {}, part, pack.archive.size(), pack.sha256);
    };
    task();
    // Cancelling waits until the 50000 bytes are on disk, so that the pause happens in the middle
    // of the body. The frame limit keeps a broken download from hanging the test.
    for (int i = 0; i < 2000 && part_size() < 50000; ++i) clock->advance_with_events(Clock::FRAME_MS);
    downloader->cancel();
    // The pause has to take effect within ten frames.
    for (int i = 0; i < 10 && !result; ++i) clock->advance_with_events(Clock::FRAME_MS);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, "cancelled");
    EXPECT_EQ(result->error, "Download paused.");
    EXPECT_EQ(part_size(), 50000);
}

// A download whose downloader, or whose network, goes while it runs ends
// its wait instead of touching what is gone.
TEST_F(ContentDownloadTest, DownloadOutlivingItsDownloaderOrTransportEnds) {
    for (const bool transport_goes : {false, true}) {
        SCOPED_TRACE(transport_goes ? "transport" : "downloader");
        if (!services) make_services();
        // Without this the second pass would begin with the 50000 bytes of the first, and the wait
        // below would end before its download had received anything.
        QFile::remove(part);
        plan(Fault::Stall, 50000);
        downloader = std::make_unique<ContentDownloader>();
        std::optional<ContentResult> result;
        auto task = [&]() -> QCoro::Task<> {
            result = co_await downloader->download(url, {}, part, pack.archive.size(), pack.sha256);
        };
        task();
        for (int i = 0; i < 2000 && part_size() < 50000; ++i) clock->advance_with_events(Clock::FRAME_MS);
        ASSERT_EQ(part_size(), 50000);
        // Either object is destroyed while the coroutine is suspended in the stalled body. The
        // coroutine must still resume and set result, as nothing else would end the wait.
        if (transport_goes)
            services.reset();
        else
            downloader.reset();
        for (int i = 0; i < 10 && !result; ++i) clock->advance_with_events(Clock::FRAME_MS);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(part_size(), 50000);
        downloader.reset();
    }
}

TEST_F(ContentDownloadTest, ServerIgnoringTheRangeRestartsTheFile) {
    // These bytes are not the archive's. The client asks for byte 1000 onward but gets the whole
    // file, so it must replace what it had; appending would leave 1000 foreign bytes in front and
    // a different hash.
    write_part(QByteArray(1000, 'g'));
    plan(Fault::IgnoreRange);
    ASSERT_TRUE(fetch().ok);
    EXPECT_EQ(requests()[0].range, "bytes=1000-");
    EXPECT_EQ(PackageVerifier::file_sha256(part), pack.sha256);
}

TEST_F(ContentDownloadTest, RedirectsAreFollowedUpToThreeAndTheTokenStaysOnTheServer) {
    server->content().plan.redirects = 3;
    ASSERT_TRUE(fetch().ok);
    // Three redirects make four requests, the last of which brings the archive.
    ASSERT_EQ(requests().size(), 4);
    for (const auto& r : requests()) EXPECT_TRUE(r.bearer) << r.host_path.toStdString();

    // Another origin (the same server by another name) never sees the token,
    // not even when it redirects onward within itself.
    QFile::remove(part);
    requests().clear();
    server->content().plan.redirects = 2;
    server->content().plan.redirect_host = "localhost";
    ASSERT_TRUE(fetch().ok);
    ASSERT_EQ(requests().size(), 3);
    // The first request goes to the server's own address and carries the token. The redirect to
    // localhost changes the origin and drops it, and the next hop, from localhost to localhost,
    // must not bring it back.
    EXPECT_TRUE(requests()[0].bearer);
    EXPECT_FALSE(requests()[1].bearer);
    EXPECT_FALSE(requests()[2].bearer);

    QFile::remove(part);
    server->content().plan.redirect_host.clear();
    // One redirect over the limit, with the host cleared again so that the count alone causes the
    // failure.
    server->content().plan.redirects = 4;
    const ContentResult r = fetch();
    EXPECT_EQ(r.kind, "http");
    EXPECT_EQ(r.error, "Download redirect failed.");
}

// One attempt each: what it returns, and what is left of the partial file.
TEST_F(ContentDownloadTest, FailedAttemptsAndWhatTheyLeave) {
    // A row of the table below. An empty kind means that the download must succeed.
    struct Case {
        const char* name;
        std::function<void()> setup;
        qint64 expected_size;  // -1: the archive's
        QString expected_sha;  // empty: the archive's
        QString kind;
        QString error;
        qint64 part_after;  // -1: no partial file
        int requests;
    };
    const qint64 size = pack.archive.size();
    // In the 416 row the expected size is 10 above the real one, so the complete archive on disk
    // looks partial and the client asks for a range starting exactly at the end of the file. The
    // setups use the fixture by reference and run later, one per pass.
    const QList<Case> cases = {
        {"range past the end (416) deletes the partial file",
         [&] { write_part(pack.archive); }, size + 10, QString(64, 'a'), "http", "Download refused (HTTP 416).", -1, 1},
        {"401", [&] { plan(Fault::Status, 0, 401); }, -1, {}, "expired", "Download refused (HTTP 401).", -1, 1},
        {"403 keeps what was there", [&] { write_part("abc"); plan(Fault::Status, 0, 403); }, -1, {}, "expired",
         "Download refused (HTTP 403).", 3, 1},
        {"500", [&] { plan(Fault::Status, 0, 500); }, -1, {}, "http", "Download refused (HTTP 500).", -1, 1},
        {"resumed at the wrong position", [&] { write_part(pack.archive.left(1000)); plan(Fault::WrongRange); },
         -1, {}, "incomplete", "The server resumed at the wrong position; starting over.", -1, 1},
        {"body longer than the archive", [&] { plan(Fault::Longer); }, -1, {}, "integrity",
         "The download is longer than expected and was discarded.", -1, 1},
        {"endless body", [&] { plan(Fault::Endless); }, -1, {}, "integrity",
         "The download is longer than expected and was discarded.", -1, 1},
        {"body ends early", [&] { plan(Fault::Shorter); }, -1, {}, "incomplete", "Download incomplete — it will resume.",
         size - 10, 1},
        {"finished file with another hash", [] {}, -1, QString(64, 'b'), "integrity",
         "The download failed its integrity check and was discarded.", -1, 1},
        {"partial file longer than expected starts over", [&] { write_part(pack.archive + "tail"); }, -1, {}, "", "",
         size, 1},
        {"complete partial file needs no request", [&] { write_part(pack.archive); }, -1, {}, "", "", size, 0},
        {"leftover chunk is merged first", [&] {
             // 500 bytes in the part file and the remainder in the chunk file make up the whole
             // archive, so merging them completes the download and no request is sent.
             write_part(pack.archive.left(500));
             ASSERT_TRUE(PackBuilder::write(part + ".chunk", pack.archive.mid(500)));
         }, -1, {}, "", "", size, 0},
        {"one byte short of room", [&] {
             // The room needed is the archive plus SPARE_BYTES. One byte less is refused before
             // the server is asked.
             downloader->space_left = [size] { return size + ContentDownloader::SPARE_BYTES - 1; };
         }, -1, {}, "low_storage", "Not enough storage to download this update.", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(part);
        QFile::remove(part + ".chunk");
        requests().clear();
        server->content().plan = {};
        // A new downloader per row drops a space_left hook set by an earlier one. It must exist
        // before setup runs, since setup may put a hook on it.
        downloader = std::make_unique<ContentDownloader>();
        c.setup();
        const ContentResult r = fetch(c.expected_size, c.expected_sha);
        EXPECT_EQ(r.ok, c.kind.isEmpty());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(part_size(), c.part_after);
        EXPECT_FALSE(QFileInfo::exists(part + ".chunk"));
        EXPECT_EQ(requests().size(), c.requests);
    }
}

TEST_F(ServiceFixture, DownloadAddressesAreCheckedBeforeAnyRequest) {
    make_services(BuildFeatures{});  // a release: plain http is refused
    ContentDownloader downloader;
    const QString part = dir.filePath("x.part");
    // The first address is well formed and refused for its scheme in this build, hence its own
    // text. The others fail as addresses: a scheme that is neither http nor https, no host, and a
    // user name before the host.
    const QList<QPair<QString, QString>> cases = {
        {"http://127.0.0.1:8765/api/v1/client/packs/a.zip", "Insecure download address refused."},
        {"ftp://example.test/a.zip", "Invalid download address."},
        {"https:///a.zip", "Invalid download address."},
        {"https://user@example.test/a.zip", "Invalid download address."},
    };
    for (const auto& [url, error] : cases) {
        auto r = drive(downloader.download(url, {}, part, 10, QString(64, 'a')), *clock);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, "http") << url.toStdString();
        EXPECT_EQ(r->error, error) << url.toStdString();
    }
    EXPECT_TRUE(transport.started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(part));
}

TEST(ContentDownloaderAddress, SplitsAndOrigins) {
    ContentDownloader::Address a;
    ASSERT_TRUE(ContentDownloader::_parse_url("https://cdn.example.test:8443/p/a.zip?x=1", &a));
    EXPECT_EQ(a.host, "cdn.example.test");
    EXPECT_EQ(a.port, 8443);
    // The query stays part of the path, so it is not lost when the path is used for a request.
    EXPECT_EQ(a.path, "/p/a.zip?x=1");
    ASSERT_TRUE(ContentDownloader::_parse_url("http://example.test", &a));
    // With no port the scheme supplies it, and a missing path becomes a single slash.
    EXPECT_EQ(a.port, 80);
    EXPECT_EQ(a.path, "/");
    // The origin has the host in lower case and the port written out, so comparing two strings is
    // enough to tell whether a redirect stays on the same server.
    EXPECT_EQ(ContentDownloader::origin("https://Example.test/a"), "https://example.test:443");
    EXPECT_EQ(ContentDownloader::origin("https://example.test:443/b"), ContentDownloader::origin("https://example.test/a"));
    EXPECT_NE(ContentDownloader::origin("https://example.test:444/"), ContentDownloader::origin("https://example.test/"));
    EXPECT_NE(ContentDownloader::origin("http://example.test/"), ContentDownloader::origin("https://example.test/"));
    // An address refused by the parser has an empty origin.
    EXPECT_EQ(ContentDownloader::origin("https://u@example.test/"), "");
}
