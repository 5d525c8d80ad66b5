/*
 * Declares the phone profile page. The page's own widgets are rebuilt by _render(), while those of
 * the password dialog live and die with that dialog.
 */
#pragma once

#include "services/models/account_actions.h"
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
    // These are references to the AccountActions texts, so the wording is kept in one place.
    static inline const QString& MISMATCH = AccountActions::MISMATCH;
    static inline const QString& PASSWORD_HINT = AccountActions::PASSWORD_HINT;
    static inline const QString& CHANGED_TOAST = AccountActions::CHANGED_TOAST;
    static inline const QString& CHANGED_NOTICE = AccountActions::CHANGED_NOTICE;
    static inline const QString& OTHERS_MAY_REMAIN = AccountActions::OTHERS_MAY_REMAIN;

    explicit ProfileScreen(QWidget* parent = nullptr);

    void _render();
    void _open_password();
    QCoro::Task<> _submit_password();
    QCoro::Task<> _sign_out(bool everywhere);

    // Set by _render() and replaced each time it runs; don't keep copies across a call.
    QPushButton* change_button = nullptr;
    QPushButton* sign_out_button = nullptr;
    QPushButton* sign_out_all_button = nullptr;

    // The change-password dialog while it is open.
    QPointer<Modal> password_dialog;
    // Plain pointers into the dialog: valid only while password_dialog is not null, so check that
    // first.
    QLineEdit* current_field = nullptr;
    QLineEdit* new_field = nullptr;
    QLineEdit* confirm_field = nullptr;
    KitLabel* password_error = nullptr;
    QPushButton* update_button = nullptr;
};
