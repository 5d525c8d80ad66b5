/*
 * Builds the 3D table of a dice stage and keeps it moving. The constructor sets up lights, table,
 * dice, print layer and zone overlays, then starts a bake unless finished layers were handed in.
 * Shadows, halos, dice and bases are parallel lists, so one index means the same die in each. The
 * placing and highlighting calls change nodes at once, while _on_frame() animates whatever halos
 * and frames are visible and drops the live textures after the bake. Setup::layers_from() has to
 * run before construction, which reads its results.
 */
#include "games/dice/stage/dice_stage_scene.h"

#include "engine/clock.h"
#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/stage/bake_shelf.h"
#include "games/dice/stage/dice_print_layer.h"
#include "games/dice/stage/dice_stage_materials.h"
#include "games/dice/stage/painted_layer_bake.h"
#include "games/dice/stage/stage_light.h"
#include "games/dice/table/dice_table_body.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// The stages' lights.
const StageLight KEY{QColor::fromRgbF(1.0f, 0.94f, 0.82f), 1.25f, -60, -30};
const StageLight FILL{QColor::fromRgbF(0.74f, 0.78f, 1.0f), 0.3f, -26, 145};
const StageLight BACK{QColor::fromRgbF(1.0f, 0.66f, 0.34f), 0.4f, -20, 180};
const QColor AMBIENT = QColor::fromRgbF(1.0f, 0.9f, 0.82f);
constexpr float SHADOW_BIAS = 0.04f, SHADOW_BLUR = 1.6f, SHADOW_DISTANCE = 24.0f;

// The scale applies before the translation, so w resizes the quad without shifting it from p. The
// height comes from y; p.y is ignored.
QMatrix4x4 flat_at(const Vec3& p, float y, double w) {
    QMatrix4x4 m;
    m.translate(float(p.x), y, float(p.z));
    m.scale(float(w), 1.0f, float(w));
    return m;
}

// Writes to the node's material itself, so any other node using the same material fades with it.
void set_alpha(MeshInstance3D* node, double a) {
    QColor c = node->material()->albedo;
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    node->material()->albedo = c;
}

bool any_visible(const std::vector<MeshInstance3D*>& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const MeshInstance3D* n) { return n->visible(); });
}
}  // namespace

