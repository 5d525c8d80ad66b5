#pragma once

#include <QList>
#include <QPointF>
#include <QSize>

#include "games/dice/motion/mat3.h"

class Camera3D;

// Places a dice stage's perspective camera by computation: the whole table,
// rail included, below the band the screen covers at the top with a margin;
// every place the shaker and dice reach during a draw inside the view; the
// table as large as that allows, seen from the elevation (within ELEV_MIN ..
// ELEV_MAX) at which it fills the free width and height equally. Nothing is
// random: the same size, cover and envelope always give the same camera.
//
// Pitches are angles above the optical axis (radians); a "need" is the
// tangent of half the vertical field of view that a constraint asks for.
class StageCameraFit {
public:
    static constexpr double ELEV_MIN = 40.0;
    static constexpr double ELEV_MAX = 60.0;
    static constexpr double TABLE_FILL = 0.95;
    static constexpr double ENV_FILL = 0.99;
    static constexpr double CAM_DIST = 13.0;
    static constexpr Vec3 CAM_TARGET{0, 0.3, 0.1};
    static constexpr double START_ELEVATION = 52.0;
    static constexpr double FOV_MIN = 10.0;
    static constexpr double FOV_MAX = 75.0;
    static constexpr double MAX_COVER = 0.4;  // of the view's height
    static constexpr int BISECTIONS = 10;
    static constexpr int SEARCH_PASSES = 3;
    static constexpr int SEARCH_STEPS = 6;  // each side of the centre
    static constexpr double SEARCH_SPAN = 0.25;

    // The camera's pose as the fit holds it (doubles; written to the camera after each fit).
    struct Pose {
        Vec3 x{1, 0, 0};
        Vec3 y{0, 1, 0};
        Vec3 z{0, 0, 1};
        Vec3 pos;
        double fov = 40.0;
        bool operator==(const Pose&) const = default;
    };
    struct Range {
        double lowest = 0;
        double highest = 0;
    };
    struct Fill {
        double width = 0;
        double height = 0;
    };

    // The 36 points that stand for the table: the rail's outer edge, lifted above its top.
    static QList<Vec3> table_points();

    // The stage class's cached motion envelope, computed on its first call.
    using EnvelopeSource = const QList<Vec3>& (*)();

    // The camera is written after every fit; a null camera is never placed.
    StageCameraFit(EnvelopeSource envelope, Camera3D* camera);
    void set_camera(Camera3D* camera) { _camera = camera; }
    Camera3D* camera() const { return _camera; }

    QSize size{1280, 560};
    double cover_top = 0.0;
    double elevation = START_ELEVATION;

    const Pose& pose() const { return _pose; }

    Range _pitch_range(const QList<Vec3>& points) const;
    double _need_x(const QList<Vec3>& points, double aspect) const;
    Fill _fit(double elev);
    void _place_camera();

private:
    Vec3 _to_camera(const Vec3& p) const;
    void _tilt(double angle);
    void _write_camera() const;

    EnvelopeSource _envelope;
    Camera3D* _camera;
    Pose _pose;
};
