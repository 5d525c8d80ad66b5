#pragma once

#include "devserver/dev_reply.h"
#include "devserver/dev_request.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

// The local server's app-update offer: none, an optional update or a forced
// one, of a build with an installer file served here (with byte ranges) at
// the server's own address. It remembers the checks and installer requests
// it answered.
class DevAppUpdate {
public:
    static constexpr auto INSTALLER_PATH = "/client/app-update/installer/";
    static constexpr int DEFAULT_VERSION_CODE = 8;
    static constexpr qint64 DEFAULT_SIZE = 1 << 20;

    enum class Offer { None, Optional, Forced };
    // "none", "optional" or "forced"; false for anything else.
    static bool parse_offer(const QString& text, Offer* out);

    // Offers a build (its installer made up of size bytes, its hash taken).
    void set_offer(Offer offer, int version_code = DEFAULT_VERSION_CODE, const QString& version_name = {},
                   const QString& notes = {}, qint64 size = DEFAULT_SIZE);
    Offer offer() const { return _offer; }
    int version_code() const { return _version_code; }
    const QByteArray& installer() const { return _installer; }
    QString sha256() const { return _sha256; }
    // The installer's file name for the platform a check names.
    QString file_name(bool windows) const;

    // GET /client/app-update with build and platform in the query.
    DevReply check(const DevRequest& r, const QString& base_url);
    // GET of the installer file; "Range: bytes=N-" gives 206 from N.
    DevReply download(const DevRequest& r, const QString& file);

    QList<QUrlQuery> checks;
    QList<QByteArray> downloads;  // the Range header of each
    // Locations the next installer requests are sent on to, one each, in order.
    QList<QByteArray> redirects;

private:
    Offer _offer = Offer::None;
    int _version_code = DEFAULT_VERSION_CODE;
    QString _version_name;
    QString _notes;
    QByteArray _installer;
    QString _sha256;
};
