#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

#include <functional>

#include "games/dice/motion/xform.h"
#include "games/dice/stage/felt_art.h"
#include "games/dice/stage/stage_camera_fit.h"

class Camera3D;
class QPainter;
class QWidget;
class TableLayer;

// What a dice-bowl table drives of its 3D stage: the view's size and covered
// band with the camera fit, the dice and the shaker, the lights on dice and
// zones, hover, the print layer, and the projection of table points to view
// pixels. The camera and its projection live here, so every stage (the
// rendered one and the headless stand-in the tests drive) fits and projects
// alike. The stage decides nothing about the game.
class DiceBowlStage {
public:
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };

    static constexpr QSize FELT_PX = FeltArt::SIZE;
    static constexpr QSize START_SIZE{1280, 560};
    static constexpr double ZONE_INSET = 0.06;
    // A shaker part shows only while the x scale of its transform exceeds this.
    static constexpr double SHOWN_SCALE = 0.02;
    static constexpr Xform HIDDEN{Mat3{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};

    // Paints the print layer on a canvas of FELT_PX pixels.
    using PrintPainter = std::function<void(QPainter&)>;

    // A die's fake shadow for a die of shown edge s whose centre is at origin.
    struct DieShadow {
        bool visible = false;
        Vec3 position;
        double size = 0;
        double alpha = 0;
    };
    static constexpr double SHADOW_MIN_EDGE = 0.05;
    static constexpr double HALO_K = 2.1;  // halo width per die edge

    virtual ~DiceBowlStage();
    DiceBowlStage(const DiceBowlStage&) = delete;
    DiceBowlStage& operator=(const DiceBowlStage&) = delete;

    // View pixels; a change refits the camera.
    QSize size() const { return _fit.size; }
    void set_size(QSize size);
    // Height in view pixels of the band the screen covers at the top. Setting
    // it alone does not refit: the table calls _place_camera after it.
    double cover_top() const { return _fit.cover_top; }
    void set_cover_top(double px) { _fit.cover_top = px; }
    // Degrees, as the last fit found it.
    double elevation() const { return _fit.elevation; }
    void _place_camera() { _fit._place_camera(); }
    // Null until the stage has made its camera.
    const Camera3D* camera() const { return _fit.camera(); }
    const StageCameraFit& fit() const { return _fit; }

    // The camera's projection of a table point to view pixels (origin top left).
    QPointF screen_of(const Vec3& p) const;
    // Zone i's felt rectangle inset by ZONE_INSET, projected: far-left,
    // far-right, near-right, near-left.
    QList<QPointF> zone_outline(int i) const;
    // The first zone whose outline holds the view pixel, or -1.
    int zone_at(const QPointF& px) const;
    // The felt picture's (and print layer's) pixel under table point (x, z).
    static QPointF felt_px(double x, double z);
    static DieShadow shadow_for(const Vec3& origin, double edge, double rest_y);
    // Whether a shaker part posed at xf is shown.
    static bool shown(const Xform& xf) { return xf.basis.size() > SHOWN_SCALE; }

    void set_print_painter(PrintPainter painter) { _print_painter = std::move(painter); }
    const PrintPainter& print_painter() const { return _print_painter; }

    // The last rendered picture of size() (empty while nothing could be drawn).
    virtual QImage image() const = 0;
    // Repaints layer after each frame the stage draws, and only then, where
    // the frame drew: a stage with nothing to draw (the headless one) never does.
    virtual void show_frames_on(TableLayer* layer) { (void)layer; }
    virtual void apply_quality(int q) = 0;
    virtual int quality() const = 0;

    // Die i at pose xf, shown at scale of its normal size when show is true;
    // its shadow and halo follow it.
    virtual void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) = 0;
    // The listed dice glow with a pulsing halo; the others are plain.
    virtual void highlight(const QList<int>& dice) = 0;
    // The face each die, as shown, turns upward, in die order.
    virtual QList<int> dice_faces() const = 0;

    // The shaker (cup or bowl) at xf, the plate (where there is one) at
    // plate_xf; a part of too small a scale is hidden.
    virtual void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) = 0;
    virtual Xform cup_transform() const = 0;

    // The listed zones show their pulsing win frame.
    virtual void highlight_zones(const QList<int>& zones) = 0;
    // Zone i shows its hover frame, every other hides it; -1 hides all.
    virtual void set_hover(int i) = 0;
    // Paints the print layer again through print_painter.
    virtual void refresh_print() = 0;

protected:
    explicit DiceBowlStage(StageCameraFit::EnvelopeSource envelope);
    // Called by a stage once it has made its camera; the camera is fitted then.
    void _attach_camera(Camera3D* camera);
    // After the size changed, before the refit.
    virtual void _on_size_changed() {}

private:
    StageCameraFit _fit;
    PrintPainter _print_painter;
};
