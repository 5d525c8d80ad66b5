#pragma once

#include "services/fx.h"

#include <QRectF>
#include <QString>

class QPainter;

// Draws one Titli symbol alive for a time the caller gives: a frame of its
// animation sheet, or, without a sheet, its still moved by a motion of its
// own with a few extras (a flame, petals, a glint); the plain rest picture at
// LOW quality or with reduced motion. Stateless: the picture depends only on
// the arguments, reduced motion and which images exist.
class TitliSymbolFx {
public:
    TitliSymbolFx() = delete;

    // The moving still's pose at time t for a square of side S centred on C.
    struct Motion {
        QPointF offset;
        double rotation = 0.0;
        double scale_x = 1.0;
        double scale_y = 1.0;
        QPointF pivot;
    };
    static Motion motion(const QString& id, double t, double side, QPointF centre);

    // Draws nothing for an id outside the twelve or a symbol without pictures.
    static void draw(QPainter& p, const QString& id, const QRectF& rect, double t, int quality = Fx::HIGH);
};
