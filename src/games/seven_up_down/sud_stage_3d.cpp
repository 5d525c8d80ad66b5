/*
 * Builds the fixed part of the game's 3D scene once, then keeps its nodes in step with the state
 * held by SudStage. The constructor makes the renderer first, because lights, table, dice and cup
 * all hang in its scene, and runs the dice and cup hooks by hand so that no node starts in a
 * default pose. Later the hooks read the base class's accessors, such as die(), cup_transform()
 * and chips(), and copy the results into nodes. The raw node pointers are borrowed from that
 * scene, so they are usable only while _renderer lives. The painted images, die mesh and die
 * material are static and shared by every stage.
 */
#include "games/seven_up_down/sud_stage_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/meshes/die_mesh.h"
#include "games/dice/meshes/leather_cup_mesh.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/stage/dice_stage_materials.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/dice/stage/die_atlas.h"
#include "games/dice/stage/stage_light.h"
#include "games/dice/table/dice_table_body.h"
#include "games/dice/table/dice_zone_frames.h"
#include "ui/components/die_3d.h"
#include "ui/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DEG = 180 / std::numbers::pi;

const StageLight KEY{QColor::fromRgbF(1.0f, 0.95f, 0.85f), 1.15f, -58, -32};
const StageLight FILL{QColor::fromRgbF(0.76f, 0.8f, 1.0f), 0.3f, -26, 145};
const StageLight BACK{QColor::fromRgbF(1.0f, 0.8f, 0.5f), 0.35f, -20, 180};
const QColor AMBIENT = QColor::fromRgbF(1.0f, 0.93f, 0.86f);
constexpr float AMBIENT_ENERGY = 0.55f;
constexpr float SHADOW_BIAS = 0.04f, SHADOW_BLUR = 1.6f, SHADOW_DISTANCE = 40.0f;

// Lifts the plaque just off the felt plane; two surfaces at the same height would flicker through
// each other in the depth test.
constexpr double PLAQUE_RAISE = 0.006;
constexpr double INNER_TRIM_GROW = 0.03, TRIM_R = 0.045, INNER_TRIM_Y = 0.03;
constexpr int RAIL_SIDES = 14, TRIM_SIDES = 8;
constexpr double APRON_BOTTOM = -1.2;

// The dice's face frames in value order (value v is face v - 1).
DieFaceTable die_table() {
    DieFaceTable t;
    auto v3 = [](const QVector3D& v) { return Vec3{v.x(), v.y(), v.z()}; };
    for (size_t i = 0; i < t.size(); ++i) {
        const Die3D::Face& f = Die3D::TABLE()[i];
        t[i] = {v3(f.normal), v3(f.u), v3(f.v)};
    }
    return t;
}

