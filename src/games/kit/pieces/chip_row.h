#pragma once

#include <QWidget>

class ChipButton;
class QHBoxLayout;

// The row that holds a game screen's chip buttons and paints them. A chip's
// shadow, halo and lifted ring reach past its button; the row paints them
// under the buttons as ordinary widget painting, which stays right however
// the stage scales the screen (a graphics effect on each button is clipped
// to the unscaled rectangle inside the stage's proxy).
class ChipRow : public QWidget {
    Q_OBJECT
public:
    // Room inside the row's edges, above and beside its chips, for a
    // selected chip's ring as it lifts and pops.
    static constexpr int ROOM = 8;

    explicit ChipRow(int spacing, QWidget* parent = nullptr);

    QHBoxLayout* box() const { return _layout; }
    void add(ChipButton* chip, Qt::Alignment align = Qt::AlignVCenter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* _layout;
};
