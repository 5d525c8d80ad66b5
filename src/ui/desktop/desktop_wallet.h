/*
 * Declares a page that owns its widgets and a WalletActivity, which holds the paging state. The
 * paging accessors and load_transactions() pass straight through to it, so the page keeps no
 * second copy that could drift from it.
 */
#pragma once

#include "services/models/free_points.h"
#include "services/models/wallet_activity.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <array>

#include <qcoro/qcorotask.h>

class KitBox;
class KitLabel;
class KitPanel;
class QPushButton;

// The shell's wallet page: the balance, the two free-points claims, every
// wallet transaction in a paged table and the gullak rewards received.
class DesktopWallet : public QWidget {
    Q_OBJECT
public:
    // Type, Date & time, Amount, Balance after.
    static constexpr std::array<double, 4> COLS{0.44, 0.24, 0.16, 0.16};
    static inline const QString NO_ACTIVITY = QStringLiteral("No activity yet.");
    static inline const QString NO_REWARDS = QStringLiteral(
        "No Gullak rewards yet. Play rounds while the Gullak fills up to share in a distribution.");
    static inline const QString CHECKING = QStringLiteral("Checking…");
    static inline const QString NOT_AVAILABLE = QStringLiteral("Free points are not available right now.");

    explicit DesktopWallet(QWidget* parent = nullptr);

    void show_transactions(const QJsonArray& rows, bool first_page = true);
    // Needs no page, so a row can be built alone; it has no parent until the caller adds it to
    // something.
    static QWidget* tx_row(const QJsonObject& tx, bool striped = false);
    void show_gullak(const QJsonArray& rows, const QString& error = QString());
    // "—" while unknown, else two decimals with the thousands grouped.
    static QString balance_text(qint64 cents);

    // True starts over, as on opening the page and after a claim; false is what "Load more" uses.
    QCoro::Task<> load_transactions(bool reset) { return _activity->load_transactions(reset); }
    QCoro::Task<> _claim(QPushButton* button, QString kind);
    void _render_free();

    int page() const { return _activity->transactions()->page(); }
    int last_page() const { return _activity->transactions()->last_page(); }
    bool loading() const { return _activity->transactions()->loading(); }

    // The constructor makes these once and they last as long as the page. The contents of
    // free_panel, tx_list and reward_list are deleted on redraws, so don't keep pointers to them.
    KitLabel* balance_label = nullptr;
    KitPanel* free_panel = nullptr;
    KitBox* tx_list = nullptr;
    QPushButton* load_more = nullptr;
    KitBox* reward_list = nullptr;
    KitLabel* disclaimer_label = nullptr;

private:
    void _free_section(const FreePoints::Offer& offer, const QString& title, const QString& text);

    // Created before any widget and parented to the page, which frees it.
    WalletActivity* _activity = nullptr;
};
