#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include "games/dice/motion/xform.h"

// The Lucky 3 Dice table's camera: for a view's aspect, the elevation
// (ELEV_MIN..ELEV_MAX in steps of ELEV_STEP) from which the table fills the
// largest share of the view while the table, the jar with its lid and the
// two boards all fit with a margin. The camera stands CAM_DIST in front of
// and above the felt's centre, in the plane x = 0 about which everything is
// symmetric, so only the vertical needs centring. Nothing is random: the
// same aspect always gives the same camera.
class LuckyCameraFit {
public:
    static constexpr double ELEV_MIN = 44;
    static constexpr double ELEV_MAX = 62;
    static constexpr double ELEV_STEP = 2;
    static constexpr double CAM_DIST = 36;
    static constexpr double FILL = 0.97;
    static constexpr int CENTRE_PASSES = 3;
    // The camera before any fit: at the origin, looking along -z.
    static constexpr double DEFAULT_NEED = 0.5;

    struct Camera {
        Xform to_world;   // camera space to world: the camera's axes and position
        Xform to_camera;  // its inverse
        double need = DEFAULT_NEED;  // tan of half the vertical field of view
        double elevation = 0;        // degrees; 0 for the default camera
        double fov_degrees() const;
    };

    static Camera default_camera();
    // The winner over every candidate elevation; an equal score keeps the lower one.
    static Camera fit(double aspect, const QList<Vec3>& table, const QList<Vec3>& envelope);
    // One candidate: aimed, centred vertically on every fit point, its need set.
    static Camera at(double elevation, double aspect, const QList<Vec3>& table, const QList<Vec3>& envelope);
    // The share of the view the table points' bounding box fills.
    static double score(const Camera& cam, double aspect, const QList<Vec3>& table);

    // A world point in the pixels of a view of this size.
    static QPointF project(const Camera& cam, const QSizeF& size, const Vec3& p);
    // The aim point: the felt's centre at its height.
    static Vec3 aim();

private:
    static Camera _looking(const Vec3& pos, const Vec3& target);
    static void _tilt(Camera& cam, double angle);
    static void _invert(Camera& cam);
};
