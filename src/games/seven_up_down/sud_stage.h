#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

#include "games/dice/meshes/leather_cup.h"
#include "games/dice/motion/xform.h"
#include "games/dice/table/dice_cup_art.h"

class Texture;
struct Pinhole;

// What the 7 Up 7 Down table drives of its 3D stage, and the geometry that
// ties the table's 2D design to the 3D world. The geometry is static so the
// table can lay out, project and hit-test without a stage (and without GL):
//
//   design space  1600 x 760 units, x right, y toward the player;
//   world space   one unit = EDGE design units (one die edge), the felt is
//                 the plane y = 0, design y becomes world z (toward the
//                 camera), CENTRE is the world origin.
//
// A camera record comes from fit() and is what project(), felt_at() and
// use_camera() take; its pinhole is the renderer's, so points the table
// draws in 2D over the stage's picture line up with it. SudStage3D draws
// the stage; SudNullStage stands in for it without a display. The stage
// holds no game logic.
class SudStage {
public:
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };

    static constexpr double EDGE = 104;
    static constexpr QPointF CENTRE{800, 380};
    static constexpr QSizeF TABLE_SIZE{1600, 760};
    static constexpr QRectF FELT_D{42, 42, 1516, 676};
    static constexpr double FELT_CORNER = 34;
    // Pixels per design unit of the felt and plaque pictures the table paints.
    static constexpr double FELT_K = 1.3;
    static constexpr double PLAQUE_K = 1.6;
    // The result plaque's design rectangle: its picture covers it exactly.
    static constexpr QRectF PLAQUE{1172, 96, 352, 268};
    static constexpr double RAIL_R = 0.22;
    static constexpr double CAM_DIST = 22;
    static constexpr Vec3 CAM_TARGET{0, 0.25, 0};
    static constexpr double ELEV_MIN = 32;
    static constexpr double ELEV_MAX = 62;
    static constexpr int BISECTIONS = 12;
    static constexpr double TABLE_FILL = 0.95;
    static constexpr double ENV_FILL = 0.99;
    static constexpr int OUTLINE_CORNER_POINTS = 8;
    static constexpr int TABLE_CORNER_POINTS = 10;
    // Scales the leather cup (mouth radius 1.04, height 1) to the design
    // table's cup, DiceCupArt::CUP_W x CUP_H: about (0.6934, 1.6827, 0.6934).
    static constexpr Vec3 CUP_SCALE{DiceCupArt::CUP_W / 2 / EDGE / LeatherCup::R_MOUTH,
                                    DiceCupArt::CUP_H / EDGE / LeatherCup::HEIGHT,
                                    DiceCupArt::CUP_W / 2 / EDGE / LeatherCup::R_MOUTH};
    static constexpr double CHIP_R = 0.3;  // world units
    static constexpr int CHIP_CAP = 6;
    static constexpr double SHOWN_SCALE = 0.02;  // a cup of smaller x scale is hidden
    static constexpr double SHADOW_MIN_SCALE = 0.05;
    static constexpr QSize START_SIZE{1280, 600};
    // The cup as the build leaves it: scale 0, hidden.
    static constexpr Xform HIDDEN{Mat3{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};

    // The camera record: an empty one (t == 0) is ignored by use_camera.
    struct Camera {
        Vec3 pos;
        Mat3 basis;  // the camera's x, y, z axes as columns; it looks along -z
        double t = 0;  // tan of half the vertical field of view
        double aspect = 1;
        double elevation = 0;  // degrees
        QPointF share;  // the table's share of the frame's width and height
        bool empty() const { return t <= 0; }
        bool operator==(const Camera&) const = default;
    };

    // A flat shadow quad on the felt: centre, size along x and z, alpha factor.
    struct FlatShadow {
        bool visible = false;
        Vec3 position;
        double sx = 0;
        double sz = 0;
        double alpha = 0;
        bool operator==(const FlatShadow&) const = default;
    };
    // Where set_die puts a die: its pose (orthonormal basis times scale) and shadow.
    struct DiePlacement {
        Xform pose;
        bool shown = false;
        FlatShadow shadow;
    };
    // Where set_cup puts the cup's shadow, and whether the cup shows.
    struct CupPlacement {
        bool shown = false;
        FlatShadow shadow;
    };
    // What one chip stack was last told.
    struct Chips {
        QPointF design;
        qint64 cents = 0;
        double alpha = 1;
    };

    // ---- geometry (no stage needed) ----
    static Vec3 world_of(const QPointF& design);
    static QPointF design_of(const Vec3& world);
    // A design rectangle's rounded outline in world (x, z), grown outward by
    // grow world units: 4 * (per_corner + 1) points, corners from +x +z
    // through -x +z, -x -z to +x -z.
    static QList<QPointF> outline(const QRectF& r, double radius, double grow = 0,
                                  int per_corner = OUTLINE_CORNER_POINTS);
    // The rail's outer edge at its top height and at the felt: 72 points.
    static const QList<Vec3>& table_points();
    // The camera circling CAM_TARGET whose elevation (ELEV_MIN..ELEV_MAX) makes
    // the table fill the frame's width and height in equal shares, with the
    // table inside TABLE_FILL and every envelope point inside ENV_FILL of the
    // frame (exactly across; up and down the padding is in angle, so nearly).
    // The record serves any pixel size of the view's aspect.
    static Camera fit(QSize view, const QList<Vec3>& envelope);
    // A world point in front of the camera to view pixels (origin top left).
    static QPointF project(const Camera& cam, QSize view, const Vec3& p);
    // The design point on the felt under a view pixel; a ray that does not
    // descend gives (inf, inf), which no rectangle contains.
    static QPointF felt_at(const Camera& cam, QSize view, const QPointF& px);
    static Pinhole pinhole_of(const Camera& cam, QSize view);
    // Half the vertical extent of a unit cube turned by R: 0.5 flat, ~0.707 on
    // an edge, ~0.866 on a corner.
    static double support(const Mat3& R);
    // R with its columns made orthonormal (and any scale removed).
    static Mat3 orthonormal(const Mat3& R);
    // Die at design point pos, height design units above the felt (the gap
    // under its lowest corner), orientation R, scale k.
    static DiePlacement place_die(const QPointF& pos, double height, const Mat3& R, double k = 1, bool show = true);
    // The cup at its full transform (CUP_SCALE included), lift in world units.
    static CupPlacement place_cup(const Xform& xf, double lift = 0);
    // The die value facing up under orientation R (orthonormalised first).
    static int top_value(const Mat3& R);
    // The cup's mouth centre in the world under xf.
    static Vec3 cup_mouth(const Xform& xf);

    virtual ~SudStage();
    SudStage(const SudStage&) = delete;
    SudStage& operator=(const SudStage&) = delete;

    // ---- the stage ----
    // View pixels the stage renders for (the picture may be smaller at LOW).
    QSize size() const { return _size; }
    void set_size(QSize size);
    // Takes the record's axes and position and a vertical field of view of
    // 2 atan(t); an empty record is ignored.
    void use_camera(const Camera& cam);
    // The record last used (empty until use_camera).
    const Camera& camera() const { return _camera; }
    // A world point through the stage's own camera and size.
    QPointF screen_of(const Vec3& p) const { return project(_camera, _size, p); }

    // The felt picture (covers FELT_D) and the plaque picture (covers
    // PLAQUE). A texture whose image is replaced later shows the new image.
    void set_textures(std::shared_ptr<Texture> felt, std::shared_ptr<Texture> plaque);
    const std::shared_ptr<Texture>& felt_texture() const { return _felt_texture; }
    const std::shared_ptr<Texture>& plaque_texture() const { return _plaque_texture; }

    // The last rendered picture (empty while nothing could be drawn).
    virtual QImage image() const = 0;
    // Clamped to LOW..HIGH.
    virtual void apply_quality(int level) = 0;
    virtual int quality() const = 0;

    static constexpr int DICE = 2;
    // Die i (0 or 1) as place_die puts it; other indices are ignored.
    void set_die(int i, const QPointF& pos, double height, const Mat3& R, double k = 1, bool show = true);
    // Where die i was put (an empty placement for other indices).
    DiePlacement die(int i) const { return i < 0 || i >= DICE ? DiePlacement{} : _dice[size_t(i)]; }
    // The value each die, as shown, turns upward.
    QList<int> dice_faces() const;
    // The cup at xf (hidden below SHOWN_SCALE), its shadow as place_cup puts it.
    void set_cup(const Xform& xf, double lift = 0);
    const Xform& cup_transform() const { return _cup; }
    double cup_lift() const { return _cup_lift; }
    bool cup_shown() const { return place_cup(_cup).shown; }
    // The chip stack of key at design point pos showing cents (at most
    // CHIP_CAP chips of CHIP_R); a new key with cents <= 0 makes nothing.
    // Stacks are never removed.
    void set_chips(const QString& key, const QPointF& pos, qint64 cents, double alpha = 1);
    const QHash<QString, Chips>& chips() const { return _chips; }

protected:
    // Dice hidden at the design origin, the cup hidden: as the build leaves them.
    SudStage();
    // After each change, for a stage that draws to show it.
    virtual void _on_size_changed() {}
    virtual void _on_camera() {}
    virtual void _on_textures() {}
    virtual void _on_die(int i) {}
    virtual void _on_cup() {}
    virtual void _on_chips(const QString& key) {}

private:
    QSize _size = START_SIZE;
    Camera _camera;
    std::shared_ptr<Texture> _felt_texture, _plaque_texture;
    std::array<DiePlacement, DICE> _dice;
    Xform _cup = HIDDEN;
    double _cup_lift = 0;
    QHash<QString, Chips> _chips;
};
