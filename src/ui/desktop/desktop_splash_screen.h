#pragma once

#include "ui/screen_base.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class DesktopBackdrop;
class KitLabel;
class QPropertyAnimation;

// The desktop edition's first screen: the brand and a thin progress bar
// while it passes the start-up update gate and restores the stored session,
// then the shell's games page or sign-in.
class DesktopSplashScreen : public ScreenBase {
    Q_OBJECT
public:
    static inline const QString TAG_LINE = QStringLiteral("LIVE GAMES  ·  VIRTUAL POINTS  ·  FAIR RESULTS");
    static inline const QString LOADING = QStringLiteral("Loading…");
    static inline const QString CHECKING = QStringLiteral("Checking session…");
    static inline const QString NOTE = QStringLiteral("Points are virtual entertainment credits with no cash value.");
    static constexpr int TRACK_W = 360;
    static constexpr int TRACK_H = 4;
    static constexpr int EMBLEM_SIZE = 150;
    static constexpr double START_DELAY_S = 0.9;
    static constexpr double SETTLE_S = 0.2;

    explicit DesktopSplashScreen(QWidget* parent = nullptr);

    QString status_text() const;
    int bar_width() const;
    DesktopBackdrop* backdrop() const { return _backdrop; }

    void _progress(double to, double seconds);
    QCoro::Task<> _start();

private:
    DesktopBackdrop* _backdrop = nullptr;
    KitLabel* _status = nullptr;
    QWidget* _bar_track = nullptr;
    QWidget* _bar = nullptr;
    QPointer<QPropertyAnimation> _move;
};
