#pragma once

#include "games/horse_race/board_button.h"

#include <QList>

// One group of the board (Odd, Even, 1–6, 7–12): a pill with its label, a dot
// per covered horse in its silk and an LED pay tag.
class GroupButton : public BoardButton {
    Q_OBJECT
public:
    static constexpr int MIN_W = 120;
    static constexpr int MIN_H = 52;
    static constexpr int ODDS_W = 62;
    static constexpr int BADGE_RIGHT = 84;

    GroupButton(const QString& spot, QWidget* parent = nullptr);

    QString label() const { return _label; }
    QList<int> covers() const { return _covers; }
    QString pay() const { return _pay; }
    void set_pay(const QString& pay);
    // "ODD HORSES", "HORSES 1–6", or the label alone when that does not fit.
    QString caption() const;

    // Centred at the right, ending BADGE_RIGHT px from the right edge.
    void place_badge() override;

    QSize minimumSizeHint() const override { return {MIN_W, MIN_H}; }
    QSize sizeHint() const override { return {180, MIN_H}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    QList<int> _covers;
    QString _pay;
};
