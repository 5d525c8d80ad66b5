#include "services/content_packs.h"

#include "core/j.h"
#include "engine/audio_clip.h"
#include "services/content_downloader.h"
#include "services/content_store.h"
#include "services/fx.h"
#include "services/package_verifier.h"
#include "services/sfx.h"
#include "services/update_requests.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QSysInfo>

namespace {

const QString ACK_PATH = QStringLiteral("/client/content/ack");
const QString REPORT_PATH = QStringLiteral("/client/report");
const QString DMI_PRODUCT = QStringLiteral("/sys/class/dmi/id/product_name");

QString system_os_version() { return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion(); }

QString system_device_model() {
    QFile f(DMI_PRODUCT);
    if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readLine()).trimmed();
    return QSysInfo::currentCpuArchitecture();
}

}  // namespace

ContentPacks::ContentPacks(UpdateRequests* requests, const QString& root, HttpTransport* transport, QObject* parent)
    : QObject(parent),
      _requests(requests),
      _store(std::make_unique<ContentStore>(root)),
      _downloader(new ContentDownloader(transport, this)) {
    connect(_downloader, &ContentDownloader::progress, this,
            [this](double fraction) { emit progress(_downloading, fraction); });
    // No offers yet, so every partial pack download of an earlier run goes.
    _store->cleanup(_download_hashes());
}

ContentPacks::~ContentPacks() = default;

QString ContentPacks::report_text(const QString& text) {
    static const QString EXTRA = QStringLiteral("._()/-");
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' ||
                          EXTRA.contains(c);
        if (!keep) continue;
        out.append(c);
        if (out.size() == REPORT_TEXT_CHARS) break;
    }
    return out;
}

bool ContentPacks::_signed_in() const {
    for (const QString& h : _requests->_headers(true))
        if (h.startsWith(QStringLiteral("Authorization:"))) return true;
    return false;
}

// --- refresh ---

QCoro::Task<> ContentPacks::refresh() {
    QPointer<ContentPacks> self(this);
    const ApiResult catalog = co_await _requests->_request(QStringLiteral("GET"), QStringLiteral("/client/catalog"),
                                                           {}, QJsonValue::Undefined, true, API_TIMEOUT);
    if (!self || !catalog.ok) co_return;
    QStringList codes;
    for (const QJsonValue& row : catalog.rows()) {
        const QString code = J::text(row, QStringLiteral("code"));
        // The code becomes part of a request path and a folder name.
        if (code.isEmpty() || !PackageVerifier::safe_code(code) || codes.contains(code)) continue;
        const QString name = J::text(row, QStringLiteral("name"));
        _names.insert(code, name.isEmpty() ? code : name);
        codes << code;
    }
    for (const QString& code : std::as_const(codes)) {
        co_await _refresh_game(code);
        if (!self) co_return;
    }
    emit offers_changed();
    apply_safe_offers();
    _report();
}

QCoro::Task<bool> ContentPacks::_refresh_game(QString code) {
    QPointer<ContentPacks> self(this);
    const QueryMap query{{QStringLiteral("current"), _store->active(code).release}};
    const ApiResult r = co_await _requests->_request(QStringLiteral("GET"), QStringLiteral("/client/content/") + code,
                                                     query, QJsonValue::Undefined, true, API_TIMEOUT);
    if (!self || !r.ok) co_return false;
    // The store may have changed while the request ran.
    const PackEntry active = _store->active(code);
    const PackEntry previous = _store->previous(code);
    const QJsonObject data = J::obj(r.data, QStringLiteral("data"));
    const QJsonValue release_value = data.value(QStringLiteral("release"));
    const QString name = _names.value(code, code);
    const ContentOffer old = _offers.value(code);

    ContentOffer offer;
    offer.name = name;
    if (!release_value.isObject()) {
        if (active.empty()) {
            _offers.remove(code);
        } else {
            offer.kind = ContentOffer::RESET;
            _offers.insert(code, offer);
        }
        co_return true;
    }
    const QJsonObject release = release_value.toObject();
    const QString uuid = J::text(release, QStringLiteral("uuid"));
    const QJsonObject package = J::obj(data, QStringLiteral("package"));
    const QString sha = J::text(package, QStringLiteral("sha256")).toLower();
    // Up to date also when the active pack is this very archive under another
    // release: after a rollback the active entry keeps its old release id,
    // and the same pack must not be offered again.
    if (!active.empty() && (uuid == active.release || (!sha.isEmpty() && active.sha256 == sha))) {
        _offers.remove(code);
        co_return true;
    }
    if (!previous.empty() && !sha.isEmpty() && previous.sha256 == sha) {
        offer.kind = ContentOffer::ROLLBACK;
        offer.release = release;
        _offers.insert(code, offer);
        co_return true;
    }
    const QJsonObject signature = J::obj(package, QStringLiteral("signature"));
    const PackageVerifier::Result verified = PackageVerifier::verify_manifest(
        J::text(package, QStringLiteral("manifest_json")).toUtf8(), J::text(signature, QStringLiteral("value")),
        J::text(signature, QStringLiteral("key_id")), code);
    if (!verified.ok) {
        offer.kind = ContentOffer::INVALID;
        offer.error = verified.error;
        _offers.insert(code, offer);
        _ack(uuid, QStringLiteral("failed"), verified.error);
        co_return true;
    }
    offer.kind = ContentOffer::DOWNLOAD;
    offer.release = release;
    offer.package = package;
    offer.manifest = verified.manifest;
    offer.url = J::text(J::obj(data, QStringLiteral("download")), QStringLiteral("url"));
    offer.size = J::num(package, QStringLiteral("size"));
    offer.busy = old.kind == ContentOffer::DOWNLOAD && old.busy && old.release_uuid() == uuid;
    _offers.insert(code, offer);
    co_return true;
}

