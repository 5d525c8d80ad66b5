#pragma once

#include <algorithm>

#include "games/dice/motion/shaker_shake.h"
#include "games/dice/motion/xform.h"

// A dice-bowl shaker's way after its rise while betting is locked: the
// jiggle in the air, the drop onto the felt and the sweeps there. A game
// gives its times and mouth points; at(mouth, tilt_x, tilt_z) poses its
// shaker and outline(pose) lists the points that must stay on the felt.
struct ShakerLockPath {
    double rise_s = 0;
    double air_s = 0;
    double drop_s = 0;
    double loop_s = 0;
    Vec3 air_mouth;
    Vec3 table_mouth;
    double sweep_x = 0;
    double sweep_z = 0;

    // The pose t seconds into the lock, for t at or after rise_s.
    template <class AtT, class OutlineT>
    Xform pose(double t, double phi, AtT at, OutlineT outline) const {
        if (t < rise_s + air_s) {
            const ShakerShake::Step s = ShakerShake::air(t - rise_s, air_s, phi);
            return at(air_mouth + s.offset, s.tilt_x, s.tilt_z);
        }
        if (t < rise_s + air_s + drop_s) {
            const double v = (t - (rise_s + air_s)) / drop_s;
            return at(Vec3::lerp(air_mouth, table_mouth, v * v), 0, 0);
        }
        const ShakerShake::Step s = ShakerShake::table(t - (rise_s + air_s + drop_s), loop_s, phi, sweep_x, sweep_z);
        Xform xf = at(table_mouth + s.offset, s.tilt_x, s.tilt_z);
        double lowest = 0;
        for (const Vec3& p : outline(xf)) lowest = std::min(lowest, p.y);
        xf.origin.y -= lowest;  // the rocking shaker never dips into the felt
        return xf;
    }
};
