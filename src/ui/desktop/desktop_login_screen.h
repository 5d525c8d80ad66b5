#pragma once

#include "services/models/account_actions.h"
#include "ui/screen_base.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

class DesktopBackdrop;
class KitCheckBox;
class KitLabel;
class KitPanel;
class QLineEdit;
class QPushButton;

// The desktop sign-in screen: a brand column with three feature rows beside
// the form (remembered username, password with Show/Hide, the two check
// boxes, the error box and SIGN IN).
class DesktopLoginScreen : public ScreenBase {
    Q_OBJECT
public:
    // A gold diamond, the bullet of a feature row.
    class Diamond : public QWidget {
    public:
        explicit Diamond(QWidget* parent = nullptr) : QWidget(parent) {}

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    static inline const QString LAST_USER_KEY = QStringLiteral("last_username");
    static inline const QString REMEMBER_KEY = QStringLiteral("remember_username");
    static inline const QList<QPair<QString, QString>> FEATURES{
        {"Ten live games", "Roulette, cards, dice, wheels and draws — rounds run back to back."},
        {"Fair, verifiable results", "Every result comes from the server's committed draw."},
        {"Virtual points only", "No purchases, deposits, withdrawals or cash value."},
    };
    static inline const QString SIGN_IN = QStringLiteral("SIGN IN");
    static inline const QString SIGNING_IN = QStringLiteral("SIGNING IN…");
    static inline const QString EMPTY_FIELDS = QStringLiteral("Enter your username and password.");
    static inline const QString REMEMBER_TEXT = QStringLiteral("Remember my username");
    static inline const QString SAVE_TEXT = QStringLiteral("Save my password on this PC");
    static inline const QString NO_STORE_TIP =
        QStringLiteral("This PC has no credential store to keep a password safely.");
    // The "message" of the switch is good news when "message_kind" says so.
    static inline const QString MESSAGE_KIND_KEY = AccountActions::MESSAGE_KIND_KEY;
    static inline const QString SUCCESS_KIND = AccountActions::SUCCESS_KIND;
    static constexpr int USERNAME_MAX = 64;
    static constexpr int PASSWORD_MAX = 128;

    explicit DesktopLoginScreen(QWidget* parent = nullptr);

    void on_back() override;
    QCoro::Task<> on_submit();
    void toggle_password();
    void show_error(const QString& text);
    // Good news (a changed password) in its own box; hidden like the error by the next submit.
    void show_notice(const QString& text);
    void _fill_saved(const QJsonObject& saved);

    QLineEdit* user_field = nullptr;
    QLineEdit* pass_field = nullptr;
    QPushButton* show_button = nullptr;
    KitCheckBox* remember = nullptr;
    KitCheckBox* save_password = nullptr;
    KitPanel* error_box = nullptr;
    KitLabel* error_label = nullptr;
    // A notice that is good news (the password-change notice), beside the error box.
    KitPanel* notice_box = nullptr;
    KitLabel* notice_label = nullptr;
    QPushButton* submit = nullptr;
    DesktopBackdrop* backdrop() const { return _backdrop; }
    bool saved_read() const { return _saved_read; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refocus();
    QWidget* _brand_column();
    QWidget* _form_card();
    KitCheckBox* _check(const QString& text, bool on);
    QCoro::Task<> _load_saved();

    DesktopBackdrop* _backdrop = nullptr;
    bool _user_typed = false;
    bool _pass_typed = false;
    bool _saved_read = false;
};
