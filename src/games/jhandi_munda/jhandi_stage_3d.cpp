/*
 * Builds the table's 3D scene from the roll's sizes and the game's art, then moves its parts as
 * the table asks. Dice, cup, chip stacks and flashes all live in the shared scene; this class
 * keeps only a pointer to the cup node and the cup's last pose.
 */
#include "games/jhandi_munda/jhandi_stage_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/meshes/leather_cup_mesh.h"
#include "games/dice/motion/quat.h"
#include "games/dice/stage/dice_stage_materials.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_atlas.h"
#include "games/jhandi_munda/jhandi_felt_art.h"
#include "games/jhandi_munda/jhandi_roll.h"

#include <algorithm>

// Static because its result is an argument of the base constructor, which runs before any member
// here exists.
DiceStageScene::Setup JhandiStage3D::_setup() {
    DiceStageScene::Setup s;
    s.count = JhandiRoll::COUNT;
    s.die_edge = JhandiRoll::DIE;
    s.rest_y = JhandiRoll::REST_Y;
    s.die_mesh = JhandiDieMesh::mesh();
    s.layers_from(_layer_shelf(), &JhandiDieAtlas::image, &JhandiFeltArt::image);
    s.rail = DiceStageMaterials::rail_wood();
    s.apron = QColor(0x3c1208);
    s.game = DiceZoneFrames::Game::JHANDI;
    s.chip_dx = JhandiStage::CHIP_DX;
    s.chip_dz = JhandiStage::CHIP_DZ;
    return s;
}

JhandiStage3D::JhandiStage3D() : DiceBowlStage3DOf(_setup()) {
    const QList<Xform> rest = JhandiRoll::cluster_poses({0, 1, 2, 3, 4, 5});
    for (int i = 0; i < JhandiRoll::COUNT; ++i) set_die(i, rest[i]);
    // The cup node must be added before set_cup(), which places it through _cup.
    _cup = _scene->add_shaker(make_cup());
    set_cup(JhandiCup::pose(0, 0.0));
}

std::unique_ptr<Node3D> JhandiStage3D::make_cup() {
    return DiceStageScene::shaker_node(LeatherCupMesh::cup(), DiceStageMaterials::cup_set());
}

// The basis is split: the quaternion round trip carries the rotation, while its size goes into the
// edge length. A basis of size 0.5 at scale 1 gives an edge of half DIE.
void JhandiStage3D::set_die(int i, const Xform& xf, double scale, bool show) {
    // The pose's own scale counts: the small clusters show smaller dice.
    _scene->place_die(i, Quat::from_matrix(xf.basis).to_matrix(), xf.origin,
                      JhandiRoll::DIE * scale * xf.basis.size(), show);
}

void JhandiStage3D::set_cup(const Xform& xf, const Xform&) {
    // Kept for cup_transform(), where the table's return glide starts. The plate pose is ignored.
    _cup_xf = xf;
    DiceStageScene::place_part(_cup, xf);
}

void JhandiStage3D::set_chips(int i, qint64 cents, double alpha) {
    if (i < 0 || i > 5) return;
    _scene->overlays().chip_stacks[size_t(i)]->show_amount(cents, float(CHIP_R), float(alpha), CHIP_MAX);
}

void JhandiStage3D::set_zone_flash(int i, double a) {
    if (i < 0 || i > 5) return;
    MeshInstance3D* fill = _scene->overlays().flashes[size_t(i)];
    fill->set_visible(a > FLASH_MIN);
    QColor c = fill->material()->albedo;
    // Only the alpha changes, the hue stays: a = 1 gives 0.25, and a of 4 or more is held at 1.
    c.setAlphaF(float(std::clamp(FLASH_ALPHA * a, 0.0, 1.0)));
    fill->material()->albedo = c;
}
