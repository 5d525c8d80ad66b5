#pragma once

#include <cmath>
#include <numbers>

#include "games/dice/motion/vec3.h"

// The shake both dice shakers make, bowl and cup alike: a jiggle of the
// mouth in the air, and back-and-forth sweeps on the table whose direction
// turns each loop. Each is a pure function of its time and the seed's phase.
struct ShakerShake {
    // An offset of the mouth and the two tilts (about x and about z).
    struct Step {
        Vec3 offset;
        double tilt_x = 0;
        double tilt_z = 0;
    };

    // u seconds into a shake in the air that lasts air_s.
    static Step air(double u, double air_s, double phi) {
        constexpr double PI = std::numbers::pi;
        const double env = std::sin(PI * u / air_s);
        return {Vec3{0.14 * std::sin(34 * u + phi), 0.12 * std::sin(47 * u + 1.3 * phi), 0.1 * std::cos(29 * u + phi)} *
                    env,
                0.12 * env * std::sin(31 * u + phi), 0.12 * env * std::cos(37 * u + phi)};
    }

    // w seconds into the sweeps on the table, loops of loop_s, reaching
    // sweep_x across and sweep_z toward the player; the tilts rock.
    static Step table(double w, double loop_s, double phi, double sweep_x, double sweep_z) {
        constexpr double PI = std::numbers::pi;
        const double n = std::floor(w / loop_s);
        const double q = (w - n * loop_s) / loop_s;
        const double dir = std::fmod(n, 2.0) == 0 ? 1.0 : -1.0;
        const double env = std::sin(PI * q);
        const double rock = 0.05 * env * std::sin(5 * PI * q);
        return {Vec3{sweep_x * dir * std::sin(2 * PI * q + phi), 0, sweep_z * std::sin(3 * PI * q + 0.7 * phi)} * env,
                rock, -rock};
    }
};
