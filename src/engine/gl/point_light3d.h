#pragma once

#include <QColor>
#include <QVector3D>

// A light at a point that fades smoothly to nothing at `range`.
class PointLight3D {
public:
    QColor color = Qt::white;
    float energy = 1.0f;
    QVector3D position;
    float range = 5.0f;
    bool visible = true;
};
