#include "games/jhandi_munda/jhandi_null_stage.h"

#include <QPainter>

#include <algorithm>

#include "engine/gl/camera3d.h"
#include "games/jhandi_munda/jhandi_cup.h"
#include "games/jhandi_munda/jhandi_die_mesh.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/shared/quat.h"

JhandiNullStage::JhandiNullStage() : _camera(std::make_unique<Camera3D>()) {
    // The build's order: camera, dice resting in their clusters, cup parked.
    _attach_camera(_camera.get());
    const QList<Xform> rest = JhandiRoll::cluster_poses({0, 1, 2, 3, 4, 5});
    for (int i = 0; i < JhandiRoll::COUNT; ++i) set_die(i, rest[i]);
    set_cup(JhandiCup::pose(0, 0.0));
    apply_quality(_quality);
}

JhandiNullStage::~JhandiNullStage() = default;

void JhandiNullStage::apply_quality(int q) { _quality = std::clamp(q, int(LOW), int(HIGH)); }

void JhandiNullStage::set_die(int i, const Xform& xf, double scale, bool show) {
    if (i < 0 || i >= int(_dice.size())) return;
    Die& d = _dice[size_t(i)];
    // The pose's own scale counts: the small clusters show smaller dice.
    d.edge = JhandiRoll::DIE * scale * xf.basis.size();
    d.transform = {Quat::from_matrix(xf.basis).to_matrix() * d.edge, xf.origin};
    d.shown = show;
    d.shadow = shadow_for(xf.origin, d.edge, JhandiRoll::REST_Y);
    d.shadow.visible = d.shadow.visible && show;
}

void JhandiNullStage::highlight(const QList<int>& dice) {
    for (int i = 0; i < int(_dice.size()); ++i) _dice[size_t(i)].lit = _dice[size_t(i)].halo = dice.contains(i);
}

QList<int> JhandiNullStage::dice_faces() const {
    QList<int> out;
    for (const Die& d : _dice) out.append(JhandiDieMesh::top_symbol(d.transform.basis));
    return out;
}

void JhandiNullStage::set_cup(const Xform& xf, const Xform&) { _cup = xf; }

void JhandiNullStage::highlight_zones(const QList<int>& zones) {
    for (int i = 0; i < 6; ++i) _zones[size_t(i)].frame = zones.contains(i);
}

void JhandiNullStage::set_hover(int i) {
    for (int k = 0; k < 6; ++k) _zones[size_t(k)].hover = k == i;
}

void JhandiNullStage::refresh_print() {
    _print = QImage(FELT_PX, QImage::Format_ARGB32_Premultiplied);
    _print.fill(Qt::transparent);
    if (print_painter()) {
        QPainter p(&_print);
        print_painter()(p);
    }
    ++_print_paints;
}

void JhandiNullStage::set_chips(int i, qint64 cents, double alpha) {
    if (i < 0 || i > 5) return;
    _zones[size_t(i)].chips = cents;
    _zones[size_t(i)].chip_alpha = alpha;
}

void JhandiNullStage::set_zone_flash(int i, double a) {
    if (i < 0 || i > 5) return;
    _zones[size_t(i)].fill = a > FLASH_MIN;
    _zones[size_t(i)].fill_alpha = FLASH_ALPHA * a;
}
