#pragma once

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
    static inline const QMap<QString, QString> TYPE_LABELS{
        {"TRANSFER", "Points received"}, {"ADMIN_ADJUSTMENT", "Adjustment"}, {"REVERSAL", "Reversal"},
        {"BET", "Bet placed"},           {"WIN", "Win"},                     {"REFUND", "Refund"},
        {"VOID", "Void"},                {"GULLAK_REWARD", "Gullak reward"}, {"FREE_GRANT", "Free points"},
    };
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

    int page() const { return _page; }
    int last_page() const { return _last_page; }
    bool loading_transactions() const { return _tx_loading; }

    QCoro::Task<> _load_transactions(bool reset);
    QCoro::Task<> _load_gullak();
    QCoro::Task<> _claim(QPushButton* button, QString kind);
    void _render_free();

private:
    QCoro::Task<> _refresh_wallet();
    void _show_balance(qint64 cents);
    void _free_section(KitBox* into, const QString& title, const QString& info, const QJsonObject& offer,
                       const QString& kind);
    QWidget* _tx_row(const QJsonObject& tx) const;
    QWidget* _reward_row(const QJsonObject& reward) const;

    int _page = 0;
    int _last_page = 1;
    bool _tx_loading = false;
    // Bumped by every reset: an answer for an older list is dropped.
    int _tx_generation = 0;
};