// --- applying ---

bool ContentPacks::apply_safe_offers() {
    if (!_game.isEmpty()) return false;
    bool applied = false;
    const QStringList codes = _offers.keys();
    for (const QString& code : codes) {
        const ContentOffer offer = _offers.value(code);
        if (offer.kind == ContentOffer::ROLLBACK && _store->rollback(code)) {
            _ack(offer.release_uuid(), QStringLiteral("rolled_back"));
            _offers.remove(code);
            applied = true;
        } else if (offer.kind == ContentOffer::RESET && _store->reset(code)) {
            _offers.remove(code);
            applied = true;
        }
    }
    if (applied) {
        _content_changed();
        emit offers_changed();
    }
    return applied;
}

QCoro::Task<ContentResult> ContentPacks::apply(QString code) {
    if (!_game.isEmpty()) co_return ContentResult::failure(DEFERRED_TEXT, QStringLiteral("deferred"));
    auto it = _offers.find(code);
    if (it == _offers.end() || it->kind != ContentOffer::DOWNLOAD || it->busy)
        co_return ContentResult::failure({}, QStringLiteral("none"));
    it->busy = true;
    it->error.clear();
    const ContentOffer offer = *it;
    emit offers_changed();

    QPointer<ContentPacks> self(this);
    const ContentResult result = co_await _download_and_install(code, offer);
    if (!self) co_return result;
    it = _offers.find(code);
    if (it != _offers.end()) {
        it->busy = false;
        it->error = result.ok ? QString() : result.error;
    }
    if (result.ok) {
        _offers.remove(code);
        _content_changed();
        emit content_activated(code);
    }
    emit offers_changed();
    co_return result;
}

QCoro::Task<ContentResult> ContentPacks::_download_and_install(QString code, ContentOffer offer) {
    QPointer<ContentPacks> self(this);
    const QString uuid = offer.release_uuid();
    const PackManifest& manifest = offer.manifest;
    const QString part = _store->download_path(manifest.archive_sha256);
    if (part.isEmpty()) co_return ContentResult::failure(QStringLiteral("The pack could not be saved."), "install");

    _downloading = code;
    ContentResult got = co_await _downloader->download(offer.url, _requests->_headers(true), part,
                                                       manifest.archive_size, manifest.archive_sha256);
    if (!self) co_return got;
    if (!got.ok && got.kind == QStringLiteral("expired")) {
        // The address may have run out: ask once more for a fresh one.
        co_await _refresh_game(code);
        if (!self) co_return got;
        const ContentOffer again = _offers.value(code);
        if (again.kind == ContentOffer::DOWNLOAD) {
            _downloading = code;
            got = co_await _downloader->download(again.url, _requests->_headers(true), part, manifest.archive_size,
                                                 manifest.archive_sha256);
            if (!self) co_return got;
        }
    }
    if (!got.ok) {
        if (got.kind == QStringLiteral("integrity")) _ack(uuid, QStringLiteral("failed"), got.error);
        co_return got;
    }
    _ack(uuid, QStringLiteral("downloaded"));

    const ContentResult checked = PackageVerifier::verify_archive(part, manifest);
    if (!checked.ok) {
        QFile::remove(part);
        _ack(uuid, QStringLiteral("failed"), checked.error);
        co_return ContentResult::failure(checked.error, QStringLiteral("integrity"));
    }
    // The finished file stays for the next apply, which then needs no request.
    if (!_game.isEmpty()) co_return ContentResult::failure(DEFERRED_TEXT, QStringLiteral("deferred"));

    const ContentResult installed = _store->install(code, offer.release, manifest, part);
    if (!installed.ok) {
        _ack(uuid, QStringLiteral("failed"), installed.error);
        co_return installed;
    }
    QFile::remove(part);
    _store->cleanup(_download_hashes());
    _ack(uuid, QStringLiteral("activated"));
    _report();
    co_return ContentResult::success();
}

