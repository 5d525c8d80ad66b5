#pragma once

#include "games/standard/standard_game_screen.h"

class SpinWheel12View;

// Spin Wheel 12's game screen: the standard game screen with the wheel as
// its view, the board in its "wheel" style and SpinWheelRules.
class SpinWheelScreen : public StandardGameScreen {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 4.6;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr qint64 FRESH_MS = 10000;

    explicit SpinWheelScreen(QWidget* parent = nullptr);

    static Values spin_wheel_values();
    SpinWheel12View* wheel() const;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;

protected:
    GameView* _make_view() override;
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;
    QString _multiplier_text(const RoundRecord& r) const override;
    QJsonObject _bet_payload(const QString& round_uuid, int number, qint64 cents, const QString& key) const override;
    QString _spot_id(int number) const override;
    int _number_of_spot(const QString& spot) const override;
    QString _color_name(int number) const override;
};
