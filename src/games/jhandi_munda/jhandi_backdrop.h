#pragma once

#include "games/dice/bowl/dice_bowl_backdrop.h"

// Jhandi Munda's painted background: the dice-bowl backdrop with a sagging
// string of triangular flags in six bright colours along the top edge.
class JhandiBackdrop : public DiceBowlBackdrop {
    Q_OBJECT
public:
    static constexpr int FLAGS = 22;
    static inline const QColor FLAG_COLORS[6] = {QColor(0xf2c230), QColor(0xe8412c), QColor(0x2ea84f),
                                                 QColor(0x2c7be0), QColor(0xe04bb0), QColor(0xf28a1e)};

    explicit JhandiBackdrop(QWidget* parent = nullptr);

protected:
    void _paint_decorations(QPainter& p, QSizeF size) override;
};
