/*
 * Grants free points in two kinds, a top-up for low balances and a daily bonus, and reports when
 * each can be claimed. Status and claim use the same eligibility checks, so they agree for the
 * same time and balance. A claim posts to the wallet, records its time and stores its reply under
 * the player and key, so a repeat gets the stored reply without a second grant.
 */
#include "devserver/dev_free_points.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/points.h"

#include <QJsonArray>

namespace {
constexpr qint64 DAY_MS = 24LL * 3600 * 1000;
}

// A time exactly at midnight gives the following one: 86400000 becomes 172800000.
qint64 DevFreePoints::next_utc_midnight(qint64 now_ms) {
    return (now_ms / DAY_MS + 1) * DAY_MS;
}

// The waiting time is checked before the balance, so its reason wins when both apply. A balance
// equal to the limit is already too high.
bool DevFreePoints::top_up_eligible(const QString& username, qint64 balance, qint64 now_ms,
                                    QString* reason) const {
    const auto last = _last_top_up.constFind(username);
    if (last != _last_top_up.cend() && now_ms < *last + _config.top_up_every_ms) {
        *reason = "You have already claimed a top-up in the last 24 hours.";
        return false;
    }
    if (balance >= _config.balance_below_cents) {
        *reason = QString("Available when your balance is below %1 points.")
                      .arg(Points::format(_config.balance_below_cents));
        return false;
    }
    return true;
}

bool DevFreePoints::daily_eligible(const QString& username, qint64 now_ms, QString* reason) const {
    const auto last = _last_daily.constFind(username);
    // Compares UTC day numbers, not elapsed time: a claim at 23:59 allows another at 00:00.
    if (last != _last_daily.cend() && *last / DAY_MS == now_ms / DAY_MS) {
        *reason = "You have already claimed today's bonus.";
        return false;
    }
    return true;
}

QJsonObject DevFreePoints::status(const QString& username, qint64 balance_cents,
                                  qint64 now_ms) const {
    QString top_up_reason, daily_reason;
    const bool top_up = top_up_eligible(username, balance_cents, now_ms, &top_up_reason);
    const bool daily = daily_eligible(username, now_ms, &daily_reason);
    QJsonValue top_up_next;
    const auto last = _last_top_up.constFind(username);
    // A time is given only while the wait is running. When just the balance stands in the way the
    // value stays null, since no date can be promised.
    if (!top_up && last != _last_top_up.cend() && now_ms < *last + _config.top_up_every_ms)
        top_up_next = IsoTime::to_iso(*last + _config.top_up_every_ms);
    return QJsonObject{
        {"enabled", true},
        {"eligible", top_up},
        {"amount", Points::to_api(_config.top_up_cents)},
        {"balance_below", Points::to_api(_config.balance_below_cents)},
        {"reason", top_up ? QString() : top_up_reason},
        {"next_eligible_at", top_up_next},
        {"daily", QJsonObject{
                      {"enabled", true},
                      {"eligible", daily},
                      {"amount", Points::to_api(_config.daily_cents)},
                      {"reason", daily ? QString() : daily_reason},
                      {"next_eligible_at",
                       daily ? QJsonValue() : QJsonValue(IsoTime::to_iso(next_utc_midnight(now_ms)))},
                  }},
    };
}

DevReply DevFreePoints::claim(const QString& username, const QJsonObject& body,
                              DevWallets& wallets, qint64 now_ms) {
    const QString key = body.value("idempotency_key").toString();
    // This refusal is not stored, as there is no valid key to store it under.
    if (!Idempotency::is_valid(key))
        return DevReply::field_error("idempotency_key", "The idempotency key is invalid.");
    const QString answer_key = username + '\n' + key;
    const auto seen = _answers.constFind(answer_key);
    if (seen != _answers.cend()) return *seen;

    // A missing or non-text kind counts as a low-balance claim.
    const QString kind = body.value("kind").toString("low_balance");
    DevReply reply;
    QString reason;
    if (kind != "daily" && kind != "low_balance") {
        reply = DevReply::field_error("kind", "The selected kind is invalid.");
    } else if (kind == "daily" ? !daily_eligible(username, now_ms, &reason)
                               : !top_up_eligible(username, wallets.balance(username), now_ms,
                                                  &reason)) {
        reply = DevReply::field_error("kind", reason);
    } else {
        const qint64 amount = kind == "daily" ? _config.daily_cents : _config.top_up_cents;
        wallets.post(username, "FREE_GRANT", amount, QJsonObject{{"kind", kind}}, now_ms);
        (kind == "daily" ? _last_daily : _last_top_up).insert(username, now_ms);
        // Built after the post, so that balance_after includes the grant.
        reply = DevReply::json(
            QJsonObject{
                {"message", kind == "daily" ? "Daily bonus added." : "Free points added."},
                {"data", QJsonObject{
                             {"kind", kind},
                             {"amount", Points::to_api(amount)},
                             {"balance_after", Points::to_api(wallets.balance(username))},
                         }},
            },
            201);
    }
    // Refusals are stored as well, so a player who becomes eligible later needs a new key to
    // claim.
    _answers.insert(answer_key, reply);
    return reply;
}
