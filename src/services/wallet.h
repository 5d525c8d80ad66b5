#pragma once

#include "core/api_result.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The player's points balance and free-points offers as last read from the
// server, and the free-points claims. A claim's idempotency key is on disk
// before the claim is sent and stays there until its outcome is known, so a
// claim whose answer was lost is resent with the same key and credited once.
class Wallet : public QObject {
    Q_OBJECT
public:
    static inline const QString CLAIM_KEY_PATH = QStringLiteral("free_claim_key.txt");
    static inline const QString DAILY_KEY_PATH = QStringLiteral("daily_claim_key.txt");
    static inline const QString KEY_PREFIX = QStringLiteral("free");
    static inline const QString DEFAULT_DISCLAIMER = QStringLiteral(
        "Points are virtual entertainment credits with no cash value. They cannot be bought, sold, exchanged, "
        "transferred or redeemed.");
    static inline const QString KEY_NOT_SAVED =
        QStringLiteral("Could not save the claim on this device. Check the free storage space and try again.");
    static inline const QString UNREADABLE =
        QStringLiteral("Could not update your balance: the server's answer could not be read.");

    explicit Wallet(QObject* parent = nullptr);
    ~Wallet() override;
    static Wallet* instance();

    // Cents; -1 while unknown.
    qint64 balance_cents = -1;
    QString disclaimer = DEFAULT_DISCLAIMER;
    // The free-points status; empty until loaded.
    QJsonObject free_points;

    // No result (and nothing sent) while another refresh of the same session
    // is in flight. Replies to a session that has ended change nothing. A
    // reply whose balance can't be read keeps the last one and fails with
    // UNREADABLE, told to the player once until a balance reads again.
    QCoro::Task<std::optional<ApiResult>> refresh();
    void set_balance(qint64 cents);
    // The status after the load; the previous one when it failed.
    QCoro::Task<QJsonObject> refresh_free_points();
    bool free_points_eligible() const;
    QJsonObject daily_bonus() const;
    bool daily_bonus_eligible() const;
    // kind "daily" claims the daily bonus, anything else the low-balance top-up.
    QCoro::Task<ApiResult> claim_free_points(QString kind = QStringLiteral("low_balance"));
    // Back to unknown, without events.
    void reset();

    bool refreshing() const { return _refreshing; }
    // True from a balance answer that couldn't be read until one that could.
    bool balance_unreadable() const { return _unreadable; }
    // The full path of the pending key file of a kind.
    static QString key_file(const QString& kind);

signals:
    void balance_changed(qint64 cents);
    void free_points_changed(const QJsonObject& status);
    // A balance answer couldn't be read after the last one that could.
    void balance_unread(const QString& message);

private:
    ApiResult _unreadable_result(ApiResult r);

    bool _unreadable = false;
    bool _refreshing = false;
    // The token the refresh in flight was sent with.
    QString _refresh_token;
};
