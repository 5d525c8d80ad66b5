/*
 * Builds the whole scene once in the constructor, then lets each setter change a few nodes and ask
 * the renderer for one frame. The table, boards and the jar's seat shadow hang from the scene's
 * root, while the jar, dice and dice shadows hang from one rig node, so a shake is a single move.
 * Dice, shake and camera go through the base class's record first, and the scene is updated from
 * the same values. The raw node pointers refer into the scene that _renderer holds and are good
 * only while it lives.
 */
#include "games/lucky_dice/lucky_stage_3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/stage_meshes.h"
#include "games/dice/stage/stage_light.h"
#include "games/dice/table/dice_table_body.h"
#include "games/dice/table/dice_zone_frames.h"
#include "games/lucky_dice/dice_mesh.h"

namespace {

using G = LuckyTableGeometry;
constexpr double PI = std::numbers::pi;

const StageLight KEY{QColor::fromRgbF(1.0f, 0.95f, 0.86f), 1.2f, -62, -28};
const StageLight FILL{QColor::fromRgbF(0.72f, 0.7f, 1.0f), 0.32f, -24, 150};
const StageLight BACK{QColor::fromRgbF(1.0f, 0.7f, 0.45f), 0.35f, -18, 180};
constexpr float KEY_BIAS = 0.05f, KEY_BLUR = 1.8f, KEY_DISTANCE = 60.0f;
const QColor GLOW_COL = QColor::fromRgbF(1.0f, 0.86f, 0.62f);
constexpr QVector3D GLOW_AT{0, 6.5f, 0.6f};
constexpr float GLOW_RANGE = 9.0f;
const QColor AMBIENT = QColor::fromRgbF(0.88f, 0.82f, 0.95f);
constexpr float AMBIENT_ENERGY = 0.5f;

constexpr int PER_CORNER = 10;
constexpr int JAR_SEGS = 64;
constexpr int LID_RINGS = 16;
constexpr double KNOB_R = 0.3;
constexpr double KNOB_RISE = 0.18;  // its centre above the lid's top
constexpr double SHADOW_Y = 0.006;

// Streaks of the glass: centre, width and strength along the wall's u.
struct Streak {
    double centre, width, strength;
};
constexpr Streak STREAKS[] = {{0.12, 0.012, 0.55}, {0.155, 0.006, 0.4}, {0.62, 0.02, 0.22}, {0.86, 0.008, 0.35}};

std::shared_ptr<Material> gold() { return Material::lit(QColor(0xe0, 0xad, 0x3c), 0.28f, 0.85f, 0.55f); }

// Callers end with alpha 0 at offset 1, so a shadow fades out before the edge of its quad.
QImage shadow_picture(const QList<double>& alphas, const QList<double>& offsets) {
    QList<QColor> colors;
    for (double a : alphas) colors.append(QColor::fromRgbF(0, 0, 0, float(a)));
    return DiceZoneFrames::radial(colors, offsets);
}

// Qt applies the last call to a point first, so the scale acts about the quad's own centre and
// leaves the translation alone.
QMatrix4x4 flat_at(double x, double y, double z, double w, double d) {
    QMatrix4x4 m;
    m.translate(float(x), float(y), float(z));
    m.scale(float(w), 1.0f, float(d));
    return m;
}

// A surface of revolution about +y with smooth normals and u once round:
// each profile point is (radius, height) with its (radial, up) normal.
struct RingPoint {
    double r, y, nr, ny;
};
// Quads lie between neighbouring profile points, so a profile of fewer than two points gives an
// empty surface and never reaches the division by n - 1.
std::shared_ptr<Mesh> revolve(const std::vector<RingPoint>& profile, int segs) {
    auto mesh = std::make_shared<Mesh>();
    Mesh::Surface& s = mesh->add_surface();
    const int n = int(profile.size());
    auto at = [&](int k, int j) {
        // k runs up to segs and is not wrapped to 0: the last column lies on the first but has u =
        // 1, so the final quad doesn't squeeze the whole texture backwards into one segment.
        const double a = 2 * PI * k / segs, c = std::cos(a), sn = std::sin(a);
        const RingPoint& p = profile[size_t(j)];
        const Vec3 pos{c * p.r, p.y, sn * p.r};
        const Vec3 nor = Vec3{c * p.nr, p.ny, sn * p.nr}.normalized({0, 1, 0});
        const QVector2D uv(float(k) / segs, 1.0f - float(j) / float(n - 1));
        return std::tuple{pos, nor, uv};
    };
    for (int k = 0; k < segs; ++k) {
        for (int j = 0; j + 1 < n; ++j) {
            const std::array<std::tuple<Vec3, Vec3, QVector2D>, 4> q{at(k, j), at(k + 1, j), at(k + 1, j + 1),
                                                                     at(k, j + 1)};
            // The quad's area vector (diagonal cross diagonal) decides the
            // winding, so a corner on the axis changes nothing.
            const Vec3 area = (std::get<0>(q[2]) - std::get<0>(q[0])).cross(std::get<0>(q[3]) - std::get<0>(q[1]));
            // On the wall's first quad the area vector points to -x and the normals to +x, so the
            // order 0, 1, 2 is kept. Triangles thus run clockwise seen from the side the normals
            // point to, whichever way the profile is listed.
            const bool keep = area.dot(std::get<1>(q[0]) + std::get<1>(q[2])) < 0;
            const std::array<std::array<int, 3>, 2> tris =
                keep ? std::array<std::array<int, 3>, 2>{{{0, 1, 2}, {0, 2, 3}}}
                     : std::array<std::array<int, 3>, 2>{{{0, 2, 1}, {0, 3, 2}}};
            for (const auto& t : tris) {
                const Vec3 &a = std::get<0>(q[size_t(t[0])]), &b = std::get<0>(q[size_t(t[1])]),
                           &c = std::get<0>(q[size_t(t[2])]);
                // On the lid's last ring the radius is cos(PI / 2) times D, about 1e-16 rather
                // than exactly 0, hence a threshold instead of a test for equal points. The quad's
                // other triangle is kept.
                if ((b - a).cross(c - a).length() < 1e-12) continue;  // the pole's sliver
                for (int i : t) {
                    const auto& [p, nor, uv] = q[size_t(i)];
                    s.add_vertex(StageMeshes::qv(p), StageMeshes::qv(nor), uv);
                }
            }
        }
    }
    return mesh;
}

}  // namespace

