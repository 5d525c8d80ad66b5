#pragma once

#include "ui/portrait_screen.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class KitLabel;
class Modal;
class QLineEdit;
class QPushButton;

// The phone profile: the account, the password change and the sign-outs.
class ProfileScreen : public PortraitScreen {
    Q_OBJECT
public:
    static inline const QString MISMATCH = QStringLiteral("The new passwords do not match.");
    static inline const QString PASSWORD_HINT =
        QStringLiteral("At least 12 characters with upper and lower case, a number and a symbol.");
    static inline const QString CHANGED_TOAST = QStringLiteral("Password changed. Sign in again.");
    static inline const QString CHANGED_NOTICE = QStringLiteral("Password changed. Sign in with your new password.");
    static inline const QString OTHERS_MAY_REMAIN =
        QStringLiteral("Signed out on this device, but other devices may still be signed in: %1");

    explicit ProfileScreen(QWidget* parent = nullptr);

    void _render();
    void _open_password();
    QCoro::Task<> _submit_password();
    QCoro::Task<> _sign_out(bool everywhere);

    QPushButton* change_button = nullptr;
    QPushButton* sign_out_button = nullptr;
    QPushButton* sign_out_all_button = nullptr;

    // The change-password dialog while it is open.
    QPointer<Modal> password_dialog;
    QLineEdit* current_field = nullptr;
    QLineEdit* new_field = nullptr;
    QLineEdit* confirm_field = nullptr;
    KitLabel* password_error = nullptr;
    QPushButton* update_button = nullptr;
};
