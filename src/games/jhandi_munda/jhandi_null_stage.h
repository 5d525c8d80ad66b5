#pragma once

#include "games/dice/bowl/null_stage_of.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_stage.h"

// What a headless Jhandi Munda zone was told to show.
struct JhandiNullZone : NullStageZone {
    bool fill = false;
    double fill_alpha = 0;
    qint64 chips = 0;
    double chip_alpha = 1.0;
};

// Jhandi Munda's stage without a display, standing in for JhandiStage3D: six
// dice under the leather cup, 3D chips and a fill flash per zone.
class JhandiNullStage : public NullStageOf<JhandiStage, JhandiDieMesh, JhandiRoll, JhandiNullZone> {
public:
    JhandiNullStage();

    void set_chips(int i, qint64 cents, double alpha = 1.0) override;
    void set_zone_flash(int i, double a) override;
    // The cup alone: this stage has no plate.
    void set_cup(const Xform& xf, const Xform& = HIDDEN) override { _cup = xf; }

private:
    double _die_edge(const Xform& xf, double scale) const override;
};
