#pragma once

#include "games/dice/bowl/dice_bowl_stage.h"

// Bau Cua Ca Cop's stage as its table drives it: the shared stage with the
// plate beside the bowl, a painted chip stack and an additive flash per zone.
// BauStage3D draws it; BauNullStage stands in for it without a display.
class BauStage : public DiceBowlStage {
public:
    // The chip stack stands at the medallion's right, low enough that the
    // tallest stack stays inside its own zone as the camera sees it.
    static constexpr double CHIP_DX = 0.95;
    static constexpr double CHIP_DZ = -0.25;
    static constexpr double FLASH_ALPHA = 0.3;
    // The dice corners of the fit's envelope, per half die edge.
    static constexpr double ENVELOPE_CORNER = 1.25;
    static constexpr int ENVELOPE_SEEDS = 8;
    static constexpr int ENVELOPE_ROLLS = 24;

    // Where zone i's chip stack stands: (CHIP_DX, 0, CHIP_DZ) from its centre.
    static Vec3 chip_position(int i);
    // The points every placement of this class's camera keeps in view: the
    // bowl and plate through a whole draw cycle, and the dice of 24 sample
    // rolls; computed once per process, at most 320 points.
    static const QList<Vec3>& motion_envelope();

    // Flash strength k (0..1) of zone i's fill, shown at alpha 0.3 k.
    virtual void set_flash(int i, double k) = 0;
    // Zone i's stake as a chip stack of that amount at that opacity; 0 hides it.
    virtual void set_chip_stack(int i, qint64 cents, double alpha = 1.0) = 0;
    virtual Xform plate_transform() const = 0;

protected:
    BauStage() : DiceBowlStage(&motion_envelope) {}
};
