/*
 * Turns a server's update record into an installer on disk and hands that to the operating system.
 * download() checks the record, then either reuses a finished installer whose hash still matches
 * or has the ContentDownloader fill a .part file, which gets its final name only after success.
 * install() takes the path download() returned and branches on the edition: Windows starts a
 * freshly checked copy, Android opens the file. The edition is read from AppConfig at each call
 * and also picks the file name and the allowed origin. cleanup() recognises installers by the
 * names built here.
 */
#include "services/app_updater.h"

#include "core/j.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/content_downloader.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool allowed_address(const QString& url) {
    if (url.startsWith(QStringLiteral("https://"))) return true;
    const AppConfig* config = AppConfig::instance();
    return url.startsWith(QStringLiteral("http://")) && config && config->can_override_server();
}

// True implies that AppConfig::instance() is not null; download() relies on this when it
// dereferences the instance right after the call.
bool windows_edition() {
    const AppConfig* config = AppConfig::instance();
    return config && config->windows_updates();
}
}  // namespace

AppUpdater::AppUpdater(std::unique_ptr<AppUpdaterPlatform> platform, QString dir, HttpTransport* transport,
                       QObject* parent)
    : QObject(parent), _platform(std::move(platform)), _dir(std::move(dir)) {
    if (!_platform) _platform = AppUpdaterPlatform::system();
    if (_dir.isEmpty()) {
        const AppConfig* config = AppConfig::instance();
        _dir = config ? config->data_path(DIR_NAME) : DIR_NAME;
    }
    _downloader = std::make_unique<ContentDownloader>(transport);
    connect(_downloader.get(), &ContentDownloader::progress, this, &AppUpdater::progress);
}

// Defined here because the header only forward-declares ContentDownloader, and the unique_ptr
// needs the complete type to delete it.
AppUpdater::~AppUpdater() = default;

// The pattern in cleanup() must match this name and setup_name(); an installer it doesn't
// recognise is deleted there.
QString AppUpdater::apk_name(qint64 code) { return QStringLiteral("tavrento-%1.apk").arg(code); }

QString AppUpdater::setup_name(qint64 code) { return QStringLiteral("Mirovel-Setup-%1.exe").arg(code); }

QString AppUpdater::download_path(qint64 code) const {
    return QDir(_dir).filePath(windows_edition() ? setup_name(code) : apk_name(code));
}

QCoro::Task<AppUpdateResult> AppUpdater::download(QJsonObject latest, QStringList headers) {
    const qint64 code = J::num(latest, QStringLiteral("version_code"));
    const QString url = J::text(latest, QStringLiteral("url"));
    const QString sha = J::text(latest, QStringLiteral("sha256")).toLower();
    const qint64 size = J::num(latest, QStringLiteral("size"));
    // With VERSION_CODE 7, a record for 7 is refused and one for 8 goes on. The hash was
    // lowercased above because it is later compared as exact text.
    if (code <= BuildInfo::VERSION_CODE || size <= 0 || !PackageVerifier::is_sha256_hex(sha) ||
        !allowed_address(url))
        co_return AppUpdateResult::failure(INCOMPLETE, QStringLiteral("invalid"));
    if (windows_edition() && !same_host(url, AppConfig::instance()->base_url()))
        co_return AppUpdateResult::failure(OTHER_ORIGIN, QStringLiteral("invalid"));

    QDir().mkpath(_dir);
    const QString path = download_path(code);
    if (QFileInfo::exists(path)) {
        // The downloader doesn't run on this path, so the final progress is emitted here.
        if (PackageVerifier::file_sha256(path) == sha) {
            emit progress(1.0);
            co_return AppUpdateResult::success(path);
        }
        // A file with another hash has to go: QFile::rename() below doesn't overwrite an existing
        // target.
        QFile::remove(path);
    }

    const QString part = path + QStringLiteral(".part");
    // A setup the system will start comes from the game server alone, at every hop.
    _downloader->only_origin =
        windows_edition() ? ContentDownloader::origin(AppConfig::instance()->base_url()) : QString();
    const ContentResult fetched = co_await _downloader->download(url, headers, part, size, sha);
    if (fetched.kind == QStringLiteral("origin"))
        co_return AppUpdateResult::failure(OTHER_ORIGIN, QStringLiteral("invalid"));
    // The downloader's text and kind are passed on unchanged; only its "origin" failure is
    // reworded above.
    if (!fetched.ok) co_return AppUpdateResult::failure(fetched.error, fetched.kind);
    if (!QFile::rename(part, path)) co_return AppUpdateResult::failure(SAVE_FAILED, QStringLiteral("low_storage"));
    co_return AppUpdateResult::success(path);
}

void AppUpdater::cancel() { _downloader->cancel(); }

// The record matters only on Windows, where the hash is checked again; the Android path ignores
// it.
AppUpdateResult AppUpdater::install(const QString& path, const QJsonObject& latest) {
    return windows_edition() ? _install_windows(path, latest) : _install_android(path);
}

