#pragma once

#include <QPointF>
#include <QString>

#include <array>

// One drawn moment of a horse and its rider, in source pixels of the render
// cell (the horse faces right, the ground line is GROUND). Poses of every
// animation are made from a standing pose and a gallop phase, so they blend.
struct HorsePose {
    static constexpr double GROUND = 680.0;
    // Legs in drawing order: far hind, far fore, near hind, near fore.
    enum Leg { FAR_HIND, FAR_FORE, NEAR_HIND, NEAR_FORE };

    double bob = 0.0;    // the body's drop, px (down positive)
    double pitch = 0.0;  // the body's tilt, radians (nose down positive)
    double neck = -0.87; // neck direction from its base, radians from +x
    double head = 1.25;  // head direction from the poll, radians from +x
    double ears = 0.0;   // 0 pricked .. 1 pinned back
    double tail_lift = 0.2;  // 0 hanging .. 1 streaming level
    double tail_wave = 0.0;
    std::array<QPointF, 4> hoof{};     // hoof tip on or above the ground
    std::array<double, 4> pastern{};   // direction fetlock -> hoof, radians from +x
    double crouch = 0.6;  // rider: 0 sitting up .. 1 racing crouch .. 1.3 driving
    double hands = 0.0;   // rider's hands pushed along the neck, px
    double rider_bob = 0.0;

    // The horse at rest, shifting its weight over the phase t (0..1).
    static HorsePose standing(double t);
    // The gallop at phase t (0..1); drive 0 for the run, 1 for the final sprint.
    static HorsePose gallop(double t, double drive);
    static HorsePose mix(const HorsePose& a, const HorsePose& b, double w);
    // Frame i of n of a named animation ("idle", "start", "run", "speedrun").
    static HorsePose of(const QString& anim, int i, int n);
};
