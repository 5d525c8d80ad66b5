#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <array>
#include <memory>

#include "games/dice/motion/xform.h"
#include "games/lucky_dice/lucky_table_geometry.h"

class Texture;

// What the Lucky 3 Dice table drives of its 3D stage: the view's pixel size,
// the camera the table fits, the felt and board pictures, the three dice in
// the jar, the shake of the jar (which carries the dice and their shadows),
// the glow after a landing and the quality tier. LuckyStage3D draws it;
// LuckyNullStage stands in for it without a display. The stage decides
// nothing about the game and draws a frame only after a change.
class LuckyStage {
public:
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };

    static constexpr int DICE = 3;
    static constexpr QSize START_SIZE{1280, 560};
    static constexpr QSizeF BOARD_SIZE = LuckyTableGeometry::BOARD_SIZE;
    static constexpr double BOARD_LEAN = LuckyTableGeometry::BOARD_LEAN;
    static constexpr double RAIL_R = 0.42;   // the leather rail's tube
    static constexpr double CORNER = 0.9;    // the felt's corner radius
    static inline const QColor FELT_COL{0x3b, 0x0d, 0x5c};
    static inline const QColor RAIL_COL{0x2a, 0x0a, 0x33};
    static constexpr double GLOW_BASE = 0.9;  // the glow light at emphasis 0; emphasis 1 doubles it
    static constexpr double SHADOW_MIN_SCALE = 0.05;

    // A die's flat shadow on the jar's floor: where it lies, its size across
    // and its alpha factor.
    struct DieShadow {
        bool visible = false;
        Vec3 position;
        double size = 0;
        double alpha = 0;
    };

    virtual ~LuckyStage();
    LuckyStage(const LuckyStage&) = delete;
    LuckyStage& operator=(const LuckyStage&) = delete;

    // The rounded outline of a rectangle of the x-z plane (x, y of rect are
    // world x, z) grown by `grow`, with per_corner + 1 points per corner
    // about the corner centres CORNER inside it, as (x, z) points.
    static QList<QPointF> outline(const QRectF& rect, double grow, int per_corner);
    // The 28 points of the rail's outer edge at rail height: the camera fit's table points.
    static QList<Vec3> rail_points();
    // The shadow of a die at p (its centre, in rig space) with orientation r,
    // whose length of first column is the die's scale.
    static DieShadow shadow_for(const Vec3& p, const Mat3& r, bool show);
    // The value on top of a die of orientation r (scale allowed).
    static int top_value(const Mat3& r);
    // Die3D's orientation that shows value v on top, turned by yaw about the vertical.
    static Mat3 basis_for(int v, double yaw = 0.0);

    // View pixels of the rendered picture.
    virtual QSize size() const = 0;
    virtual void set_size(QSize size) = 0;
    // The last rendered picture (empty while nothing could be drawn).
    virtual QImage image() const = 0;
    // Whether the pieces exist (set_die and the textures need them).
    virtual bool built() const = 0;

    // Clamps to LOW..HIGH, applies the tier and asks for a frame.
    virtual void apply_quality(int level) = 0;
    virtual int quality() const = 0;

    // Die i (0..2) centred at position (rig space) with orientation (which
    // may carry a uniform scale), shown when show; its shadow follows.
    virtual void set_die(int i, const Vec3& position, const Mat3& orientation, bool show = true) = 0;
    // As last placed (the origin, unturned and hidden before that, or for an index outside the dice).
    Vec3 die_position(int i) const { return _die_at(i).position; }
    Mat3 die_orientation(int i) const { return _die_at(i).orientation; }
    bool die_shown(int i) const { return _die_at(i).shown; }
    DieShadow die_shadow(int i) const { return _die_at(i).shadow; }
    // The values on top of the three dice as shown, in die order.
    QList<int> dice_faces() const;

    // Moves the jar, the dice and their shadows together; a frame only when the offset changes.
    virtual void set_shake(const Vec3& offset) = 0;
    Vec3 shake() const { return _shake; }

    // The camera's camera-to-world pose (it looks along its -z) and its
    // vertical field of view in degrees.
    virtual void place_camera(const Xform& camera_to_world, double fov_degrees) = 0;
    Xform camera_transform() const { return _camera; }
    double camera_fov() const { return _fov; }

    // The felt's colour picture (covering felt_world_rect exactly) and board
    // i's face (0 logo, 1 result). A picture repainted later needs request_render.
    virtual void set_felt_texture(std::shared_ptr<Texture> texture) = 0;
    virtual void set_board_texture(int i, std::shared_ptr<Texture> texture) = 0;

    // The jar's light after a landing, k in 0..1: strength GLOW_BASE (1 + k).
    virtual void set_emphasis(double k) = 0;
    virtual double glow_energy() const = 0;
    virtual bool glow_shown() const = 0;

    // Asks for exactly one new frame.
    virtual void request_render() = 0;

protected:
    struct DieState {
        Vec3 position;
        Mat3 orientation;
        bool shown = false;
        DieShadow shadow;
    };

    LuckyStage() = default;
    // What every stage keeps of its dice, shake and camera: each returns
    // false when nothing is to change (an index outside the dice, the rig
    // already at that offset).
    bool _keep_die(int i, const Vec3& position, const Mat3& orientation, bool show);
    bool _keep_shake(const Vec3& offset);
    void _keep_camera(const Xform& camera_to_world, double fov_degrees);
    const DieState& _die_at(int i) const;

private:
    std::array<DieState, DICE> _dice{};
    Vec3 _shake;
    Xform _camera;
    double _fov = 40;
};
