#include "services/saved_login.h"

#include "engine/crypto.h"
#include "engine/encrypted_file.h"
#include "engine/keychain.h"
#include "services/app_config.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QString SavedLogin::file_path() { return AppConfig::instance()->data_path(FILE_NAME); }

QString SavedLogin::key_name() {
    const QString folder = QDir(AppConfig::instance()->data_dir()).absolutePath();
    return KEYCHAIN_KEY + '-' + Crypto::sha256_hex(folder.toUtf8()).left(16);
}

bool SavedLogin::_pref() { return AppConfig::instance()->get_pref(PREF, false).toBool(); }

bool SavedLogin::available() { return Keychain::available(); }

bool SavedLogin::enabled() { return _pref() && available(); }

void SavedLogin::set_enabled(bool on) {
    if (on && !available()) return;
    AppConfig::instance()->set_pref(PREF, on);
    if (!on) clear();
}

void SavedLogin::clear() { QFile::remove(file_path()); }

QCoro::Task<QJsonObject> SavedLogin::read() {
    if (!enabled() || !QFile::exists(file_path())) co_return QJsonObject();
    const QString service = KEYCHAIN_SERVICE;
    const QString entry = key_name();
    const Keychain::Reply key = co_await Keychain::read(service, entry);
    if (!key.ok() || key.data.isEmpty() || !enabled()) co_return QJsonObject();

    const std::optional<QByteArray> plain = EncryptedFile::read(file_path(), QString::fromLatin1(key.data));
    if (!plain) co_return QJsonObject();
    const QJsonDocument doc = QJsonDocument::fromJson(*plain);
    const QJsonObject record = doc.object();
    const QString username = record.value(QStringLiteral("username")).toString();
    if (!doc.isObject() || username.isEmpty()) co_return QJsonObject();
    const QJsonObject login{{QStringLiteral("username"), username},
                            {QStringLiteral("password"), record.value(QStringLiteral("password")).toString()}};
    co_return login;
}

QCoro::Task<> SavedLogin::save(QString username, QString password) {
    const bool was_on = _pref();
    const QString service = KEYCHAIN_SERVICE;
    const QString entry = key_name();
    Keychain::Reply key = co_await Keychain::read(service, entry);
    if (key.status == Keychain::Status::NOT_FOUND || (key.ok() && key.data.isEmpty())) {
        const QByteArray random = Crypto::random_bytes(KEY_BYTES);
        if (random.size() != KEY_BYTES) co_return;
        const QByteArray fresh = random.toHex();
        const Keychain::Reply stored = co_await Keychain::write(service, entry, fresh);
        if (!stored.ok()) co_return;
        key.status = Keychain::Status::OK;
        key.data = fresh;
    }
    if (!key.ok()) co_return;
    // The box was switched off while the store answered: keep nothing.
    if (was_on && !_pref()) co_return;
    const QJsonObject record{{QStringLiteral("username"), username.trimmed()}, {QStringLiteral("password"), password}};
    EncryptedFile::write(file_path(), QJsonDocument(record).toJson(QJsonDocument::Compact),
                         QString::fromLatin1(key.data));
}
