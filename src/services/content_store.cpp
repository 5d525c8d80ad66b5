#include "services/content_store.h"

#include "engine/crypto.h"
#include "services/app_config.h"
#include "services/package_verifier.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QtEndian>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString PACKS = QStringLiteral("packs");
const QString STAGING = QStringLiteral("staging");
const QString DOWNLOADS = QStringLiteral("downloads");
constexpr int SHA_PREFIX = 12;
constexpr int INSTALL_ID_BYTES = 16;
constexpr int INSTALL_ID_MIN = 16;

QString default_root() {
    const AppConfig* config = AppConfig::instance();
    return config ? config->data_path("content") : QStringLiteral("content");
}

bool replace_file(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), ec);
    return !ec;
}

// The name without up to two extensions: "<sha>.part.chunk" -> "<sha>".
QString download_stem(const QString& name) {
    QString stem = name;
    for (int i = 0; i < 2; ++i) {
        const qsizetype dot = stem.lastIndexOf('.');
        if (dot <= 0) break;
        stem.truncate(dot);
    }
    return stem;
}

}  // namespace

ContentStore::ContentStore(const QString& root_dir, std::function<qint64()> space_left)
    : _root(QDir::cleanPath(QFileInfo(root_dir.isEmpty() ? default_root() : root_dir).absoluteFilePath())),
      _space_left(std::move(space_left)) {
    QDir().mkpath(_root);
    _load();
    validate();
}

ContentStore::~ContentStore() = default;

// --- paths ---

QString ContentStore::pack_dir(const QString& code, const QString& version, const QString& sha256) const {
    if (!PackageVerifier::safe_code(code) || !PackageVerifier::safe_version(version) ||
        !PackageVerifier::is_sha256_hex(sha256))
        return {};
    return QDir(_root).filePath(QString("%1/%2/%3-%4").arg(PACKS, code, version, sha256.left(SHA_PREFIX)));
}

QString ContentStore::download_path(const QString& sha256) const {
    if (!PackageVerifier::is_sha256_hex(sha256)) return {};
    const QString dir = QDir(_root).filePath(DOWNLOADS);
    QDir().mkpath(dir);
    return QDir(dir).filePath(sha256 + ".part");
}

PackEntry ContentStore::active(const QString& code) const { return _games.value(code).active; }

PackEntry ContentStore::previous(const QString& code) const { return _games.value(code).previous; }

QString ContentStore::path(const QString& code, const QString& rel) const {
    return _index.value(code).value(rel);
}

QJsonObject ContentStore::versions() const {
    QJsonObject out;
    for (auto it = _games.cbegin(); it != _games.cend(); ++it)
        if (!it->active.empty()) out.insert(it.key(), it->active.version);
    return out;
}

qint64 ContentStore::space_left() const {
    if (_space_left) return _space_left();
    return QStorageInfo(_root).bytesAvailable();
}

// --- install, rollback, reset ---

