#pragma once

#include "ui/components/game_card.h"

#include <QColor>
#include <QWidget>

// The pulsing red live dot. It pulses only when ambient motion was on as it
// was made; otherwise it stands still with its halo half swollen.
class GameCard::LiveDot : public QWidget {
    Q_OBJECT
public:
    static inline const QColor RED = QColor(0xff3b4f);
    static constexpr double PULSE_RATE = 4.0;
    // The most device rows of halo painted at once, and at a time when taller.
    static constexpr int ROWS_AT_ONCE = 19;
    static constexpr int BAND_ROWS = 12;

    explicit LiveDot(QWidget* parent = nullptr);

    double phase() const { return _phase; }
    bool animated() const { return _animated; }
    // 0.5 + 0.5 sin(4 phase): how far the halo has swollen.
    double swell() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _phase = 0.0;
    bool _animated = false;
};
