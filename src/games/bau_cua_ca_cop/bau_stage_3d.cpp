#include "games/bau_cua_ca_cop/bau_stage_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_bowl_mesh.h"
#include "games/bau_cua_ca_cop/bau_die_atlas.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_felt_art.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/shared/bake_shelf.h"
#include "games/shared/dice_stage_materials.h"
#include "games/shared/dice_stage_scene.h"
#include "games/shared/quat.h"
#include "games/shared/table_layer.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
// The felt and the die face atlas, painted and baked once per process: a
// table opened again shows them without painting or uploading them again.
BakeShelf& layer_shelf() {
    static BakeShelf shelf(2);
    return shelf;
}

DiceStageScene::Setup bau_setup() {
    DiceStageScene::Setup s;
    s.count = BauRoll::COUNT;
    s.die_edge = BauRoll::DIE;
    s.rest_y = BauRoll::REST_Y;
    s.die_mesh = BauDieMesh::mesh();
    s.atlas = layer_shelf().picture(QStringLiteral("atlas"), &BauDieAtlas::image);
    s.felt = layer_shelf().picture(QStringLiteral("felt"), &BauFeltArt::image);
    s.shelf = &layer_shelf();
    s.rail = DiceStageMaterials::rail_lacquer();
    s.apron = QColor(0x240405);
    s.game = DiceZoneFrames::Game::BAU;
    s.chip_dx = BauStage::CHIP_DX;
    s.chip_dz = BauStage::CHIP_DZ;
    return s;
}
}  // namespace

BauStage3D::BauStage3D() {
    _scene = std::make_unique<DiceStageScene>(bau_setup(), [this](QPainter& p) {
        if (print_painter()) print_painter()(p);
    });
    _scene->set_size(size());
    _attach_camera(_scene->camera());
    const QList<Xform> rest = BauRoll::cluster_poses({0, 2, 4});
    for (int i = 0; i < BauRoll::COUNT; ++i) set_die(i, rest[i]);
    const auto materials = DiceStageMaterials::bowl_set();
    _cup = _scene->add_shaker(DiceStageScene::shaker_node(BauBowlMesh::bowl(), materials));
    _plate = _scene->add_shaker(DiceStageScene::shaker_node(BauBowlMesh::plate(), materials));
    set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
}

BauStage3D::~BauStage3D() = default;

int BauStage3D::layer_paints() { return layer_shelf().paints(); }

void BauStage3D::_on_size_changed() { _scene->set_size(size()); }

QImage BauStage3D::image() const { return _scene->image(); }

void BauStage3D::show_frames_on(TableLayer* layer) { layer->show_frames_of(&_scene->renderer()); }

void BauStage3D::apply_quality(int q) { _scene->apply_quality(q); }

int BauStage3D::quality() const { return _scene->quality(); }

void BauStage3D::set_die(int i, const Xform& xf, double scale, bool show) {
    // The pose's own scale is dropped: the shown edge is DIE x scale.
    _scene->place_die(i, Quat::from_matrix(xf.basis).to_matrix(), xf.origin, scale * BauRoll::DIE, show);
}

void BauStage3D::highlight(const QList<int>& dice) { _scene->highlight(dice); }

QList<int> BauStage3D::dice_faces() const {
    QList<int> out;
    for (const Mat3& b : _scene->die_bases()) out.append(BauDieMesh::top_symbol(b));
    return out;
}

void BauStage3D::set_cup(const Xform& xf, const Xform& plate_xf) {
    _cup_xf = xf;
    _plate_xf = plate_xf;
    DiceStageScene::place_part(_cup, xf);
    DiceStageScene::place_part(_plate, plate_xf);
}

void BauStage3D::highlight_zones(const QList<int>& zones) { _scene->highlight_zones(zones); }

void BauStage3D::set_hover(int i) { _scene->set_hover(i); }

void BauStage3D::refresh_print() { _scene->refresh_print(); }

void BauStage3D::set_flash(int i, double k) {
    if (i < 0 || i >= 6) return;
    MeshInstance3D* flash = _scene->overlays().flashes[size_t(i)];
    flash->set_visible(k > 0);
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
    _chip_cents[size_t(i)] = cents;
    ++_chip_paints[size_t(i)];
    _scene->overlays().chip_textures[size_t(i)]->set_image(DiceZoneFrames::chip_picture(cents));
}
