#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>

// Draws one animal of Ping Pong: its picture taken from the colour emoji
// font, and every frame of its four actions, moved by hand-made motion
// curves (hops, flights, a rearing call with sound rings, a breathing idle).
class AnimalArt {
public:
    static constexpr int CELL = 192;
    // The feet line inside a cell, and the box a picture is fitted into.
    static constexpr int FEET = 184;
    static constexpr int FIT_W = 142;
    static constexpr int FIT_H = 128;

    // False when the font has no picture for the animal.
    bool load(const QString& id, const QString& emoji_family);
    const QImage& picture() const { return _picture; }

    // A sheet of `count` cells in `cols` columns for the action.
    QImage sheet(const QString& action, int cols, int count) const;
    // The picture fitted into one THUMB cell, standing on its bottom.
    QImage thumb(int side) const;

private:
    struct Pose {
        double dx = 0, dy = 0;  // px, up is negative
        double sx = 1, sy = 1;
        double rot = 0;          // degrees, positive turns the head down
        double alpha = 1;
        double rings = 0;        // 0: none; else the phase 0..1 of the call's rings
        double shadow = 1;       // shadow scale
    };
    Pose _pose(const QString& action, int f, int count) const;
    void _draw(QPainter& p, QPointF feet, const Pose& pose) const;

    QString _id;
    QString _gait;
    QImage _picture;
    // Where the call comes from, as a share of the picture (x from the left, y from the top).
    QPointF _mouth{0.8, 0.3};
};
