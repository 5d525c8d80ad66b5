/*
 * Builds the sign-in form and runs the sign-in. The constructor lays out the widgets, connects
 * them and then starts reading the saved login, which fills the fields the user has not typed in.
 * Submitting awaits the session, optionally saves the login, and moves on to the lobby. Focus and
 * keyboard changes both lead to _reveal_focus, which scrolls the form. The coroutines hold a
 * QPointer to the screen, because it may be destroyed while they wait.
 */
#include "screens/login/login_screen.h"

#include "engine/clock.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/router.h"
#include "services/saved_login.h"
#include "services/session.h"
#include "services/sfx.h"
#include "ui/components/brand_mark.h"
#include "ui/kit_box.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LoginScreen::LoginScreen(QWidget* parent) : ScreenBase(parent) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("login");
    setup_frame();

    _scroll = new QScrollArea;
    // Lets the holder grow to the viewport, so the stretches above and below the form centre it
    // when there is room to spare; otherwise the column scrolls.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);

    auto* mark = new BrandMark;
    mark->setFixedSize(EMBLEM_SIZE, EMBLEM_SIZE);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    KitLabel* title = UiKit::title(BuildInfo::APP_NAME, 52);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    KitLabel* subtitle = UiKit::label(SUBTITLE, 24, UiKit::TEXT_SOFT);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    column->addSpacing(12);

    KitPanel* form = UiKit::card(UiKit::PANEL, 24, 28);
    form->content()->setSpacing(12);
    form->add(UiKit::label(QStringLiteral("Username"), 22, UiKit::TEXT_SOFT, true));
    _username = UiKit::field(QStringLiteral("Your username"));
    _username->setMaxLength(USERNAME_MAX);
    form->add(_username);
    form->content()->addSpacing(6);
    form->add(UiKit::label(QStringLiteral("Password"), 22, UiKit::TEXT_SOFT, true));
    _password = UiKit::field(QStringLiteral("Your password"), true);
    _password->setMaxLength(PASSWORD_MAX);
    form->add(_password);
    _save = UiKit::check_box(SAVE_TEXT, SavedLogin::enabled());
    // Without a credential store there is nowhere safe to keep a password.
    _save->setEnabled(SavedLogin::available());
    form->add(_save);
    _error = UiKit::label(QString(), 22, UiKit::DANGER);
    _error->setWordWrap(true);
    _error->hide();
    form->add(_error);
    _button = UiKit::primary(SIGN_IN);
    form->add(_button);
    column->addWidget(form);

    KitLabel* note = UiKit::label(NOTE, 19, UiKit::MUTED);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);

    AppConfig* config = AppConfig::instance();
    // The server row exists just for configurations that allow another server; elsewhere neither
    // _server nor _change is created here.
    if (config && config->can_override_server()) {
        KitBox* row = UiKit::hbox(12);
        _server = UiKit::label(QStringLiteral("Server: ") + config->base_url(), 19, UiKit::MUTED);
        _server->setWordWrap(true);
        row->add(_server, 1, Qt::AlignVCenter);
        _change = UiKit::secondary(QStringLiteral("Change"), 56);
        _change->setFont(UiKit::default_font(22));
        row->add(_change, 0, Qt::AlignVCenter);
        column->addWidget(row);
        connect(_change, &QPushButton::clicked, this, []() {
            QVariantMap params;
            params.insert(QStringLiteral("from"), QStringLiteral("login"));
            if (Router* router = Router::instance()) router->go(QStringLiteral("settings"), params);
        });
    }
    column->addStretch(1);
    _scroll->setWidget(holder);
    content_layout()->addWidget(_scroll);

    // Connected after the box got its stored value, so building the form does not write the
    // setting back. A tap stores the choice at once, without waiting for a sign-in.
    connect(_save, &QCheckBox::toggled, this, [](bool on) { SavedLogin::set_enabled(on); });
    // textEdited fires for the user's edits but not for setText, so filling in a saved login does
    // not count as typing.
    connect(_username, &QLineEdit::textEdited, this, [this]() { _username_typed = true; });
    connect(_password, &QLineEdit::textEdited, this, [this]() { _password_typed = true; });
    connect(_username, &QLineEdit::returnPressed, this, [this]() { _password->setFocus(); });
    // Enter reaches _on_submit without going through the button, so that method has to check for
    // itself whether a sign-in is running.
    connect(_password, &QLineEdit::returnPressed, this, [this]() { _on_submit(); });
    connect(_button, &QPushButton::clicked, this, [this]() { _on_submit(); });
    _username->installEventFilter(this);
    _password->installEventFilter(this);
    connect(this, &ScreenBase::keyboard_changed, this, [this](int) {
        Clock::instance()->call_after(0, this, [this]() { _reveal_focus(); });
    });

    // Started once the fields and their typed flags are connected, since the result is written
    // into them. The constructor does not wait for it, so the user may already be typing when the
    // login arrives.
    _load_saved();
    // Whoever opens this screen can pass a "message" parameter, which is shown in the form's error
    // line.
    const QString notice = Router::instance() ? Router::instance()->params.value("message").toString() : QString();
    if (!notice.isEmpty()) _show_error(notice);

    UiKit::keep_scrollable(_scroll);
    watch_keyboard();
}