void ContentPacks::cancel_download() { _downloader->cancel(); }

QStringList ContentPacks::_download_hashes() const {
    QStringList out;
    for (const ContentOffer& o : _offers)
        if (o.kind == ContentOffer::DOWNLOAD) out << o.manifest.archive_sha256;
    return out;
}

// --- telling the server ---

void ContentPacks::_ack(const QString& release, const QString& status, const QString& message) {
    if (release.isEmpty() || !_signed_in()) return;
    QJsonObject body{
        {QStringLiteral("release"), release},
        {QStringLiteral("install_id"), _store->install_id()},
        {QStringLiteral("status"), status},
    };
    if (status == QStringLiteral("failed")) body.insert(QStringLiteral("message"), message.left(ACK_MESSAGE_CHARS));
    _post_in_turn(ACK_PATH, body);
}

void ContentPacks::_report() {
    if (!_signed_in()) return;
    const QJsonObject body{
        {QStringLiteral("install_id"), _store->install_id()},
        {QStringLiteral("os_version"), report_text(os_version ? os_version() : system_os_version())},
        {QStringLiteral("device_model"), report_text(device_model ? device_model() : system_device_model())},
        {QStringLiteral("content"), _store->versions()},
    };
    _post_in_turn(REPORT_PATH, body);
}

void ContentPacks::_post_in_turn(const QString& path, const QJsonObject& body) {
    _outbox.append({path, body});
    if (!_outbox_busy) _send_outbox();
}

// Nothing reads the answers; a failed one does not hold back the next.
QCoro::Task<> ContentPacks::_send_outbox() {
    QPointer<ContentPacks> self(this);
    _outbox_busy = true;
    while (!_outbox.isEmpty()) {
        const auto [path, body] = _outbox.takeFirst();
        co_await _requests->_request(QStringLiteral("POST"), path, {}, body, true, API_TIMEOUT);
        if (!self) co_return;
    }
    _outbox_busy = false;
}

// --- serving ---

void ContentPacks::set_current_game(const QString& code) {
    if (code == _game) return;
    _game = code;
    _content_changed();
}

void ContentPacks::_content_changed() {
    const bool had = _has_content;
    _has_content = !_game.isEmpty() && _store->has_active(_game);
    if (!had && !_has_content) return;
    // Whatever a screen still draws from the old pack stays alive until the
    // next change.
    _retired_textures = _textures.values();
    _retired_streams = _streams.values();
    _textures.clear();
    _streams.clear();
    if (Fx* fx = Fx::instance()) fx->clear_texture_cache();
    if (Sfx* sfx = Sfx::instance()) sfx->clear_cache();
    emit content_changed();
}

QString ContentPacks::content_path(const QString& rel) const {
    if (!_has_content) return {};
    return _store->path(_game, rel);
}

QImage ContentPacks::content_texture(const QString& rel) {
    if (!_has_content) return {};
    auto it = _textures.constFind(rel);
    if (it != _textures.constEnd()) return *it;
    QImage image;
    const QString path = content_path(rel);
    if (!path.isEmpty()) image.load(path);
    _textures.insert(rel, image);
    return image;
}

std::shared_ptr<const AudioClip> ContentPacks::content_stream(const QString& rel) {
    if (!_has_content) return nullptr;
    auto it = _streams.constFind(rel);
    if (it != _streams.constEnd()) return *it;
    QString path = content_path(rel + QStringLiteral(".ogg"));
    if (path.isEmpty()) path = content_path(rel + QStringLiteral(".wav"));
    std::shared_ptr<const AudioClip> clip = path.isEmpty() ? nullptr : AudioClip::load(path);
    _streams.insert(rel, clip);
    return clip;
}
