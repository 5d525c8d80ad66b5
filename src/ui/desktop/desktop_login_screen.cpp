/*
 * Builds the sign-in page, fills it from stored details and runs the sign-in itself. The
 * constructor lays out a brand column beside a form card, shows a message passed through the
 * router, then starts a coroutine that reads the saved login while the page is already usable. Two
 * typed flags keep that late answer from overwriting the player's input. The mouse click and the
 * Enter paths end in on_submit, which uses the enabled state of the button as its busy flag. Code
 * that resumes after a wait first checks that the screen still exists.
 */
#include "ui/desktop/desktop_login_screen.h"

#include "engine/clock.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/router.h"
#include "services/saved_login.h"
#include "services/session.h"
#include "services/sfx.h"
#include "ui/components/brand_mark.h"
#include "ui/desktop/desktop_backdrop.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"
#include "ui/kit_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString css(const QColor& c) { return StyleBox::css_color(c); }

const QColor NOTICE_INK(0xb6f2cf);

// Folds long text inside the column or card, whose maximum widths are 480 and 470, instead of
// asking for one wide line.
KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = DesktopKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}
}  // namespace

// The radius is half the shorter side, so the shape stays square in an oblong widget. For the 14
// by 14 bullets the centre is (7, 7), r is 7 and the corners fall on (7, 0), (14, 7), (7, 14) and
// (0, 7).
void DesktopLoginScreen::Diamond::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    const QPointF corners[4] = {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)};
    p.setPen(Qt::NoPen);
    p.setBrush(DesktopKit::GOLD);
    p.drawPolygon(corners, 4);
}

// The form card must be built before the notice and saved-login steps, because both use widgets
// that _form_card creates. A null router is tolerated: the page then opens with no message.
DesktopLoginScreen::DesktopLoginScreen(QWidget* parent) : ScreenBase(parent) {
    Router* router = Router::instance();
    if (router) {
        router->current = QStringLiteral("login");
        router->set_orientation(true);
    }
    setup_frame(DesktopKit::BG_2, DesktopKit::BG, 0);
    _backdrop = new DesktopBackdrop(this, content());
    _backdrop->wheel_alpha = 0.22;
    _backdrop->ornaments = false;
    // Darkens the backdrop by about 35% (alpha 89 of 255) while leaving the form at full
    // brightness, since it is stacked just below the content. Mouse events pass through it.
    auto* veil = new QWidget(this);
    veil->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil->setAttribute(Qt::WA_StyledBackground);
    veil->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 89);"));
    // No layout manages the veil, so this sets only the starting size; eventFilter finds it by
    // object name and resizes it with the screen.
    veil->setGeometry(rect());
    veil->stackUnder(content());
    veil->setObjectName(QStringLiteral("login_veil"));

    QVBoxLayout* outer = content_layout();
    // Equal stretches above and below, and left and right of the row, keep the two columns centred
    // at any window size.
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(64);
    row->addStretch(1);
    row->addWidget(_brand_column(), 0, Qt::AlignVCenter);
    row->addWidget(_form_card(), 0, Qt::AlignVCenter);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    KitLabel* footer = DesktopKit::label(
        QStringLiteral("F11 full screen  ·  Esc exit  ·  v%1").arg(BuildInfo::version_name()), 14,
        UiKit::at(DesktopKit::MUTED, 85));
    footer->setAlignment(Qt::AlignCenter);
    outer->addWidget(footer, 0, Qt::AlignHCenter);
    outer->addSpacing(16);
    // The screen watches itself, so its own resizes and the key presses that reach it arrive in
    // eventFilter.
    installEventFilter(this);

    const QString notice = router ? router->params.value(QStringLiteral("message")).toString() : QString();
    // Only an explicit success kind gives the green box; a message with a missing or different
    // kind is shown as an error.
    const bool good_news = router && router->params.value(MESSAGE_KIND_KEY).toString() == SUCCESS_KIND;
    if (!notice.isEmpty()) good_news ? show_notice(notice) : show_error(notice);

    // The task is not awaited, so the constructor can finish before the store has answered.
    _load_saved();
    // At the end of the frame: the password when a username is there already.
    Clock::instance()->call_after(0, this, [this]() {
        (user_field->text().isEmpty() ? user_field : pass_field)->setFocus();
    });
}

