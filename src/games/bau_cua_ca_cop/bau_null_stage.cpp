#include "games/bau_cua_ca_cop/bau_null_stage.h"

#include "games/bau_cua_ca_cop/bau_bowl.h"

BauNullStage::BauNullStage() {
    // The build's order: camera, dice resting in their clusters, shaker parked.
    _rest_dice({0, 2, 4});
    set_cup(BauBowl::park_pose(), BauBowl::plate_park_pose());
    apply_quality(_quality);
}

double BauNullStage::_die_edge(const Xform&, double scale) const {
    // The pose's own scale is dropped: the shown edge is DIE x scale.
    return scale * BauRoll::DIE;
}

void BauNullStage::set_cup(const Xform& xf, const Xform& plate_xf) {
    _cup = xf;
    _plate = plate_xf;
}

void BauNullStage::set_flash(int i, double k) {
    Zone* z = _zone_at(i);
    if (!z) return;
    z->flash = k > 0;
    z->flash_alpha = FLASH_ALPHA * k;
}

void BauNullStage::set_chip_stack(int i, qint64 cents, double alpha) {
    Zone* z = _zone_at(i);
    if (!z) return;
    z->chips_shown = cents > 0;
    z->chip_alpha = alpha;
    if (cents == z->chips) return;
    z->chips = cents;
    ++z->chip_paints;
}