ContentResult ContentStore::install(const QString& code, const QJsonObject& release, const PackManifest& manifest,
                                    const QString& zip_path) {
    const qint64 unpacked = manifest.unpacked_size();
    if (space_left() < unpacked + unpacked / 5 + SPARE_BYTES)
        return ContentResult::failure("Not enough storage to install this update.", "low_storage");
    const QString target = pack_dir(code, manifest.version, manifest.archive_sha256);
    if (target.isEmpty() || manifest.game != code || manifest.empty())
        return ContentResult::failure("The update is not for this game.", "integrity");

    const QDir staging_root(QDir(_root).filePath(STAGING));
    QDir().mkpath(staging_root.path());
    QString staging;
    for (int attempt = 0; attempt < 4 && staging.isEmpty(); ++attempt) {
        const QByteArray r = Crypto::random_bytes(4);
        const quint32 random = r.size() == 4 ? qFromUnaligned<quint32>(r.constData()) : quint32(attempt);
        const qint64 usec = QDateTime::currentMSecsSinceEpoch() * 1000;
        const QString name = QString("%1-%2-%3").arg(code).arg(usec).arg(random);
        if (staging_root.mkdir(name)) staging = staging_root.filePath(name);
    }
    if (staging.isEmpty()) return ContentResult::failure("Could not finish installing the update.", "storage");
    if (_stop_at(Step::StagingMade)) return ContentResult::failure("interrupted", "storage");

    const ContentResult extracted = PackageVerifier::extract(zip_path, manifest, staging);
    if (!extracted.ok) {
        QDir(staging).removeRecursively();
        return ContentResult::failure(extracted.error, "integrity");
    }
    if (_stop_at(Step::Extracted)) return ContentResult::failure("interrupted", "storage");

    if (QFileInfo(target).isDir()) {
        QDir(staging).removeRecursively();
    } else {
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QDir().rename(staging, target)) {
            QDir(staging).removeRecursively();
            return ContentResult::failure("Could not finish installing the update.", "storage");
        }
    }
    if (_stop_at(Step::Moved)) return ContentResult::failure("interrupted", "storage");

    PackEntry entry;
    entry.release = release.value("uuid").toString();
    entry.number = release.value("number").toInteger();
    entry.version = manifest.version;
    entry.sha256 = manifest.archive_sha256;
    entry.dir = target;
    for (const PackManifest::File& f : manifest.files) entry.files.append(f.path);
    entry.installed_at = QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddTHH:mm:ss");

    const Game old = _games.value(code);
    Game next;
    next.active = entry;
    next.previous = !old.active.empty() && old.active.dir != target ? old.active : old.previous;
    if (!_commit(code, next)) return ContentResult::failure("Could not save the update state.", "storage");
    return ContentResult::success();
}

bool ContentStore::rollback(const QString& code) {
    const Game old = _games.value(code);
    if (old.previous.empty() || !QFileInfo(old.previous.dir).isDir()) return false;
    return _commit(code, Game{old.previous, old.active});
}

bool ContentStore::reset(const QString& code) {
    const Game old = _games.value(code);
    if (old.active.empty()) return true;
    return _commit(code, Game{PackEntry{}, old.active});
}

bool ContentStore::_commit(const QString& code, const Game& game) {
    const bool had = _games.contains(code);
    const Game old = _games.value(code);
    _games.insert(code, game);
    if (!_save()) {
        if (had)
            _games.insert(code, old);
        else
            _games.remove(code);
        return false;
    }
    _rebuild_index();
    return true;
}

// --- the state file ---

QJsonObject ContentStore::_to_json() const {
    QJsonObject games;
    for (auto it = _games.cbegin(); it != _games.cend(); ++it) {
        games.insert(it.key(), QJsonObject{
            {"active", it->active.empty() ? QJsonValue() : QJsonValue(it->active.to_json())},
            {"previous", it->previous.empty() ? QJsonValue() : QJsonValue(it->previous.to_json())},
        });
    }
    return QJsonObject{{"format", FORMAT}, {"games", games}};
}

bool ContentStore::_save() {
    const QString state = QDir(_root).filePath(STATE_NAME);
    const QString tmp = state + TMP_SUFFIX;
    {
        QFile f(tmp);
        const QByteArray data = QJsonDocument(_to_json()).toJson(QJsonDocument::Indented);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush()) {
            f.close();
            QFile::remove(tmp);
            return false;
        }
#ifdef Q_OS_UNIX
        ::fsync(f.handle());  // on disk before it replaces the state file
#endif
    }
    if (_stop_at(Step::StateWritten)) return false;
    if (replace_file(tmp, state)) return true;
    QFile::remove(state);
    return replace_file(tmp, state);
}

bool ContentStore::_read_state(const QString& path, QMap<QString, Game>* out) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    if (!o.value("format").isDouble() || o.value("format").toDouble() != FORMAT || !o.value("games").isObject())
        return false;
    out->clear();
    const QJsonObject games = o.value("games").toObject();
    for (auto it = games.begin(); it != games.end(); ++it) {
        const QJsonObject g = it.value().toObject();
        out->insert(it.key(), Game{PackEntry::from_json(g.value("active")), PackEntry::from_json(g.value("previous"))});
    }
    return true;
}