LuckyStage3D::LuckyStage3D(int quality) : _renderer(std::make_unique<OffscreenRenderer>(START_SIZE)) {
    _quality = std::clamp(quality, int(LOW), int(HIGH));
    // Nothing is drawn unless asked for, so every setter that changes the scene has to end in
    // request_render or its change stays unseen.
    _renderer->set_update_mode(OffscreenRenderer::UpdateMode::ON_REQUEST);
    Scene3D& scene = *_renderer->scene();
    scene.camera()->set_near_far(NEAR_PLANE, FAR_PLANE);

    // The key light's pointer is kept because apply_quality switches its shadow; the fill and back
    // lights are never touched again.
    _key = KEY.add_to(scene);
    _key->shadow_bias = KEY_BIAS;
    _key->shadow_blur = KEY_BLUR;
    _key->shadow_max_distance = KEY_DISTANCE;
    FILL.add_to(scene);
    BACK.add_to(scene);
    _glow = scene.add_point_light();
    _glow->color = GLOW_COL;
    _glow->energy = float(GLOW_BASE);
    _glow->position = GLOW_AT;
    _glow->range = GLOW_RANGE;
    scene.ambient_color = AMBIENT;
    scene.ambient_energy = AMBIENT_ENERGY;

    _build_table();
    // The rig has to exist before _build_jar, which hangs the jar from it.
    _rig = scene.root()->make_child<Node3D>();
    _build_jar();
    auto shadow_tex = std::make_shared<Texture>(shadow_picture({0.7, 0.35, 0}, {0, 0.45, 1}), true);
    // Both lists are filled in die order, so one index finds a die and its shadow. Both start
    // hidden, which agrees with the base class's record before the first set_die.
    for (int i = 0; i < DICE; ++i) {
        MeshInstance3D* sh = _rig->add_child(DiceZoneFrames::flat_quad(shadow_tex, false));
        sh->set_visible(false);
        _shadows.push_back(sh);
        MeshInstance3D* d = _add(_rig, DiceMesh::mesh(), DiceMesh::material());
        d->set_visible(false);
        _dice.push_back(d);
    }
    _build_board(0);
    _build_board(1);
    // Comes last because it writes to _key and _glow; it also asks for the first frame.
    apply_quality(_quality);
}