// Lays the pips over the plain ivory cells that DieAtlas paints. The cell comes from
// DieMesh::cell_of(), the same class that builds the mesh, so each picture lands on the face with
// that value.
QImage paint_pip_atlas() {
    DieAtlas::Style style;
    style.ivory = SudStage3D::IVORY;
    style.edge_darken = 0.05;
    style.centre_lighten = 0.08;
    style.cell = SudStage3D::CELL;
    style.steps = 14;
    style.step0 = 0.03;
    style.step = 0.022;
    QImage img = DieAtlas::image(style, {}).convertToFormat(QImage::Format_ARGB32);
    const double half = SudStage3D::CELL / 2.0;
    for (int v = 1; v <= 6; ++v) {
        const QPoint cell = DieMesh::cell_of(v - 1);
        const QPointF mid((cell.x() + 0.5) * SudStage3D::CELL, (cell.y() + 0.5) * SudStage3D::CELL);
        const QColor ink = v == 1 || v == 4 ? SudStage3D::PIP_RED : SudStage3D::PIP;
        // Pip positions and radii are fractions of half a cell. With CELL at 256, half is 128, so
        // a normal pip has a radius of 0.15 * 128 = 19.2 pixels and the single pip of value 1 has
        // 27.84.
        const double r = SudStage3D::PIP_R * half * (v == 1 ? SudStage3D::PIP_ONE_K : 1.0);
        for (const QPointF& p : Die3D::PIPS()[size_t(v - 1)]) {
            const QPointF c = mid + p * half;
            const QPointF glint = c - QPointF(0.35 * r, 0.35 * r);
            for (int y = int(c.y() - r - 1); y <= int(c.y() + r + 1); ++y)
                for (int x = int(c.x() - r - 1); x <= int(c.x() + r + 1); ++x) {
                    const double d = std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y());
                    // Coverage of the pixel by the disc, as a ramp one pixel wide across the rim.
                    // For r = 19.2 a pixel centre at 19.2 gets 0.5, one at 18.7 or nearer gets 1,
                    // and one at 19.7 or beyond is skipped.
                    const double a = std::clamp(r - d + 0.5, 0.0, 1.0);
                    if (a <= 0) continue;
                    // The ink is lightest at a point up and to the left of the pip's centre, by
                    // 0.12, and falls back to plain ink one radius away from it.
                    const double e = std::hypot(x - glint.x(), y - glint.y());
                    const QColor top = UiKit::lightened(ink, 0.12 * std::clamp(1 - e / r, 0.0, 1.0));
                    const QColor under = img.pixelColor(x, y);
                    auto mix = [a](float u, float t) { return float(u + (t - u) * a); };
                    img.setPixelColor(x, y, QColor::fromRgbF(mix(under.redF(), top.redF()),
                                                             mix(under.greenF(), top.greenF()),
                                                             mix(under.blueF(), top.blueF())));
                }
        }
    }
    return img;
}

QImage paint_shadow() {
    QImage img(SudStage3D::SHADOW_PX, SudStage3D::SHADOW_PX, QImage::Format_ARGB32);
    const double half = SudStage3D::SHADOW_PX / 2.0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Distance from the middle as a fraction of half the picture. Corners exceed 1, and
            // the clamp keeps the base of pow() from going negative, which would give NaN. Halfway
            // out the alpha is 0.55 * 0.5^1.6, about 0.18.
            const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            img.setPixelColor(x, y, QColor::fromRgbF(0, 0, 0, float(0.55 * std::pow(std::clamp(1 - d, 0.0, 1.0), 1.6))));
        }
    return img;
}

// Both dice share one mesh and one material, made once.
const std::shared_ptr<Mesh>& die_mesh() {
    static const std::shared_ptr<Mesh> mesh = DieMesh::mesh_for(die_table());
    return mesh;
}

// A change to this material shows on both dice of every stage, so per-die effects need a material
// of their own.
const std::shared_ptr<Material>& die_material() {
    static const std::shared_ptr<Material> m =
        DiceStageMaterials::die(std::make_shared<Texture>(SudStage3D::pip_atlas_image(), true));
    return m;
}

const std::shared_ptr<Texture>& shadow_texture() {
    static const std::shared_ptr<Texture> t = std::make_shared<Texture>(SudStage3D::shadow_image(), true);
    return t;
}

// Moves, stretches and fades one shadow quad. The alpha goes into the node's material, not the
// node, so two quads must not share a material or the last call would set the strength of both.
void place_shadow(MeshInstance3D* node, const SudStage::FlatShadow& s) {
    node->set_visible(s.visible);
    QMatrix4x4 m;
    m.translate(float(s.position.x), float(s.position.y), float(s.position.z));
    m.scale(float(s.sx), 1.0f, float(s.sz));
    node->set_transform(m);
    QColor c = node->material()->albedo;
    c.setAlphaF(float(std::clamp(s.alpha, 0.0, 1.0)));
    node->material()->albedo = c;
}

std::shared_ptr<Material> lit(QRgb rgb, float roughness, float specular, float metallic = 0.0f) {
    return Material::lit(QColor(rgb), roughness, specular, metallic);
}

}  // namespace

const QImage& SudStage3D::pip_atlas_image() {
    static const QImage img = paint_pip_atlas();
    return img;
}

