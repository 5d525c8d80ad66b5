#pragma once

#include <QWidget>

// A slanted light band swept across the board: 2.4 s across (sine in and
// out), then 4.5 s at rest, for ever, only while it runs.
class LightSweep : public QWidget {
    Q_OBJECT
public:
    static constexpr double SWEEP_S = 2.4;
    static constexpr double REST_S = 4.5;

    explicit LightSweep(QWidget* parent = nullptr);

    // Runs or stops the sweep; either way it starts again from the left.
    void restart(bool running);
    bool running() const { return _running; }
    // The band's left edge, in px from the left of the widget.
    double band_x() const;
    double band_width() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _on_frame(double dt);

    bool _running = false;
    double _time = 0.0;
};
