#pragma once

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/bau_cua_ca_cop/bau_stage.h"
#include "games/dice/bowl/null_stage_of.h"

// What a headless Bau Cua Ca Cop zone was told to show.
struct BauNullZone : NullStageZone {
    double flash_alpha = 0;
    bool flash = false;
    qint64 chips = 0;  // the amount last painted
    bool chips_shown = false;
    double chip_alpha = 1.0;
    int chip_paints = 0;
};

// Bau Cua Ca Cop's stage without a display, standing in for BauStage3D: the
// plate beside the bowl and a painted chip stack per zone.
class BauNullStage : public NullStageOf<BauStage, BauDieMesh, BauRoll, BauNullZone> {
public:
    BauNullStage();

    Xform plate_transform() const override { return _plate; }
    bool plate_shown() const { return shown(_plate); }
    void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) override;
    void set_flash(int i, double k) override;
    void set_chip_stack(int i, qint64 cents, double alpha = 1.0) override;

private:
    double _die_edge(const Xform& xf, double scale) const override;

    Xform _plate;
};
