#pragma once

#include "games/dice/bowl/dice_bowl_stage.h"

// Jhandi Munda's stage as its table drives it: the shared stage with the
// leather cup, a 3D chip stack and a fill flash per zone. JhandiStage3D
// draws it; JhandiNullStage stands in for it without a display.
class JhandiStage : public DiceBowlStage {
public:
    // The chip stack stands at the medallion's right, low enough that the
    // tallest stack stays inside its own zone as the camera sees it.
    static constexpr double CHIP_DX = 1.1;
    static constexpr double CHIP_DZ = -0.5;
    static constexpr double CHIP_R = 3.24 * 0.085;
    static constexpr int CHIP_MAX = 5;
    static constexpr double FLASH_ALPHA = 0.25;
    static constexpr double FLASH_MIN = 0.01;
    static constexpr double ENVELOPE_CORNER = 1.05;
    static constexpr int ENVELOPE_SEEDS = 8;
    static constexpr int ENVELOPE_ROLLS = 24;

    // Where zone i's chip stack stands: (CHIP_DX, 0, CHIP_DZ) from its centre.
    static Vec3 chip_point(int i);
    // As BauStage::motion_envelope, for the cup and six dice.
    static const QList<Vec3>& motion_envelope();

    // Zone i's stake as 3D chips; zones outside 0..5 are ignored.
    virtual void set_chips(int i, qint64 cents, double alpha = 1.0) = 0;
    // Zone i's fill at alpha 0.25 a, hidden at 0.01 or less; zones outside 0..5 are ignored.
    virtual void set_zone_flash(int i, double a) = 0;

protected:
    JhandiStage() : DiceBowlStage(&motion_envelope) {}
};