LuckyStage3D::~LuckyStage3D() = default;

MeshInstance3D* LuckyStage3D::_add(Node3D* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                   bool cast_shadow) {
    auto* node = parent->make_child<MeshInstance3D>(std::move(mesh), std::move(material));
    node->set_cast_shadow(cast_shadow);
    return node;
}

void LuckyStage3D::_build_table() {
    // Built about the felt's centre (so the tube and band find their
    // outward sides from it) and moved there.
    const QRectF fr = G::felt_world_rect();
    // The outline's y is world z here. The felt is about 27.07 by 12.43 with its centre at x 0, z
    // 2.89, so the local rectangle runs from -13.54 to 13.54 and from -6.21 to 6.21.
    const QRectF local(-fr.width() / 2, -fr.height() / 2, fr.width(), fr.height());
    auto* table = _renderer->scene()->root()->make_child<Node3D>();
    table->set_position({float(fr.center().x()), 0, float(fr.center().y())});
    const double y = G::FELT_Y;
    auto o = [&](double grow) { return outline(local, grow, PER_CORNER); };

    _felt_mat = Material::lit(FELT_COL, 0.92f, 0.15f);
    _felt = _add(table, DiceTableBody::fan(o(0), local, y), _felt_mat);
    auto leather = Material::lit(RAIL_COL, 0.38f, 0.6f);
    leather->rim = 0.35f;
    leather->rim_tint = 0.6f;
    // With its centre line RAIL_R outside the felt, the tube's inner side meets the felt's edge
    // and its outer side lies at 2 * RAIL_R, where the outer trim and the apron follow. Its centre
    // is only 0.55 of a radius up, so the tube dips below the felt and leaves no gap.
    _add(table, StageMeshes::_tube(o(RAIL_R), RAIL_R, y + 0.55 * RAIL_R, 12), leather);
    _add(table, StageMeshes::_tube(o(0.03), 0.07, y + 0.05, 6), gold());
    _add(table, StageMeshes::_tube(o(2 * RAIL_R), 0.05, y + 0.55 * RAIL_R, 6), gold());
    _add(table, StageMeshes::_band(o(2 * RAIL_R), y + 0.1, y - 1.2, 0.985, 0.985),
         Material::lit(QColor(0x16, 0x06, 0x1c), 0.5f));
}

void LuckyStage3D::_build_jar() {
    const Vec3 c = G::DOME_C;
    auto* jar = _rig->make_child<Node3D>();
    jar->set_position(StageMeshes::qv(c));
    const double R = G::BASE_R, T = G::BASE_T, D = G::DOME_R, H = G::DOME_H, L = G::LID_H;

    auto lacquer = Material::lit(QColor(0x0b, 0x6b, 0x45), 0.14f, 0.9f);
    lacquer->rim = 0.25f;
    // The profile goes from the axis out along the bottom, up the slightly slanted side and back
    // to the axis at height 0. The jar's origin is its floor, and -T reaches down to the felt, as
    // BASE_T equals the depth of FELT_Y.
    _add(jar, StageMeshes::_lathe({{0, -T}, {1.04 * R, -T}, {R, 0}, {0, 0}}, JAR_SEGS), lacquer);
    _add(jar, StageMeshes::_tube_ring(R, 0.07, 0, JAR_SEGS, 8), gold());
    _add(jar, StageMeshes::_tube_ring(1.02 * R, 0.045, -0.55 * T, JAR_SEGS, 8), gold());
    _add(jar, StageMeshes::_tube_ring(1.04 * D, 0.06, 0, JAR_SEGS, 8), gold());

    // The seat shadow stays on the felt while the jar shakes.
    auto seat = DiceZoneFrames::flat_quad(
        std::make_shared<Texture>(shadow_picture({0.75, 0.7, 0}, {0, 0.62, 1}), true), false);
    // As a child of the root this quad needs world coordinates, with c added by hand, unlike the
    // jar's parts. It lies 0.008 above the felt, just over the boards' shadows at 0.006, so that
    // the flat layers don't coincide.
    seat->set_transform(flat_at(c.x + 0.25, G::FELT_Y + 0.008, c.z + 0.3, 2.7 * R, 2.7 * R));
    _renderer->scene()->root()->add_child(std::move(seat));

    const std::shared_ptr<Material> glass = _glass_material();
    // Two points with level normals make an open tube from the floor to height H. The glass casts
    // no shadow, or it would darken the dice inside it.
    _jar_glass = _add(jar, revolve({{D, 0, 1, 0}, {D, H, 1, 0}}, JAR_SEGS), glass, false);
    std::vector<RingPoint> lid;
    for (int j = 0; j <= LID_RINGS; ++j) {
        const double a = PI / 2 * j / LID_RINGS;
        // A quarter ellipse from (2.4, 3.3) at the wall's top to (0, 4.55) on the axis. The normal
        // is the ellipse's gradient up to a factor, which revolve normalises; at j = 0 it is level
        // like the wall's, so the shading shows no crease where they meet.
        lid.push_back({D * std::cos(a), H + L * std::sin(a), L * std::cos(a), D * std::sin(a)});
    }
    _add(jar, revolve(lid, JAR_SEGS), glass, false);
    // Inner radius D - 0.05, outer D + 0.07.
    _add(jar, StageMeshes::_tube_ring(D + 0.01, 0.06, H, JAR_SEGS, 8), glass, false);
    auto* knob = _add(jar, Mesh::sphere(float(KNOB_R), 32, 16), gold(), false);
    // The rise is less than KNOB_R, so the ball sinks 0.12 into the lid instead of touching it at
    // one point.
    knob->set_position({0, float(H + L + KNOB_RISE), 0});
}

