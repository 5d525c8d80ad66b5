#pragma once

#include "services/content_result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class HttpTransport;

// Fetches one large file into a partial file and proves it against an
// expected size and SHA-256 before it reports success. Resumes with a byte
// range, follows a few redirects, gives up on a silent connection, refuses
// to start without room, and never takes more bytes than expected. The
// bearer token goes only to the server's own origin.
class ContentDownloader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 CONNECT_TIMEOUT_MS = 15000;
    static constexpr qint64 IDLE_TIMEOUT_MS = 30000;
    // No response this long after the request went out counts as a silent connection.
    static constexpr qint64 RESPONSE_TIMEOUT_MS = IDLE_TIMEOUT_MS;
    static constexpr int MAX_REDIRECTS = 3;
    static constexpr qint64 CHUNK_BYTES = 65536;
    static constexpr qint64 SPARE_BYTES = 1048576;

    // Uses the transport of Api when none is given.
    explicit ContentDownloader(HttpTransport* transport = nullptr, QObject* parent = nullptr);
    ~ContentDownloader() override;

    // Free bytes; unset: the free space of the partial file's folder.
    std::function<qint64()> space_left;
    // The only origin an Authorization header is sent to; empty: the origin
    // of base_url() of AppConfig.
    QString auth_origin;
    // When set, every address of the chain must be on this origin: a redirect
    // anywhere else ends the download with kind "origin", unfollowed.
    QString only_origin;

    // headers: "Name: value" lines sent with every request of this download
    // (an Authorization line only while the address is on auth_origin).
    QCoro::Task<ContentResult> download(QString url, QStringList headers, QString part_path,
                                        qint64 expected_size, QString expected_sha);
    // Stops a running fetch at its next poll ("cancelled"), keeping what it wrote.
    void cancel();
    bool busy() const { return _busy; }

    struct Address {
        QString scheme;
        QString host;
        int port = 0;
        QString path;
    };
    // Splits an "https://" or "http://" address; false when it doesn't split.
    static bool _parse_url(const QString& url, Address* out);
    // "scheme://host:port" in lower case, or empty when the address doesn't split.
    static QString origin(const QString& url);

signals:
    void progress(double fraction);

private:
    QCoro::Task<ContentResult> _fetch(QString url, QStringList headers, QString part_path, qint64 existing,
                                      qint64 expected);
    qint64 _free_bytes(const QString& part_path) const;

    HttpTransport* _transport;
    bool _busy = false;
    bool _cancel = false;
};
