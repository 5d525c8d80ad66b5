#pragma once

#include <QPointer>
#include <QWidget>

// The warm glow behind the Horse Race confirm button, reaching past the
// button's sides, and, with ambient
// motion, breathing between 40% and full strength. It follows the button
// it is given and never takes a tap.
class ConfirmGlow : public QWidget {
    Q_OBJECT
public:
    static constexpr int REACH_SIDE = 26;
    static constexpr int REACH_ABOVE = 18;
    static constexpr int REACH_BELOW = 22;
    static constexpr double STRENGTH = 0.55;
    static constexpr double LOW = 0.4;
    // Seconds from full to LOW; as long back.
    static constexpr double HALF_PERIOD_S = 0.8;

    // Lives beside button, under it, in button's parent.
    explicit ConfirmGlow(QWidget* button);

    // Shown or not, and breathing or steady while shown.
    void set_state(bool shown, bool pulsing);
    bool pulsing() const { return _pulsing; }
    double strength() const { return _strength; }
    // Back over the button after it moved or resized.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _on_frame();

    QPointer<QWidget> _button;
    bool _pulsing = false;
    double _strength = 1.0;
    qint64 _pulse_from = 0;
};