QWidget* DesktopLoginScreen::_brand_column() {
    auto* column = new QWidget;
    column->setMinimumWidth(440);
    column->setMaximumWidth(480);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* mark = new BrandMark;
    mark->setFixedSize(96, 96);
    layout->addWidget(mark, 0, Qt::AlignLeft);
    KitLabel* name = DesktopKit::heading(BuildInfo::APP_NAME.toUpper(), 56);
    name->set_color(DesktopKit::GOLD_2);
    name->set_outline(QColor(0, 0, 0, 140), 8);
    layout->addWidget(name, 0, Qt::AlignLeft);
    layout->addWidget(DesktopKit::label(QStringLiteral("LIVE GAMES  ·  VIRTUAL POINTS"), 16, DesktopKit::GOLD, true));
    layout->addSpacing(14);
    // One row for each title and text pair: the diamond stays level with the title while the
    // wrapped text grows downwards.
    for (const auto& [title, text] : FEATURES) {
        auto* feature = new QHBoxLayout;
        feature->setSpacing(14);
        auto* bullet = new Diamond;
        bullet->setFixedSize(14, 14);
        feature->addWidget(bullet, 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(DesktopKit::label(title, 17, DesktopKit::TEXT, true));
        words->addWidget(wrapped(text, 15, DesktopKit::TEXT_SOFT));
        feature->addLayout(words, 1);
        layout->addLayout(feature);
        layout->addSpacing(4);
    }
    return column;
}

KitCheckBox* DesktopLoginScreen::_check(const QString& text, bool on) {
    auto* box = new KitCheckBox(text, on, 14);
    // Keeps the box out of the Tab chain, which runs through the two fields and the sign-in button
    // only.
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; background: transparent; }"
                                      "QCheckBox:hover { color: %2; }")
                           .arg(css(DesktopKit::TEXT_SOFT), css(DesktopKit::TEXT)));
    return box;
}

// Creates the widgets the other methods rely on, such as user_field, pass_field, submit and the
// message boxes, and connects their signals. Initial values are set before the signals are
// connected, so filling the form writes no preference.
QWidget* DesktopLoginScreen::_form_card() {
    StyleBox look = DesktopKit::box(QColor::fromRgbF(0.07f, 0.03f, 0.04f, 0.94f), 16, DesktopKit::GOLD, 1, 34);
    // A painted shadow: a graphics effect on a widget inside the stage's proxy repaints only in part.
    look.shadow = QColor(0, 0, 0, 140);
    look.shadow_size = 24;
    auto* card = new KitPanel(look);
    card->setMinimumWidth(430);
    card->setMaximumWidth(470);
    card->content()->setContentsMargins(34, 20, 34, 20);
    card->content()->setSpacing(10);
    // The thicker gold edge along the top.
    auto* top_edge = new QWidget(card);
    top_edge->setAttribute(Qt::WA_StyledBackground);
    top_edge->setAttribute(Qt::WA_TransparentForMouseEvents);
    top_edge->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 16px; border-top-right-radius: 16px;")
                                .arg(css(DesktopKit::GOLD)));
    top_edge->setObjectName(QStringLiteral("top_edge"));
    // The gold edge sits outside the card's layout; the card's resize events are what give it its
    // width and its height of 4.
    card->installEventFilter(this);

    card->add(DesktopKit::label(QStringLiteral("WELCOME BACK"), 14, DesktopKit::GOLD, true));
    card->add(DesktopKit::heading(QStringLiteral("Sign in to play"), 32));
    card->add(wrapped(QStringLiteral("Use the player account from your operator."), 15, DesktopKit::TEXT_SOFT));
    card->content()->addSpacing(8);

    AppConfig* config = AppConfig::instance();
    // Remembering is on by default, both when the preference was never set and when there is no
    // config.
    const bool remembering = config ? config->get_pref(REMEMBER_KEY, true).toBool() : true;
    card->add(DesktopKit::label(QStringLiteral("Username"), 14, DesktopKit::MUTED));
    user_field = DesktopKit::field(QStringLiteral("Your username"));
    user_field->setMaxLength(USERNAME_MAX);
    user_field->setMinimumHeight(50);
    if (remembering && config) user_field->setText(config->get_pref(LAST_USER_KEY, QString()).toString());
    card->add(user_field);
    card->content()->addSpacing(2);
    card->add(DesktopKit::label(QStringLiteral("Password"), 14, DesktopKit::MUTED));
    auto* pass_row = new QHBoxLayout;
    pass_row->setSpacing(8);
    pass_field = DesktopKit::field(QStringLiteral("Your password"), true);
    pass_field->setMaxLength(PASSWORD_MAX);
    pass_field->setMinimumHeight(50);
    pass_row->addWidget(pass_field, 1);
    show_button = DesktopKit::ghost_button(QStringLiteral("Show"), 50, 13);
    show_button->setMinimumWidth(70);
    show_button->setFocusPolicy(Qt::NoFocus);
    show_button->setToolTip(QStringLiteral("Show or hide the password"));
    pass_row->addWidget(show_button);
    card->content()->addLayout(pass_row);

    remember = _check(REMEMBER_TEXT, remembering);
    card->add(remember);
    save_password = _check(SAVE_TEXT, SavedLogin::enabled());
    // Without a credential store there is nowhere safe to keep a password.
    if (!SavedLogin::available()) {
        save_password->setEnabled(false);
        save_password->setToolTip(NO_STORE_TIP);
    }
    card->add(save_password);

    // Both message boxes start hidden and empty; show_notice and show_error fill and reveal them,
    // and on_submit hides them again.
    notice_box = new KitPanel(
        DesktopKit::box(UiKit::at(DesktopKit::SUCCESS, 14), 10, UiKit::at(DesktopKit::SUCCESS, 50), 1, 12));
    notice_label = wrapped(QString(), 15, NOTICE_INK);
    notice_box->add(notice_label);
    notice_box->hide();
    card->add(notice_box);
    error_box = new KitPanel(DesktopKit::box(UiKit::at(DesktopKit::DANGER, 14), 10, UiKit::at(DesktopKit::DANGER, 50), 1, 12));
    error_label = wrapped(QString(), 15, QColor(0xffb3bb));
    error_box->add(error_label);
    error_box->hide();
    card->add(error_box);
    card->content()->addSpacing(4);
    submit = DesktopKit::gold_button(SIGN_IN, 54, 18);
    card->add(submit);
    KitLabel* hint = DesktopKit::label(QStringLiteral("Press Enter to sign in"), 13, DesktopKit::MUTED);
    hint->setAlignment(Qt::AlignCenter);
    card->add(hint);

    // Unticking erases the stored username at once. Ticking stores only the preference; the name
    // itself is written after the next successful sign-in.
    connect(remember, &QCheckBox::toggled, this, [](bool on) {
        AppConfig* c = AppConfig::instance();
        if (!c) return;
        c->set_pref(REMEMBER_KEY, on);
        if (!on) c->set_pref(LAST_USER_KEY, QString());
    });
    connect(save_password, &QCheckBox::toggled, this, [](bool on) { SavedLogin::set_enabled(on); });
    // A click on a box takes the focus from the fields: it goes back, so Enter still signs in.
    for (QCheckBox* box : {static_cast<QCheckBox*>(remember), static_cast<QCheckBox*>(save_password)})
        connect(box, &QCheckBox::clicked, this, [this]() { _refocus(); });
    connect(show_button, &QPushButton::clicked, this, [this]() { toggle_password(); });
    // textEdited fires for the user's edits but not for setText, so filling in saved details never
    // counts as typing.
    connect(user_field, &QLineEdit::textEdited, this, [this]() { _user_typed = true; });
    connect(pass_field, &QLineEdit::textEdited, this, [this]() { _pass_typed = true; });
    // Enter in the username moves on to an empty password, and submits once there is something in
    // it.
    connect(user_field, &QLineEdit::returnPressed, this, [this]() {
        if (pass_field->text().isEmpty())
            pass_field->setFocus();
        else
            on_submit();
    });
    connect(pass_field, &QLineEdit::returnPressed, this, [this]() { on_submit(); });
    connect(submit, &QPushButton::clicked, this, [this]() { on_submit(); });
    // The chain: username, password, SIGN IN and round again.
    QWidget::setTabOrder(user_field, pass_field);
    QWidget::setTabOrder(pass_field, submit);
    // These filters let eventFilter close the Tab chain into a ring and handle Enter on the
    // button.
    user_field->installEventFilter(this);
    pass_field->installEventFilter(this);
    submit->installEventFilter(this);
    return card;
}