DiceStageScene::DiceStageScene(const Setup& setup, DiceBowlStage::PrintPainter print, QObject* parent)
    : QObject(parent), _setup(setup) {
    // The pulse steps before the renderer draws, so a frame shows its own step.
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &DiceStageScene::_on_frame);
    // Made after the connect above, because Qt calls the slots of a signal in the order they were
    // connected.
    _renderer = std::make_unique<OffscreenRenderer>(DiceBowlStage::START_SIZE);
    _renderer->set_update_mode(OffscreenRenderer::UpdateMode::EVERY_FRAME);
    Scene3D& scene = *_renderer->scene();
    scene.camera()->set_near_far(NEAR_PLANE, FAR_PLANE);

    // The baked layers an earlier stage left, or live (unmipmapped) ones
    // until the bake.
    const bool kept = setup.kept_atlas && setup.kept_felt;
    // When both layers were kept, _atlas_tex and _felt_tex stay null, which atlas_baked() reads as
    // already baked.
    if (!kept) {
        _atlas_tex = std::make_shared<Texture>(setup.atlas, false);
        _felt_tex = std::make_shared<Texture>(setup.felt, false);
    }
    const std::shared_ptr<Texture>& atlas = kept ? setup.kept_atlas : _atlas_tex;
    // Both die materials exist from the start and show the same atlas, so highlight() only has to
    // swap pointers. Whatever replaces the atlas must do so in both, or a winning die would keep
    // the old texture.
    _die_mat = DiceStageMaterials::die(atlas);
    _win_mat = DiceStageMaterials::die(atlas, DiceStageMaterials::WIN_GLOW);

    _key = KEY.add_to(scene);
    _key->shadow_bias = SHADOW_BIAS;
    _key->shadow_blur = SHADOW_BLUR;
    _key->shadow_max_distance = SHADOW_DISTANCE;
    FILL.add_to(scene);
    BACK.add_to(scene);
    scene.ambient_color = AMBIENT;
    scene.ambient_energy = AMBIENT_ENERGY;

    _build_table(setup, kept ? setup.kept_felt : _felt_tex);

    // A soft dark spot: the alpha falls from 153 (60%) in the middle to 82 (about 32%) at 0.45 and
    // to nothing at the rim.
    auto shadow_tex = std::make_shared<Texture>(
        DiceZoneFrames::radial({QColor(0, 0, 0, 153), QColor(0, 0, 0, 82), QColor(0, 0, 0, 0)}, {0, 0.45, 1}), true);
    // A ring rather than a disc: clear up to 0.5, strongest at 0.68 and clear again at 1, so the
    // glow shows around the die.
    auto halo_tex = std::make_shared<Texture>(
        DiceZoneFrames::radial({QColor::fromRgbF(1, 0.8f, 0.3f, 0), QColor::fromRgbF(1, 0.8f, 0.3f, 0),
                                QColor::fromRgbF(1, 0.88f, 0.42f, 0.95f), QColor::fromRgbF(1, 0.7f, 0.2f, 0)},
                               {0, 0.5, 0.68, 1}),
        true);
    // All four lists grow once per pass, which keeps their indices in step. The halos start hidden
    // until highlight() shows them.
    for (int i = 0; i < setup.count; ++i) {
        _shadows.push_back(root()->add_child(DiceZoneFrames::flat_quad(shadow_tex, false)));
        auto halo = DiceZoneFrames::flat_quad(halo_tex, true);
        halo->set_visible(false);
        _halos.push_back(root()->add_child(std::move(halo)));
        _dice.push_back(root()->make_child<MeshInstance3D>(setup.die_mesh, _die_mat));
        _bases.push_back(Mat3::identity());
    }

    _print = std::make_unique<DicePrintLayer>(std::move(print));
    _print_quad = root()->add_child(_print->make_quad());
    _overlays = DiceZoneFrames::build(*root(), setup.game, setup.chip_dx, setup.chip_dz);
    apply_quality(_renderer->quality());
    // Comes last because the bake's reader hands out the die and felt materials made above.
    if (!kept) _bake();
}

DiceStageScene::~DiceStageScene() = default;

// Keeps a plain pointer to the shelf, which _bake() uses later, so the shelf must outlive the
// scene.
void DiceStageScene::Setup::layers_from(BakeShelf& layer_shelf, std::function<QImage()> atlas_painter,
                                        std::function<QImage()> felt_painter) {
    shelf = &layer_shelf;
    paint_atlas = std::move(atlas_painter);
    paint_felt = std::move(felt_painter);
    kept_atlas = shelf->kept_texture(QStringLiteral("atlas"));
    kept_felt = shelf->kept_texture(QStringLiteral("felt"));
    if (kept_atlas && kept_felt) return;
    // One kept layer without the other counts as none: the constructor takes either two finished
    // textures or two pictures to bake.
    kept_atlas = kept_felt = nullptr;
    atlas = shelf->picture(QStringLiteral("atlas"), paint_atlas);
    felt = shelf->picture(QStringLiteral("felt"), paint_felt);
}

void DiceStageScene::_build_table(const Setup& setup, const std::shared_ptr<Texture>& felt) {
    _felt_mat = DiceStageMaterials::felt(felt);
    _felt = root()->make_child<MeshInstance3D>(DiceTableBody::_felt_mesh(), _felt_mat);
    root()->make_child<MeshInstance3D>(DiceTableBody::rail(), setup.rail);
    root()->make_child<MeshInstance3D>(DiceTableBody::trim(), DiceStageMaterials::trim_gold());
    root()->make_child<MeshInstance3D>(DiceTableBody::apron(), DiceStageMaterials::apron(setup.apron));
}

