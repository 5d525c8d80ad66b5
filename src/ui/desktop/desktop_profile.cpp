/*
 * Builds the profile page once, then redraws two parts of it from the Session and Wallet
 * singletons, which are looked up when needed and may be null. Wallet::balance_changed leads to
 * the balance redraw and Session::signed_in to the details redraw. The password change runs in a
 * modal placed on the page: opening it creates the fields, and submitting reads them, awaits
 * AccountActions and then closes the dialog or shows the error in it. That step and the sign-out
 * are coroutines that can outlive the page, so what they touch after co_await matters.
 */
#include "ui/desktop/desktop_profile.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "services/build_info.h"
#include "services/models/account_actions.h"
#include "services/router.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/components/modal.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Draws inside the largest centred square, so a widget that is not square still gets a round disc:
// 96 by 60 gives side 60 and a left edge at 18.
void DesktopProfile::Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(DesktopKit::RED_DEEP);
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(DesktopKit::GOLD, 3));
    // A 3 px pen is centred on its path, so the ellipse is inset by half of that. Without the
    // inset the outer half of the ring would be clipped where the disc meets the widget's edge.
    p.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont font = UiKit::black_font();
    // The letter scales with the disc: the 96 px avatar gives 48 * 0.95 = 45.6, cut to 45. The
    // floor of 1 covers a widget of no size, as setPixelSize() does not accept 0.
    font.setPixelSize(std::max(1, int(side / 2.0 * 0.95)));
    p.setFont(font);
    p.setPen(DesktopKit::GOLD_2);
    p.drawText(disc, Qt::AlignCenter, initial);
}

DesktopProfile::DesktopProfile(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 24, 36, 24);
    column->setSpacing(16);
    column->addWidget(DesktopKit::heading(QStringLiteral("Profile")));

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    KitPanel* identity = DesktopKit::panel();
    auto* who = new QHBoxLayout;
    who->setSpacing(22);
    avatar = new Avatar;
    avatar->setFixedSize(96, 96);
    who->addWidget(avatar, 0, Qt::AlignTop);
    details = UiKit::vbox(8);
    who->addWidget(details, 1);
    identity->content()->addLayout(who);
    // Stretch 3 here against 2 for the balance panel shares the row about 60 to 40.
    top->addWidget(identity, 3);

    KitPanel* money = DesktopKit::panel();
    money->content()->setSpacing(10);
    money->add(DesktopKit::label(QStringLiteral("BALANCE"), 13, DesktopKit::MUTED, true));
    balance_label = DesktopKit::heading(QStringLiteral("…"), 34);
    balance_label->set_color(DesktopKit::GOLD_2);
    money->add(balance_label);
    auto* links = new QHBoxLayout;
    links->setSpacing(10);
    QPushButton* wallet = DesktopKit::ghost_button(QStringLiteral("Wallet"));
    QPushButton* history = DesktopKit::ghost_button(QStringLiteral("History"));
    connect(wallet, &QPushButton::clicked, this, []() {
        if (Router* r = Router::instance()) r->go(QStringLiteral("wallet"));
    });
    connect(history, &QPushButton::clicked, this, []() {
        if (Router* r = Router::instance()) r->go(QStringLiteral("history"));
    });
    links->addWidget(wallet, 1);
    links->addWidget(history, 1);
    money->content()->addLayout(links);
    money->content()->addStretch(1);
    top->addWidget(money, 2);
    column->addLayout(top);

    KitPanel* security = DesktopKit::panel();
    security->content()->setSpacing(12);
    security->add(DesktopKit::section_title(QStringLiteral("Security"),
                                            QStringLiteral("Changing the password signs you out everywhere.")));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    change_button = DesktopKit::gold_button(QStringLiteral("Change password"), 44, 16);
    sign_out_button = DesktopKit::ghost_button(QStringLiteral("Sign out"), 44, 15);
    sign_out_all_button = DesktopKit::red_button(QStringLiteral("Sign out on all devices"), 44, 15);
    connect(change_button, &QPushButton::clicked, this, [this]() { _open_password(); });
    connect(sign_out_button, &QPushButton::clicked, this, [this]() { _sign_out(false); });
    connect(sign_out_all_button, &QPushButton::clicked, this, [this]() { _sign_out(true); });
    actions->addWidget(change_button);
    actions->addWidget(sign_out_button);
    actions->addWidget(sign_out_all_button);
    actions->addStretch(1);
    security->content()->addLayout(actions);
    column->addWidget(security);

    KitPanel* note = DesktopKit::panel();
    note->add(DesktopKit::heading(QStringLiteral("Play responsibly"), 18));
    KitLabel* text = DesktopKit::label(
        BuildInfo::APP_NAME + QStringLiteral(" is for entertainment. Points have no cash value and cannot be bought, "
                                             "sold, transferred or redeemed. Take breaks and keep play fun."),
        15, DesktopKit::TEXT_SOFT);
    text->setWordWrap(true);
    note->add(text);
    column->addWidget(note);
    column->addStretch(1);

    // With this as the context the connection ends with the page, so the lambda cannot run on a
    // deleted one.
    if (Wallet* w = Wallet::instance()) connect(w, &Wallet::balance_changed, this, [this]() { _render_balance(); });
    Session* session = Session::instance();
    if (session) connect(session, &Session::signed_in, this, [this]() { _render_details(); });
    // Signals sent before the connections above are not repeated, so both parts are drawn once by
    // hand.
    _render_balance();
    _render_details();
    // The fetched record shows on the next render.
    if (session && session->is_signed_in()) session->refresh_user();
}

