#include "games/seven_up_down/sud_null_stage.h"

#include <algorithm>

SudNullStage::SudNullStage() {
    // As the drawn stage builds them: dice hidden at the design origin, cup hidden.
    for (int i = 0; i < DICE; ++i) set_die(i, {0, 0}, 0, Mat3::identity(), 1, false);
    set_cup(HIDDEN);
}

void SudNullStage::apply_quality(int level) { _quality = std::clamp(level, int(LOW), int(HIGH)); }

void SudNullStage::set_die(int i, const QPointF& pos, double height, const Mat3& R, double k, bool show) {
    if (i < 0 || i >= DICE) return;
    _dice[size_t(i)] = place_die(pos, height, R, k, show);
}

SudStage::DiePlacement SudNullStage::die(int i) const {
    return i < 0 || i >= DICE ? DiePlacement{} : _dice[size_t(i)];
}

QList<int> SudNullStage::dice_faces() const {
    QList<int> out;
    for (const DiePlacement& d : _dice) out.append(top_value(d.pose.basis));
    return out;
}

void SudNullStage::set_cup(const Xform& xf, double lift) {
    _cup = xf;
    _cup_lift = lift;
}

void SudNullStage::set_chips(const QString& key, const QPointF& pos, qint64 cents, double alpha) {
    auto it = _chips.find(key);
    if (it == _chips.end()) {
        if (cents <= 0) return;
        it = _chips.insert(key, {});
    }
    *it = {pos, std::max<qint64>(0, cents), alpha};
}