// The shadow follows the level the renderer reports back, not q itself.
void DiceStageScene::apply_quality(int q) {
    _renderer->apply_quality(q);
    if (_key) _key->shadow = _renderer->quality() >= OffscreenRenderer::MEDIUM;
}

// An index outside the dice is ignored. The basis is stored without the edge, so die_bases()
// returns what the caller passed, while the drawn die is scaled by edge.
void DiceStageScene::place_die(int i, const Mat3& basis, const Vec3& origin, double edge, bool show) {
    if (i < 0 || i >= int(_dice.size())) return;
    _bases[size_t(i)] = basis;
    _dice[size_t(i)]->set_visible(show);
    _dice[size_t(i)]->set_transform(StageMeshes::matrix_of({basis * edge, origin}));
    const DiceBowlStage::DieShadow s = DiceBowlStage::shadow_for(origin, edge, _setup.rest_y);
    MeshInstance3D* shadow = _shadows[size_t(i)];
    shadow->set_visible(show && s.visible);
    shadow->set_transform(flat_at(s.position, SHADOW_Y, s.size));
    set_alpha(shadow, s.alpha);
    // The halo follows the die but keeps its visibility and size.
    MeshInstance3D* halo = _halos[size_t(i)];
    QMatrix4x4 m = halo->transform();
    // Column 3 holds the translation; replacing it alone leaves the scale that highlight() or the
    // pulse put in the other columns.
    m.setColumn(3, QVector4D(float(origin.x), HALO_Y, float(origin.z), 1));
    halo->set_transform(m);
}

// Lights exactly the listed dice and turns the others back to plain, so an empty list clears the
// highlight. Restarting the pulse at 0 makes the sine start at 0, which matches the unpulsed width
// set here. Visible zone frames share that pulse and restart too.
void DiceStageScene::highlight(const QList<int>& dice) {
    _pulse = 0;
    const double w = DiceBowlStage::HALO_K * _setup.die_edge;
    for (int i = 0; i < int(_dice.size()); ++i) {
        const bool lit = dice.contains(i);
        MeshInstance3D* halo = _halos[size_t(i)];
        halo->set_visible(lit);
        const QVector3D at = halo->position();
        halo->set_transform(flat_at({at.x(), 0, at.z()}, HALO_Y, w));
        _dice[size_t(i)]->set_material(lit ? _win_mat : _die_mat);
    }
}

QList<Mat3> DiceStageScene::die_bases() const { return QList<Mat3>(_bases.begin(), _bases.end()); }

// Replaces the earlier choice, so an empty list hides every frame. Unlike highlight(), it leaves
// the pulse where it stands.
void DiceStageScene::highlight_zones(const QList<int>& zones) {
    for (int i = 0; i < int(_overlays.frames.size()); ++i) _overlays.frames[size_t(i)]->set_visible(zones.contains(i));
}

// At most one hover overlay shows; an index outside the list, such as -1, hides them all.
void DiceStageScene::set_hover(int i) {
    for (int k = 0; k < int(_overlays.hovers.size()); ++k) _overlays.hovers[size_t(k)]->set_visible(k == i);
}

void DiceStageScene::refresh_print() {
    // Set here too, so a refresh asked for before the first frame is not painted a second time by
    // that frame.
    _print_painted = true;
    _print->refresh();
}

Node3D* DiceStageScene::add_shaker(std::unique_ptr<Node3D> node) { return root()->add_child(std::move(node)); }

std::unique_ptr<Node3D> DiceStageScene::shaker_node(const QList<MeshPiece>& pieces,
                                                    const QHash<QString, std::shared_ptr<Material>>& materials) {
    auto node = std::make_unique<Node3D>();
    for (const MeshPiece& piece : pieces) {
        // value() gives a null material for a name the set lacks, so the names in pieces and
        // materials must agree.
        auto* part = node->make_child<MeshInstance3D>(piece.mesh, materials.value(piece.material));
        if (piece.batched()) part->set_instances(piece.instances);
        part->set_cast_shadow(piece.cast_shadow);
    }
    return node;
}

