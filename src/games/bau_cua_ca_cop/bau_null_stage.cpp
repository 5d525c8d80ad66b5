#include "games/bau_cua_ca_cop/bau_null_stage.h"

#include <QPainter>

#include <algorithm>

#include "engine/gl/camera3d.h"
#include "games/bau_cua_ca_cop/bau_bowl.h"
#include "games/bau_cua_ca_cop/bau_die_mesh.h"
#include "games/bau_cua_ca_cop/bau_roll.h"
#include "games/shared/quat.h"

BauNullStage::BauNullStage() : _camera(std::make_unique<Camera3D>()) {
    // The build's order: camera, dice resting in their clusters, shaker parked.
    _attach_camera(_camera.get());
    const QList<Xform> rest = BauRoll::cluster_poses({0, 2, 4});
    for (int i = 0; i < BauRoll::COUNT; ++i) set_die(i, rest[i]);
    set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
    apply_quality(_quality);
}

BauNullStage::~BauNullStage() = default;

void BauNullStage::apply_quality(int q) { _quality = std::clamp(q, int(LOW), int(HIGH)); }

void BauNullStage::set_die(int i, const Xform& xf, double scale, bool show) {
    // The table passes only its own dice and zones; a stray index is ignored, never written past the lists.
    if (i < 0 || i >= int(_dice.size())) return;
    Die& d = _dice[size_t(i)];
    // The pose's own scale is dropped: the shown edge is DIE x scale.
    d.edge = scale * BauRoll::DIE;
    d.transform = {Quat::from_matrix(xf.basis).to_matrix() * d.edge, xf.origin};
    d.shown = show;
    d.shadow = shadow_for(xf.origin, d.edge, BauRoll::REST_Y);
    d.shadow.visible = d.shadow.visible && show;
}

void BauNullStage::highlight(const QList<int>& dice) {
    for (int i = 0; i < int(_dice.size()); ++i) _dice[size_t(i)].lit = _dice[size_t(i)].halo = dice.contains(i);
}

QList<int> BauNullStage::dice_faces() const {
    QList<int> out;
    for (const Die& d : _dice) out.append(BauDieMesh::top_symbol(d.transform.basis));
    return out;
}

void BauNullStage::set_cup(const Xform& xf, const Xform& plate_xf) {
    _cup = xf;
    _plate = plate_xf;
}

void BauNullStage::highlight_zones(const QList<int>& zones) {
    for (int i = 0; i < 6; ++i) _zones[size_t(i)].frame = zones.contains(i);
}

void BauNullStage::set_hover(int i) {
    for (int k = 0; k < 6; ++k) _zones[size_t(k)].hover = k == i;
}

void BauNullStage::refresh_print() {
    _print = QImage(FELT_PX, QImage::Format_ARGB32_Premultiplied);
    _print.fill(Qt::transparent);
    if (print_painter()) {
        QPainter p(&_print);
        print_painter()(p);
    }
    ++_print_paints;
}

void BauNullStage::set_flash(int i, double k) {
    if (i < 0 || i >= 6) return;
    Zone& z = _zones[size_t(i)];
    z.flash = k > 0;
    z.flash_alpha = FLASH_ALPHA * k;
}

void BauNullStage::set_chip_stack(int i, qint64 cents, double alpha) {
    if (i < 0 || i >= 6) return;
    Zone& z = _zones[size_t(i)];
    z.chips_shown = cents > 0;
    z.chip_alpha = alpha;
    if (cents == z.chips) return;
    z.chips = cents;
    ++z.chip_paints;
}
