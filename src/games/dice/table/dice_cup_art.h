#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>

class QPainter;

// The dice cup on the design table: its size, which the 7 Up 7 Down stage
// scales its 3D cup to, and a flat painter of it in the drawn die's view
// (Die3D::project). Cup space is in design units: the mouth's centre at the
// origin and the closed top CUP_H above it along +y, the cup standing mouth
// down as it does over the dice. Of the two ends the painter shows the one
// that faces the viewer: the gold lid and knob, or the dark mouth.
class DiceCupArt {
public:
    DiceCupArt() = delete;

    static constexpr double CUP_W = 150;     // the mouth's diameter
    static constexpr double CUP_H = 175;     // mouth to top
    static constexpr double CUP_TOP_R = 61;  // the closed top's radius
    static inline const QColor GOLD{0xe9, 0xc4, 0x6a};
    static inline const QColor LACQUER{0xa8, 0x1c, 0x22};
    static inline const QColor MOUTH_INK{0x1a, 0x08, 0x0a};
    static constexpr double WALL = 8;  // the mouth's rim
    // The bands' heights as shares of CUP_H, and their width.
    static constexpr double BAND_LOW = 0.12;
    static constexpr double BAND_HIGH = 0.84;
    static constexpr double BAND_W = 9;
    static constexpr double LID_INNER = 0.78;  // the lid's raised middle, of CUP_TOP_R
    static constexpr double KNOB_R = 16;
    static constexpr double KNOB_RISE = 12;  // the knob's centre above the top
    // The ground shadow: its radius and alpha at lift 0; it grows and fades
    // as the cup rises, by one more share per CUP_H of lift.
    static constexpr double SHADOW_R = 0.72 * CUP_W;
    static constexpr double SHADOW_ALPHA = 0.5;
    static constexpr double SHADOW_GROWTH = 0.25;
    static constexpr int RING_POINTS = 48;

    // Whether the closed top faces the viewer for an orientation (which may
    // carry a scale); edge-on counts as the top.
    static bool top_faces_viewer(const QMatrix4x4& b);
    // Where a cup-space point lands: `ground` is the view point of the
    // ground under the mouth's centre, k pixels per design unit, b the
    // orientation about the mouth's centre and lift the mouth centre's height.
    static QPointF to_view(QPointF ground, double k, const QMatrix4x4& b, double lift, const QVector3D& local);
    // The ring of cup space at height y and radius r, in view points.
    static QPolygonF ring(QPointF ground, double k, const QMatrix4x4& b, double lift, double y, double r);
    // The centre of the ground shadow, in view points.
    static QPointF shadow_centre(QPointF ground, double k, const QMatrix4x4& b, double lift);

    // Paints the shadow, the lacquered body with its two bands and the end
    // facing the viewer. Nothing for k <= 0; the painter's state is kept.
    static void draw(QPainter& p, QPointF ground, double k, const QMatrix4x4& b = {}, double lift = 0);
};
