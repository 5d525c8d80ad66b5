#pragma once

#include "ui/screen_base.h"

#include <QJsonObject>

#include <qcoro/qcorotask.h>

class KitCheckBox;
class KitLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Sign-in with a player account: the router's notice, the optional saved
// login, and in developer builds the server in use with a way to change it.
class LoginScreen : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int USERNAME_MAX = 64;
    static constexpr int PASSWORD_MAX = 128;
    static constexpr int ERROR_VIBRATION_MS = 40;
    static constexpr int EMBLEM_SIZE = 150;
    static inline const QString SIGN_IN = QStringLiteral("SIGN IN");
    static inline const QString SIGNING_IN = QStringLiteral("SIGNING IN…");
    static inline const QString EMPTY_FIELDS = QStringLiteral("Enter your username and password.");
    static inline const QString SUBTITLE = QStringLiteral("Sign in with your player account");
    static inline const QString SAVE_TEXT = QStringLiteral("Save password on this phone");
    static inline const QString NOTE = QStringLiteral(
        "Points are virtual entertainment credits with no cash value. No purchases, deposits or withdrawals.");

    explicit LoginScreen(QWidget* parent = nullptr);

    QLineEdit* username_field() const { return _username; }
    QLineEdit* password_field() const { return _password; }
    QPushButton* sign_in_button() const { return _button; }
    KitCheckBox* save_box() const { return _save; }
    KitLabel* error_line() const { return _error; }
    QPushButton* change_button() const { return _change; }
    KitLabel* server_line() const { return _server; }
    // True once the saved login (if any) has been read into the fields.
    bool saved_login_read() const { return _saved_read; }

    // Puts a saved login into the fields the player has not typed in; the
    // store may answer after the player started typing.
    void _fill_saved(const QJsonObject& saved);
    QCoro::Task<> _on_submit();
    void on_back() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> _load_saved();
    QCoro::Task<> _reveal_focus();
    void _show_error(const QString& text);

    QLineEdit* _username = nullptr;
    QLineEdit* _password = nullptr;
    QPushButton* _button = nullptr;
    KitLabel* _error = nullptr;
    KitCheckBox* _save = nullptr;
    QScrollArea* _scroll = nullptr;
    QPushButton* _change = nullptr;
    KitLabel* _server = nullptr;
    bool _saved_read = false;
    bool _username_typed = false;
    bool _password_typed = false;
};