// Serves five watched objects: the screen, the form card, the two fields and the sign-in button.
// Returning true consumes a key, so the widget does not act on it a second time; resizes are
// passed on.
bool DesktopLoginScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == this) {
        if (auto* veil = findChild<QWidget*>(QStringLiteral("login_veil"), Qt::FindDirectChildrenOnly))
            veil->setGeometry(rect());
    }
    // The fields and the button land here too, but they have no child named top_edge, so only the
    // card is affected.
    if (event->type() == QEvent::Resize && watched != this) {
        auto* card = qobject_cast<QWidget*>(watched);
        if (card)
            if (auto* edge = card->findChild<QWidget*>(QStringLiteral("top_edge"), Qt::FindDirectChildrenOnly))
                edge->setGeometry(0, 0, card->width(), 4);
    }
    // A key press the focused child ignores travels up to its parents, which is how Enter pressed
    // elsewhere gets here. Enter with Alt held is left alone.
    if (event->type() == QEvent::KeyPress && watched == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = focusWidget();
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & Qt::AltModifier);
        // The fields and SIGN IN answer Enter themselves; any other place signs in, as the hint says.
        if (enter && focus != user_field && focus != pass_field && focus != submit) {
            on_submit();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier, so both forms count
        // as backward.
        const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        QWidget* next = nullptr;
        if (forward) {
            if (watched == user_field) next = pass_field;
            else if (watched == pass_field) next = submit;
            else if (watched == submit) next = user_field;
        } else if (backward) {
            if (watched == submit) next = pass_field;
            else if (watched == pass_field) next = user_field;
            else if (watched == user_field) next = submit;
        } else if (watched == submit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                   !(key->modifiers() & Qt::AltModifier)) {
            on_submit();
            return true;
        }
        // Moves focus by hand round the ring: Tab on the button goes to the username, Shift+Tab on
        // the username goes to the button. Consuming the key stops Qt from moving the focus again.
        if (next) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return ScreenBase::eventFilter(watched, event);
}

