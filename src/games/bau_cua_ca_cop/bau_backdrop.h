#pragma once

#include "games/dice/bowl/dice_bowl_backdrop.h"

#include <QPointF>

// Bau Cua Ca Cop's painted background: the dice-bowl backdrop with two
// strings of red paper lanterns hanging near the left and right edges.
class BauBackdrop : public DiceBowlBackdrop {
    Q_OBJECT
public:
    // Lantern radii from the top of a string down, in layout units.
    static constexpr double LANTERN_R[3] = {40.0, 33.0, 27.0};
    static constexpr double STRING_X = 0.075;  // of the width, from each side

    explicit BauBackdrop(QWidget* parent = nullptr);

    // One paper lantern of radius r (its body half as wide again as tall) hanging at centre.
    static void lantern(QPainter& p, QPointF centre, double r);

protected:
    void _paint_decorations(QPainter& p, QSizeF size) override;
};
