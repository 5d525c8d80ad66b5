#pragma once

#include <memory>

#include "games/dice/bowl/dice_bowl_table.h"

// A dice-bowl table over one game's stage and roll plan: the typed views of
// them and the hooks that follow from the plan class alone.
template <class StageT, class RollT>
class DiceBowlTableOf : public DiceBowlTable {
public:
    StageT* stage() const { return static_cast<StageT*>(dice_stage()); }
    const RollT* plan() const { return static_cast<const RollT*>(roll_plan()); }

protected:
    DiceBowlTableOf(std::unique_ptr<StageT> stage, const DiceTablePrint::Symbols& symbols, const Timing& timing,
                    const DiceTablePrint::Geometry& print, QWidget* parent)
        : DiceBowlTable(std::move(stage), symbols, timing, print, parent) {}

    QList<Xform> _cluster_poses(const QList<int>& faces) const override { return RollT::cluster_poses(faces); }
    Vec3 _zone_band(int i) const override {
        const Vec3& z = DiceRollPlan::ZONES[size_t(i)];
        return {z.x, z.y, z.z + RollT::BAND_DZ};
    }
};
