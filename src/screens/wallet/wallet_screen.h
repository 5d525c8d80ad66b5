#pragma once

#include "services/models/free_points.h"
#include "services/models/wallet_activity.h"
#include "ui/portrait_screen.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

class KitBox;
class KitLabel;
class KitPanel;
class QPushButton;

// The phone wallet: the balance, the free-points offers, the paged wallet
// activity, the gullak rewards received and the points disclaimer.
class WalletScreen : public PortraitScreen {
    Q_OBJECT
public:
    // Transaction type -> label; a type not listed reads in title case.
    static inline const QMap<QString, QString>& TYPE_LABELS = WalletActivity::TYPE_LABELS;
    static inline const QString NO_ACTIVITY = QStringLiteral("No activity yet.");
    static inline const QString NO_REWARDS = QStringLiteral(
        "No Gullak rewards yet. Play rounds while the Gullak fills up to share in a distribution.");
    static inline const QString CHECKING = QStringLiteral("Checking…");
    static inline const QString NOT_AVAILABLE = QStringLiteral("Free points are not available right now.");

    explicit WalletScreen(QWidget* parent = nullptr);

    // The label of a transaction: its type's label, then " · " and the game's name.
    static QString tx_label(const QJsonObject& tx);
    // Sum of the entries: credits in, anything else out.
    static qint64 net_cents(const QJsonObject& tx);
    // "+30.00", "+0.00" or "-10.00".
    static QString net_text(qint64 cents);

    // The parts tests and the screenshot tool look at.
    KitLabel* balance_label = nullptr;
    KitPanel* free_card = nullptr;
    KitBox* tx_list = nullptr;
    QPushButton* load_more = nullptr;
    KitBox* reward_list = nullptr;
    KitLabel* disclaimer_label = nullptr;

    int page() const { return _activity->transactions()->page(); }
    int last_page() const { return _activity->transactions()->last_page(); }
    bool loading_transactions() const { return _activity->transactions()->loading(); }

    QCoro::Task<> _load_transactions(bool reset) { return _activity->load_transactions(reset); }
    QCoro::Task<> _load_gullak() { return _activity->load_rewards(); }
    QCoro::Task<> _claim(QPushButton* button, QString kind);
    void _render_free();

private:
    QCoro::Task<> _refresh_wallet();
    void _show_balance(qint64 cents);
    void _free_section(KitBox* into, const QString& title, const QString& info, const FreePoints::Offer& offer);
    QWidget* _tx_row(const QJsonObject& tx) const;
    QWidget* _reward_row(const QJsonObject& reward) const;

    WalletActivity* _activity = nullptr;
};
