/*
 * Fetches one file over HTTP into a part file, resuming after the bytes already on disk, and
 * hashes the whole before it reports success. download() settles leftovers, checks the free
 * storage and awaits _fetch(), which follows redirects itself and polls the stream once per clock
 * frame. A failure keeps the part file when its bytes can still serve a resume. cancel() only sets
 * a flag that the polling loops read. Both coroutines may outlive the object, so they test a
 * QPointer after a wait before touching members.
 */
#include "services/content_downloader.h"

#include "engine/clock.h"
#include "engine/http_stream.h"
#include "engine/http_transport.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>
#include <QUrl>

#include <algorithm>

namespace {

// Also returned when the downloader or the clock disappears during a wait. Being a constant
// outside the class, it can still be read then.
const QString PAUSED = QStringLiteral("Download paused.");
const QString NETWORK_PROBLEM = QStringLiteral("Network problem — the download will resume where it stopped.");
const QString WRITE_FAILED = QStringLiteral("Could not write the download (storage full?).");
const QString TOO_LONG = QStringLiteral("The download is longer than expected and was discarded.");

constexpr int HTTP_PARTIAL = 206;
constexpr int HTTP_RANGE_NOT_SATISFIABLE = 416;

bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The start of a Content-Range value "<unit> <start>-<end>/<total>", or -1.
qint64 range_start(const QByteArray& value) {
    const QList<QByteArray> parts = value.trimmed().split(' ');
    if (parts.size() != 2) return -1;
    const qsizetype dash = parts[1].indexOf('-');
    if (dash <= 0) return -1;
    bool ok = false;
    const qint64 start = parts[1].left(dash).toLongLong(&ok);
    return ok ? start : -1;
}

// Ends the exchange however the fetch leaves.
struct StreamGuard {
    // Turns null if the stream is deleted elsewhere, and the destructor then has nothing to end.
    QPointer<HttpStream> stream;
    ~StreamGuard() {
        if (!stream) return;
        stream->abort();
        stream->deleteLater();
    }
};

}  // namespace

ContentDownloader::ContentDownloader(HttpTransport* transport, QObject* parent)
    : QObject(parent), _transport(transport) {}

ContentDownloader::~ContentDownloader() = default;

void ContentDownloader::cancel() {
    // A request made while nothing is being fetched is ignored. A running fetch notices the flag
    // at its next check, so the download doesn't stop inside this call.
    if (_busy) _cancel = true;
}

bool ContentDownloader::_parse_url(const QString& url, Address* out) {
    QString rest;
    if (url.startsWith("https://")) {
        out->scheme = "https";
        rest = url.mid(8);
    } else if (url.startsWith("http://")) {
        out->scheme = "http";
        rest = url.mid(7);
    } else {
        return false;
    }
    const qsizetype slash = rest.indexOf('/');
    QString host = slash < 0 ? rest : rest.left(slash);
    out->path = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
    // Credentials before the host would make the host read here differ from
    // the one connected to.
    if (host.contains('@')) return false;
    out->port = out->scheme == "https" ? 443 : 80;
    const qsizetype colon = host.lastIndexOf(':');
    if (colon > 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return false;
        out->port = port;
        host = host.left(colon);
    }
    out->host = host;
    return !host.isEmpty();
}

QString ContentDownloader::origin(const QString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || (scheme != "https" && scheme != "http"))
        return {};
    return QString("%1://%2:%3").arg(scheme, u.host().toLower()).arg(u.port(scheme == "https" ? 443 : 80));
}

// space_left replaces the measurement when set. Otherwise the folder is asked, since the part file
// may not exist yet.
qint64 ContentDownloader::_free_bytes(const QString& part_path) const {
    if (space_left) return space_left();
    return QStorageInfo(QFileInfo(part_path).absolutePath()).bytesAvailable();
}