// With no wallet the amount is -1, which balance_text() shows as "…", as it does for any negative
// amount.
void DesktopProfile::_render_balance() {
    Wallet* wallet = Wallet::instance();
    balance_label->setText(DesktopShell::balance_text(wallet ? wallet->balance_cents : -1));
}

// Rebuilds all the rows instead of editing them, so it can run any number of times; a pointer to
// an old row must not be kept across a call.
void DesktopProfile::_render_details() {
    // A layout item does not own its widget, so both are deleted, the widget first while the item
    // can still name it. Index 0 is enough because the rest move up, and takeAt() returns null
    // once the layout is empty.
    while (QLayoutItem* item = details->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Session* session = Session::instance();
    const QString name = session ? session->display_name() : QString();
    const QJsonObject user = session ? session->user : QJsonObject();
    avatar->initial = AccountActions::initial_of(name);
    // initial is a plain field, so setting it does not repaint the avatar by itself.
    avatar->update();
    KitLabel* heading = DesktopKit::heading(name, 26);
    heading->setWordWrap(true);
    details->add(heading);
    details->add(DesktopSettings::_kv(QStringLiteral("Username"), J::text(user, QStringLiteral("username"))));
    details->add(DesktopSettings::_kv(QStringLiteral("Account"), QStringLiteral("Player")));
    details->add(DesktopSettings::_kv(QStringLiteral("Status"), AccountActions::status_text(user)));
    const qint64 last = AccountActions::last_sign_in_ms(user);
    // Zero or less means there is no time to show, and the row is left out.
    if (last > 0) details->add(DesktopSettings::_kv(QStringLiteral("Last sign-in"), IsoTime::format_local(last, true)));
}

// After the wait only the local warning and the router are used. Keep it so: reading a member
// there would touch a deleted page.
QCoro::Task<> DesktopProfile::_sign_out(bool everywhere) {
    const QString warning = co_await AccountActions::sign_out(everywhere);
    // The page is gone by now (sign-in replaced the shell); the toast lives on the router.
    if (!warning.isEmpty())
        if (Router* router = Router::instance()) router->toast(warning, QStringLiteral("warn"), 6.0);
}

// A click does nothing while a dialog is open, but one that is already closing may be replaced.
// The field pointers then move to the new dialog. They are plain pointers that hold only while
// their dialog lives, so test password_dialog, which turns null by itself, before using them.
void DesktopProfile::_open_password() {
    if (password_dialog && !password_dialog->is_closing()) return;
    auto* dialog = new Modal(QStringLiteral("Change password"), 520);
    password_dialog = dialog;
    current_field = DesktopKit::field(QStringLiteral("Current password"), true);
    new_field = DesktopKit::field(QStringLiteral("New password"), true);
    confirm_field = DesktopKit::field(QStringLiteral("Confirm new password"), true);
    KitBox* content = dialog->body();
    content->add(current_field);
    content->add(new_field);
    content->add(confirm_field);
    KitLabel* hint = DesktopKit::label(AccountActions::PASSWORD_HINT, 14, DesktopKit::MUTED);
    hint->setWordWrap(true);
    content->add(hint);
    password_error = DesktopKit::label(QString(), 15, DesktopKit::DANGER);
    password_error->setWordWrap(true);
    content->add(password_error);
    update_button = DesktopKit::gold_button(QStringLiteral("UPDATE PASSWORD"));
    connect(update_button, &QPushButton::clicked, this, [this]() { _submit_password(); });
    connect(confirm_field, &QLineEdit::returnPressed, this, [this]() { _submit_password(); });
    content->add(update_button);
    QPushButton* cancel = DesktopKit::ghost_button(QStringLiteral("Cancel"), 44, 15);
    QPointer<Modal> guard(dialog);
    connect(cancel, &QPushButton::clicked, dialog, [guard]() {
        if (guard) guard->close();
    });
    content->add(cancel);
    // The dialog in the desktop look.
    dialog->card()->set_style(DesktopKit::box(DesktopKit::PANEL, 16, DesktopKit::GOLD, 1, 28));
    // On the page, so leaving the page takes the dialog with it.
    dialog->open_on(this);
    current_field->setFocus();
}

QCoro::Task<> DesktopProfile::_submit_password() {
    // The order counts: update_button belongs to the dialog and may be read only once the dialog
    // is known to exist. A disabled button marks a request under way, which keeps Enter in the
    // confirm field from sending a second one.
    if (!password_dialog || password_dialog->is_closing() || !update_button->isEnabled()) co_return;
    // Weak pointers kept in the coroutine's frame, because the dialog or the page may be gone when
    // the wait ends.
    QPointer<Modal> dialog = password_dialog;
    QPointer<DesktopProfile> self(this);
    const QString fresh = new_field->text();
    const QString confirmation = confirm_field->text();
    // Settled without a request and before the button is disabled, so the player can correct the
    // text and try again at once.
    if (fresh != confirmation) {
        password_error->setText(AccountActions::MISMATCH);
        co_return;
    }
    password_error->setText(QString());
    update_button->setEnabled(false);
    // The field texts are read before the coroutine suspends, so typing during the wait does not
    // change the request.
    const AccountActions::Change r =
        co_await AccountActions::change_password(current_field->text(), fresh, confirmation);
    // Success comes before the check on the page, since the password has changed even if the page
    // is gone. This branch uses no member, only the guarded local dialog and a static call.
    if (r.ok) {
        if (dialog) dialog->close();
        AccountActions::after_password_change();
        co_return;
    }
    // While this dialog exists and is not closing, _open_password() cannot have made another, so
    // update_button and password_error still belong to it.
    if (!self || !dialog || dialog->is_closing()) co_return;
    update_button->setEnabled(true);
    password_error->setText(r.error);
}
