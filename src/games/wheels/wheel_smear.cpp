/*
 * Paints the face at its rotation, then lays copies over it, each turned further back against the
 * motion.
 */
#include "games/wheels/wheel_smear.h"

#include "ui/device_painter.h"

#include <numbers>

void WheelSmear::paint(QPainter& p, QPointF centre, double face_r, double rotation, double velocity, double lag,
                       int copies, double strength, const std::function<void(QPainter&)>& face) {
    constexpr double DEGREES = 180.0 / std::numbers::pi;
    const double F = face_r;
    p.save();
    p.translate(centre);
    p.rotate(rotation * DEGREES);
    p.translate(-F, -F);
    face(p);
    for (int k = 0; k < copies; ++k) {
        // At strength 1 the first three copies get opacities 0.4, 0.25 and 0.1.
        DevicePainter::faded(p, QRectF(0, 0, 2 * F, 2 * F), (0.4 - 0.15 * k) * strength, [&](QPainter& q) {
            q.translate(F, F);
            // The painter already carries the wheel's rotation, so this adds only the lag.
            q.rotate(-lag * velocity * (k + 1) * DEGREES);
            q.translate(-F, -F);
            face(q);
        });
    }
    p.restore();
}
