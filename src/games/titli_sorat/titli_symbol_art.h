#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <numbers>

class QPainter;

// The twelve Titli symbols as vector drawings in a 100 x 100 design square,
// and the small shape helpers they are built from. The packaged stills and
// animation sheets are made from these at build time; no screen paints them
// directly. Only Qt's painting classes are used here, so the build-time
// generator compiles this file on its own.
class TitliSymbolArt {
public:
    TitliSymbolArt() = delete;

    static constexpr int SHEET_FRAMES = 10;

    // Points on an ellipse or an elliptic arc, in growing angle; a full turn
    // gives segs points (the closing one not repeated), an arc segs + 1.
    static QList<QPointF> ell(QPointF centre, double rx, double ry, int segs = 28, double rot = 0.0,
                              double a0 = 0.0, double a1 = 2.0 * std::numbers::pi);

    // Draws symbol id scaled to rect's shorter side and centred. phase runs
    // 0..1 through the symbol's motion (a cycle, or one sweep for the
    // back-and-forth symbols); rest draws the pose it rests in.
    static void paint(QPainter& p, const QString& id, const QRectF& rect, double phase = 0.0, bool rest = true,
                      bool ground_shadow = true);

    // The symbol's animation sheet: SHEET_FRAMES square frames of side cell
    // in one row; a zoomed symbol stands in the frame's lower middle at
    // 1 / zoom of it, leaving room above and beside for its motion.
    static QImage sheet(const QString& id, int cell);
    // The plain picture in a square of side side.
    static QImage still(const QString& id, int side);

    // Shape helpers, in design units.
    static void gradient_fill(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom);
    static void ink(QPainter& p, const QPainterPath& path, double width = 2.6);
    static void shape(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom,
                      double ink_width = 2.6);
    static void gloss(QPainter& p, const QRectF& r, double alpha = 0.45);
    // A closed Catmull-Rom curve through the points.
    static QPainterPath smooth(const QList<QPointF>& points);
    static QPainterPath polygon(const QList<QPointF>& points);
};
