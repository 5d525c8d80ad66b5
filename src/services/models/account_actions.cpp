/*
 * Turns the user record into display text and runs the password change and sign-out through
 * Session. After a successful change_password the caller runs after_password_change, which shows
 * the toast and opens the login screen with a notice. The coroutines report failures as text for
 * the screen to show.
 */
#include "services/models/account_actions.h"

#include "core/api_result.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/title_case.h"
#include "services/router.h"
#include "services/saved_login.h"
#include "services/session.h"

#include <QVariantMap>

QString AccountActions::status_text(const QJsonObject& user) {
    return TitleCase::of(J::text(user, QStringLiteral("status")));
}

qint64 AccountActions::last_sign_in_ms(const QJsonObject& user) {
    const qint64 ms = IsoTime::parse_ms(user.value(QStringLiteral("last_login_at")));
    // A result of zero or less is folded into -1, so callers have a single value to test for no
    // sign-in time.
    return ms > 0 ? ms : -1;
}

QString AccountActions::initial_of(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("P") : trimmed.left(1).toUpper();
}

// The parameters are taken by value because the coroutine still needs them after its first
// suspension, when the caller's strings may be gone.
QCoro::Task<AccountActions::Change> AccountActions::change_password(QString current, QString fresh,
                                                                     QString confirmation) {
    Change out;
    if (fresh != confirmation) {
        out.error = MISMATCH;
        co_return out;
    }
    Session* session = Session::instance();
    // Without a session the result is a failure with an empty error.
    if (!session) co_return out;
    // Read now: a changed password ends the session.
    const QString username = session->username();
    const ApiResult r = co_await session->change_password(current, fresh, confirmation);
    out.ok = r.ok;
    if (!r.ok) out.error = r.kind == QLatin1String("validation") ? r.first_error() : r.message;
    if (r.ok && !username.isEmpty() && SavedLogin::enabled()) {
        // The saved password no longer works: the player's own is replaced by the new one.
        const QJsonObject saved = co_await SavedLogin::read();
        // The comparison ignores case, and the saved spelling of the name is written back. A login
        // saved for another player is left alone.
        if (saved.value(QStringLiteral("username")).toString().compare(username, Qt::CaseInsensitive) == 0)
            co_await SavedLogin::save(saved.value(QStringLiteral("username")).toString(), fresh);
    }
    co_return out;
}

void AccountActions::after_password_change() {
    Router* router = Router::instance();
    if (!router) return;
    router->toast(CHANGED_TOAST, QStringLiteral("success"));
    QVariantMap with;
    with.insert(QStringLiteral("message"), CHANGED_NOTICE);
    with.insert(MESSAGE_KIND_KEY, SUCCESS_KIND);
    router->go(QStringLiteral("login"), with);
}

QCoro::Task<QString> AccountActions::sign_out(bool everywhere) {
    Session* session = Session::instance();
    if (!session) co_return QString();
    const QString failure = co_await session->sign_out(everywhere);
    // The server's failure text fills the %1 of the message.
    co_return failure.isEmpty() ? QString() : OTHERS_MAY_REMAIN.arg(failure);
}
