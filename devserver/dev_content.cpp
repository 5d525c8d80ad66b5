/*
 * Builds signed content packs, lists them in a catalog and serves their archives by hash. A
 * published release enters the catalog and the archive map, and the content answer points the
 * client at a URL formed from the archive's hash. Downloads take one of two ways: streams() says
 * whether the planned fault has to be written to the socket over time, and then stream() is used,
 * otherwise download(). Both log the request and get their answer from the same code, which works
 * through redirects, then faults, then the byte range.
 */
#include "devserver/dev_content.h"

#include "devserver/dev_random.h"
#include "engine/crypto.h"
#include "engine/zip.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qint64 ENDLESS_BLOCK = 64 * 1024;
// The endless body is topped up only while less than this waits in the socket, so a slow client
// cannot make memory grow without bound.
constexpr qint64 ENDLESS_BACKLOG = 1024 * 1024;
constexpr qint64 SHORTER_BY = 10;
const QByteArray ZIP_TYPE = "application/zip";
const QStringList ACK_STATUSES = {"failed", "downloaded", "activated", "rolled_back"};

QByteArray demo_png(QRgb colour) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// "bytes=<start>-[<end>]": the start, or -1 for anything else.
qint64 range_start(const QByteArray& range) {
    // Eighteen digits at most keep the number within a qint64. The end is matched but not
    // returned, so an answer runs from the start to the last byte: "bytes=100-199" gives 100.
    static const QRegularExpression PATTERN("^bytes=(\\d{1,18})-(\\d{0,18})$");
    const auto m = PATTERN.match(QString::fromLatin1(range.trimmed()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

}  // namespace

DevContent::DevContent(std::shared_ptr<DevPackSigner> signer) : _signer(std::move(signer)) {}

// The key pair is made on first use and then kept, so later packs are signed with the same key.
DevPackSigner& DevContent::signer() {
    if (!_signer) _signer = DevPackSigner::generate();
    return *_signer;
}

// The archive comes first because the manifest carries its hash and size, and the signature comes
// last because it covers the finished manifest text. Release numbers are shared by all games. The
// returned reference points into the map and is invalid once the game is withdrawn.
const DevContent::Pack& DevContent::publish(const QString& code, const QString& name, const QString& version,
                                            const Files& files) {
    Pack p;
    p.uuid = DevRandom::uuid();
    p.number = _next_number++;
    p.version = version;
    p.key_id = KEY_ID;
    p.archive = Zip::write(files);
    p.sha256 = Crypto::sha256_hex(p.archive);
    QJsonArray listed;
    for (const auto& [path, bytes] : files)
        listed.append(QJsonObject{{"path", path}, {"size", bytes.size()}, {"sha256", Crypto::sha256_hex(bytes)}});
    const QJsonObject manifest{
        {"format", 1},
        {"game", code},
        {"key_id", p.key_id},
        {"version", version},
        {"archive", QJsonObject{{"sha256", p.sha256}, {"size", p.archive.size()}}},
        {"files", listed},
    };
    // These exact bytes are signed and later sent as text, so the manifest must not be serialized
    // again: any change in spacing or key order would break the signature.
    p.manifest_json = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    p.signature = QString::fromLatin1(signer().sign(p.manifest_json).toBase64());
    publish_raw(code, name, p);
    return _current[code];
}

// Nothing is checked here: the archive is served under the hash the pack claims, even if its bytes
// hash to something else. Publishing a known code again replaces its name and release but keeps
// its catalog place.
void DevContent::publish_raw(const QString& code, const QString& name, const Pack& pack) {
    if (!_order.contains(code)) _order.append(code);
    _names.insert(code, name);
    _current.insert(code, pack);
    _archives.insert(pack.sha256, pack.archive);
}

// The archive stays in its map, so a client that already has the download URL can still fetch it.
void DevContent::withdraw(const QString& code) { _current.remove(code); }

void DevContent::add_archive(const QByteArray& archive) { _archives.insert(Crypto::sha256_hex(archive), archive); }

const DevContent::Pack* DevContent::current(const QString& code) const {
    auto it = _current.constFind(code);
    return it == _current.cend() ? nullptr : &*it;
}

void DevContent::publish_demo_packs() {
    publish("spin-wheel-12", "Spin Wheel 12", "1.0.0",
            {{"gfx/demo-badge.png", demo_png(qRgb(0xe0, 0x40, 0x40))},
             {"data/demo.json", QByteArray("{\"demo\": true}\n")}});
    publish("ping-pong", "Ping Pong", "1.0.0", {{"gfx/demo-badge.png", demo_png(qRgb(0x40, 0x90, 0xe0))}});
}

DevReply DevContent::catalog() const {
    QJsonArray rows;
    for (const QString& code : _order) rows.append(QJsonObject{{"code", code}, {"name", _names.value(code)}});
    return DevReply::json(QJsonObject{{"data", rows}});
}

DevReply DevContent::content(const QString& code, const QString& base_url) const {
    if (!_order.contains(code)) return DevReply::error(404, "Game not found.");
    const Pack* p = current(code);
    // A known game without a release answers with a null release, unlike an unknown code, which
    // gets a 404.
    if (!p) return DevReply::json(QJsonObject{{"data", QJsonObject{{"release", QJsonValue()}}}});
    return DevReply::json(QJsonObject{{"data", QJsonObject{
        {"release", QJsonObject{{"uuid", p->uuid}, {"number", p->number}}},
        {"package", QJsonObject{
            {"sha256", p->sha256},
            {"size", p->archive.size()},
            {"manifest_json", QString::fromUtf8(p->manifest_json)},
            {"signature", QJsonObject{{"value", p->signature}, {"key_id", p->key_id}}},
        }},
        {"download", QJsonObject{{"url", QString("%1/api/v1%2%3.zip").arg(base_url, PACKS_PATH, p->sha256)}}},
    }}});
}

DevReply DevContent::ack(const DevRequest& r) {
    const QJsonObject& b = r.json;
    if (b.value("release").toString().isEmpty() || b.value("install_id").toString().isEmpty() ||
        !ACK_STATUSES.contains(b.value("status").toString()))
        return DevReply::error(422, "The release, install id and status are required.");
    acks.append(b);
    return DevReply::json(QJsonObject{{"ok", true}});
}

DevReply DevContent::report(const DevRequest& r) {
    if (r.json.value("install_id").toString().isEmpty()) return DevReply::error(422, "The install id is required.");
    reports.append(r.json);
    return DevReply::json(QJsonObject{{"ok", true}});
}

const QByteArray* DevContent::_archive(const QString& file) const {
    if (!file.endsWith(".zip")) return nullptr;
    auto it = _archives.constFind(file.chopped(4));
    return it == _archives.cend() ? nullptr : &*it;
}

// Resets the plan's fault, so callers that still need its kind must copy it first.
void DevContent::_used_fault() {
    if (plan.once) plan.fault = Fault::None;
}

// Redirect hops and requests for unknown files are logged too. Of the bearer token only its
// presence is kept.
void DevContent::_log(const DevRequest& r) {
    downloads.append(Download{r.path + (r.query.isEmpty() ? QString() : "?" + r.query.toString()), r.range,
                              !r.bearer.isEmpty()});
}

DevReply DevContent::download(const DevRequest& r, const QString& file, const QString& base_url) {
    _log(r);
    return _answer(r, file, base_url);
}

DevReply DevContent::_answer(const DevRequest& r, const QString& file, const QString& base_url) {
    const QByteArray* archive = _archive(file);
    if (!archive) return DevReply::error(404, "Not found.");
    const int hop = r.query.queryItemValue("hop").toInt();
    // A missing hop counts as 0. With two redirects the client goes from hop 0 to hop=1 to hop=2,
    // where the archive is served. Returning here leaves a one-shot fault unspent until the last
    // hop.
    if (hop < plan.redirects) {
        const QString next = QString("/api/v1%1%2?hop=%3").arg(PACKS_PATH, file).arg(hop + 1);
        QString location = next;
        // Only the first hop names the other host. Later locations are bare paths, which the
        // client resolves against the host it has reached.
        if (hop == 0 && !plan.redirect_host.isEmpty()) {
            QUrl base(base_url);
            base.setHost(plan.redirect_host);
            location = base.toString() + next;
        }
        DevReply moved = DevReply::raw(302, {}, {});
        moved.headers.append({"Location", location.toUtf8()});
        return moved;
    }
    QByteArray body = *archive;
    const Fault fault = plan.fault;
    switch (fault) {
    case Fault::Status:
        _used_fault();
        return DevReply::raw(plan.status, {}, {});
    case Fault::IgnoreRange:
        _used_fault();
        return DevReply::raw(200, body, ZIP_TYPE);
    case Fault::Longer:
        _used_fault();
        body += QByteArray(1024, 'x');
        break;
    case Fault::Shorter:
        _used_fault();
        body.chop(SHORTER_BY);
        break;
    default:
        break;
    }
    // Longer and Shorter have already changed the body, so the range and its total are worked out
    // from the altered size.
    if (r.range.isEmpty()) return DevReply::raw(200, body, ZIP_TYPE);
    qint64 start = range_start(r.range);
    const qint64 size = body.size();
    if (start < 0 || start >= size) {
        DevReply refused = DevReply::raw(416, {}, {});
        refused.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return refused;
    }
    if (fault == Fault::WrongRange) {
        _used_fault();
        // For 1000 bytes and "bytes=100-" the answer is "bytes 101-999/1000". The cap keeps a
        // request for the last byte inside the body.
        start = std::min(start + 1, size - 1);
    }
    DevReply part = DevReply::raw(206, body.mid(start), ZIP_TYPE);
    part.headers.append({"Content-Range", QString("bytes %1-%2/%3").arg(start).arg(size - 1).arg(size).toLatin1()});
    return part;
}

bool DevContent::streams(const DevRequest& r) const {
    if (plan.fault != Fault::Stall && plan.fault != Fault::Cut && plan.fault != Fault::Endless) return false;
    // Earlier hops are plain redirects, which download() answers.
    return r.query.queryItemValue("hop").toInt() >= plan.redirects;
}

void DevContent::stream(const DevRequest& r, const QString& file, DevConnection connection) {
    _log(r);
    QTcpSocket* socket = connection.socket();
    const Fault fault = plan.fault;
    const qint64 at = plan.fault_at;
    // Fault and position are copied before this line because it may clear the plan's fault. The
    // plan saved below is taken after it, so restoring that plan does not bring a spent fault
    // back.
    _used_fault();
    // The answer a plain download would get, written in part.
    const Plan kept = plan;
    plan.fault = Fault::None;
    // The empty base URL is enough because streams() is true only past the last redirect, where no
    // location is built.
    const DevReply whole = _answer(r, file, {});
    plan = kept;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (fault == Fault::Endless) {
        DevReply head = whole;
        head.status = 200;
        // Replacing the headers also removes any Content-Range. With no length sent, only closing
        // the connection could end the body.
        head.headers = {{"Connection", "close"}};
        socket->write(DevConnection::head(head, -1));
        // The socket owns the timer, so the pump is deleted along with it.
        auto* pump = new QTimer(socket);
        pump->setInterval(1);
        QPointer<QTcpSocket> s(socket);
        QObject::connect(pump, &QTimer::timeout, pump, [s, pump]() {
            if (!s || s->state() != QAbstractSocket::ConnectedState) {
                pump->stop();
                return;
            }
            if (s->bytesToWrite() < ENDLESS_BACKLOG) s->write(QByteArray(ENDLESS_BLOCK, 'z'));
        });
        pump->start();
        return;
    }
    // The header announces the full length while only the first bytes follow, which lets the
    // client see that the body is incomplete.
    socket->write(DevConnection::head(whole, whole.body.size()) + whole.body.left(at));
    socket->flush();
    if (fault == Fault::Cut) socket->disconnectFromHost();
    // A stall leaves the connection open with nothing more to come.
}
