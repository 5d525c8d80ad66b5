#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QVariantMap>

// One game's gullak as a tile: a piggy bank that fills with the pot's
// progress, the percentage and the pool, a progress bar and a state
// caption. A tap opens the game, or says why it can't be played.
class GullakJackpot : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double HOT_PERCENT = 90.0;
    static constexpr int HEIGHT = 212;
    static constexpr double PRESS_SCALE = 0.97;
    static constexpr double PRESS_SECONDS = 0.15;
    static constexpr double PULSE_SPEED = 5.0;
    static constexpr double FOLLOW_RATE = 3.0;

    explicit GullakJackpot(const QVariantMap& lobby_row, QWidget* parent = nullptr);

    QVariantMap row;
    bool loaded = false;
    bool enabled = false;
    double progress = 0.0;
    qint64 pool_cents = 0;
    bool armed = false;

    void apply_status(const QJsonObject& status);
    bool is_hot() const;
    QString slug() const;
    bool playable() const;
    // The percentage drawn, which follows progress.
    double shown() const { return _shown; }
    bool animating() const { return _animating; }
    double pulse() const;
    // What the tile writes: "…", "Gullak off" or the percentage; and the
    // state caption ("READY TO BURST", "FILLING", "COMING SOON" or empty).
    QString figure_text() const;
    QString caption_text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _on_frame(double dt);
    void _tapped();
    void _draw_piggy(QPainter& p, const QRectF& box, double level, double pulse) const;

    double _shown = 0.0;
    double _time = 0.0;
    bool _animating = false;
    bool _entered = false;
};
