#include "games/jhandi_munda/jhandi_stage_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_atlas.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_felt_art.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/shared/bake_shelf.h"
#include "games/shared/chip_stack_3d.h"
#include "games/shared/dice_stage_materials.h"
#include "games/shared/dice_stage_scene.h"
#include "games/shared/leather_cup_mesh.h"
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

DiceStageScene::Setup jhandi_setup() {
    DiceStageScene::Setup s;
    s.count = JhandiRoll::COUNT;
    s.die_edge = JhandiRoll::DIE;
    s.rest_y = JhandiRoll::REST_Y;
    s.die_mesh = JhandiDieMesh::mesh();
    s.atlas = layer_shelf().picture(QStringLiteral("atlas"), &JhandiDieAtlas::image);
    s.felt = layer_shelf().picture(QStringLiteral("felt"), &JhandiFeltArt::image);
    s.shelf = &layer_shelf();
    s.rail = DiceStageMaterials::rail_wood();
    s.apron = QColor(0x3c1208);
    s.game = DiceZoneFrames::Game::JHANDI;
    s.chip_dx = JhandiStage::CHIP_DX;
    s.chip_dz = JhandiStage::CHIP_DZ;
    return s;
}
}  // namespace

JhandiStage3D::JhandiStage3D() {
    _scene = std::make_unique<DiceStageScene>(jhandi_setup(), [this](QPainter& p) {
        if (print_painter()) print_painter()(p);
    });
    _scene->set_size(size());
    _attach_camera(_scene->camera());
    const QList<Xform> rest = JhandiRoll::cluster_poses({0, 1, 2, 3, 4, 5});
    for (int i = 0; i < JhandiRoll::COUNT; ++i) set_die(i, rest[i]);
    _cup = _scene->add_shaker(make_cup());
    set_cup(JhandiCup::pose(0, 0.0));
}

JhandiStage3D::~JhandiStage3D() = default;

int JhandiStage3D::layer_paints() { return layer_shelf().paints(); }

std::unique_ptr<Node3D> JhandiStage3D::make_cup() {
    return DiceStageScene::shaker_node(LeatherCupMesh::cup(), DiceStageMaterials::cup_set());
}

void JhandiStage3D::_on_size_changed() { _scene->set_size(size()); }

QImage JhandiStage3D::image() const { return _scene->image(); }

void JhandiStage3D::show_frames_on(TableLayer* layer) { layer->show_frames_of(&_scene->renderer()); }

void JhandiStage3D::apply_quality(int q) { _scene->apply_quality(q); }

int JhandiStage3D::quality() const { return _scene->quality(); }

void JhandiStage3D::set_die(int i, const Xform& xf, double scale, bool show) {
    // The pose's own scale counts: the small clusters show smaller dice.
    _scene->place_die(i, Quat::from_matrix(xf.basis).to_matrix(), xf.origin,
                      JhandiRoll::DIE * scale * xf.basis.size(), show);
}

void JhandiStage3D::highlight(const QList<int>& dice) { _scene->highlight(dice); }

QList<int> JhandiStage3D::dice_faces() const {
    QList<int> out;
    for (const Mat3& b : _scene->die_bases()) out.append(JhandiDieMesh::top_symbol(b));
    return out;
}

void JhandiStage3D::set_cup(const Xform& xf, const Xform&) {
    _cup_xf = xf;
    DiceStageScene::place_part(_cup, xf);
}

void JhandiStage3D::highlight_zones(const QList<int>& zones) { _scene->highlight_zones(zones); }

void JhandiStage3D::set_hover(int i) { _scene->set_hover(i); }

void JhandiStage3D::refresh_print() { _scene->refresh_print(); }

void JhandiStage3D::set_chips(int i, qint64 cents, double alpha) {
    if (i < 0 || i > 5) return;
    _scene->overlays().chip_stacks[size_t(i)]->show_amount(cents, float(CHIP_R), float(alpha), CHIP_MAX);
}

void JhandiStage3D::set_zone_flash(int i, double a) {
    if (i < 0 || i > 5) return;
    MeshInstance3D* fill = _scene->overlays().flashes[size_t(i)];
    fill->set_visible(a > FLASH_MIN);
    QColor c = fill->material()->albedo;
    c.setAlphaF(float(std::clamp(FLASH_ALPHA * a, 0.0, 1.0)));
    fill->material()->albedo = c;
}
