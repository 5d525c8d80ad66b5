#pragma once

#include <QPainter>
#include <QPointF>

#include <functional>

// A turning wheel face painted straight where it is shown: the face at its
// turn and, while it spins fast, fainter copies lagging behind it, each
// copy faded as one picture so its shapes don't show through each other.
class WheelSmear {
public:
    // face paints the face in a 2*face_r square from the origin; rotation
    // and velocity are in radians and radians per second; lag is how far
    // behind each copy lags per unit of velocity; strength (0..1) scales
    // the copies' opacity.
    static void paint(QPainter& p, QPointF centre, double face_r, double rotation, double velocity, double lag,
                      int copies, double strength, const std::function<void(QPainter&)>& face);
};
