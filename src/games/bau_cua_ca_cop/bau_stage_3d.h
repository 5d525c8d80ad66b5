#pragma once

#include <array>

#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_stage.h"
#include "games/dice/bowl/dice_bowl_stage_3d_of.h"

class Node3D;

// Bau Cua Ca Cop's table drawn in 3D off screen: the red felt on its
// lacquered rail, the lacquer bowl over the porcelain plate, three symbol
// dice with fake shadows and win halos, a painted chip stack per zone on a
// camera-facing sprite, and the zone overlays. The table shows image()
// stretched over its rectangle (the picture may be smaller than size() at
// the lower quality tiers; projections are in view pixels).
class BauStage3D : public DiceBowlStage3DOf<BauStage, BauDieMesh> {
public:
    BauStage3D();

    void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) override;
    void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) override;
    Xform cup_transform() const override { return _cup_xf; }
    Xform plate_transform() const override { return _plate_xf; }
    void set_flash(int i, double k) override;
    void set_chip_stack(int i, qint64 cents, double alpha = 1.0) override;

    Node3D* cup() const { return _cup; }
    Node3D* plate() const { return _plate; }
    // Paints of zone i's chip picture so far.
    int chip_paints(int i) const { return _chip_paints[size_t(i)]; }

private:
    static DiceStageScene::Setup _setup();

    Node3D* _cup = nullptr;
    Node3D* _plate = nullptr;
    Xform _cup_xf;
    Xform _plate_xf;
    std::array<qint64, 6> _chip_cents{};
    std::array<int, 6> _chip_paints{};
};