QCoro::Task<ContentResult> ContentDownloader::download(QString url, QStringList headers, QString part_path,
                                                       qint64 expected_size, QString expected_sha) {
    // A cancel of the previous run must not stop this one.
    _cancel = false;
    const QString chunk_path = part_path + ".chunk";
    // A leftover chunk file holds the bytes that follow the part. It becomes the part when there
    // is none; otherwise it is appended and removed, so that the size read below counts both.
    if (QFile::exists(chunk_path)) {
        if (!QFile::exists(part_path)) {
            QFile::rename(chunk_path, part_path);
        } else {
            QFile part(part_path), chunk(chunk_path);
            if (part.open(QIODevice::Append) && chunk.open(QIODevice::ReadOnly)) {
                for (QByteArray block = chunk.read(CHUNK_BYTES); !block.isEmpty(); block = chunk.read(CHUNK_BYTES))
                    part.write(block);
            }
            part.close();
            chunk.close();
            QFile::remove(chunk_path);
        }
    }
    // With 1000 bytes expected, 400 on disk resume at 400, 1200 are discarded, and exactly 1000
    // skip the network and go straight to the hash.
    qint64 existing = QFileInfo(part_path).isFile() ? QFileInfo(part_path).size() : 0;
    if (existing > expected_size) {
        QFile::remove(part_path);
        existing = 0;
    }
    if (existing < expected_size) {
        // Only the missing bytes need room, plus a reserve of SPARE_BYTES.
        if (_free_bytes(part_path) < expected_size - existing + SPARE_BYTES)
            co_return ContentResult::failure("Not enough storage to download this update.", "low_storage");
        QPointer<ContentDownloader> self(this);
        _busy = true;
        const ContentResult fetched = co_await _fetch(url, headers, part_path, existing, expected_size);
        // Must come before _busy is written: the object may have been deleted during the fetch.
        if (!self) co_return ContentResult::failure(PAUSED, "cancelled");
        _busy = false;
        if (!fetched.ok) co_return fetched;
        // _fetch() also succeeds when a response ended properly but brought fewer bytes than the
        // record promises. The part stays for the next attempt.
        if (QFileInfo(part_path).size() < expected_size)
            co_return ContentResult::failure("Download incomplete — it will resume.", "incomplete");
    }
    // Covers the bytes of earlier runs too. A full-sized part with a wrong hash must be deleted,
    // or each later call would skip the fetch and fail here again.
    if (PackageVerifier::file_sha256(part_path) != expected_sha) {
        QFile::remove(part_path);
        co_return ContentResult::failure("The download failed its integrity check and was discarded.", "integrity");
    }
    emit progress(1.0);
    co_return ContentResult::success();
}

