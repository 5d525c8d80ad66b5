#pragma once

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>

#include <array>

class QPainter;

// The geometry of the app's six-sided die and a painter of a shaded die in
// 2D from any orientation (an orthographic view from the front and above).
// Die space: x right, y up, z towards the viewer; an orientation is a
// rotation (the upper 3 × 3 of a matrix) applied to die-space vectors.
class Die3D {
public:
    Die3D() = delete;

    struct Face {
        int value;
        QVector3D normal, u, v;
    };

    static constexpr double TILT = 0.72;
    static inline const QVector3D VIEW{0.0f, 0.7518f, 0.6594f};
    static inline const QVector3D LIGHT{-0.42f, 0.82f, 0.39f};
    static inline const QVector3D UP{0.0f, 1.0f, 0.0f};
    static constexpr double PIP_S = 0.52;
    static constexpr double VISIBLE_MIN = 0.015;  // n·VIEW above which a face is painted
    static constexpr double PIPS_MIN = 0.08;      // ... and from which it shows its pips

    // In the order 1, 6, 2, 5, 3, 4.
    static inline const std::array<Face, 6> FACES{{
        {1, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {6, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {2, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {5, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
        {3, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {4, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    }};
    // The same frames in value order 1..6.
    static const std::array<Face, 6>& TABLE();
    // Pip centres of value v (index v - 1) in face units along u and v.
    static const std::array<QList<QPointF>, 6>& PIPS();

    static inline const QColor IVORY = QColor::fromRgbF(0.97f, 0.94f, 0.87f);
    static inline const QColor PIP = QColor::fromRgbF(0.07f, 0.06f, 0.1f);
    static inline const QColor PIP_ONE = QColor::fromRgbF(0.72f, 0.06f, 0.12f);

    static QPointF project(const QVector3D& p);
    static int top_value(const QMatrix4x4& b);
    static QMatrix4x4 upright_basis(int value, double yaw = 0.0);
    static QMatrix4x4 basis_for(int value, double yaw = 0.0);
    static void draw(QPainter& p, QPointF at, double edge, const QMatrix4x4& b, int detail = 2);

    static QPolygonF _face_outline(const QMatrix4x4& b, const Face& face, double h, double scale, double corner,
                                   int segments);
    static QPolygonF _offset(const QPolygonF& points, QPointF at);

    // The shading of a turned face normal, and the faces draw() paints.
    static double lit(const QVector3D& n);
    static QList<int> painted_faces(const QMatrix4x4& b);
};
