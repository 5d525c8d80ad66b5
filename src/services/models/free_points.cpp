/*
 * Turns the wallet's free-points status into offers and sends claims through the wallet. The
 * status object is itself the low-balance offer and carries the daily one nested under DAILY, so
 * both go through the same reader. A claim marks the wallet with a dynamic property named after
 * the kind, and claiming() reads that mark, so a claim started in one place shows in another.
 */
#include "services/models/free_points.h"

#include "core/api_result.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "services/wallet.h"

#include <QByteArray>
#include <QPointer>
#include <QVariant>

namespace {
// Kept on the wallet itself, so it ends with the wallet whatever became of the claim.
QByteArray running_mark(const QString& kind) { return QByteArrayLiteral("_claiming_") + kind.toUtf8(); }

FreePoints::Offer read(const QString& kind, const QJsonObject& o) {
    FreePoints::Offer offer;
    offer.kind = kind;
    offer.eligible = o.value(QStringLiteral("eligible")).toBool(false);
    offer.amount_cents = Points::parse_or_zero(o.value(QStringLiteral("amount")));
    if (kind == FreePoints::LOW_BALANCE)
        offer.below_cents = Points::parse_or_zero(o.value(QStringLiteral("balance_below")));
    offer.reason = J::text(o, QStringLiteral("reason"));
    offer.next_ms = IsoTime::parse_ms(o.value(QStringLiteral("next_eligible_at")));
    return offer;
}
}  // namespace

QList<FreePoints::Offer> FreePoints::offers(const QJsonObject& status) {
    QList<Offer> out;
    const QJsonObject daily = J::obj(status, DAILY);
    if (daily.value(QStringLiteral("enabled")).toBool(false)) out << read(DAILY, daily);
    if (status.value(QStringLiteral("enabled")).toBool(false)) out << read(LOW_BALANCE, status);
    return out;
}

QList<FreePoints::Offer> FreePoints::current() {
    Wallet* wallet = Wallet::instance();
    return wallet ? offers(wallet->free_points) : QList<Offer>();
}

bool FreePoints::claiming(const QString& kind) {
    Wallet* wallet = Wallet::instance();
    return wallet && wallet->property(running_mark(kind).constData()).toBool();
}

QCoro::Task<FreePoints::Outcome> FreePoints::claim(QString kind) {
    Outcome out;
    Wallet* wallet = Wallet::instance();
    // Nothing suspends between this test and setting the mark, so a second call for the same kind
    // finds the mark and is skipped.
    if (!wallet || claiming(kind)) {
        out.skipped = true;
        co_return out;
    }
    const QByteArray mark = running_mark(kind);
    wallet->setProperty(mark.constData(), true);
    // The wallet can be destroyed while the reply is awaited; from here on it is reached through
    // the guard.
    QPointer<Wallet> guard(wallet);
    const ApiResult r = co_await wallet->claim_free_points(kind);
    if (guard) {
        // An invalid QVariant removes the dynamic property. It goes before the signal, so that
        // slots asking claiming() get false.
        guard->setProperty(mark.constData(), QVariant());
        // Offers drawn while the claim ran kept their button shut: draw them again.
        emit guard->free_points_changed(guard->free_points);
    }
    out.ok = r.ok;
    if (!r.ok) out.error = r.kind == QLatin1String("validation") ? r.first_error() : r.message;
    co_return out;
}
