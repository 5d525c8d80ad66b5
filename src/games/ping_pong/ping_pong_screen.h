#pragma once

#include "games/standard/standard_game_screen.h"

class PingPongStage;

// Ping Pong's game screen: the standard game screen with the reveal stage as
// its view, the board in its "animal" style, the painted jungle behind it and
// PingPongAnimals as its rules.
class PingPongScreen : public StandardGameScreen {
    Q_OBJECT
public:
    static constexpr double NORMAL_LAND_S = 5.0;
    static constexpr double LATE_LAND_S = 1.8;
    static constexpr qint64 FRESH_MS = 10000;
    static constexpr double VIEW_SHARE = 0.4;

    explicit PingPongScreen(QWidget* parent = nullptr);

    static Values ping_pong_values();
    PingPongStage* stage() const;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;

protected:
    void _build_game_ui() override;
    GameView* _make_view() override;
    QWidget* _make_backdrop() override;
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;
    QString _multiplier_text(const RoundRecord& r) const override;
    QJsonObject _bet_payload(const QString& round_uuid, int number, qint64 cents, const QString& key) const override;
    QString _spot_id(int number) const override;
    int _number_of_spot(const QString& spot) const override;
    QString _color_name(int number) const override;
};
