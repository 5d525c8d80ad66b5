/*
 * Sets up an off-screen scene with a fixed camera, two lights and three dice, and redraws it on
 * request. Changes to a die, the quality or the size go to the renderer and then ask for a frame,
 * since without that image() would go on showing the old picture. screen_of and scale_at work from
 * the renderer's current view, so their results change with its size.
 */
#include "games/lucky_dice/dice_stage_3d.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/stage/stage_light.h"
#include "games/lucky_dice/dice_mesh.h"
#include "services/fx.h"

namespace {

const StageLight KEY{QColor::fromRgbF(1.0f, 0.94f, 0.84f), 1.15f, -58, -30};
const StageLight FILL{QColor::fromRgbF(0.74f, 0.8f, 1.0f), 0.35f, -22, 150};
const QColor AMBIENT = QColor::fromRgbF(0.92f, 0.92f, 0.96f);
constexpr float AMBIENT_ENERGY = 0.5f;

}  // namespace

DiceStage3D::DiceStage3D(QSize size) : _renderer(std::make_unique<OffscreenRenderer>(size)) {
    _renderer->set_update_mode(OffscreenRenderer::UpdateMode::ON_REQUEST);
    // Only multisampling follows the tier: the picture is always drawn at full size.
    _renderer->set_render_scale(1.0);
    _renderer->set_msaa(DEFAULT_MSAA);
    Scene3D& scene = *_renderer->scene();
    Camera3D* cam = scene.camera();
    cam->set_near_far(NEAR_PLANE, FAR_PLANE);
    cam->set_fov_degrees(FOV);
    cam->look_at(StageMeshes::qv(EYE), StageMeshes::qv(TARGET));
    KEY.add_to(scene);
    FILL.add_to(scene);
    scene.ambient_color = AMBIENT;
    scene.ambient_energy = AMBIENT_ENERGY;
    // By reference, so the loop fills _dice itself. The three dice share one mesh and one material
    // and differ in their transforms.
    for (MeshInstance3D*& d : _dice) {
        d = scene.root()->make_child<MeshInstance3D>(DiceMesh::mesh(), DiceMesh::material());
        d->set_visible(false);  // until placed
    }
}

// Defined here because the header merely declares OffscreenRenderer, and unique_ptr needs the
// complete type to delete it.
DiceStage3D::~DiceStage3D() = default;

int DiceStage3D::msaa_for(int level) {
    // Levels below LOW count as LOW, and those above HIGH as HIGH.
    if (level <= LOW) return 0;
    return level >= HIGH ? 4 : DEFAULT_MSAA;
}

void DiceStage3D::apply_quality() {
    const Fx* fx = Fx::instance();
    apply_quality(fx ? fx->quality : int(MEDIUM));
}

void DiceStage3D::apply_quality(int level) {
    _renderer->set_msaa(msaa_for(level));
    request_render();
}

void DiceStage3D::set_die(int i, const Vec3& position, const Mat3& orientation, bool show) {
    // Returns before asking for a frame, so a bad index costs no redraw.
    if (i < 0 || i >= DICE) return;
    MeshInstance3D* d = _dice[size_t(i)];
    d->set_transform(StageMeshes::matrix_of({orientation, position}));
    d->set_visible(show);
    request_render();
}

void DiceStage3D::request_render() { _renderer->request_render(); }

QPointF DiceStage3D::screen_of(const Vec3& p) const { return _renderer->screen_of(StageMeshes::qv(p)); }

double DiceStage3D::scale_at(const Vec3& p) const {
    // The derivative of the pinhole's projection along world x: with l the
    // point in camera space and d the world x axis in camera space,
    // d(l.x / -l.z) = (d.x (-l.z) + l.x d.z) / l.z^2, and likewise for y.
    const QSize view = _renderer->size();
    const Pinhole ph = _renderer->pinhole();
    const QVector3D l = ph.to_camera(StageMeshes::qv(p));
    // Subtracting two transformed points cancels the camera's position and leaves the bare
    // direction.
    const QVector3D d = ph.to_camera(StageMeshes::qv(p + Vec3{1, 0, 0})) - l;
    const double z2 = double(l.z()) * l.z();
    // A point in the camera's own plane has no projection; 0 avoids the division.
    if (z2 <= 0) return 0;
    // Dividing by t and the aspect gives view units of -1..1, hence the half width and half height
    // below. With l = (0, 0, -10), d = (1, 0, 0) and a width of 640, the result is 32 / (t *
    // aspect) pixels.
    const double dx = (double(d.x()) * -l.z() + double(l.x()) * d.z()) / z2 / (ph.t * ph.aspect);
    const double dy = (double(d.y()) * -l.z() + double(l.y()) * d.z()) / z2 / ph.t;
    return std::hypot(dx * view.width() / 2, dy * view.height() / 2);
}

QSize DiceStage3D::size() const { return _renderer->size(); }

void DiceStage3D::set_size(QSize size) {
    // An unchanged size keeps the current frame and asks for no new one.
    if (size == _renderer->size()) return;
    _renderer->set_size(size);
    request_render();
}

QImage DiceStage3D::image() const { return _renderer->image(); }
