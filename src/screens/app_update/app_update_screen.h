#pragma once

#include "ui/screen_base.h"

#include <qcoro/qcorotask.h>

class AppUpdateCard;
class BrandMark;
class KitLabel;
class QPushButton;

// Where start-up leads when the server requires a newer build: the emblem,
// the update card without "Later", and "Check again". Back does nothing; the
// player leaves by updating or by an answer that no longer requires it.
class AppUpdateScreen : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int PAD = 40;
    static constexpr int SPACING = 22;
    static constexpr int COLUMN_MIN_WIDTH = 560;
    static constexpr int EMBLEM_SIZE = 160;
    static inline const QColor TOP = QColor(0x17104a);
    static inline const QString CHECK_AGAIN = QStringLiteral("Check again");
    static inline const QString CHECKING = QStringLiteral("Checking…");
    static inline const QString OFFLINE = QStringLiteral("Cannot reach the server. Check your connection.");
    static inline const QString STILL_REQUIRED = QStringLiteral("This update is still required.");

    explicit AppUpdateScreen(QWidget* parent = nullptr);

    void on_back() override;
    QCoro::Task<> check_again();

    AppUpdateCard* card() const { return _card; }
    QPushButton* check_button() const { return _check; }
    KitLabel* status_label() const { return _status; }

private:
    BrandMark* _mark = nullptr;
    AppUpdateCard* _card = nullptr;
    QPushButton* _check = nullptr;
    KitLabel* _status = nullptr;
};