const QImage& SudStage3D::shadow_image() {
    static const QImage img = paint_shadow();
    return img;
}

SudStage3D::SudStage3D() {
    _renderer = std::make_unique<OffscreenRenderer>(size());
    _renderer->set_update_mode(OffscreenRenderer::UpdateMode::EVERY_FRAME);
    _renderer->scene()->camera()->set_near_far(NEAR_PLANE, FAR_PLANE);
    _add_lights();
    _build_table();
    Node3D* root = _renderer->scene()->root();
    for (int i = 0; i < DICE; ++i) {
        _shadows[size_t(i)] = root->add_child(DiceZoneFrames::flat_quad(shadow_texture(), false));
        _die_nodes[size_t(i)] = root->make_child<MeshInstance3D>(die_mesh(), die_material());
        _on_die(i);
    }
    _cup_shadow = root->add_child(DiceZoneFrames::flat_quad(shadow_texture(), false));
    _cup = root->add_child(DiceStageScene::shaker_node(LeatherCupMesh::cup(), DiceStageMaterials::cup_set()));
    _on_cup();
    // Comes last because it switches the shadow of _key, which _add_lights() has to set first.
    apply_quality(MEDIUM);
}

SudStage3D::~SudStage3D() = default;

void SudStage3D::_add_lights() {
    Scene3D& scene = *_renderer->scene();
    // Only the key light is kept, since apply_quality() turns its shadow on and off later; the
    // other two stay as they are added.
    _key = KEY.add_to(scene);
    FILL.add_to(scene);
    BACK.add_to(scene);
    _key->shadow_bias = SHADOW_BIAS;
    _key->shadow_blur = SHADOW_BLUR;
    _key->shadow_max_distance = SHADOW_DISTANCE;
    scene.ambient_color = AMBIENT;
    scene.ambient_energy = AMBIENT_ENERGY;
}

void SudStage3D::_build_table() {
    Node3D* root = _renderer->scene()->root();
    auto ring = [](double grow) { return outline(FELT_D, FELT_CORNER, grow, TABLE_CORNER_POINTS); };
    const Vec3 corner = world_of(FELT_D.topLeft());
    // The felt's rectangle in world x and z, design sizes being divided by EDGE. It goes to the
    // fan with the outline so that the table picture can be laid across the felt.
    const QRectF felt_world(corner.x, corner.z, FELT_D.width() / EDGE, FELT_D.height() / EDGE);
    _felt_mat = DiceStageMaterials::felt({});
    _felt_mat->roughness = 0.92f;
    _felt_mat->albedo = BARE_FELT;
    _felt = root->make_child<MeshInstance3D>(DiceTableBody::fan(ring(0), felt_world), _felt_mat);

    auto walnut = lit(0x5a2410, 0.22f, 0.7f);
    walnut->clearcoat = 0.6f;
    // The tube's centre line runs one radius outside the felt, so its inner side meets the felt's
    // edge and its outer side reaches 2 * RAIL_R, the ring from which the apron hangs.
    root->make_child<MeshInstance3D>(StageMeshes::_tube(ring(RAIL_R), RAIL_R, 0.45 * RAIL_R, RAIL_SIDES), walnut);
    auto gold = Material::lit(QColor(0xe3b04b), 0.3f, 0.5f, 0.85f);
    root->make_child<MeshInstance3D>(StageMeshes::_tube(ring(INNER_TRIM_GROW), TRIM_R, INNER_TRIM_Y, TRIM_SIDES), gold);
    root->make_child<MeshInstance3D>(StageMeshes::_tube(ring(1.9 * RAIL_R), TRIM_R, 0.75 * RAIL_R, TRIM_SIDES), gold);
    root->make_child<MeshInstance3D>(StageMeshes::_band(ring(2 * RAIL_R), 0.45 * RAIL_R, APRON_BOTTOM, 1, 1),
                                     Material::lit(QColor(0x2a0f06), 0.4f));

    _plaque_mat = Material::unlit(Qt::white, {}, Material::Blend::ALPHA);
    _plaque = root->make_child<MeshInstance3D>(
        Mesh::plane(float(PLAQUE.width() / EDGE), float(PLAQUE.height() / EDGE)), _plaque_mat);
    const Vec3 c = world_of(PLAQUE.center());
    _plaque->set_position(QVector3D(float(c.x), float(PLAQUE_RAISE), float(c.z)));
    _plaque->set_cast_shadow(false);
    _plaque->set_receive_shadow(false);
    _plaque->set_visible(false);
    // Must follow the creation of both materials and the plaque node, as the hook uses all three.
    // It also picks up textures that were already set.
    _on_textures();
}

