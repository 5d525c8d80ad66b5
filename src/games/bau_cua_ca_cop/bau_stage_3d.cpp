/*
 * Builds the 3D table and forwards the table's commands to scene nodes. _setup() describes the
 * dice, felt and rail to the base class, then the constructor adds the bowl and plate and puts
 * everything in its resting place. After that the setters change existing nodes, overlays and
 * materials in place.
 */
#include "games/bau_cua_ca_cop/bau_stage_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_bowl_mesh.h"
#include "games/bau_cua_ca_cop/bau_die_atlas.h"
#include "games/bau_cua_ca_cop/bau_felt_art.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/dice/motion/quat.h"
#include "games/dice/stage/dice_stage_materials.h"

#include <algorithm>

// Runs while the base class's constructor argument is being evaluated, so it must not rely on any
// member of the object.
DiceStageScene::Setup BauStage3D::_setup() {
    DiceStageScene::Setup s;
    s.count = BauRoll::COUNT;
    s.die_edge = BauRoll::DIE;
    s.rest_y = BauRoll::REST_Y;
    s.die_mesh = BauDieMesh::mesh();
    s.layers_from(_layer_shelf(), &BauDieAtlas::image, &BauFeltArt::image);
    s.rail = DiceStageMaterials::rail_lacquer();
    s.apron = QColor(0x240405);
    s.game = DiceZoneFrames::Game::BAU;
    s.chip_dx = BauStage::CHIP_DX;
    s.chip_dz = BauStage::CHIP_DZ;
    return s;
}

BauStage3D::BauStage3D() : DiceBowlStage3DOf(_setup()) {
    const QList<Xform> rest = BauRoll::cluster_poses({0, 2, 4});
    for (int i = 0; i < BauRoll::COUNT; ++i) set_die(i, rest[i]);
    const auto materials = DiceStageMaterials::bowl_set();
    _cup = _scene->add_shaker(DiceStageScene::shaker_node(BauBowlMesh::bowl(), materials));
    _plate = _scene->add_shaker(DiceStageScene::shaker_node(BauBowlMesh::plate(), materials));
    // Must follow both add_shaker calls, because it places the nodes they return.
    set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
}

void BauStage3D::set_die(int i, const Xform& xf, double scale, bool show) {
    // The pose's own scale is dropped: the shown edge is DIE x scale.
    _scene->place_die(i, Quat::from_matrix(xf.basis).to_matrix(), xf.origin, scale * BauRoll::DIE, show);
}

void BauStage3D::set_cup(const Xform& xf, const Xform& plate_xf) {
    _cup_xf = xf;
    _plate_xf = plate_xf;
    DiceStageScene::place_part(_cup, xf);
    DiceStageScene::place_part(_plate, plate_xf);
}

void BauStage3D::set_flash(int i, double k) {
    if (i < 0 || i >= 6) return;
    MeshInstance3D* flash = _scene->overlays().flashes[size_t(i)];
    flash->set_visible(k > 0);
    // Only the alpha changes, so the overlay keeps its own colour; k = 0.5 gives alpha 0.15.
    QColor c = flash->material()->albedo;
    c.setAlphaF(float(std::clamp(FLASH_ALPHA * k, 0.0, 1.0)));
    flash->material()->albedo = c;
}

void BauStage3D::set_chip_stack(int i, qint64 cents, double alpha) {
    if (i < 0 || i >= 6) return;
    MeshInstance3D* sprite = _scene->overlays().chip_sprites[size_t(i)];
    sprite->set_visible(cents > 0);
    QColor tint = sprite->material()->albedo;
    tint.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    sprite->material()->albedo = tint;
    // Opacity goes through the tint; only a new amount repaints the picture.
    if (cents == _chip_cents[size_t(i)]) return;
    // Visibility and tint are set before the early return, so a fade at an unchanged amount still
    // shows. The remembered amount starts at 0, so a first call with 0 paints nothing, while going
    // 500, 0, 500 paints three times.
    _chip_cents[size_t(i)] = cents;
    ++_chip_paints[size_t(i)];
    _scene->overlays().chip_textures[size_t(i)]->set_image(DiceZoneFrames::chip_picture(cents));
}