void LuckyStage3D::_build_board(int i) {
    Node3D* root = _renderer->scene()->root();
    const Xform xf = G::board_transform(i);
    const double w = BOARD_SIZE.width(), h = BOARD_SIZE.height();
    auto mat = Material::unlit(Qt::white);
    mat->alpha_scissor = 0.5f;
    // Kept so that set_board_texture can swap the picture without rebuilding the board.
    _board_mats[size_t(i)] = mat;
    MeshInstance3D* board = _add(root, Mesh::quad(float(w), float(h)), mat);
    board->set_transform(StageMeshes::matrix_of(xf));
    board->set_visible(false);  // until its picture comes
    _boards[size_t(i)] = board;

    // Gives back the bottom edge's midpoint from which board_transform worked out the centre; for
    // board 0 it is about (-9.89, -0.33, 1.03).
    const Vec3 foot = xf.apply({0, -h / 2, 0});
    auto* stand = _add(root, Mesh::box({float(0.94 * w), 0.22f, 0.5f}), gold());
    // A box 0.22 high centred 0.11 above the felt ends exactly at the board's bottom edge,
    // BOARD_FOOT_RISE up. A change to that rise needs the same change here.
    stand->set_position({float(foot.x), float(G::FELT_Y + 0.11), float(foot.z + 0.05)});
    auto shadow = DiceZoneFrames::flat_quad(
        std::make_shared<Texture>(shadow_picture({0.55, 0.3, 0}, {0, 0.5, 1}), true), false);
    // Moved towards -z, the way the board leans.
    shadow->set_transform(flat_at(foot.x + 0.3, G::FELT_Y + 0.006, foot.z - 0.6, 1.25 * w, 2.6));
    root->add_child(std::move(shadow));
}

QImage LuckyStage3D::_glass_texture() {
    QImage img(STREAK_W, STREAK_H, QImage::Format_ARGB32);
    // The streaks vary only in alpha. None reaches u 0 or 1 (the nearest end at 0.09 and 0.88), so
    // the picture is clear at both ends and shows no seam where it closes round the jar.
    for (int x = 0; x < STREAK_W; ++x) {
        const double u = double(x) / STREAK_W;
        double a = 0;
        for (const Streak& s : STREAKS) {
            const double d = std::abs(u - s.centre);
            // At 2.5 widths the bell has fallen to about 0.002, which rounds to alpha 0 even for
            // the strongest streak, so the cut leaves no visible step. Where the first two streaks
            // overlap, the stronger one wins instead of their sum.
            if (d < 2.5 * s.width) a = std::max(a, s.strength * std::exp(-(d / s.width) * (d / s.width)));
        }
        const QRgb px = qRgba(255, 255, 255, std::clamp(int(std::lround(a * 255)), 0, 255));
        for (int y = 0; y < STREAK_H; ++y) img.setPixel(x, y, px);
    }
    return img;
}

