#include "games/jhandi_munda/jhandi_null_stage.h"

#include "games/jhandi_munda/jhandi_cup.h"

JhandiNullStage::JhandiNullStage() {
    // The build's order: camera, dice resting in their clusters, cup parked.
    _rest_dice({0, 1, 2, 3, 4, 5});
    set_cup(JhandiCup::pose(0, 0.0));
    apply_quality(_quality);
}

double JhandiNullStage::_die_edge(const Xform& xf, double scale) const {
    // The pose's own scale counts: the small clusters show smaller dice.
    return JhandiRoll::DIE * scale * xf.basis.size();
}

void JhandiNullStage::set_chips(int i, qint64 cents, double alpha) {
    Zone* z = _zone_at(i);
    if (!z) return;
    z->chips = cents;
    z->chip_alpha = alpha;
}

void JhandiNullStage::set_zone_flash(int i, double a) {
    Zone* z = _zone_at(i);
    if (!z) return;
    z->fill = a > FLASH_MIN;
    z->fill_alpha = FLASH_ALPHA * a;
}
