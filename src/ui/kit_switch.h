#pragma once

#include <QAbstractButton>

// An on/off switch row: the caption at the left and a sliding knob in a
// pill track at the right edge. Toggles on a click anywhere on the row.
class KitSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MIN_HEIGHT = 64;
    static constexpr int TRACK_W = 76;
    static constexpr int TRACK_H = 42;
    static constexpr int KNOB_INSET = 5;

    KitSwitch(const QString& text, bool on, int size = 24, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QRectF track_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