void SudStage3D::_on_textures() {
    // The felt material stands for the whole table here: without it the plaque's material and node
    // do not exist either.
    if (!_felt_mat) return;
    if (const auto& felt = felt_texture()) {
        felt->set_mipmaps(true);
        felt->set_anisotropic(true);
    }
    _felt_mat->albedo_texture = felt_texture();
    // Albedo multiplies the texture, so it has to be white for the picture to keep its own
    // colours. Without a picture the plain felt colour returns.
    _felt_mat->albedo = felt_texture() ? QColor(Qt::white) : BARE_FELT;
    if (const auto& plaque = plaque_texture()) plaque->set_mipmaps(true);
    _plaque_mat->albedo_texture = plaque_texture();
    _plaque->set_visible(plaque_texture() != nullptr);
}

void SudStage3D::_on_size_changed() { _renderer->set_size(size()); }

void SudStage3D::_on_camera() {
    const Camera& c = camera();
    auto qv = [](const Vec3& v) { return QVector3D(float(v.x), float(v.y), float(v.z)); };
    Camera3D* cam = _renderer->scene()->camera();
    cam->set_basis(qv(c.basis.c0), qv(c.basis.c1), qv(c.basis.c2), qv(c.pos));
    // c.t is the tangent of half the view angle. For example t = 0.5 gives 2 * atan(0.5), or 0.927
    // radians, which is about 53.1 degrees.
    cam->set_fov_degrees(2 * std::atan(c.t) * DEG);
}

QImage SudStage3D::image() const { return _renderer->image(); }

void SudStage3D::apply_quality(int level) {
    _renderer->apply_quality(std::clamp(level, int(LOW), int(HIGH)));
    // Reads the level back from the renderer instead of using the argument, so the shadow follows
    // the quality really in force. LOW draws without the key light's shadow.
    _key->shadow = _renderer->quality() >= MEDIUM;
}

int SudStage3D::quality() const { return _renderer->quality(); }

void SudStage3D::_on_die(int i) {
    const DiePlacement d = die(i);
    MeshInstance3D* node = _die_nodes[size_t(i)];
    node->set_visible(d.shown);
    node->set_transform(StageMeshes::matrix_of(d.pose));
    place_shadow(_shadows[size_t(i)], d.shadow);
}

void SudStage3D::_on_cup() {
    // place_cup() supplies only the visibility and the flat shadow; the cup's own pose is taken
    // straight from cup_transform().
    const CupPlacement c = place_cup(cup_transform(), cup_lift());
    _cup->set_visible(c.shown);
    _cup->set_transform(StageMeshes::matrix_of(cup_transform()));
    place_shadow(_cup_shadow, c.shadow);
}

void SudStage3D::_on_chips(const QString& key) {
    // A reference into the hash, so the assignment below also stores the new node. It stays valid
    // because nothing else is inserted into _stacks before its last use. A stack is made on the
    // first call for its key and then reused for later amounts.
    ChipStack3D*& stack = _stacks[key];
    if (!stack) stack = _renderer->scene()->root()->make_child<ChipStack3D>();
    const Chips& c = chips()[key];
    const Vec3 w = world_of(c.design);
    stack->set_position(QVector3D(float(w.x), 0, float(w.z)));
    stack->show_amount(c.cents, float(CHIP_R), float(c.alpha), CHIP_CAP);
}
