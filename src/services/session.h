#pragma once

#include "core/api_result.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// Whether a player is signed in: signs in, keeps the session in an encrypted
// file across restarts (sealed with a random key kept in the system's
// credential store, or with the device-derived pass where there is none),
// checks it with the server at start, signs out here or everywhere, changes
// the password, and turns the server's "unauthorized" answers into a
// sign-out. The bearer token itself lives in Api::token.
class Session : public QObject {
    Q_OBJECT
public:
    static inline const QString FILE_NAME = QStringLiteral("session.dat");
    // Keeps a generated device id where the system gives none.
    static inline const QString DEVICE_ID_FILE = QStringLiteral("device_id");
    static inline const QString DEFAULT_PASS_LABEL = QStringLiteral("mirovel");
    static inline const QString DEFAULT_PASS_PURPOSE = QStringLiteral("session-file");
    static constexpr qint64 DEFAULT_EXPIRES_IN = 43200;
    // What a sign-in reply's "expires_in" is held to: no session that has
    // ended before it starts, none that outlives any sane token.
    static constexpr qint64 MIN_EXPIRES_IN = 300;
    static constexpr qint64 MAX_EXPIRES_IN = 30LL * 24 * 3600;
    // The session ends this much before the server would end it.
    static constexpr qint64 EXPIRY_MARGIN = 60;
    // The session file's random key, in the system's credential store.
    static inline const QString KEYCHAIN_SERVICE = QStringLiteral("mirovel");
    static inline const QString KEYCHAIN_KEY = QStringLiteral("session_key");
    static constexpr int KEY_BYTES = 32;

    static inline const QString UNEXPECTED_REPLY = QStringLiteral("Unexpected sign-in response.");
    static inline const QString NOT_A_PLAYER =
        QStringLiteral("Use a player account to play. Staff accounts sign in at the admin panel.");
    static inline const QString SESSION_ENDED = QStringLiteral("Your session has ended. Please sign in again.");

    explicit Session(QObject* parent = nullptr);
    ~Session() override;
    static Session* instance();

    // The user's record as the server sent it; empty when signed out.
    QJsonObject user;
    // Unix seconds; 0 when signed out.
    qint64 expires_at = 0;

    bool is_signed_in() const;
    QString username() const;
    QString display_name() const;

    // Empty text on success, else the message to show.
    QCoro::Task<QString> sign_in(QString username, QString password);
    // True when the app may open signed in.
    QCoro::Task<bool> restore();
    // Opens the stored session file ahead of restore(), which then finds it
    // open unless the file has changed since: its key takes long to derive.
    // Nothing is restored or sent. After the given number of frames, so a
    // screen shown just now draws before the loop is held.
    QCoro::Task<> open_stored(int after_frames = 0);
    QCoro::Task<> refresh_user();
    // Always ends the session here. The text is empty unless everywhere was
    // asked and the server did not confirm it: then it is the message of the
    // failed request, and other devices may still be signed in.
    QCoro::Task<QString> sign_out(bool everywhere = false);
    // On success the session is cleared (no signed_out) and the wallet's
    // cached figures are dropped with it.
    QCoro::Task<ApiResult> change_password(QString current, QString new_password, QString confirmation);

    // The pass derived from this device: the session file's pass where the
    // system has no credential store, and that of files from before the store.
    QString device_pass() const;
    QString file_path() const;
    // The store's entry for this data folder, so two installations (or test
    // runs) never share a key.
    QString key_name() const;

signals:
    void signed_in();
    void signed_out(const QString& reason);

private:
    // The stored file as read, and the file it was read from.
    struct Stored {
        QString path;
        // Of the file's bytes when read.
        QByteArray digest;
        // The file's pass; nullopt when the store could not answer.
        std::optional<QString> key;
        std::optional<QByteArray> plain;
        // Opened with the device pass only: sealed again under the store's key.
        bool reseal = false;
    };
    QCoro::Task<Stored> _read_stored();
    static QByteArray _file_digest(const QString& path);
    void _on_unauthorized(const QString& message);
    void _clear();
    // Writes the session as it is now, unless it has ended while the key was fetched.
    QCoro::Task<> _write_file();
    // The session file's pass. nullopt when the store could not answer; empty
    // when it holds no key and none was to be made.
    QCoro::Task<std::optional<QString>> _file_key(bool create);
    static qint64 _now();
    static QJsonObject _user_of(const ApiResult& result);

    mutable QString _device_pass;
    // The store's key once read or made; kept for the run.
    QString _key;
    bool _key_busy = false;
    // The store refused or was cancelled this run.
    bool _store_refused = false;
    // What open_stored() read, for the next restore().
    std::optional<Stored> _opened;
    // While open_stored() reads the file.
    bool _opening = false;
    // While above 0, an "unauthorized" answer is the request's own business
    // (a staff token being thrown away, or a sign-out in progress).
    int _quiet = 0;
};
