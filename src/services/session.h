#pragma once

#include "core/api_result.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Whether a player is signed in: signs in, keeps the session in an encrypted
// file across restarts, checks it with the server at start, signs out here or
// everywhere, changes the password, and turns the server's "unauthorized"
// answers into a sign-out. The bearer token itself lives in Api::token.
class Session : public QObject {
    Q_OBJECT
public:
    static inline const QString FILE_NAME = QStringLiteral("session.dat");
    // Keeps a generated device id where the system gives none.
    static inline const QString DEVICE_ID_FILE = QStringLiteral("device_id");
    static inline const QString DEFAULT_PASS_LABEL = QStringLiteral("mirovel");
    static inline const QString DEFAULT_PASS_PURPOSE = QStringLiteral("session-file");
    static constexpr qint64 DEFAULT_EXPIRES_IN = 43200;
    // The session ends this much before the server would end it.
    static constexpr qint64 EXPIRY_MARGIN = 60;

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
    QCoro::Task<> refresh_user();
    // Always ends the session here. The text is empty unless everywhere was
    // asked and the server did not confirm it: then it is the message of the
    // failed request, and other devices may still be signed in.
    QCoro::Task<QString> sign_out(bool everywhere = false);
    // On success the session is cleared (no signed_out) and the wallet's
    // cached figures are dropped with it.
    QCoro::Task<ApiResult> change_password(QString current, QString new_password, QString confirmation);

    // The pass of the session file on this device.
    QString file_pass() const;
    QString file_path() const;

signals:
    void signed_in();
    void signed_out(const QString& reason);

private:
    void _on_unauthorized(const QString& message);
    void _clear();
    void _write_file();
    static qint64 _now();
    static QJsonObject _user_of(const ApiResult& result);

    mutable QString _pass;
    // While above 0, an "unauthorized" answer is the request's own business
    // (a staff token being thrown away, or a sign-out in progress).
    int _quiet = 0;
};