void DiceStageScene::place_part(Node3D* part, const Xform& xf) {
    if (!part) return;
    part->set_visible(DiceBowlStage::shown(xf));
    part->set_transform(StageMeshes::matrix_of(xf));
}

void DiceStageScene::_on_frame(double dt) {
    // The table sets its print painter after the build: the first frame paints with it.
    if (!_print_painted) refresh_print();
    // Once baked, the painted pictures live only in the baked textures: the
    // live ones (their pictures and what the device holds of them) go.
    if (_atlas_tex && atlas_baked()) {
        // Runs once: resetting _atlas_tex ends this condition, and atlas_baked() stays true
        // without it.
        _setup.atlas = _setup.felt = QImage();
        _atlas_tex.reset();
        _felt_tex.reset();
    }
    const bool frames = any_visible(_overlays.frames);
    if (frames) {
        // Swings between 0.1 and 1, so a lit frame never vanishes entirely.
        const double a = 0.55 + 0.45 * std::sin(FRAME_PULSE * _pulse);
        for (MeshInstance3D* f : _overlays.frames)
            if (f->visible()) set_alpha(f, a);
    }
    // Returning before the step freezes the pulse while nothing is lit.
    if (!frames && !any_visible(_halos)) return;
    _pulse += dt;
    // Size and opacity follow the same sine; the opacity runs from 0.5 to 1. The width is worked
    // out anew from the die edge each frame, so the growth does not build up.
    const double w = DiceBowlStage::HALO_K * _setup.die_edge * (1 + HALO_GROW * std::sin(HALO_PULSE * _pulse));
    const double a = 0.75 + 0.25 * std::sin(HALO_PULSE * _pulse);
    for (MeshInstance3D* h : _halos) {
        if (!h->visible()) continue;
        const QVector3D at = h->position();
        h->set_transform(flat_at({at.x(), 0, at.z()}, HALO_Y, w));
        set_alpha(h, a);
    }
}

// The bake runs on over later frames and may outlast the scene, so its callbacks hold a QPointer
// and test it. With the scene gone the reader returns empty layers.
void DiceStageScene::_bake() {
    QPointer<DiceStageScene> self(this);
    auto read = [self]() {
        PaintedLayerBake::Layers layers;
        if (!self) return layers;
        layers.atlas = self->_setup.atlas;
        layers.felt = self->_setup.felt;
        layers.atlas_materials = {self->_die_mat, self->_win_mat};
        layers.felt_material = self->_felt_mat;
        // The keys are the ones layers_from() looks up, so a later stage using this shelf can find
        // the textures and skip its own bake. Null pictures are left out, or the shelf would keep
        // an empty layer.
        if (BakeShelf* shelf = self->_setup.shelf; shelf && !layers.atlas.isNull() && !layers.felt.isNull()) {
            const QImage atlas = layers.atlas, felt = layers.felt;
            const Setup& s = self->_setup;
            // The first function hands over the picture already painted and may refer to locals,
            // as the shelf calls it during this call at the latest. The second is copied into the
            // texture for later repaints, so it must not depend on this scene.
            layers.atlas_texture = shelf->texture(QStringLiteral("atlas"), [&] { return atlas; }, s.paint_atlas);
            layers.felt_texture = shelf->texture(QStringLiteral("felt"), [&] { return felt; }, s.paint_felt);
        }
        return layers;
    };
    // Started here and left to run: it resumes on the clock's frames. (Not
    // awaited inside another coroutine: this compiler destroys the
    // temporaries of a co_await expression twice.)
    PaintedLayerBake::run(QPointer<QObject>(this), [self] { return !self.isNull(); }, read);
}

// The bake shows by giving the die material another texture than the live one. The plain die's
// material stands for all layers here.
bool DiceStageScene::atlas_baked() const { return !_atlas_tex || _die_mat->albedo_texture != _atlas_tex; }
