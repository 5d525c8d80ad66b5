#pragma once

#include "games/horse_race/race_lanes.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QSizeF>

class QPainter;

// The race course around the horses. The grandstand and the dirt are painted
// once into layers (paint_stadium, paint_dirt) and only scrolled afterwards,
// the stand at STADIUM_PARALLAX of the camera and the dirt at full speed; the
// rails, posts, lane dashes, poles, gate, finish, speed lines and lane plates
// are drawn each frame from the lane geometry and the camera.
class RaceCourseArt {
public:
    RaceCourseArt() = delete;

    static constexpr int STADIUM_W = 1024;
    static constexpr int DIRT_W = 512;
    static constexpr double STADIUM_PARALLAX = 0.42;
    static constexpr quint64 CROWD_SEED = 7311;
    static constexpr quint64 DIRT_SEED = 4421;
    static constexpr int STREAKS = 160;
    static constexpr int STREAKS_LOW = 60;
    static constexpr int SPECKS = 500;
    static constexpr int SPEED_LINES = 22;
    // Camera speed below which no speed line is drawn.
    static constexpr double SPEED_LINES_FROM = 120.0;
    static constexpr double GATE_OPEN_S = 0.35;
    static constexpr int POLES = 14;
    static constexpr double POLE_STEP = 1000.0;
    static constexpr double FAR_POST_STEP = 64.0;
    static constexpr double NEAR_POST_STEP = 80.0;
    static constexpr double NEAR_PARALLAX = 1.3;
    static constexpr double SPEED_LINE_PARALLAX = 1.35;

    static inline const QColor STADIUM_FLAT = QColor(0x1b2347);
    static inline const QColor DIRT_FLAT = QColor(0x8a5a33);

    // What a frame's furniture depends on.
    struct Frame {
        RaceLanes g;
        double cam_x = 0.0;
        double cam_v = 0.0;
        // Race time; the doors open from 0.
        double rt = -4.0;
        bool has_plan = false;
        bool at_gates = false;
        bool low = false;
        // The leader's distance and the winner's finishing time, for the sprint boost.
        double leader = 0.0;
        double winner_finish = 0.0;
        // Where within a device pixel each baked layer's corner lies.
        QPointF stadium_phase;
        QPointF dirt_phase;
    };

    // Layers of size area, drawn onto p from (0, 0).
    static void paint_stadium(QPainter& p, QSizeF area, bool low);
    static void paint_dirt(QPainter& p, QSizeF area, bool low);
    // A layer of layout size area painted at scale device pixels per pixel,
    // its corner phase (device pixels, each below 1) into its first pixel,
    // wrapping round across, so it is copied on whole pixels to a place that
    // lies that far into one.
    static QImage bake(QSizeF area, double scale, bool low, void (*painter)(QPainter&, QSizeF, bool),
                       QPointF phase = {});
    // The part of a device pixel at which layout point at lands.
    static QPointF phase_at(const QPainter& p, QPointF at);

    // Everything under the horses: sky, stand, finish post, far rail, dirt,
    // lane dashes, poles, speed lines, gate and finish line. A missing layer
    // is its flat colour.
    static void paint_under(QPainter& p, const Frame& f, const QImage& stadium, const QImage& dirt);
    // The near rail passes in front of the nearest horses.
    static void paint_near_rail(QPainter& p, const Frame& f);
    static void paint_lane_plates(QPainter& p, const RaceLanes& g);
    static int plate_font_size(const RaceLanes& g);

    // Where a layer of layout width tile_w is sampled from for camera x.
    static double layer_source_x(double cam_x, double parallax, double tile_w);
    // The doors' opening: 0 shut, 1 gone.
    static double gate_opening(double rt, bool has_plan);
    // How strongly the speed lines show; 0 when none are drawn.
    static double speed_strength(const Frame& f);
    static QList<QLineF> speed_lines(const Frame& f);

private:
    static void _draw_layer(QPainter& p, const QImage& layer, const QRectF& target, double source_x,
                            const QColor& flat, QPointF phase);
    // A layer painted where it shows, tile by tile, nothing kept.
    static void _paint_layer_straight(QPainter& p, const QRectF& target, double source_x, double tile_w, bool low,
                                      void (*painter)(QPainter&, QSizeF, bool));
    static void _paint_finish_post(QPainter& p, const Frame& f, double fx);
    static void _paint_far_rail(QPainter& p, const Frame& f);
    static void _paint_lane_dashes(QPainter& p, const Frame& f);
    static void _paint_poles(QPainter& p, const Frame& f);
    static void _paint_gate(QPainter& p, const Frame& f, double gx);
    static void _paint_finish_line(QPainter& p, const Frame& f, double fx);
};