QCoro::Task<ContentResult> ContentDownloader::_fetch(QString url, QStringList headers, QString part_path,
                                                     qint64 existing, qint64 expected) {
    QPointer<ContentDownloader> self(this);
    QPointer<Clock> clock = Clock::instance();
    const AppConfig* config = AppConfig::instance();
    HttpTransport* transport = _transport ? _transport : (Api::instance() ? Api::instance()->transport() : nullptr);
    if (!clock || !transport) co_return ContentResult::failure("Could not connect to the server.", "network");
    const bool insecure_allowed = config && config->can_override_server();
    // auth_origin takes precedence over the configured server. If neither gives an origin, no
    // request carries the authorization header.
    const QString trusted = origin(!auth_origin.isEmpty() ? auth_origin : config ? config->base_url() : QString());
    // Once a redirect leaves the trusted origin the token stays behind for the rest of the chain.
    bool auth_allowed = !trusted.isEmpty();

    // One pass is one request. A redirect starts the next pass, so the address checks below apply
    // to each hop and not just to the first address.
    for (int redirects = 0;; ++redirects) {
        Address address;
        if (!_parse_url(url, &address)) co_return ContentResult::failure("Invalid download address.", "http");
        if (address.scheme == "http" && !insecure_allowed)
            co_return ContentResult::failure("Insecure download address refused.", "http");
        if (!only_origin.isEmpty() && origin(url) != only_origin)
            co_return ContentResult::failure("The download left the server it was offered from.", "origin");
        // Tested for the first address too, so a download that starts elsewhere never sends the
        // token. Nothing sets the flag back to true, even if the chain returns.
        if (origin(url) != trusted) auth_allowed = false;

        HttpRequestSpec spec;
        spec.url = url;
        for (const QString& line : headers)
            if (auth_allowed || !line.trimmed().startsWith("authorization:", Qt::CaseInsensitive))
                spec.headers.append(line);
        // Byte ranges count bytes of the file itself, never of a compressed form.
        spec.headers.append("Accept-Encoding: identity");
        // With 400 bytes on disk this asks for "bytes=400-", the rest of the file.
        if (existing > 0) spec.headers.append(QString("Range: bytes=%1-").arg(existing));
        spec.backstop_seconds = double(CONNECT_TIMEOUT_MS + IDLE_TIMEOUT_MS) / 1000.0 + Api::BACKSTOP_EXTRA_SECONDS;
        QString start_error;
        // Scoped to one pass, so following a redirect ends the old stream before the next one
        // opens.
        StreamGuard guard{transport->open_stream(spec, &start_error)};
        if (!guard.stream) co_return ContentResult::failure("Could not connect to the server.", "network");

        const qint64 started = clock->ticks_msec();
        while (guard.stream && guard.stream->phase == HttpStream::Phase::Connecting) {
            if (_cancel) co_return ContentResult::failure(PAUSED, "cancelled");
            if (clock->ticks_msec() - started > CONNECT_TIMEOUT_MS)
                co_return ContentResult::failure("The server did not respond in time.", "network");
            // A false result means the clock will not deliver the frame, and it is handled like a
            // cancel. The stream is tested again by the loop condition, as it may vanish during
            // the wait.
            const bool frame = co_await clock->next_frame();
            if (!self || !frame || !clock) co_return ContentResult::failure(PAUSED, "cancelled");
        }
        // Ended without a status means no response arrived. A stream that ended with a status goes
        // on, because a short response can be complete before the first look.
        if (!guard.stream || (guard.stream->phase == HttpStream::Phase::Ended && guard.stream->status == 0))
            co_return ContentResult::failure("Cannot reach the server. Check your connection.", "network");
        // The wait for the response has its own limit, counted from here and not from the
        // connection attempt.
        const qint64 sent_at = clock->ticks_msec();
        while (guard.stream && guard.stream->phase == HttpStream::Phase::Sent) {
            if (_cancel) co_return ContentResult::failure(PAUSED, "cancelled");
            if (clock->ticks_msec() - sent_at > RESPONSE_TIMEOUT_MS) co_return ContentResult::failure(NETWORK_PROBLEM, "network");
            const bool frame = co_await clock->next_frame();
            if (!self || !frame || !clock) co_return ContentResult::failure(PAUSED, "cancelled");
        }
        if (!guard.stream || guard.stream->status == 0) co_return ContentResult::failure(NETWORK_PROBLEM, "network");
        HttpStream* stream = guard.stream;
        const int status = stream->status;

        if (is_redirect(status)) {
            QString location = QString::fromUtf8(stream->header("Location")).trimmed();
            // The count starts at 0, so exactly MAX_REDIRECTS redirects are followed and the next
            // one fails.
            if (location.isEmpty() || redirects >= MAX_REDIRECTS)
                co_return ContentResult::failure("Download redirect failed.", "http");
            if (location.startsWith('/'))
                location = QString("%1://%2:%3%4").arg(address.scheme, address.host).arg(address.port).arg(location);
            url = location;
            continue;
        }
        if (status == HTTP_PARTIAL) {
            // Appending from any other offset would leave a gap or repeat bytes in the part file.
            if (range_start(stream->header("Content-Range")) != existing) {
                QFile::remove(part_path);
                co_return ContentResult::failure("The server resumed at the wrong position; starting over.", "incomplete");
            }
        } else if (status == 200) {
            existing = 0;  // the whole file again, from its first byte
        } else {
            // The server has nothing at the requested offset, so keeping the part would repeat the
            // same refusal. Other refusals leave it in place, and 401 and 403 get a kind of their
            // own.
            if (status == HTTP_RANGE_NOT_SATISFIABLE) QFile::remove(part_path);
            co_return ContentResult::failure(QString("Download refused (HTTP %1).").arg(status),
                                             status == 401 || status == 403 ? "expired" : "http");
        }
        bool length_given = false;
        const qint64 length = stream->header("Content-Length").trimmed().toLongLong(&length_given);
        // Content-Length counts this response alone, so the bytes on disk are added: with 1000
        // expected, 400 + 600 passes and 400 + 601 fails before anything is written.
        if (length_given && existing + length > expected) {
            QFile::remove(part_path);
            co_return ContentResult::failure(TOO_LONG, "integrity");
        }

        QFile file(part_path);
        // A 200 answer set existing to 0, which makes the open truncate the old bytes instead of
        // appending the whole file to them.
        const bool append = existing > 0 && file.exists();
        if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
            co_return ContentResult::failure(WRITE_FAILED, "low_storage");
        qint64 received = existing;
        qint64 idle_since = clock->ticks_msec();
        for (;;) {
            if (_cancel) co_return ContentResult::failure(PAUSED, "cancelled");
            bool got = false;
            while (guard.stream && guard.stream->available() > 0) {
                const QByteArray chunk = guard.stream->read(CHUNK_BYTES);
                if (chunk.isEmpty()) break;
                // Checked before the write, so the part file never grows past the expected size,
                // even when the server declared no length.
                if (received + chunk.size() > expected) {
                    // Not the file asked for, or not only it: nothing more is taken.
                    file.close();
                    QFile::remove(part_path);
                    co_return ContentResult::failure(TOO_LONG, "integrity");
                }
                if (file.write(chunk) != chunk.size()) co_return ContentResult::failure(WRITE_FAILED, "low_storage");
                received += chunk.size();
                got = true;
                // The lower bound of 1 avoids a division by zero.
                emit progress(std::clamp(double(received) / double(std::max<qint64>(expected, 1)), 0.0, 1.0));
                // A slot connected to progress may have deleted the downloader; its members must
                // not be read after that.
                if (!self) co_return ContentResult::failure(PAUSED, "cancelled");
            }
            // An ended stream can still hold unread bytes, so the loop leaves only once they are
            // drained.
            if (!guard.stream || (guard.stream->phase == HttpStream::Phase::Ended && guard.stream->available() == 0))
                break;
            // Arriving bytes restart the idle limit, so a slow but steady download isn't cut off
            // however long it takes.
            if (got)
                idle_since = clock->ticks_msec();
            else if (clock->ticks_msec() - idle_since > IDLE_TIMEOUT_MS)
                co_return ContentResult::failure(NETWORK_PROBLEM, "network");
            const bool frame = co_await clock->next_frame();
            if (!self || !frame || !clock) co_return ContentResult::failure(PAUSED, "cancelled");
        }
        // QFile buffers writes, so a full disk may show up only here.
        if (!file.flush()) co_return ContentResult::failure(WRITE_FAILED, "low_storage");
        file.close();
        // A connection closed early can end as if clean; fewer bytes than the
        // response declared is a cut all the same.
        const bool short_body = length_given && received < existing + length;
        const bool clean = guard.stream && guard.stream->result == HttpResult::SUCCESS && !short_body;
        // An unclean end is accepted once all expected bytes are there; the hash in download()
        // then decides. With bytes missing, the part stays for a resume.
        if (!clean && received < expected) co_return ContentResult::failure(NETWORK_PROBLEM, "network");
        co_return ContentResult::success();
    }
}
