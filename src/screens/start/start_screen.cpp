/*
 * Builds the sign-in form and runs one coroutine from its button: post the credentials, store the
 * token, read the balance, show both results. The token has to be on Api before the balance
 * request, because that request uses the default auth and takes its bearer header from there. The
 * labels hold the outcome, and the text getters simply read them back.
 */
#include "screens/start/start_screen.h"

#include "core/j.h"
#include "core/points.h"
#include "services/api.h"
#include "services/build_info.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

StartScreen::StartScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("start_screen");
    setStyleSheet("#start_screen { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #20103a, stop:1 #0b0618); }"
                  "QLabel { color: #f3e9ff; } QLineEdit { padding: 6px; font-size: 18px; }"
                  "QPushButton { padding: 10px 24px; font-size: 18px; font-weight: bold; }");
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(BuildInfo::APP_NAME);
    title->setStyleSheet("font-size: 48px; font-weight: 900;");
    title->setAlignment(Qt::AlignCenter);
    auto* note = new QLabel("Play for fun · virtual points only");
    note->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    outer->addWidget(note);

    auto* form = new QFormLayout;
    _user = new QLineEdit(qEnvironmentVariable("MIROVEL_DEMO_USER"));
    _pass = new QLineEdit(qEnvironmentVariable("MIROVEL_DEMO_PASSWORD"));
    _pass->setEchoMode(QLineEdit::Password);
    _user->setFixedWidth(360);
    _pass->setFixedWidth(360);
    form->addRow("Username", _user);
    form->addRow("Password", _pass);
    outer->addLayout(form);

    _button = new QPushButton("Sign in");
    outer->addWidget(_button, 0, Qt::AlignCenter);
    _status = new QLabel;
    _status->setAlignment(Qt::AlignCenter);
    _balance = new QLabel;
    _balance->setAlignment(Qt::AlignCenter);
    _balance->setStyleSheet("font-size: 40px; font-weight: bold; color: #ffd54a;");
    outer->addWidget(_status);
    outer->addWidget(_balance);

    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without its handle.
    connect(_button, &QPushButton::clicked, this, [this]() { sign_in(); });
}

QString StartScreen::status_text() const { return _status->text(); }
QString StartScreen::balance_text() const { return _balance->text(); }

QCoro::Task<> StartScreen::sign_in() {
    // One sign-in at a time: a second click while requests are in flight does nothing. Each exit
    // that leaves the screen alive must clear the flag again.
    if (_busy) co_return;
    _busy = true;
    // Turns null if the widget is destroyed during a wait, so it is checked after each co_await
    // before a member is touched.
    QPointer<StartScreen> self(this);
    _status->setText("Signing in…");
    Api* api = Api::instance();
    const QJsonObject credentials{{"username", _user->text().trimmed()}, {"password", _pass->text()}};
    // Sent without auth: a token still held is not attached, and a refused password cannot raise
    // Api's unauthorized signal.
    const ApiResult login = co_await api->post_json(QStringLiteral("/auth/login"), credentials, false);
    if (!self) co_return;
    if (!login.ok) {
        _status->setText(login.first_error());
        _busy = false;
        co_return;
    }
    api->token = J::text(login.dict(), "token");
    const QString name = J::text(J::obj(login.dict(), "user"), "username", _user->text().trimmed());
    const ApiResult balance = co_await api->get_json(QStringLiteral("/wallet/balance"));
    if (!self) co_return;
    // Cleared before the balance outcome is checked, so the button works again after a failed read
    // too.
    _busy = false;
    if (!balance.ok) {
        _status->setText(balance.message);
        co_return;
    }
    _status->setText("Signed in as " + name);
    _balance->setText(Points::format(Points::parse_or_zero(balance.dict().value("balance"))) + " points");
}
