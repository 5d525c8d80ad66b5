/*
 * Holds one offer at a time and answers from it. set_offer makes the installer bytes and their
 * hash together, check describes that build, and download serves the same bytes whole or from an
 * offset. The link in check and the names download accepts both come from file_name, so they must
 * stay in step. Requests are recorded before they are judged, so refused ones are listed too.
 */
#include "devserver/dev_app_update.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
const QByteArray INSTALLER_TYPE = "application/octet-stream";

// "bytes=<start>-[<end>]": the start, or -1 for anything else.
qint64 range_start(const QByteArray& range) {
    // Eighteen digits fit in a qint64, so the conversion cannot overflow. Suffix ranges such as
    // "bytes=-500" and lists of ranges do not match.
    static const QRegularExpression PATTERN("^bytes=(\\d{1,18})-(\\d{0,18})$");
    const auto m = PATTERN.match(QString::fromLatin1(range.trimmed()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The same bytes for the same build and size, so a resumed download matches.
QByteArray make_installer(int version_code, qint64 size) {
    QByteArray out;
    out.reserve(size);
    out += "MZ";
    quint32 x = 2166136261u ^ quint32(version_code);
    while (out.size() < size) {
        // The arithmetic relies on unsigned wraparound, which gives the same sequence on each
        // platform.
        x = x * 16777619u + 1013904223u;
        out += char(x >> 24);
    }
    out.truncate(size);
    return out;
}
}  // namespace

bool DevAppUpdate::parse_offer(const QString& text, Offer* out) {
    if (text == "none") *out = Offer::None;
    else if (text == "optional") *out = Offer::Optional;
    else if (text == "forced") *out = Offer::Forced;
    else return false;
    return true;
}

void DevAppUpdate::set_offer(Offer offer, int version_code, const QString& version_name, const QString& notes,
                             qint64 size) {
    _offer = offer;
    _version_code = version_code;
    // Without a name, version code 8 becomes "1.8.0".
    _version_name = version_name.isEmpty() ? QString("1.%1.0").arg(version_code) : version_name;
    _notes = notes;
    // The two-byte minimum leaves room for the "MZ" that make_installer writes first. The hash
    // below must follow, since it covers these new bytes.
    _installer = make_installer(version_code, std::max<qint64>(size, 2));
    _sha256 = QString::fromLatin1(QCryptographicHash::hash(_installer, QCryptographicHash::Sha256).toHex());
}

QString DevAppUpdate::file_name(bool windows) const {
    return windows ? QString("Mirovel-Setup-%1.exe").arg(_version_code) : QString("tavrento-%1.apk").arg(_version_code);
}

DevReply DevAppUpdate::check(const DevRequest& r, const QString& base_url) {
    checks.append(r.query);
    if (_offer == Offer::None || _installer.isEmpty())
        return DevReply::json(QJsonObject{
            {"data", QJsonObject{{"update_available", false}, {"force", false}, {"latest", QJsonValue()}}}});
    bool known = false;
    const int build = r.query.queryItemValue("build").toInt(&known);
    const bool windows = r.query.queryItemValue("platform") == "windows";
    const QJsonObject latest{
        {"version_code", _version_code},
        {"version_name", _version_name},
        {"url", base_url + "/api/v1" + INSTALLER_PATH + file_name(windows)},
        {"sha256", _sha256},
        {"size", qint64(_installer.size())},
        {"notes", _notes},
    };
    // A missing or unreadable build counts as out of date. With code 8 on offer, build 7 gets an
    // update and build 8 does not; force is sent either way.
    return DevReply::json(QJsonObject{{"data", QJsonObject{{"update_available", !known || _version_code > build},
                                                           {"force", _offer == Offer::Forced},
                                                           {"latest", latest}}}});
}

DevReply DevAppUpdate::download(const DevRequest& r, const QString& file) {
    downloads.append(r.range);
    // Either platform's file name is accepted, and both lead to the same bytes.
    if (_offer == Offer::None || _installer.isEmpty() || (file != file_name(true) && file != file_name(false)))
        return DevReply::error(404, "Not found.");
    // Each redirect is used up by one request with a valid name, so once the list is empty the
    // file itself is served.
    if (!redirects.isEmpty()) {
        DevReply moved = DevReply::raw(302, {}, {});
        moved.headers.append({"Location", redirects.takeFirst()});
        return moved;
    }
    if (r.range.isEmpty()) return DevReply::raw(200, _installer, INSTALLER_TYPE);
    const qint64 start = range_start(r.range);
    const qint64 size = _installer.size();
    // An unreadable range (-1) is refused like one past the end. For 1000 bytes, start 999 gives
    // the last byte and 1000 gives 416, with the full size in the header.
    if (start < 0 || start >= size) {
        DevReply refused = DevReply::raw(416, {}, {});
        refused.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return refused;
    }
    DevReply part = DevReply::raw(206, _installer.mid(start), INSTALLER_TYPE);
    // The last position is inclusive: resuming at 400 of 1000 bytes gives "bytes 400-999/1000".
    part.headers.append({"Content-Range", QString("bytes %1-%2/%3").arg(start).arg(size - 1).arg(size).toLatin1()});
    return part;
}
