#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class KitBox;
class KitLabel;
class Modal;
class QLineEdit;
class QPushButton;

// The shell's profile page: who is signed in with a drawn avatar, the
// balance with links to the wallet and history, the password change, the
// two sign-outs and a play-responsibly note.
class DesktopProfile : public QWidget {
    Q_OBJECT
public:
    // The player's initial on a deep red disc with a gold ring.
    class Avatar : public QWidget {
    public:
        explicit Avatar(QWidget* parent = nullptr) : QWidget(parent) {}
        QString initial = QStringLiteral("P");

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    explicit DesktopProfile(QWidget* parent = nullptr);

    void _render_details();
    void _render_balance();
    void _open_password();
    QCoro::Task<> _submit_password();
    QCoro::Task<> _sign_out(bool everywhere);

    Avatar* avatar = nullptr;
    KitBox* details = nullptr;
    KitLabel* balance_label = nullptr;
    QPushButton* change_button = nullptr;
    QPushButton* sign_out_button = nullptr;
    QPushButton* sign_out_all_button = nullptr;

    QPointer<Modal> password_dialog;
    QLineEdit* current_field = nullptr;
    QLineEdit* new_field = nullptr;
    QLineEdit* confirm_field = nullptr;
    KitLabel* password_error = nullptr;
    QPushButton* update_button = nullptr;
};