QCoro::Task<> DesktopLoginScreen::_load_saved() {
    // The screen may be deleted while the store is answering. The guarded pointer turns null then,
    // and no member may be touched before it is checked.
    QPointer<DesktopLoginScreen> self(this);
    const QJsonObject saved = co_await SavedLogin::read();
    if (!self) co_return;
    // Set even when the store returned nothing: it marks the read as finished, not that a login
    // was found.
    _saved_read = true;
    _fill_saved(saved);
}

void DesktopLoginScreen::_fill_saved(const QJsonObject& saved) {
    const QString username = saved.value(QStringLiteral("username")).toString();
    // An empty object gives an empty username here, so having no saved login leaves the form as it
    // was.
    if (username.isEmpty()) return;
    // What the player typed while the store answered stays.
    if (!_user_typed) user_field->setText(username);
    // The password goes in only beside its own username. If "abc" is saved and the player has
    // typed "xyz", the field stays empty; if they typed "abc" themselves, it is filled.
    if (!_pass_typed && user_field->text() == username)
        pass_field->setText(saved.value(QStringLiteral("password")).toString());
    // Moves on to the password only if the cursor still waits in an untouched username field, so a
    // player who is typing keeps their place.
    if (user_field->hasFocus() && !_user_typed) pass_field->setFocus();
}

void DesktopLoginScreen::toggle_password() {
    // Read before the mode changes, as both the new mode and the button text depend on it. The
    // button names what the next click will do.
    const bool hidden = pass_field->echoMode() == QLineEdit::Password;
    pass_field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    show_button->setText(hidden ? QStringLiteral("Hide") : QStringLiteral("Show"));
    pass_field->setFocus();
}

void DesktopLoginScreen::_refocus() {
    (user_field->text().isEmpty() ? user_field : pass_field)->setFocus();
}

void DesktopLoginScreen::show_notice(const QString& text) {
    notice_label->setText(text);
    notice_box->show();
}

void DesktopLoginScreen::show_error(const QString& text) {
    error_label->setText(text);
    error_box->show();
}

// There is no page to return to from here, so going back asks the router to confirm quitting.
void DesktopLoginScreen::on_back() {
    if (Router* router = Router::instance()) router->confirm_quit();
}

QCoro::Task<> DesktopLoginScreen::on_submit() {
    // Enter calls this method directly, so a disabled button alone would not stop a second
    // attempt; this check does.
    if (!submit->isEnabled()) co_return;
    // Both values are copied before the first wait, so edits made meanwhile cannot change what is
    // sent or saved.
    const QString username = user_field->text();
    const QString password = pass_field->text();
    // A username of nothing but spaces counts as empty, while a password of spaces is accepted as
    // typed.
    if (username.trimmed().isEmpty() || password.isEmpty()) {
        show_error(EMPTY_FIELDS);
        co_return;
    }
    error_box->hide();
    notice_box->hide();
    submit->setEnabled(false);
    submit->setText(SIGNING_IN);

    QPointer<DesktopLoginScreen> self(this);
    Session* session = Session::instance();
    // This text stands when there is no session. Otherwise the result of sign_in replaces it, and
    // an empty string means success.
    QString failure = QStringLiteral("Sign-in is not available.");
    if (session) failure = co_await session->sign_in(username, password);
    if (!self) co_return;
    // Busy until the password is saved too, or Enter would sign in again.
    if (failure.isEmpty() && save_password->isChecked() && SavedLogin::enabled()) {
        co_await SavedLogin::save(username, password);
        if (!self) co_return;
    }
    submit->setEnabled(true);
    submit->setText(SIGN_IN);
    // Cleared after success and failure alike; saving is already done by now and used the local
    // copy.
    pass_field->clear();
    if (!failure.isEmpty()) {
        show_error(failure);
        pass_field->setFocus();
        co_return;
    }
    // With the box unticked an empty name is written, which also removes one left from an earlier
    // sign-in.
    if (AppConfig* config = AppConfig::instance())
        config->set_pref(LAST_USER_KEY, remember->isChecked() ? username.trimmed() : QString());
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("confirm"));
    // Navigation comes last, so the coroutine needs nothing more from this screen once the lobby
    // is opening.
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}
