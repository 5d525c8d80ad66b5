#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// The opt-in saved username and password of the sign-in screens. The record
// is sealed in saved_login.bin under a random key that only the operating
// system's credential store keeps. Without such a store saving is simply not
// offered: there is never a plain-file fallback.
class SavedLogin {
public:
    static inline const QString FILE_NAME = QStringLiteral("saved_login.bin");
    static inline const QString PREF = QStringLiteral("save_password");
    static inline const QString KEYCHAIN_SERVICE = QStringLiteral("mirovel");
    static inline const QString KEYCHAIN_KEY = QStringLiteral("saved_login_key");
    static constexpr int KEY_BYTES = 32;

    // Whether this machine has a credential store; the screens disable the box without one.
    static bool available();
    // The player's choice, and a store to keep it in.
    static bool enabled();
    // Switching off deletes the saved login at once; switching on without a store does nothing.
    static void set_enabled(bool on);
    // {"username", "password"}, or empty when off, missing or unreadable. Suspends on the store.
    static QCoro::Task<QJsonObject> read();
    // Replaces the saved login; failures are silent. Callers check enabled().
    static QCoro::Task<> save(QString username, QString password);
    static void clear();
    static QString file_path();
    // The store's entry for this data folder, so two installations (or test
    // runs) never share a key.
    static QString key_name();

private:
    static bool _pref();
};
