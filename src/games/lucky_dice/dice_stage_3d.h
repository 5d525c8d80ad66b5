#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <memory>

#include "games/dice/motion/xform.h"

class MeshInstance3D;
class OffscreenRenderer;

// Three pip dice in a 3D world of their own, drawn off screen with a
// transparent clear from a fixed camera: a plainer view than the Lucky 3
// Dice table, with no jar, felt or shadows. A frame is drawn only when one
// is asked for (placing a die asks). screen_of and scale_at let a 2D owner
// line its drawing up with the picture.
class DiceStage3D {
public:
    enum Quality { LOW = 0, MEDIUM = 1, HIGH = 2 };

    static constexpr int DICE = 3;
    static constexpr QSize START_SIZE{640, 480};
    static constexpr Vec3 EYE{0, 5.4, 7.6};
    static constexpr Vec3 TARGET{0, 2.05, 0.3};
    static constexpr double FOV = 40;  // vertical, degrees
    static constexpr float NEAR_PLANE = 0.5f;
    static constexpr float FAR_PLANE = 100.0f;
    static constexpr int DEFAULT_MSAA = 2;

    explicit DiceStage3D(QSize size = START_SIZE);
    ~DiceStage3D();
    DiceStage3D(const DiceStage3D&) = delete;
    DiceStage3D& operator=(const DiceStage3D&) = delete;

    // Samples per pixel of a quality level: none at LOW, 4 at HIGH, else 2.
    static int msaa_for(int level);
    // The multisampling of the running Fx's quality (MEDIUM's without one).
    void apply_quality();
    void apply_quality(int level);

    // Die i (0..2) centred at position with orientation (which may carry a
    // uniform scale), shown when show. An index outside the dice does nothing.
    void set_die(int i, const Vec3& position, const Mat3& orientation, bool show = true);
    // Asks for exactly one new frame.
    void request_render();

    // View pixel (origin top left) of a world point in front of the camera.
    QPointF screen_of(const Vec3& p) const;
    // Pixels per world unit along world x at a point: how far the point's
    // view pixel moves per unit it moves along x.
    double scale_at(const Vec3& p) const;

    QSize size() const;
    void set_size(QSize size);
    // The last frame drawn (empty while nothing could be drawn).
    QImage image() const;

    OffscreenRenderer& renderer() { return *_renderer; }
    const OffscreenRenderer& renderer() const { return *_renderer; }
    MeshInstance3D* die(int i) const { return _dice[size_t(i)]; }

private:
    std::unique_ptr<OffscreenRenderer> _renderer;
    std::array<MeshInstance3D*, DICE> _dice{};
};