AppUpdateResult AppUpdater::_install_windows(const QString& path, const QJsonObject& latest) {
    if (!QFileInfo(path).isFile()) return AppUpdateResult::failure(MISSING, QStringLiteral("install"));

    // The setup that starts is a copy only this step wrote, proven after the
    // copy was made: the downloaded file could change between a check and the
    // start of the program.
    const QString launch_dir = QDir(_dir).filePath(LAUNCH_DIR_NAME);
    // Clears the copy of an earlier attempt, since QFile::copy() refuses to overwrite.
    QDir(launch_dir).removeRecursively();
    if (!QDir().mkpath(launch_dir)) return AppUpdateResult::failure(SAVE_FAILED, QStringLiteral("install"));
    QFile::setPermissions(launch_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString copy = QDir(launch_dir).filePath(QFileInfo(path).fileName());
    if (!QFile::copy(path, copy)) {
        QDir(launch_dir).removeRecursively();
        return AppUpdateResult::failure(SAVE_FAILED, QStringLiteral("install"));
    }

    const QString sha = J::text(latest, QStringLiteral("sha256")).toLower();
    // The hash is taken from the copy, not from the download. On a mismatch both are deleted, so
    // the next download() fetches again instead of finding the old file.
    if (!PackageVerifier::is_sha256_hex(sha) || PackageVerifier::file_sha256(copy) != sha) {
        QDir(launch_dir).removeRecursively();
        QFile::remove(path);
        return AppUpdateResult::failure(DAMAGED, QStringLiteral("integrity"));
    }

    QStringList args;
    if (silent_setup) args << QStringLiteral("/S");
    // A negative process id means the setup didn't start. After a successful start the copy stays,
    // because the setup runs from it; cleanup() removes the folder later, as its name matches no
    // installer.
    if (_platform->launch(QFileInfo(copy).absoluteFilePath(), args) < 0) {
        QDir(launch_dir).removeRecursively();
        return AppUpdateResult::failure(SETUP_FAILED, QStringLiteral("install"));
    }
    return AppUpdateResult::success(path);
}

AppUpdateResult AppUpdater::_install_android(const QString& path) {
    // Tested before the file, so other systems get "unsupported" even when the path is missing.
    if (!_platform->is_android()) return AppUpdateResult::failure(ANDROID_ONLY, QStringLiteral("unsupported"));
    if (!QFileInfo(path).isFile()) return AppUpdateResult::failure(MISSING, QStringLiteral("install"));
    if (!_platform->open_file(QFileInfo(path).absoluteFilePath()))
        return AppUpdateResult::failure(OPEN_FAILED, QStringLiteral("install"));
    return AppUpdateResult::success(path);
}

QString AppUpdater::origin_of(const QString& url) {
    static const QRegularExpression PATTERN(QStringLiteral("^(https?)://([^/:?#]+)(?::(\\d+))?(?:[/?#]|$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = PATTERN.match(url.trimmed());
    if (!m.hasMatch()) return {};
    const QString scheme = m.captured(1).toLower();
    QString port = m.captured(3);
    if (port.isEmpty()) port = scheme == QStringLiteral("https") ? QStringLiteral("443") : QStringLiteral("80");
    return scheme + QStringLiteral("://") + m.captured(2).toLower() + QStringLiteral(":") + port;
}

// Compares scheme and port as well as the host, so http and https on one host differ. The empty
// check keeps two unparsable addresses from counting as equal.
bool AppUpdater::same_host(const QString& url, const QString& base) {
    const QString first = origin_of(url);
    return !first.isEmpty() && first == origin_of(base);
}

QString AppUpdater::installer_package() const { return _platform->installer_package(); }

bool AppUpdater::play_store() const { return installer_package() == PLAY_STORE; }

// Tries the store app first and falls back to the web listing when the system can't open the
// market address. Without a package id there is nothing to show, and the result is false.
bool AppUpdater::open_play_store() {
    const QString id = _platform->package_id();
    if (id.isEmpty()) return false;
    if (_platform->open_url(QStringLiteral("market://details?id=") + id)) return true;
    return _platform->open_url(QStringLiteral("https://play.google.com/store/apps/details?id=") + id);
}

// With installed_code 7, "tavrento-7.apk" and the launch folder go, while "tavrento-8.apk.part"
// stays so that its download can resume.
void AppUpdater::cleanup(int installed_code) {
    QDir dir(_dir);
    if (!dir.exists()) return;
    // Group 1 holds the code of an apk and group 2 that of a Windows setup; at most one is filled.
    // The optional suffixes cover unfinished downloads.
    static const QRegularExpression PATTERN(
        QStringLiteral("^(?:tavrento-(\\d+)\\.apk|Mirovel-Setup-(\\d+)\\.exe)(\\.part|\\.part\\.chunk)?$"));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch m = PATTERN.match(entry.fileName());
        const QString number = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) : QString();
        bool parsed = false;
        // An empty or overflowing number leaves parsed false, and the entry is then deleted like
        // any unknown file.
        const qint64 code = number.toLongLong(&parsed);
        if (entry.isFile() && !entry.isSymLink() && parsed && code > installed_code) continue;
        // A link to a folder is removed as a link; descending into it would delete files outside
        // the updates folder.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}
