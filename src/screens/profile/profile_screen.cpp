/*
 * Shows the signed-in account and runs the password change and the sign-outs. The constructor
 * fills the page from the record Session already holds, then asks for a fresh one without
 * redrawing. The buttons start coroutines that hand the work to AccountActions, so this screen or
 * its dialog may be gone when an answer arrives. Code after a co_await therefore uses locals or
 * guarded pointers, and results that must outlive the screen go through the router or
 * AccountActions.
 */
#include "screens/profile/profile_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "services/build_info.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/components/modal.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = UiKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}
}  // namespace

ProfileScreen::ProfileScreen(QWidget* parent) : PortraitScreen(parent) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("profile");
    build_layout(QStringLiteral("Profile"), QStringLiteral("profile"), true);
    _render();
    // The refreshed record is what the next visit shows.
    if (Session* session = Session::instance()) session->refresh_user();
}

void ProfileScreen::_render() {
    // takeAt() gives up the layout item but leaves its widget alive, so both are deleted here. An
    // item without a widget gives null, which delete accepts. The button pointers from an earlier
    // call dangle until they are assigned again below.
    while (QLayoutItem* item = body->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Session* session = Session::instance();
    // Without a session the object is empty, so the rows are still built, from an empty record.
    const QJsonObject user = session ? session->user : QJsonObject();

    KitPanel* account = UiKit::card(UiKit::PANEL_2, 26, 28);
    KitBox* rows = UiKit::vbox(10);
    account->add(rows);
    KitLabel* name = UiKit::title(session ? session->display_name() : QString(), 40);
    name->setWordWrap(true);
    rows->add(name);
    rows->add(kv_row(QStringLiteral("Username"), J::text(user, QStringLiteral("username"))));
    rows->add(kv_row(QStringLiteral("Account"), QStringLiteral("Player")));
    rows->add(kv_row(QStringLiteral("Status"), AccountActions::status_text(user)));
    const qint64 last = AccountActions::last_sign_in_ms(user);
    // The row is left out when the time is zero or negative.
    if (last > 0) rows->add(kv_row(QStringLiteral("Last sign-in"), IsoTime::format_local(last, true)));
    body->add(account);

    change_button = UiKit::secondary(QStringLiteral("Change password"));
    connect(change_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(change_button)) return;
        _open_password();
    });
    body->add(change_button);

    sign_out_button = UiKit::secondary(QStringLiteral("Sign out"));
    connect(sign_out_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(sign_out_button)) return;
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its Task object.
        _sign_out(false);
    });
    body->add(sign_out_button);

    sign_out_all_button = UiKit::danger(QStringLiteral("Sign out on all devices"));
    connect(sign_out_all_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(sign_out_all_button)) return;
        _sign_out(true);
    });
    body->add(sign_out_all_button);

    KitPanel* care = UiKit::card();
    care->add(UiKit::label(QStringLiteral("Play responsibly"), 26, UiKit::TEXT, true));
    care->add(wrapped(BuildInfo::APP_NAME +
                          QStringLiteral(" is for entertainment. Points have no cash value and cannot be bought, sold, "
                                         "transferred or redeemed. Take breaks and keep play fun."),
                      22, UiKit::TEXT_SOFT));
    body->add(care);
}

// Nothing after the wait touches a member, which is what lets the coroutine finish once the screen
// is deleted. Keep it so when adding steps.
QCoro::Task<> ProfileScreen::_sign_out(bool everywhere) {
    const QString warning = co_await AccountActions::sign_out(everywhere);
    // This screen is on its way out by now; the toast lives on the router.
    if (!warning.isEmpty())
        if (Router* router = Router::instance()) router->toast(warning, QStringLiteral("warn"), 6.0);
}

// Allows one live dialog at a time, though a new one may open while the old is still closing. The
// field, error and button pointers are then moved to the new dialog's widgets.
void ProfileScreen::_open_password() {
    if (password_dialog && !password_dialog->is_closing()) return;
    auto* dialog = new Modal(QStringLiteral("Change password"));
    password_dialog = dialog;
    current_field = UiKit::field(QStringLiteral("Current password"), true);
    new_field = UiKit::field(QStringLiteral("New password"), true);
    confirm_field = UiKit::field(QStringLiteral("Confirm new password"), true);
    KitBox* content = dialog->body();
    content->add(current_field);
    content->add(new_field);
    content->add(confirm_field);
    content->add(wrapped(PASSWORD_HINT, 20, UiKit::MUTED));
    password_error = wrapped(QString(), 22, UiKit::DANGER);
    content->add(password_error);
    update_button = UiKit::primary(QStringLiteral("UPDATE PASSWORD"));
    connect(update_button, &QPushButton::clicked, this, [this]() { _submit_password(); });
    content->add(update_button);
    dialog->add_close(QStringLiteral("Cancel"));
    dialog->open_on(this);
}

// Compares the two new entries locally, then waits for AccountActions. Two empty entries count as
// equal here and are passed on. The field pointers are read only after the dialog check, because
// they belong to the dialog.
QCoro::Task<> ProfileScreen::_submit_password() {
    if (!password_dialog || password_dialog->is_closing()) co_return;
    const QString current = current_field->text();
    const QString fresh = new_field->text();
    const QString confirmation = confirm_field->text();
    if (fresh != confirmation) {
        password_error->setText(MISMATCH);
        co_return;
    }
    if (!Session::instance()) co_return;
    password_error->setText(QString());
    // Stops a second submit during the wait; only the failure path below enables the button again.
    update_button->setEnabled(false);
    // Remembers the dialog this request came from. If the player cancels and opens another,
    // password_dialog and update_button refer to the new one, while this pointer is closing or
    // null, so a late error stays out of the new dialog.
    QPointer<Modal> dialog = password_dialog;
    QPointer<ProfileScreen> self(this);
    const AccountActions::Change r = co_await AccountActions::change_password(current, fresh, confirmation);
    if (r.ok) {
        if (dialog) dialog->close();
        // The session is already cleared (without a sign-out event): sign-in
        // must open even if this screen has gone meanwhile.
        AccountActions::after_password_change();
        co_return;
    }
    if (!self || !dialog || dialog->is_closing()) co_return;
    update_button->setEnabled(true);
    password_error->setText(r.error);
}
