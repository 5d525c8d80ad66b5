#pragma once

#include "ui/screen_base.h"

#include <qcoro/qcorotask.h>

class KitLabel;

// The first screen: the brand while the app checks for a required update and
// restores the stored session, then the lobby or sign-in.
class SplashScreen : public ScreenBase {
    Q_OBJECT
public:
    static constexpr double START_DELAY_S = 0.9;
    static constexpr int EMBLEM_SIZE = 220;
    static inline const QString TAG_LINE = QStringLiteral("Play for fun · virtual points only");
    static inline const QString LOADING = QStringLiteral("Loading…");
    static inline const QString CHECKING = QStringLiteral("Checking session…");

    explicit SplashScreen(QWidget* parent = nullptr);

    QString status_text() const;

private:
    QCoro::Task<> _start();

    KitLabel* _status = nullptr;
};