void ContentStore::_load() {
    _games.clear();
    const QString state = QDir(_root).filePath(STATE_NAME);
    const QString tmp = state + TMP_SUFFIX;
    bool changed = false;
    if (QFileInfo::exists(state)) {
        if (!_read_state(state, &_games)) {
            _games.clear();
            const QString corrupt = state + CORRUPT_SUFFIX;
            QFile::remove(corrupt);
            if (!QFile::rename(state, corrupt)) QFile::remove(state);
        }
    } else if (QFileInfo::exists(tmp) && _read_state(tmp, &_games)) {
        // The save stopped between removing the old state file and moving the
        // new one in: the new one is whole, so it holds.
        changed = true;
    }
    if (_rederive() || changed) _save();
}

PackEntry ContentStore::_checked(const QString& code, const PackEntry& entry) const {
    if (entry.empty()) return {};
    const QString dir = pack_dir(code, entry.version, entry.sha256);
    if (dir.isEmpty() || entry.files.isEmpty()) return {};
    for (const QString& rel : entry.files)
        if (!PackageVerifier::safe_path(rel)) return {};
    PackEntry out = entry;
    out.dir = dir;
    return out;
}

bool ContentStore::_rederive() {
    bool changed = false;
    for (auto it = _games.begin(); it != _games.end();) {
        if (!PackageVerifier::safe_code(it.key())) {
            it = _games.erase(it);
            changed = true;
            continue;
        }
        const Game checked{_checked(it.key(), it->active), _checked(it.key(), it->previous)};
        if (checked.active.dir != it->active.dir || checked.active.empty() != it->active.empty() ||
            checked.previous.dir != it->previous.dir || checked.previous.empty() != it->previous.empty())
            changed = true;
        *it = checked;
        ++it;
    }
    return changed;
}

void ContentStore::validate() {
    bool changed = false;
    for (auto it = _games.begin(); it != _games.end(); ++it) {
        if (it->active.empty() || QFileInfo(it->active.dir).isDir()) continue;
        it->active = !it->previous.empty() && QFileInfo(it->previous.dir).isDir() ? it->previous : PackEntry{};
        it->previous = PackEntry{};
        changed = true;
    }
    if (changed) _save();
    _rebuild_index();
}

void ContentStore::_rebuild_index() {
    _index.clear();
    for (auto it = _games.cbegin(); it != _games.cend(); ++it) {
        if (it->active.empty()) continue;
        QHash<QString, QString> files;
        const QDir dir(it->active.dir);
        for (const QString& rel : it->active.files) files.insert(rel, dir.filePath(rel));
        _index.insert(it.key(), files);
    }
}

// --- housekeeping ---

void ContentStore::cleanup(const QStringList& keep_downloads) {
    QSet<QString> referenced;
    for (const Game& g : std::as_const(_games)) {
        if (!g.active.empty()) referenced.insert(QDir::cleanPath(g.active.dir));
        if (!g.previous.empty()) referenced.insert(QDir::cleanPath(g.previous.dir));
    }
    const QDir packs(QDir(_root).filePath(PACKS));
    for (const QFileInfo& game : packs.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (game.isSymLink()) {
            QFile::remove(game.filePath());
            continue;
        }
        const QDir game_dir(game.filePath());
        for (const QFileInfo& pack : game_dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (referenced.contains(QDir::cleanPath(pack.filePath()))) continue;
            if (pack.isDir() && !pack.isSymLink())
                QDir(pack.filePath()).removeRecursively();
            else
                QFile::remove(pack.filePath());
        }
    }
    QDir(QDir(_root).filePath(STAGING)).removeRecursively();
    const QSet<QString> keep(keep_downloads.cbegin(), keep_downloads.cend());
    const QDir downloads(QDir(_root).filePath(DOWNLOADS));
    for (const QFileInfo& file : downloads.entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
        if (!keep.contains(download_stem(file.fileName()))) QFile::remove(file.filePath());
}

QString ContentStore::install_id() {
    const QString path = QDir(_root).filePath(INSTALL_ID_NAME);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromUtf8(f.readAll()).trimmed();
        if (id.size() >= INSTALL_ID_MIN) return id;
    }
    const QString id = "a" + QString::fromLatin1(Crypto::random_bytes(INSTALL_ID_BYTES).toHex());
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(id.toUtf8());
        out.commit();
    }
    return id;
}
