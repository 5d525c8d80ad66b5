#pragma once

#include "core/api_result.h"
#include "services/models/paged_query.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The wallet's account data for either edition: the paged activity of
// "/wallet/transactions", the gullak rewards received, and how a row reads.
class WalletActivity : public QObject {
    Q_OBJECT
public:
    // Transaction type -> label; a type not listed reads in title case.
    static inline const QMap<QString, QString> TYPE_LABELS{
        {"TRANSFER", "Points received"}, {"ADMIN_ADJUSTMENT", "Adjustment"}, {"REVERSAL", "Reversal"},
        {"BET", "Bet placed"},           {"WIN", "Win"},                     {"REFUND", "Refund"},
        {"VOID", "Void"},                {"GULLAK_REWARD", "Gullak reward"}, {"FREE_GRANT", "Free points"},
    };
    static inline const QString TRANSACTIONS_PATH = QStringLiteral("/wallet/transactions");
    static inline const QString REWARDS_PATH = QStringLiteral("/player/gullak/rewards");

    explicit WalletActivity(QObject* parent = nullptr);

    PagedQuery* transactions() const { return _transactions; }
    QCoro::Task<> load_transactions(bool reset) { return _transactions->load(reset); }
    QCoro::Task<> load_rewards();

    // The label of a transaction: its type's label, then " · " and the game's name.
    static QString tx_label(const QJsonObject& tx);
    // Sum of the entries: credits in, anything else out.
    static qint64 net_cents(const QJsonObject& tx);
    // "+30.00", "+0.00" or "-10.00".
    static QString net_text(qint64 cents);
    // The balance after the last entry; none without entries or when it can't be read.
    static std::optional<qint64> balance_after(const QJsonObject& tx);
    // A game's catalog name, else its code.
    static QString game_name(const QString& slug);
    // "Ping Pong · round #88" ("?" for a missing round).
    static QString reward_title(const QJsonObject& reward);
    static qint64 reward_cents(const QJsonObject& reward);
    static qint64 reward_players(const QJsonObject& reward);

signals:
    void rewards_arrived(const QJsonArray& rows);
    void rewards_failed(const ApiResult& result);

private:
    PagedQuery* _transactions = nullptr;
};