std::shared_ptr<Material> LuckyStage3D::_glass_material() {
    // Process-wide, main thread only; no stage changes it.
    static const std::shared_ptr<Material> glass = [] {
        auto tex = std::make_shared<Texture>(_glass_texture(), true);
        tex->set_repeat(true);
        return Material::glass(GLASS_TINT, tex);
    }();
    return glass;
}

QSize LuckyStage3D::size() const { return _renderer->size(); }

void LuckyStage3D::set_size(QSize size) {
    if (size == _renderer->size()) return;
    _renderer->set_size(size);
    request_render();
}

QImage LuckyStage3D::image() const { return _renderer->image(); }

void LuckyStage3D::apply_quality(int level) {
    _quality = std::clamp(level, int(LOW), int(HIGH));
    _renderer->apply_quality(_quality);
    // LOW drops the key light's shadow and the glow. The glow's energy is kept and still follows
    // set_emphasis while hidden, so a return to MEDIUM shows the current strength.
    _key->shadow = _quality >= MEDIUM;
    _glow->visible = _quality >= MEDIUM;
    request_render();
}

void LuckyStage3D::set_die(int i, const Vec3& position, const Mat3& orientation, bool show) {
    // Has to come first: it turns away a bad index before the lists are read, and it stores the
    // shadow that die_shadow fetches below.
    if (!_keep_die(i, position, orientation, show)) return;
    MeshInstance3D* die = _dice[size_t(i)];
    die->set_visible(show);
    // Position and shadow are relative to the rig, so the shake must not be added to them.
    die->set_transform(StageMeshes::matrix_of({orientation, position}));
    const DieShadow d = die_shadow(i);
    MeshInstance3D* sh = _shadows[size_t(i)];
    sh->set_visible(d.visible);
    sh->set_transform(flat_at(d.position.x, d.position.y, d.position.z, d.size, d.size));
    // White keeps the shadow picture's own colour and leaves only the alpha to weaken it as the
    // die rises.
    QColor a = Qt::white;
    a.setAlphaF(float(std::clamp(d.alpha, 0.0, 1.0)));
    sh->material()->albedo = a;
    request_render();
}

void LuckyStage3D::set_shake(const Vec3& offset) {
    if (!_keep_shake(offset)) return;
    _rig->set_position(StageMeshes::qv(offset));
    request_render();
}

void LuckyStage3D::place_camera(const Xform& camera_to_world, double fov_degrees) {
    _keep_camera(camera_to_world, fov_degrees);
    Camera3D* cam = _renderer->scene()->camera();
    const Mat3& b = camera_to_world.basis;
    cam->set_basis(StageMeshes::qv(b.c0), StageMeshes::qv(b.c1), StageMeshes::qv(b.c2),
                   StageMeshes::qv(camera_to_world.origin));
    cam->set_fov_degrees(fov_degrees);
    request_render();
}

void LuckyStage3D::set_felt_texture(std::shared_ptr<Texture> texture) {
    if (texture) {
        texture->set_mipmaps(true);
        texture->set_anisotropic(true);
    }
    // Until a picture comes the felt shows its plain purple.
    _felt_mat->albedo = texture ? QColor(Qt::white) : FELT_COL;
    _felt_mat->albedo_texture = std::move(texture);
    request_render();
}

void LuckyStage3D::set_board_texture(int i, std::shared_ptr<Texture> texture) {
    if (i != 0 && i != 1) return;
    if (texture) {
        texture->set_mipmaps(true);
        texture->set_filter(Texture::Filter::LINEAR);
    }
    // A null picture hides the board again, though its stand and shadow stay. This too must read
    // the pointer before it is moved from.
    _boards[size_t(i)]->set_visible(bool(texture));
    _board_mats[size_t(i)]->albedo_texture = std::move(texture);
    request_render();
}

void LuckyStage3D::set_emphasis(double k) {
    // Energy runs from 0.9 to 1.8, with k = 0.5 giving 1.35; a k outside 0..1 is clamped.
    _glow->energy = float(GLOW_BASE * (1 + std::clamp(k, 0.0, 1.0)));
    request_render();
}

// The energy is stored as a float, so at emphasis 0 this is close to GLOW_BASE but not equal to it
// as a double.
double LuckyStage3D::glow_energy() const { return _glow->energy; }
bool LuckyStage3D::glow_shown() const { return _glow->visible; }

void LuckyStage3D::request_render() { _renderer->request_render(); }
