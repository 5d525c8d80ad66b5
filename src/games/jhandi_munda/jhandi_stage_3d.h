#pragma once

#include <memory>

#include "games/dice/bowl/dice_bowl_stage_3d_of.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_stage.h"

class Node3D;

// Jhandi Munda's table drawn in 3D off screen: the green felt on its wooden
// rail, the leather cup, six symbol dice with fake shadows and win halos, a
// 3D chip stack per zone, and the zone overlays. The table shows image()
// stretched over its rectangle (the picture may be smaller than size() at
// the lower quality tiers; projections are in view pixels).
class JhandiStage3D : public DiceBowlStage3DOf<JhandiStage, JhandiDieMesh> {
public:
    JhandiStage3D();

    // A whole leather cup, not attached: every call builds new meshes and
    // materials. Scaled by (s_r, s_h, s_r) its mouth radius is 1.04 s_r and
    // its height 1.0 s_h.
    static std::unique_ptr<Node3D> make_cup();

    void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) override;
    void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) override;
    Xform cup_transform() const override { return _cup_xf; }
    void set_chips(int i, qint64 cents, double alpha = 1.0) override;
    void set_zone_flash(int i, double a) override;

    Node3D* cup() const { return _cup; }

private:
    static DiceStageScene::Setup _setup();

    Node3D* _cup = nullptr;
    Xform _cup_xf;
};