QCoro::Task<> LoginScreen::_load_saved() {
    QPointer<LoginScreen> self(this);
    const QJsonObject saved = co_await SavedLogin::read();
    if (!self) co_return;
    _saved_read = true;
    _fill_saved(saved);
}

// Fills in what was stored without overwriting the user. If "bob" is stored and the user has typed
// "ann", both fields stay as they are; if the user has typed exactly "bob", the password is still
// filled in.
void LoginScreen::_fill_saved(const QJsonObject& saved) {
    const QString username = saved.value(QStringLiteral("username")).toString();
    if (username.isEmpty()) return;
    if (!_username_typed) _username->setText(username);
    // A saved password belongs to its own username only.
    if (!_password_typed && _username->text() == username)
        _password->setText(saved.value(QStringLiteral("password")).toString());
}

// Just schedules the scroll and passes the event on, so the field still handles its own focus.
bool LoginScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == _username || watched == _password))
        Clock::instance()->call_after(0, this, [this]() { _reveal_focus(); });
    return ScreenBase::eventFilter(watched, event);
}

// Waits one frame before scrolling, then looks up the focus afresh, as it may have moved or the
// screen may have been hidden meanwhile. ensureWidgetVisible works on descendants of the scrolled
// widget, so focus anywhere else is ignored.
QCoro::Task<> LoginScreen::_reveal_focus() {
    QPointer<LoginScreen> self(this);
    co_await Clock::instance()->next_frame();
    if (!self || !isVisible()) co_return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !_scroll->widget() || !_scroll->widget()->isAncestorOf(focused)) co_return;
    // The focused field wins when both do not fit: it goes last.
    _scroll->ensureWidgetVisible(_button);
    _scroll->ensureWidgetVisible(focused);
}

// An empty text hides the line, so it takes up no room in the form.
void LoginScreen::_show_error(const QString& text) {
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
    if (Sfx* sfx = Sfx::instance()) sfx->vibrate(ERROR_VIBRATION_MS);
}

QCoro::Task<> LoginScreen::_on_submit() {
    // The disabled button doubles as the busy flag: it is set before the first await and cleared
    // on each path that stays on the screen.
    if (!_button->isEnabled()) co_return;
    // Copies, because the password field is cleared before the login is saved. The username is
    // trimmed just for the emptiness test and is sent as typed.
    const QString username = _username->text();
    const QString password = _password->text();
    if (username.trimmed().isEmpty() || password.isEmpty()) {
        _show_error(EMPTY_FIELDS);
        co_return;
    }
    _error->hide();
    _button->setEnabled(false);
    _button->setText(SIGNING_IN);

    QPointer<LoginScreen> self(this);
    Session* session = Session::instance();
    // Stands when there is no session. An empty string from sign_in means success.
    QString failure = QStringLiteral("Sign-in is not available.");
    if (session) failure = co_await session->sign_in(username, password);
    if (!self) co_return;
    // The password is cleared after success and failure alike, while the username stays for
    // another try.
    _password->clear();
    if (!failure.isEmpty()) {
        _button->setEnabled(true);
        _button->setText(SIGN_IN);
        _show_error(failure);
        co_return;
    }
    // Busy until the password is saved too, or a second tap would sign in again.
    if (_save->isChecked() && SavedLogin::enabled()) {
        co_await SavedLogin::save(username, password);
        // Saving is a second wait, so the screen has to be checked again before its button is
        // touched.
        if (!self) co_return;
    }
    _button->setEnabled(true);
    _button->setText(SIGN_IN);
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("confirm"));
    // Comes last, after the button is restored, since changing screens may end this one's life.
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}

// Going back from sign-in ends the application instead of opening another screen.
void LoginScreen::on_back() { QCoreApplication::quit(); }
