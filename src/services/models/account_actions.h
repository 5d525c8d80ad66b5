#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// The profile's account work for either edition: how the user record reads,
// the password change and the two sign-outs.
class AccountActions {
public:
    AccountActions() = delete;

    static inline const QString MISMATCH = QStringLiteral("The new passwords do not match.");
    static inline const QString PASSWORD_HINT =
        QStringLiteral("At least 12 characters with upper and lower case, a number and a symbol.");
    static inline const QString CHANGED_TOAST = QStringLiteral("Password changed. Sign in again.");
    static inline const QString CHANGED_NOTICE = QStringLiteral("Password changed. Sign in with your new password.");
    // Beside the sign-in screen's "message": the notice is good news, not an error.
    static inline const QString MESSAGE_KIND_KEY = QStringLiteral("message_kind");
    static inline const QString SUCCESS_KIND = QStringLiteral("success");
    static inline const QString OTHERS_MAY_REMAIN =
        QStringLiteral("Signed out on this device, but other devices may still be signed in: %1");

    // The record's status as words ("pending_review" reads "Pending Review").
    static QString status_text(const QJsonObject& user);
    // The last sign-in in epoch ms when it parses to a time after the epoch, else -1.
    static qint64 last_sign_in_ms(const QJsonObject& user);
    // The first character of a display name in capitals, or "P" for none.
    static QString initial_of(const QString& name);

    struct Change {
        bool ok = false;
        // What to show under the fields on a failure.
        QString error;
    };
    // Mismatched new passwords are refused here and never sent. On success
    // the session is already cleared; the caller opens sign-in.
    static QCoro::Task<Change> change_password(QString current, QString fresh, QString confirmation);
    // What to tell the player when the sign-out on the server failed (the
    // local session ends either way); empty when it went through.
    static QCoro::Task<QString> sign_out(bool everywhere);
    // The change's success toast and the sign-in notice after it, through the router.
    static void after_password_change();
};
