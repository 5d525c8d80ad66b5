#pragma once

#include "ui/kit_panel.h"

#include <QPointF>
#include <QPointer>

#include "ui/tween.h"

class KitLabel;
class ScaledCopy;
class Tween;

// The pill with a coin and the player's balance. It follows the wallet with
// a short count, and can hold back part of the balance (a payout whose coins
// are still flying) so the number rises coin by coin.
class BalanceChip : public KitPanel {
    Q_OBJECT
public:
    static constexpr double BALANCE_SECONDS = 0.35;
    static constexpr double COLLECT_SECONDS = 0.18;
    static constexpr double RELEASE_SECONDS = 0.45;
    static constexpr double HOLD_TIMEOUT = 8.0;
    static inline const QString UNKNOWN = QStringLiteral("—");

    explicit BalanceChip(int font_size = 26, QWidget* parent = nullptr);
    ~BalanceChip() override;

    qint64 uncollected = 0;
    qint64 shown_cents = -1;

    void hold(qint64 cents, double timeout = HOLD_TIMEOUT);
    void collect(qint64 cents);
    void release_all();
    void pulse();
    QPointF coin_global_center() const;
    qint64 target_cents() const;

    QString value_text() const;
    int font_size() const { return _font_size; }
    QWidget* coin_icon() const { return _coin; }

    // Diagnostic counters.
    int bumps = 0;
    int coin_pulses = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _on_balance_changed();
    void _move_to(qint64 target, double seconds);
    // The value to count to: the target, in whole steps of the rise while coins are held.
    qint64 _step_target() const;
    void _show(qint64 cents);
    // Keeps the value's width fixed for any amount between a and b.
    void _reserve_width(qint64 a, qint64 b);
    void _stop_count();
    void _bump();

    int _font_size;
    QWidget* _coin;
    KitLabel* _value;
    KitLabel* _unit;
    QPointer<Tween> _count;
    // Stand-ins drawn while the chip bumps and the coin pulses.
    QPointer<ScaledCopy> _chip_copy;
    QPointer<ScaledCopy> _coin_copy;
    int _release_generation = 0;
    // What the chip showed when the last hold began, where the coins' rise starts.
    qint64 _rise_from = -1;
    bool _shown_once = false;
};
