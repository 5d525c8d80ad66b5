#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <functional>

#include "games/dice/motion/quat.h"
#include "games/dice/motion/xform.h"

// The precomputed plan of one roll of symbol dice: they leave the pouring
// shaker, fall and bounce three times while spinning, land with the server's
// faces on top, then slide into one cluster per symbol. Everything random or
// costly happens in the constructor; afterwards the plan only answers
// queries. A game's roll class fills a Setup with what differs between games.
class DiceRollPlan {
public:
    static constexpr double TABLE_W = 10.2;
    static constexpr double TABLE_D = 6.0;
    static constexpr double ZONE_W = 3.24;
    static constexpr double ZONE_D = 2.75;
    static constexpr std::array<Vec3, 6> ZONES{{{-3.24, 0, -1.375},
                                                {0, 0, -1.375},
                                                {3.24, 0, -1.375},
                                                {-3.24, 0, 1.375},
                                                {0, 0, 1.375},
                                                {3.24, 0, 1.375}}};
    static constexpr double SPIN_END = 0.86;
    static constexpr double STEP = 1.0 / 120.0;

    struct Event {
        enum class Kind { Bounce, Knock };
        double t = 0;
        Kind kind = Kind::Bounce;
        int i = 0;
        int j = -1;  // the other die of a knock
        bool operator==(const Event&) const = default;
    };

    struct Setup {
        int count = 3;
        double die = 0.76;
        double rest_y = 0.38;
        double flight_s = 1.9;
        std::array<double, 4> contacts{};
        double land_k = 0.35;
        bool clamp_landing = true;
        double first_fall_linear = 0.35;  // the first fall's linear share; the rest is quadratic
        double delay_gap = 0.25;
        double delay_jitter = 0.02;
        double start_scale = 0.9;
        double min_gap = 0;
        double slide_s = 0.65;
        double slide_stagger = 0.0;
        double slide_gap = 0;
        double radius = 0.2;
        QString seed_text;
        Vec3 pour_point;
        QList<Xform> targets;         // each die's place in its cluster, by die index
        QList<Vec3> start_by_slot;    // where the die of each lip slot starts
        std::function<double(const Vec3&)> slot_key;                  // lower keys take lower slots
        std::function<QList<Xform>(const QList<Vec3>&)> cluster_for;  // rest poses from the landing spots
        std::function<Mat3(int face, double yaw)> basis_for;
    };

    QList<int> faces;
    qint64 seed = 0;
    QList<Xform> launch;
    QList<Xform> reveal;
    QList<Xform> cluster;
    QList<Event> events;

    Xform pose(int i, double t) const;
    double scale_at(int i, double t) const;
    bool revealed(int i, double t) const;
    Xform slide_pose(int i, double t) const;
    // The height of the centre of a rounded die of this plan's edge resting on its lowest point.
    double support(const Mat3& basis) const;
    Vec3 on_felt(const Vec3& p, double scale) const;
    // Pushes spots apart to at least gap, inside the landing limits.
    void spread(QList<Vec3>& spots, double gap) const;

    static QList<int> counts(const QList<int>& faces);
    // Orders the dice of each face group as the cluster rows want them: per
    // die, its group's size and its place in the group. With one from point
    // per die, groups above three split into a far row of three and a near
    // row, each row ordered left to right.
    struct ClusterPlace {
        int group_size = 0;
        int place = 0;
    };
    static QList<ClusterPlace> cluster_places(const QList<int>& faces, const QList<Vec3>& from);

    bool operator==(const DiceRollPlan& o) const;

protected:
    DiceRollPlan() = default;
    void build(const QList<int>& faces, qint64 seed, const Setup& setup);

private:
    struct Die {
        double delay = 0;
        std::array<double, 4> contacts{};
        double peak = 0;
        Vec3 roll_axis;
        Vec3 second_axis;
        double angles[2] = {0, 0};
        Vec3 rock_axis;
        Quat c0;
        Quat c1;
        QList<QPointF> off;
        QList<QPointF> slide_off;
        bool operator==(const Die& o) const;
    };

    double _progress(int i, double t) const;
    Vec3 _base_pos(int i, double x) const;
    Quat _spin(int i, double x) const;
    Mat3 _rotation(int i, double x) const;
    Vec3 _supported(const Vec3& p, const Mat3& basis, double scale) const;
    double _slide_e(int i, double t) const;
    static QPointF _sample(const QList<QPointF>& samples, double t);
    void _simulate_contacts();
    void _simulate_slide();

    int _count = 0;
    double _die = 0;
    double _rest_y = 0;
    double _flight_s = 0;
    double _first_fall_linear = 0;
    double _start_scale = 1;
    double _min_gap = 0;
    double _slide_s = 0;
    double _slide_stagger = 0;
    double _slide_gap = 0;
    double _radius = 0;
    QList<Die> _dice;
};
