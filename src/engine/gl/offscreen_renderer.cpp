#include "engine/gl/offscreen_renderer.h"

#include "engine/clock.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/shader_library.h"
#include "engine/gl/texture.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QRegion>
#include <QVector2D>
#include <QVector4D>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr GLenum UNIT_ALBEDO = 0, UNIT_NORMAL = 1, UNIT_SHADOW = 2;
// Shadow-map texels of normal offset against acne on surfaces at grazing light.
constexpr float SHADOW_NORMAL_OFFSET_TEXELS = 1.5f;
// Below this specular level and above this roughness a lit surface is drawn
// diffuse only (specular 0.2 is a reflectance of 0.6 %).
constexpr float DIFFUSE_ONLY_SPECULAR = 0.2f;
constexpr float DIFFUSE_ONLY_ROUGHNESS = 0.8f;
// Margin around the fitted shadow volume, world units.
constexpr float SHADOW_MARGIN = 0.25f;
constexpr float SHADOW_FIT_STEPS = 8.0f;
// A mesh with fewer pixels of its screen rectangle per triangle than this
// (a 4x4 block, what the software rasteriser shades at once whatever a
// triangle covers of it) is lit per vertex: shading per pixel would light
// each block once per triangle touching it, for no finer picture.
constexpr float VERTEX_LIGHTING_PIXELS = 16.0f;
// Glossier than this, a highlight could fall between vertices.
constexpr float VERTEX_LIGHTING_MIN_ROUGHNESS = 0.35f;

quint64 g_frame_serial = 0;
bool g_keeping = true;

QVector3D linear_of(const QColor& c, float energy = 1.0f) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return QVector3D(float(lin(c.redF())), float(lin(c.greenF())), float(lin(c.blueF()))) * energy;
}

struct Bounds {
    QVector3D lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
    QVector3D hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                 -std::numeric_limits<float>::max()};
    bool empty() const { return lo.x() > hi.x(); }
    void add(const QVector3D& p) {
        lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
        hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
    }
    void add(const Bounds& b) {
        if (b.empty()) return;
        add(b.lo);
        add(b.hi);
    }
    void add_box(const QMatrix4x4& m, const QVector3D& a, const QVector3D& b) {
        for (int i = 0; i < 8; ++i)
            add(m.map(QVector3D(i & 1 ? b.x() : a.x(), i & 2 ? b.y() : a.y(), i & 4 ? b.z() : a.z())));
    }
    QVector3D centre() const { return (lo + hi) / 2; }
};

// A box's corners, corner i at the high end of axis k when bit k of i is set.
using Box = std::array<QVector3D, 8>;

Box box_of(const Bounds& b) {
    Box c;
    for (int i = 0; i < 8; ++i)
        c[size_t(i)] = QVector3D(i & 1 ? b.hi.x() : b.lo.x(), i & 2 ? b.hi.y() : b.lo.y(), i & 4 ? b.hi.z() : b.lo.z());
    return c;
}

Box box_of(const QMatrix4x4& m, const QVector3D& a, const QVector3D& b) {
    Box c;
    for (int i = 0; i < 8; ++i)
        c[size_t(i)] = m.map(QVector3D(i & 1 ? b.x() : a.x(), i & 2 ? b.y() : a.y(), i & 4 ? b.z() : a.z()));
    return c;
}

// The points' outline in pixels; null when they reach behind the eye.
template <class Points>
QRectF screen_rect(const QMatrix4x4& view_proj, const Points& points, QSize px) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const QVector3D& p : points) {
        const QVector4D q = view_proj.map(QVector4D(p, 1.0f));
        if (q.w() <= 1e-4f) return {};
        const float x = (q.x() / q.w() * 0.5f + 0.5f) * float(px.width());
        const float y = (q.y() / q.w() * 0.5f + 0.5f) * float(px.height());
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

const Material& default_material() {
    static const Material m;
    return m;
}

// A float rectangle as the pixels it can touch: a pixel of margin for the
// multisample pattern and rounding.
QRect touched_pixels(const QRectF& r, QSize px) {
    const QRect p(QPoint(int(std::floor(r.left())) - 2, int(std::floor(r.top())) - 2),
                  QPoint(int(std::ceil(r.right())) + 1, int(std::ceil(r.bottom())) + 1));
    return p.intersected(QRect(QPoint(0, 0), px));
}

QRect unite(const QRect& a, const QRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a.united(b);
}

qint64 area_of(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// Rectangles a frame redraws apart are merged when the merged one costs
// little more than both (a few of the rasteriser's tiles), and all into one
// past this many. Every pass draws its share of the scene again, and the
// software rasteriser's vertex work runs on the calling thread: a triangle
// costs about what this many pixels do.
constexpr qint64 MERGE_SLACK_PIXELS = 64 * 64;
constexpr size_t MAX_PASSES = 6;
// Within a pass, the changed parts each cost a clear and no draw.
constexpr size_t MAX_PARTS = 16;
constexpr qint64 TRIANGLE_PIXELS = 8;
// A pass keeps its draws to its changed parts (by the stencil) when they
// cover less than this share of it: else clearing each costs more.
constexpr qint64 STENCIL_SHARE_NUM = 4, STENCIL_SHARE_DEN = 5;
// The kept picture is made around its overlays with this much room (at
// least the pixels, else the parts of the larger side) for a pulse to grow.
constexpr int KEPT_MARGIN_PIXELS = 8;
constexpr int KEPT_MARGIN_PARTS = 8;

// pass_cost: what drawing the scene into a rectangle costs besides its pixels.
template <class PassCost>
void merge_rects(std::vector<QRect>& rs, const PassCost& pass_cost, size_t most = MAX_PASSES) {
    rs.erase(std::remove_if(rs.begin(), rs.end(), [](const QRect& r) { return r.isEmpty(); }), rs.end());
    // One within another would merge into it at no cost: dropped first (a
    // frame's shadows give many), sparing the pairs' costs below.
    for (size_t i = 0; i < rs.size();) {
        bool inside = false;
        for (size_t j = 0; j < rs.size() && !inside; ++j) inside = j != i && rs[j].contains(rs[i]) && (rs[j] != rs[i] || j < i);
        if (inside)
            rs.erase(rs.begin() + qsizetype(i));
        else
            ++i;
    }
    auto cost = [&](const QRect& r) { return area_of(r) + pass_cost(r); };
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rs.size() && !again; ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const QRect u = rs[i].united(rs[j]);
                if (cost(u) <= cost(rs[i]) + cost(rs[j]) + MERGE_SLACK_PIXELS) {
                    rs[i] = u;
                    rs.erase(rs.begin() + qsizetype(j));
                    again = true;
                    break;
                }
            }
    }
    if (rs.size() > most) {
        QRect all;
        for (const QRect& r : rs) all = unite(all, r);
        rs = {all};
    }
}

void merge_rects(std::vector<QRect>& rs, size_t most = MAX_PASSES) {
    merge_rects(rs, [](const QRect&) { return qint64(0); }, most);
}

// Half-spaces a point p is inside of when dot(xyz, p) + w >= 0.
constexpr int MAX_CLIP_PLANES = 16;
struct Planes {
    std::array<QVector4D, MAX_CLIP_PLANES> at;
    int count = 0;
    void add(const QVector4D& p) { at[size_t(count++)] = p; }
};

// The part of a box inside every half-space, as the corners of the clipped
// faces (appended to out); false when nothing is inside.
bool clip_box(const Box& b, const Planes& planes, std::vector<QVector3D>& out) {
    auto value = [](const QVector4D& pl, const QVector3D& p) { return QVector3D::dotProduct(pl.toVector3D(), p) + pl.w(); };
    // Most boxes lie wholly outside one plane: nothing to clip.
    for (int k = 0; k < planes.count; ++k)
        if (std::all_of(b.begin(), b.end(), [&](const QVector3D& c) { return value(planes.at[size_t(k)], c) < 0; }))
            return false;
    const size_t first = out.size();
    // A face cut by n planes keeps at most 4 + n corners.
    using Poly = std::array<QVector3D, 4 + MAX_CLIP_PLANES>;
    Poly poly, next;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int base = side << axis;
            poly[0] = b[size_t(base)], poly[1] = b[size_t(base | u)], poly[2] = b[size_t(base | u | v)],
            poly[3] = b[size_t(base | v)];
            size_t n = 4;
            for (int k = 0; k < planes.count && n > 0; ++k) {
                const QVector4D& pl = planes.at[size_t(k)];
                size_t m = 0;
                for (size_t i = 0; i < n; ++i) {
                    const QVector3D& a = poly[i];
                    const QVector3D& c = poly[(i + 1) % n];
                    const float da = value(pl, a), dc = value(pl, c);
                    if (da >= 0) next[m++] = a;
                    if ((da >= 0) != (dc >= 0)) next[m++] = a + (c - a) * (da / (da - dc));
                }
                poly.swap(next);
                n = m;
            }
            out.insert(out.end(), poly.begin(), poly.begin() + qsizetype(n));
        }
    }
    return out.size() > first;
}

}  // namespace

struct OffscreenRenderer::Item {
    const MeshInstance3D* node = nullptr;
    int surface = 0;
    const Material* material = nullptr;
    QMatrix4x4 world;
    Bounds bounds;
    float depth = 0;  // distance along the view direction, for sorting
    bool fine = false;  // triangles smaller than VERTEX_LIGHTING_PIXELS
    int triangles = 0;  // what a draw of it sends
    // Where it can be drawn: its box (the bounds' for a batch), or for a
    // billboard its reach.
    std::array<QVector3D, 8> reach;
    std::array<QVector3D, 8> box;
    QRect rect;              // the pixels it can touch
    bool unbounded = false;  // reaching behind the eye: anywhere
    quint64 digest = 0;      // what its pixels depend on, the view apart
    quint64 caster = 0;      // what its shadow depends on; 0 when it casts none
};

struct OffscreenRenderer::Frame {
    quint64 serial = 0;
    Pinhole cam;
    QMatrix4x4 view_proj;
    QVector3D cam_right, cam_up;
    // Lights, linear and with energy applied.
    int dir_count = 0;  // the shadow's light, when there is one, comes first
    std::array<QVector3D, 3> dir_dir{}, dir_color{};
    bool point_on = false;
    QVector3D point_pos, point_color;
    float point_range = 1;
    QVector3D ambient;
    // Shadow map.
    int shadow_light = -1;
    QMatrix4x4 light_view_proj;  // world to the shadow map's clip space
    QMatrix4x4 shadow_matrix;    // world to shadow-map texture coordinates and depth
    float shadow_bias = 0;
    float shadow_normal_offset = 0;
    QVector2D shadow_radius;  // in shadow-map coordinates, per axis
    const DirectionalLight3D* shadow_caster = nullptr;
    ShaderLibrary::Program* bound = nullptr;
};

OffscreenRenderer::OffscreenRenderer(QSize size, QObject* parent) : QObject(parent), _size(size) {
    _ctx = GlContext::acquire(&_error);
    apply_quality(MEDIUM);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &OffscreenRenderer::_on_frame);
}

OffscreenRenderer::~OffscreenRenderer() {
    if (_ctx && _ctx->make_current()) {
        _kept.release(_ctx->gl());
        _free_targets();
        _ctx->done_current();
    }
}

void OffscreenRenderer::set_size(QSize size) {
    size = size.expandedTo(QSize(0, 0));
    if (size == _size) return;
    _size = size;
    _pending = true;
}

QSize OffscreenRenderer::pixel_size() const {
    if (_size.isEmpty()) return {0, 0};
    return QSize(std::max(1, int(std::lround(_size.width() * _render_scale))),
                 std::max(1, int(std::lround(_size.height() * _render_scale))));
}

void OffscreenRenderer::apply_quality(int level) {
    _quality = std::clamp(level, int(LOW), int(HIGH));
    switch (_quality) {
    case LOW:
        set_msaa(0);
        set_render_scale(LOW_RENDER_SCALE);
        set_shadows_enabled(false);
        break;
    case MEDIUM:
        if (_ctx && _ctx->samples_for(2) > 2) {
            set_msaa(0);
            set_render_scale(MEDIUM_SINGLE_SAMPLE_SCALE);
        } else {
            set_msaa(2);
            set_render_scale(1.0);
        }
        set_shadows_enabled(true);
        break;
    default:
        set_msaa(4);
        set_render_scale(1.0);
        set_shadows_enabled(true);
        break;
    }
}

void OffscreenRenderer::set_msaa(int samples) {
    samples = samples <= 1 ? 0 : samples;
    if (_ctx) samples = std::min(samples, _ctx->max_samples());
    if (samples == _msaa) return;
    _msaa = samples;
    _pending = true;
}

void OffscreenRenderer::set_render_scale(double scale) {
    scale = std::clamp(scale, 0.05, 4.0);
    if (scale == _render_scale) return;
    _render_scale = scale;
    _pending = true;
}

void OffscreenRenderer::set_vertex_lighting_enabled(bool on) {
    if (on == _vertex_lighting) return;
    _vertex_lighting = on;
    _pending = true;
}

void OffscreenRenderer::set_partial_redraw_enabled(bool on) {
    if (on == _partial) return;
    _partial = on;
    _pending = true;
}

void OffscreenRenderer::set_keeping(bool on) { g_keeping = on; }

bool OffscreenRenderer::keeping() { return g_keeping; }

void OffscreenRenderer::_drop_kept() {
    if (!g_keeping && _kept.allocated()) _kept.release(_ctx->gl());
    _kept_valid = false;
    _kept_overlays.clear();
    _kept_region.clear();
}

void OffscreenRenderer::set_shadows_enabled(bool on) {
    if (on == _shadows) return;
    _shadows = on;
    _pending = true;
}

void OffscreenRenderer::_on_frame() {
    if (_pending) {
        render();
        return;
    }
    if (_mode != UpdateMode::EVERY_FRAME || !_ctx) return;
    // A frame like the last one drawn would draw the same picture.
    std::vector<Item> items;
    _collect(_scene.root(), QMatrix4x4(), items);
    if (_signature(items) != _drawn_signature) render();
}

namespace {
struct Digest {
    size_t h = 0x84222325;
    void add(const void* p, size_t n) { h = qHashBits(p, n, h); }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
    void add(const QMatrix4x4& m) { add(m.constData(), 16 * sizeof(float)); }
    void add(const QVector3D& v) {
        const float f[3] = {v.x(), v.y(), v.z()};
        add(f, sizeof f);
    }
    void add(const QColor& c) { add(c.rgba64()); }
};
}  // namespace

quint64 OffscreenRenderer::_signature(const std::vector<Item>& items) const {
    Digest d;
    d.add(pixel_size());
    d.add(_msaa);
    d.add(_shadows);
    d.add(_vertex_lighting);
    const Camera3D* cam = _scene.camera();
    d.add(cam->transform());
    d.add(cam->fov_degrees());
    d.add(cam->near_plane());
    d.add(cam->far_plane());
    d.add(_scene.ambient_color);
    d.add(_scene.ambient_energy);
    for (const auto& l : _scene.directional_lights()) {
        d.add(l->visible);
        d.add(l->color);
        d.add(l->energy);
        d.add(l->direction());
        d.add(l->shadow);
        d.add(l->shadow_bias);
        d.add(l->shadow_blur);
        d.add(l->shadow_max_distance);
    }
    if (const PointLight3D* p = _scene.point_light()) {
        d.add(p->visible);
        d.add(p->color);
        d.add(p->energy);
        d.add(p->position);
        d.add(p->range);
    }
    for (const Item& it : items) {
        d.add(it.node->id());
        d.add(it.surface);
        d.add(it.world);
        d.add(it.material->signature());
        d.add(it.node->mesh()->id());
        d.add(it.node->mesh()->revision());
        d.add(it.node->batched() ? it.node->instances_revision() : 0);
        d.add(it.node->cast_shadow());
        d.add(it.node->receive_shadow());
    }
    return d.h;
}

const QImage& OffscreenRenderer::image() const {
    if (_unread) _read_back();
    return _image;
}

void OffscreenRenderer::_read_back() const {
    _unread = false;
    if (!_ctx || !_targets.fbo || !_ctx->make_current()) return;
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    const QSize px = _targets.size;
    // Only what was drawn since the last read: the rest of the picture is
    // as it was (and clear outside what anything drawn reaches).
    std::vector<QRect> rects;
    rects.swap(_unread_rects);
    if (_image.size() != px || _image.format() != QImage::Format_ARGB32_Premultiplied) {
        _image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        rects = {_targets.area};
    }
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets.fbo);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, px.width());
    for (const QRect& area : rects) {
        if (area.isEmpty()) continue;
        // BGRA as 8_8_8_8_REV is QImage's native 0xAARRGGBB on any byte order.
        // The picture's rows run top down like the target's (see the y flip).
        uchar* at = _image.bits() + qsizetype(area.y()) * _image.bytesPerLine() + area.x() * 4;
        gl->glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, at);
    }
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++_read_backs;
    _ctx->done_current();
}

void OffscreenRenderer::_fail(const QString& why) {
    _error = why;
    if (!_warned) {
        _warned = true;
        qWarning("[gl] %s", qPrintable(why));
    }
}

bool OffscreenRenderer::render() {
    _pending = false;
    if (!_ctx) return false;
    const QSize px = pixel_size();
    if (px.isEmpty()) {
        _image = QImage();
        _unread = false;
        return false;
    }
    if (!_ctx->make_current()) {
        _fail(QStringLiteral("the OpenGL context could not be made current"));
        return false;
    }
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    _ctx->collect_garbage();
    if (!_ensure_targets(px, _msaa)) {
        _ctx->done_current();
        return false;
    }

    // Gather what is visible.
    std::vector<Item> items;
    _collect(_scene.root(), QMatrix4x4(), items);

    Frame f;
    f.serial = ++g_frame_serial;
    f.cam = pinhole();
    const Camera3D* camera = _scene.camera();
    // The image's first row is the top of the picture: flip y in clip space,
    // which mirrors the winding seen by the rasteriser (see glFrontFace below).
    QMatrix4x4 flip;
    flip.scale(1, -1, 1);
    f.view_proj = flip * f.cam.projection_matrix(camera->near_plane(), camera->far_plane()) * f.cam.view_matrix();
    f.cam_right = f.cam.x;
    f.cam_up = f.cam.y;
    f.ambient = linear_of(_scene.ambient_color, _scene.ambient_energy);
    std::vector<const DirectionalLight3D*> lights;
    for (const auto& light : _scene.directional_lights())
        if (light->visible && lights.size() < 3) lights.push_back(light.get());
    // The shader shadows its first light.
    auto caster = std::find_if(lights.begin(), lights.end(), [](auto* l) { return l->shadow; });
    if (caster != lights.end() && _shadows) {
        std::rotate(lights.begin(), caster, caster + 1);
        f.shadow_light = 0;
        f.shadow_caster = lights.front();
    }
    for (const DirectionalLight3D* light : lights) {
        f.dir_dir[size_t(f.dir_count)] = light->direction();
        f.dir_color[size_t(f.dir_count)] = linear_of(light->color, light->energy);
        ++f.dir_count;
    }
    if (const PointLight3D* p = _scene.point_light(); p && p->visible) {
        f.point_on = true;
        f.point_pos = p->position;
        f.point_color = linear_of(p->color, p->energy);
        f.point_range = p->range;
    }
    for (Item& it : items) {
        it.depth = -f.cam.to_camera(it.bounds.centre()).z();
        if (_vertex_lighting) {
            const QRectF r = screen_rect(f.view_proj, box_of(it.bounds), px);
            const int triangles = it.node->mesh()->surface(it.surface).vertex_count() / 3 *
                                  (it.node->batched() ? int(it.node->instances().size()) : 1);
            it.fine = !r.isNull() && r.width() * r.height() < VERTEX_LIGHTING_PIXELS * float(triangles);
        }
    }

    const quint64 signature = _signature(items);
    const QRect view(QPoint(0, 0), px);
    QRect area;
    for (Item& it : items) {
        _place(f, it, px);
        area = unite(area, it.unbounded ? view : it.rect);
    }
    _shadow_draws = 0;
    if (f.shadow_light >= 0 && !_shadow_pass(f, items)) f.shadow_light = -1;

    // Colour pass, within the rectangles that can differ from the last frame
    // drawn, or (drawn whole) within what anything drawn can reach now or
    // could before: the clear, the resolve and the read-back cost per pixel
    // whether or not anything is there.
    const quint64 view_digest = _view_digest(f);
    std::vector<QRect> passes, parts;
    bool whole = !_partial || _targets.fresh || view_digest != _drawn_view;
    if (!whole) whole = !_changed_rects(f, items, px, passes, parts);
    if (whole) {
        passes.clear();
        parts.clear();
        const QRect r = _targets.fresh ? view : unite(area, _targets.area);
        if (!r.isEmpty()) passes.push_back(r);
    }
    _targets.fresh = false;
    _targets.area = area;
    _whole = whole;
    _drawn_view = view_digest;
    // Overlays alone changing: what they changed (read before the records move on).
    std::set<std::pair<quint64, int>> overlays;
    const bool only_overlays = !whole && _overlay_changes(items, overlays) && !overlays.empty();
    _records.clear();
    for (const Item& it : items)
        _records[{it.node->id(), it.surface}] = Record{it.digest, it.rect, it.unbounded, it.caster, it.reach, {},
                                                       it.material->transparent() && !it.caster && !it.unbounded};

    const GLuint target = _targets.samples > 0 ? _targets.msaa_fbo : _targets.fbo;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl->glViewport(0, 0, px.width(), px.height());
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClearDepth(1.0);
    if (_targets.samples > 0) gl->glEnable(GL_MULTISAMPLE);
    // Front faces run clockwise as seen; the y flip makes them counter-clockwise.
    gl->glFrontFace(GL_CCW);
    gl->glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    gl->glBindTexture(GL_TEXTURE_2D, _targets.shadow_map);

    std::vector<const Item*> order, blended;
    for (const Item& it : items) (it.material->transparent() ? blended : order).push_back(&it);
    std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) { return a->depth < b->depth; });
    std::stable_sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });
    const size_t first_blended = order.size();
    order.insert(order.end(), blended.begin(), blended.end());

    // The kept picture holds order[0, under): everything drawn before the
    // first of the overlays it was made or used under, within the region it
    // was made in (around those overlays, with room for a pulse to grow).
    // Made on the second frame in a row that changes the same overlays
    // only; used while every change is an overlay and what it holds is
    // unchanged. A rectangle outside the region is drawn as without it.
    auto under_of = [&](const std::set<std::pair<quint64, int>>& over) {
        size_t n = first_blended;
        while (n < order.size() && !over.count({order[n]->node->id(), order[n]->surface})) ++n;
        return n;
    };
    auto digest_under = [&](size_t n) {
        Digest d;
        for (size_t i = 0; i < n; ++i) {
            d.add(order[i]->node->id());
            d.add(order[i]->surface);
            d.add(order[i]->digest);
        }
        d.add(n);
        return quint64(d.h);
    };
    enum class Keep { NONE, USE, MAKE } keep = Keep::NONE;
    size_t under = 0;
    if (g_keeping && only_overlays) {
        if (_kept_valid && _kept_view == view_digest && _kept_shadow_maps == _shadow_maps_drawn) {
            std::set<std::pair<quint64, int>> over = _kept_overlays;
            over.insert(overlays.begin(), overlays.end());
            under = under_of(over);
            if (digest_under(under) == _kept_under) {
                keep = Keep::USE;
                _kept_overlays.swap(over);
            }
        }
        if (keep == Keep::NONE && overlays == _last_overlays) {
            under = under_of(overlays);
            const int samples = _targets.samples > 0 ? _targets.samples_in_use : 0;
            if (under > 0 && _kept.ensure(gl, px, samples)) keep = Keep::MAKE;
        }
    }
    // A frame asked for with nothing changed leaves the keep as it is.
    const bool unchanged = !whole && passes.empty();
    if (!unchanged) _last_overlays = only_overlays ? overlays : std::set<std::pair<quint64, int>>{};
    if (keep == Keep::NONE && !unchanged) {
        _drop_kept();
    } else if (keep == Keep::MAKE) {
        for (const Item& it : items) {
            if (!overlays.count({it.node->id(), it.surface})) continue;
            const int m = std::max(KEPT_MARGIN_PIXELS, std::max(it.rect.width(), it.rect.height()) / KEPT_MARGIN_PARTS);
            passes.push_back(it.rect.adjusted(-m, -m, m, m).intersected(view));
        }
        merge_rects(passes);
        _kept_valid = true;
        _kept_region = passes;
        _kept_view = view_digest;
        _kept_under = digest_under(under);
        _kept_shadow_maps = _shadow_maps_drawn;
        _kept_overlays = overlays;
        ++_kept_made;
    }
    _drew_kept = false;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target);

    _draw_calls = 0;
    _triangles = 0;
    _vertex_lit_draws = 0;
    // Draws order[from, to) within pass, in the whole frame's order.
    auto draw_range = [&](const QRect& pass, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (i == from || i == first_blended) {
                const bool blend = i >= first_blended;
                if (blend)
                    gl->glEnable(GL_BLEND);
                else
                    gl->glDisable(GL_BLEND);
                gl->glDepthMask(blend ? GL_FALSE : GL_TRUE);
            }
            if (order[i]->unbounded || order[i]->rect.intersects(pass)) _draw(f, *order[i], false);
        }
        gl->glDepthMask(GL_TRUE);
        gl->glDisable(GL_BLEND);
    };
    auto scissor = [&](const QRect& pass) {
        gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(pass.x(), pass.y(), pass.width(), pass.height());
    };
    std::vector<QRect> drawn;  // what the passes drew again
    for (const QRect& pass : passes) {
        gl->glScissor(pass.x(), pass.y(), pass.width(), pass.height());
        gl->glDepthMask(GL_TRUE);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthFunc(GL_LEQUAL);
        const bool inside = std::any_of(_kept_region.begin(), _kept_region.end(),
                                        [&](const QRect& r) { return r.contains(pass); });
        if (keep == Keep::USE && inside) {
            _drew_kept = true;
            _kept.restore(gl, target, pass);
            scissor(pass);
            draw_range(pass, under, order.size());
            drawn.push_back(pass);
            continue;
        }
        // The changed parts a pass holds, when they leave much of it as it
        // was (two dice and their shadows far apart): the stencil keeps the
        // draws to them, so the pixels between are neither cleared nor lit.
        std::vector<QRect> within;
        qint64 within_area = 0;
        if (keep == Keep::NONE)
            for (const QRect& r : parts)
                if (const QRect in = r.intersected(pass); !in.isEmpty()) within.push_back(in), within_area += area_of(in);
        if (within.size() > 1 && within_area * STENCIL_SHARE_DEN < area_of(pass) * STENCIL_SHARE_NUM) {
            gl->glClearStencil(0);
            gl->glClear(GL_STENCIL_BUFFER_BIT);
            gl->glClearStencil(1);
            for (const QRect& r : within) {
                gl->glScissor(r.x(), r.y(), r.width(), r.height());
                gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            gl->glScissor(pass.x(), pass.y(), pass.width(), pass.height());
            gl->glEnable(GL_STENCIL_TEST);
            gl->glStencilFunc(GL_EQUAL, 1, 0xff);
            gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            draw_range(pass, 0, order.size());
            gl->glDisable(GL_STENCIL_TEST);
            gl->glClearStencil(0);
            drawn.insert(drawn.end(), within.begin(), within.end());
            continue;
        }
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (keep == Keep::MAKE && inside) {
            draw_range(pass, 0, under);
            _kept.save(gl, target, pass);
            scissor(pass);
            draw_range(pass, under, order.size());
        } else {
            draw_range(pass, 0, order.size());
        }
        drawn.push_back(pass);
    }
    gl->glBindVertexArray(0);
    _redrawn_pixels = 0;
    for (const QRect& r : drawn) _redrawn_pixels += area_of(r);

    if (_targets.samples > 0 && !passes.empty()) {
        // Resolved by a pass that averages the samples: the software
        // renderer's own resolve (a blit) walks the picture on one thread
        // and costs more than drawing the scene.
        ShaderLibrary::Program* resolve = _ctx->shaders()->resolve_program(_targets.samples_in_use);
        if (!resolve) {
            _fail(_ctx->shaders()->error());
        } else {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, _targets.fbo);
            gl->glDisable(GL_DEPTH_TEST);
            gl->glDisable(GL_CULL_FACE);
            gl->glDisable(GL_MULTISAMPLE);
            resolve->program->bind();
            gl->glActiveTexture(GL_TEXTURE0 + UNIT_ALBEDO);
            gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, _targets.msaa_color);
            gl->glUniform1i(resolve->loc[ShaderLibrary::U_ALBEDO_TEX], UNIT_ALBEDO);
            gl->glBindVertexArray(_ctx->empty_vao());
            for (const QRect& r : drawn) {
                gl->glScissor(r.x(), r.y(), r.width(), r.height());
                gl->glDrawArrays(GL_TRIANGLES, 0, 3);
            }
            gl->glBindVertexArray(0);
            gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            gl->glEnable(GL_DEPTH_TEST);
        }
    }
    _last_rects = drawn;
    _unread_rects.insert(_unread_rects.end(), drawn.begin(), drawn.end());
    merge_rects(_unread_rects);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Hand the frame to the device's queue now, so the read-back (if the
    // picture is shown) waits less.
    gl->glFlush();
    const GLenum err = gl->glGetError();
    _ctx->done_current();
    if (err != GL_NO_ERROR) _fail(QStringLiteral("OpenGL error 0x%1 while rendering").arg(err, 0, 16));
    _unread = true;
    _drawn_signature = signature;
    ++_frames_drawn;
    emit rendered();
    return true;
}

void OffscreenRenderer::_place(const Frame& f, Item& it, QSize px) const {
    it.reach = it.box;
    if (it.material->billboard) {
        // Turned to the camera: anywhere within its reach of the origin.
        const Mesh& mesh = *it.node->mesh();
        const float reach = std::max(mesh.bounds_min().length(), mesh.bounds_max().length()) *
                            std::max(it.world.column(0).toVector3D().length(), it.world.column(1).toVector3D().length());
        const QVector3D c = it.world.column(3).toVector3D(), r(reach, reach, reach);
        Bounds b;
        b.add(c - r);
        b.add(c + r);
        it.reach = box_of(b);
    }
    const QRectF r = screen_rect(f.view_proj, it.reach, px);
    it.unbounded = r.isNull();
    it.rect = it.unbounded ? QRect(QPoint(0, 0), px) : touched_pixels(r, px);

    Digest d;
    d.add(it.world);
    d.add(it.material->signature());
    d.add(it.node->mesh()->id());
    d.add(it.node->mesh()->revision());
    d.add(it.node->batched() ? it.node->instances_revision() : 0);
    d.add(it.node->receive_shadow());
    d.add(it.fine);
    it.digest = d.h;
    it.caster = 0;
    if (it.node->cast_shadow() && !it.material->transparent()) {
        // As the shadow pass draws it.
        Digest c;
        c.add(it.world);
        c.add(it.node->mesh()->id());
        c.add(it.node->mesh()->revision());
        c.add(it.node->batched() ? it.node->instances_revision() : 0);
        if (it.material->alpha_scissor >= 0) c.add(it.material->signature());
        if (it.material->billboard) c.add(f.view_proj);
        it.caster = c.h | 1;
    }
}

quint64 OffscreenRenderer::_view_digest(const Frame& f) const {
    // What every pixel depends on: when any of it changes, the whole view is drawn.
    Digest d;
    d.add(_targets.size);
    d.add(_targets.samples);
    d.add(_vertex_lighting);
    d.add(f.view_proj);
    d.add(f.cam.pos);
    d.add(f.cam_right);
    d.add(f.cam_up);
    d.add(f.ambient);
    d.add(f.dir_count);
    for (int i = 0; i < f.dir_count; ++i) {
        d.add(f.dir_dir[size_t(i)]);
        d.add(f.dir_color[size_t(i)]);
    }
    d.add(f.point_on);
    if (f.point_on) {
        d.add(f.point_pos);
        d.add(f.point_color);
        d.add(f.point_range);
    }
    d.add(f.shadow_light);
    if (f.shadow_light >= 0) {
        d.add(f.light_view_proj);
        d.add(f.shadow_bias);
        d.add(f.shadow_normal_offset);
        d.add(f.shadow_radius.x());
        d.add(f.shadow_radius.y());
        d.add(_targets.shadow_size);
    }
    return d.h;
}

bool OffscreenRenderer::_changed_rects(const Frame& f, const std::vector<Item>& items, QSize px,
                                       std::vector<QRect>& out, std::vector<QRect>& parts) const {
    // Every item that appeared, went or changed: where it is and where it
    // was; every caster among them: where its shadow falls and fell.
    std::vector<Box> casters;
    size_t kept = 0;
    for (const Item& it : items) {
        const auto found = _records.find({it.node->id(), it.surface});
        if (found == _records.end()) {
            if (it.unbounded) return false;
            out.push_back(it.rect);
            if (it.caster) casters.push_back(it.reach);
            continue;
        }
        ++kept;
        const Record& was = found->second;
        if (was.digest != it.digest) {
            if (was.unbounded || it.unbounded) return false;
            out.push_back(was.rect);
            out.push_back(it.rect);
        }
        if (was.caster != it.caster) {
            if (was.caster) casters.push_back(was.box);
            if (it.caster) casters.push_back(it.reach);
        }
    }
    if (kept < _records.size()) {
        std::set<std::pair<quint64, int>> now;
        for (const Item& it : items) now.insert({it.node->id(), it.surface});
        for (const auto& [key, was] : _records) {
            if (now.count(key)) continue;
            if (was.unbounded) return false;
            out.push_back(was.rect);
            if (was.caster) casters.push_back(was.box);
        }
    }
    if (f.shadow_light >= 0)
        for (const Box& box : casters)
            if (!_shadow_rects(f, items, box, px, out)) return false;
    // What changed, in a few rectangles apart, and the passes drawing
    // them: one pass may hold several (drawing the scene once for all).
    QRegion changed;
    for (const QRect& r : out) changed += r;
    parts.assign(changed.begin(), changed.end());
    merge_rects(parts, MAX_PARTS);
    merge_rects(out, [&](const QRect& r) {
        qint64 triangles = 0;
        for (const Item& it : items)
            if (it.unbounded || it.rect.intersects(r)) triangles += it.triangles;
        return triangles * TRIANGLE_PIXELS;
    });
    return true;
}

bool OffscreenRenderer::_overlay_changes(const std::vector<Item>& items,
                                        std::set<std::pair<quint64, int>>& out) const {
    // Whether every item that appeared, went or changed since the last frame
    // is an overlay (blended, so it writes no depth, casting no shadow,
    // bounded), now and before; out gets them.
    size_t kept = 0;
    for (const Item& it : items) {
        const std::pair<quint64, int> key{it.node->id(), it.surface};
        const bool overlay = it.material->transparent() && !it.caster && !it.unbounded;
        const auto found = _records.find(key);
        if (found == _records.end()) {
            if (!overlay) return false;
            out.insert(key);
            continue;
        }
        ++kept;
        const Record& was = found->second;
        if (was.digest == it.digest && was.caster == it.caster) continue;
        if (!overlay || !was.overlay) return false;
        out.insert(key);
    }
    if (kept < _records.size()) {
        std::set<std::pair<quint64, int>> now;
        for (const Item& it : items) now.insert({it.node->id(), it.surface});
        for (const auto& [key, was] : _records) {
            if (now.count(key)) continue;
            if (!was.overlay) return false;
            out.insert(key);
        }
    }
    return true;
}

bool OffscreenRenderer::_shadow_rects(const Frame& f, const std::vector<Item>& items, const Box& box, QSize px,
                                      std::vector<QRect>& out) const {
    // The caster's box in the shadow map's clip space (an orthographic
    // projection: x, y across the map, z its depth away from the light).
    const QMatrix4x4& m = f.light_view_proj;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, z0 = x0, x1 = -x0, y1 = -x0;
    std::array<QPointF, 8> across;
    for (size_t i = 0; i < box.size(); ++i) {
        const QVector3D q = m.map(box[i]);
        x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
        z0 = std::min(z0, q.z());
        across[i] = QPointF(q.x(), q.y());
    }
    // A lookup reads the texels within the kernel, each with its bilinear
    // neighbours, from a point moved by the normal offset; a texel more for
    // rounding. Only points at least as far from the light as the caster's
    // nearest can see its depth change (the map keeps the nearest depth,
    // and the polygon offset only pushes it further away).
    const float texel = 2.0f / float(std::max(_targets.shadow_size, 1));
    const QVector3D rx = m.row(0).toVector3D(), ry = m.row(1).toVector3D(), rz = m.row(2).toVector3D();
    const float mx = 2.0f * f.shadow_radius.x() + 2.0f * texel + rx.length() * f.shadow_normal_offset;
    const float my = 2.0f * f.shadow_radius.y() + 2.0f * texel + ry.length() * f.shadow_normal_offset;
    const float mz = rz.length() * f.shadow_normal_offset + 2.0f * f.shadow_bias + 1e-3f;
    auto plane = [](const QVector4D& row, float sign, float at) { return row * sign - QVector4D(0, 0, 0, at * sign); };
    Planes sweep;
    for (const QVector4D& p : {plane(m.row(0), 1, x0 - mx), plane(m.row(0), -1, x1 + mx), plane(m.row(1), 1, y0 - my),
                               plane(m.row(1), -1, y1 + my), plane(m.row(2), 1, z0 - mz)})
        sweep.add(p);
    // The caster's depth lands only within the outline of its box across
    // the map (a tumbling die's is a hexagon, much less than its square
    // box): each edge of that outline, moved out by the margin, bounds what
    // can change, as far along the light as it reaches.
    std::sort(across.begin(), across.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    auto turn = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::array<QPointF, 16> hull;
    size_t k = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t low = k;
        for (size_t j = 0; j < across.size(); ++j) {
            const QPointF& p = across[pass == 0 ? j : across.size() - 1 - j];
            while (k >= low + 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
            hull[k++] = p;
        }
        --k;  // each chain's last point starts the other
    }
    if (k >= 3) {
        for (size_t j = 0; j < k; ++j) {
            // Counter-clockwise: the outside of edge a->b is to its right.
            const QPointF a = hull[j], b = hull[(j + 1) % k];
            const double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
            if (len <= 0) continue;
            const float nx = float(dy / len), ny = float(-dx / len);
            const float at = nx * float(a.x()) + ny * float(a.y()) + std::abs(nx) * mx + std::abs(ny) * my;
            sweep.add(QVector4D(0, 0, 0, at) - (m.row(0) * nx + m.row(1) * ny));
        }
    }
    std::vector<QVector3D> part;
    // A node's surfaces follow one another and share its box: clipped once.
    const Box* clipped = nullptr;
    bool hit = false;
    QRect within;  // where the last box clipped lies on the screen, when hit
    for (const Item& it : items) {
        if (it.material->shading == Material::Shading::UNLIT || !it.node->receive_shadow()) continue;
        if (!clipped || *clipped != it.reach) {
            clipped = &it.reach;
            part.clear();
            hit = clip_box(it.reach, sweep, part);
            if (hit && !it.unbounded) {
                const QRectF r = screen_rect(f.view_proj, part, px);
                if (r.isNull()) return false;
                within = touched_pixels(r, px);
            }
        }
        if (!hit) continue;
        if (it.unbounded) return false;
        // Lit per vertex: a vertex's shadow spreads over its triangles.
        out.push_back(it.fine ? it.rect : within);
    }
    return true;
}

void OffscreenRenderer::_collect(const Node3D* node, const QMatrix4x4& parent, std::vector<Item>& items) const {
    if (!node->visible()) return;
    const QMatrix4x4 world = parent * node->transform();
    if (const auto* mi = dynamic_cast<const MeshInstance3D*>(node); mi && mi->mesh()) {
        const Mesh& mesh = *mi->mesh();
        Bounds b;
        Box box;
        if (mi->batched()) {
            for (const QMatrix4x4& m : mi->instances()) b.add_box(world * m, mesh.bounds_min(), mesh.bounds_max());
            box = box_of(b);
        } else {
            box = box_of(world, mesh.bounds_min(), mesh.bounds_max());
            for (const QVector3D& p : box) b.add(p);
        }
        if (!b.empty() && !(mi->batched() && mi->instances().empty())) {
            for (int s = 0; s < mesh.surface_count(); ++s) {
                if (mesh.surface(s).vertex_count() < 3) continue;
                const auto mat = mi->material_for(s);
                Item it;
                it.node = mi;
                it.surface = s;
                it.material = mat ? mat.get() : &default_material();
                it.world = world;
                it.bounds = b;
                it.box = box;
                it.triangles = mesh.surface(s).vertex_count() / 3 * (mi->batched() ? int(mi->instances().size()) : 1) *
                               (it.material->double_sided && it.material->transparent() ? 2 : 1);
                items.push_back(it);
            }
        }
    }
    for (const auto& child : node->children()) _collect(child.get(), world, items);
}

bool OffscreenRenderer::_shadow_pass(Frame& f, const std::vector<Item>& items) {
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    const DirectionalLight3D* light = f.shadow_caster;
    if (!light) return false;

    // Light space: looking along the light's travel.
    const QVector3D lz = -light->direction();
    QVector3D lx = QVector3D::crossProduct(std::abs(lz.y()) > 0.99f ? QVector3D(0, 0, -1) : QVector3D(0, 1, 0), lz)
                       .normalized();
    const QVector3D ly = QVector3D::crossProduct(lz, lx);
    auto to_light = [&](const QVector3D& p) {
        return QVector3D(QVector3D::dotProduct(p, lx), QVector3D::dotProduct(p, ly), QVector3D::dotProduct(p, lz));
    };

    // What can take part: opaque things that cast or receive.
    Bounds scene_box;
    bool any_caster = false;
    for (const Item& it : items) {
        if (it.material->transparent()) continue;
        if (!it.node->cast_shadow() && !it.node->receive_shadow()) continue;
        any_caster = any_caster || it.node->cast_shadow();
        for (int i = 0; i < 8; ++i)
            scene_box.add(to_light(QVector3D(i & 1 ? it.bounds.hi.x() : it.bounds.lo.x(),
                                             i & 2 ? it.bounds.hi.y() : it.bounds.lo.y(),
                                             i & 4 ? it.bounds.hi.z() : it.bounds.lo.z())));
    }
    if (!any_caster || scene_box.empty()) return false;

    // The part of the view frustum within the shadow distance.
    const Camera3D* camera = _scene.camera();
    const float d0 = camera->near_plane();
    const float d1 = std::max(d0 * 1.01f, std::min(camera->far_plane(), light->shadow_max_distance));
    Bounds view_box;
    for (float d : {d0, d1})
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sy = -1; sy <= 1; sy += 2)
                view_box.add(to_light(f.cam.pos + f.cam.x * (float(sx) * f.cam.t * f.cam.aspect * d) +
                                      f.cam.y * (float(sy) * f.cam.t * d) - f.cam.z * d));
    float x0 = std::max(scene_box.lo.x(), view_box.lo.x()) - SHADOW_MARGIN;
    float x1 = std::min(scene_box.hi.x(), view_box.hi.x()) + SHADOW_MARGIN;
    float y0 = std::max(scene_box.lo.y(), view_box.lo.y()) - SHADOW_MARGIN;
    float y1 = std::min(scene_box.hi.y(), view_box.hi.y()) + SHADOW_MARGIN;
    if (x1 <= x0 || y1 <= y0) return false;
    float z0 = scene_box.lo.z() - SHADOW_MARGIN, z1 = scene_box.hi.z() + SHADOW_MARGIN;
    // Widened to a grid of about an eighth of the fit, so a caster moving
    // inside it (a die rolling at the scene's edge or top) keeps the fit,
    // and with it the shadows everywhere else. The map's texel stays sized
    // to the blur.
    const float step = std::exp2(std::floor(std::log2(std::max(x1 - x0, y1 - y0) / SHADOW_FIT_STEPS)));
    x0 = std::floor(x0 / step) * step, x1 = std::ceil(x1 / step) * step;
    y0 = std::floor(y0 / step) * step, y1 = std::ceil(y1 / step) * step;
    z0 = std::floor(z0 / step) * step, z1 = std::ceil(z1 / step) * step;

    // One texel per blur width: the comparison's bilinear filter and the
    // small kernel over it then make the softness, with no taps per pixel
    // beyond the kernel's four. The blur counts texels of a map spanning the
    // whole shadow distance, so it stays the same however tightly the map is
    // fitted.
    const float extent = std::max(x1 - x0, y1 - y0);
    const float blur_world = light->shadow_blur * light->shadow_max_distance / float(SHADOW_MAP_SIZE);
    const int wanted = blur_world > 0 ? int(std::ceil(extent / blur_world)) : SHADOW_MAP_SIZE;
    // Rounded up to a multiple of 64, so small changes of the fit keep the map.
    const int size = std::clamp((wanted + 63) / 64 * 64, MIN_SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    if (!_ensure_shadow_map(size)) return false;
    QMatrix4x4 light_view(lx.x(), lx.y(), lx.z(), 0, ly.x(), ly.y(), ly.z(), 0, lz.x(), lz.y(), lz.z(), 0, 0, 0, 0, 1);
    QMatrix4x4 ortho;
    ortho.ortho(x0, x1, y0, y1, -z1, -z0);
    f.light_view_proj = ortho * light_view;
    QMatrix4x4 to_texture;
    to_texture.translate(0.5f, 0.5f, 0.5f);
    to_texture.scale(0.5f);
    f.shadow_matrix = to_texture * f.light_view_proj;
    const float texel = extent / float(size);
    f.shadow_bias = light->shadow_bias / (z1 - z0);
    f.shadow_normal_offset = texel * SHADOW_NORMAL_OFFSET_TEXELS;
    // Kernel taps half a texel out: with each tap's 2x2 filter, a tent two
    // texels (two blur widths) across.
    const float radius = 0.5f * texel;
    f.shadow_radius = QVector2D(radius / (x1 - x0), radius / (y1 - y0));

    // Draw the map again only where what it holds would change: where
    // casters that moved, appeared or went cast and cast before; all of it
    // when the fit changed.
    Digest d;
    d.add(f.light_view_proj);
    d.add(size);
    std::map<std::pair<quint64, int>, std::pair<quint64, QRect>> held;
    for (const Item& it : items)
        if (it.caster) held[{it.node->id(), it.surface}] = {it.caster, _shadow_texels(f, it.reach)};
    const QRect map(0, 0, size, size);
    std::vector<QRect> dirty;
    if (d.h != _shadow_signature || _targets.shadow_size != size || !_partial) {
        dirty.push_back(map);
    } else {
        for (const auto& [key, now] : held) {
            const auto was = _shadow_records.find(key);
            if (was == _shadow_records.end()) {
                dirty.push_back(now.second);
            } else if (was->second.first != now.first) {
                dirty.push_back(was->second.second);
                dirty.push_back(now.second);
            }
        }
        for (const auto& [key, was] : _shadow_records)
            if (!held.count(key)) dirty.push_back(was.second);
        for (QRect& r : dirty) r = r.intersected(map);
        merge_rects(dirty);
    }
    _shadow_signature = d.h;
    _shadow_records.swap(held);
    if (dirty.empty()) return true;
    ++_shadow_maps_drawn;

    gl->glBindFramebuffer(GL_FRAMEBUFFER, _targets.shadow_fbo);
    gl->glViewport(0, 0, size, size);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthMask(GL_TRUE);
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glFrontFace(GL_CCW);
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(1.5f, 2.0f);
    for (const QRect& r : dirty) {
        gl->glScissor(r.x(), r.y(), r.width(), r.height());
        gl->glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Each caster drawn once, scissored to the dirty parts it covers. Where
    // that reaches past them, the map already holds the nearest depth of
    // every caster as it is now (what moved is all within them), so a caster
    // drawn there again writes only the depth that is there.
    for (const Item& it : items) {
        if (!it.caster) continue;
        const QRect& texels = _shadow_records[{it.node->id(), it.surface}].second;
        QRect reach;
        for (const QRect& r : dirty) reach = unite(reach, texels.intersected(r));
        if (reach.isEmpty()) continue;
        gl->glScissor(reach.x(), reach.y(), reach.width(), reach.height());
        _draw(f, it, true);
        ++_shadow_draws;
    }
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    gl->glDisable(GL_SCISSOR_TEST);
    // Handed to the device now: the software rasteriser draws the map while
    // this thread works out the frame's rectangles, instead of starting it
    // only when the first lit draw needs it and waiting there.
    gl->glFlush();
    return true;
}

QRect OffscreenRenderer::_shadow_texels(const Frame& f, const Box& box) const {
    // The map is orthographic: x and y of its clip space span it.
    const float n = float(_targets.shadow_size);
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const QVector3D& p : box) {
        const QVector3D q = f.light_view_proj.map(p);
        x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
    }
    auto texel = [&](float c) { return std::clamp((c + 1.0f) * 0.5f * n, -1.0f, n + 1.0f); };
    // A texel of margin for rounding.
    return QRect(QPoint(int(std::floor(texel(x0))) - 1, int(std::floor(texel(y0))) - 1),
                 QPoint(int(std::ceil(texel(x1))) + 1, int(std::ceil(texel(y1))) + 1));
}

void OffscreenRenderer::_draw(Frame& f, const Item& it, bool shadow_pass) {
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    const Material& m = *it.material;
    const bool batched = it.node->batched();
    const GlContext::GpuSurface* gpu =
        batched ? _ctx->batch(*it.node, it.surface) : _ctx->surface(*it.node->mesh(), it.surface);
    if (!gpu || gpu->index_count == 0) return;
    const int instances = batched ? int(it.node->instances().size()) : 1;
    if (instances == 0) return;

    const GLuint albedo_tex =
        m.albedo_texture && (!shadow_pass || m.alpha_scissor >= 0) ? _ctx->texture(*m.albedo_texture) : 0;
    const GLuint normal_tex = !shadow_pass && m.normal_texture && m.shading != Material::Shading::UNLIT
                                  ? _ctx->texture(*m.normal_texture)
                                  : 0;
    const bool lit = m.shading != Material::Shading::UNLIT;
    const bool blend_add = m.blend == Material::Blend::ADDITIVE;
    const bool blend_alpha = !blend_add && m.transparent();
    const QVector3D emission = m.emission_enabled ? linear_of(m.emission, m.emission_energy) : QVector3D();
    unsigned features = 0;
    if (!lit) features |= ShaderLibrary::UNLIT;
    if (m.shading == Material::Shading::GLASS) features |= ShaderLibrary::GLASS;
    if (albedo_tex) features |= ShaderLibrary::ALBEDO_TEX;
    if (normal_tex) features |= ShaderLibrary::NORMAL_MAP;
    if (m.billboard) features |= ShaderLibrary::BILLBOARD;
    if (batched) features |= ShaderLibrary::INSTANCED;
    if (m.alpha_scissor >= 0 && m.blend == Material::Blend::OPAQUE) features |= ShaderLibrary::ALPHA_SCISSOR;
    if (shadow_pass) {
        features |= ShaderLibrary::SHADOW_PASS;
    } else {
        if (blend_add) features |= ShaderLibrary::BLEND_ADD;
        if (blend_alpha) features |= ShaderLibrary::BLEND_ALPHA;
        if (lit) {
            features |= ShaderLibrary::dir_lights(f.dir_count);
            if (f.point_on) features |= ShaderLibrary::POINT_LIGHT;
            if (f.shadow_light >= 0 && it.node->receive_shadow()) features |= ShaderLibrary::SHADOW_MAP;
            if (m.clearcoat > 0) features |= ShaderLibrary::CLEARCOAT;
            if (m.rim > 0) features |= ShaderLibrary::RIM;
            if (!emission.isNull()) features |= ShaderLibrary::EMISSION;
            // A rough surface with almost no reflectance shows no highlight
            // (under 1 % of its diffuse light at any angle the lights reach).
            if (m.metallic == 0 && m.clearcoat <= 0 && m.roughness >= DIFFUSE_ONLY_ROUGHNESS &&
                m.specular <= DIFFUSE_ONLY_SPECULAR && m.shading == Material::Shading::LIT)
                features |= ShaderLibrary::DIFFUSE_ONLY;
            if (it.fine && m.shading == Material::Shading::LIT && !m.double_sided && !m.billboard &&
                m.metallic == 0 && m.clearcoat <= 0 && m.roughness >= VERTEX_LIGHTING_MIN_ROUGHNESS && !normal_tex &&
                !f.point_on)
                features |= ShaderLibrary::VERTEX_LIT;
        }
    }
    ShaderLibrary::Program* p = _ctx->shaders()->program(features);
    if (!p) {
        _fail(_ctx->shaders()->error());
        return;
    }
    const auto& loc = p->loc;
    if (f.bound != p) {
        p->program->bind();
        f.bound = p;
    }
    if (p->frame != f.serial * 2 + (shadow_pass ? 1 : 0)) {
        // Uniforms shared by every draw of this pass.
        p->frame = f.serial * 2 + (shadow_pass ? 1 : 0);
        const QMatrix4x4& vp = shadow_pass ? f.light_view_proj : f.view_proj;
        gl->glUniformMatrix4fv(loc[ShaderLibrary::U_VIEW_PROJ], 1, GL_FALSE, vp.constData());
        gl->glUniform3f(loc[ShaderLibrary::U_CAM_POS], f.cam.pos.x(), f.cam.pos.y(), f.cam.pos.z());
        gl->glUniform3f(loc[ShaderLibrary::U_CAM_RIGHT], f.cam_right.x(), f.cam_right.y(), f.cam_right.z());
        gl->glUniform3f(loc[ShaderLibrary::U_CAM_UP], f.cam_up.x(), f.cam_up.y(), f.cam_up.z());
        gl->glUniform1i(loc[ShaderLibrary::U_ALBEDO_TEX], UNIT_ALBEDO);
        gl->glUniform1i(loc[ShaderLibrary::U_NORMAL_TEX], UNIT_NORMAL);
        gl->glUniform1i(loc[ShaderLibrary::U_SHADOW_MAP], UNIT_SHADOW);
        if (!shadow_pass) {
            gl->glUniform3f(loc[ShaderLibrary::U_AMBIENT], f.ambient.x(), f.ambient.y(), f.ambient.z());
            gl->glUniform3fv(loc[ShaderLibrary::U_DIR_DIR], 3, &f.dir_dir[0][0]);
            gl->glUniform3fv(loc[ShaderLibrary::U_DIR_COLOR], 3, &f.dir_color[0][0]);
            gl->glUniform3f(loc[ShaderLibrary::U_POINT_POS], f.point_pos.x(), f.point_pos.y(), f.point_pos.z());
            gl->glUniform3f(loc[ShaderLibrary::U_POINT_COLOR], f.point_color.x(), f.point_color.y(),
                            f.point_color.z());
            gl->glUniform1f(loc[ShaderLibrary::U_POINT_RANGE], f.point_range);
            gl->glUniformMatrix4fv(loc[ShaderLibrary::U_SHADOW_MATRIX], 1, GL_FALSE, f.shadow_matrix.constData());
            gl->glUniform1f(loc[ShaderLibrary::U_SHADOW_BIAS], f.shadow_bias);
            gl->glUniform1f(loc[ShaderLibrary::U_SHADOW_NORMAL_OFFSET], f.shadow_normal_offset);
            gl->glUniform2f(loc[ShaderLibrary::U_SHADOW_RADIUS], f.shadow_radius.x(), f.shadow_radius.y());
        }
    }

    gl->glUniformMatrix4fv(loc[ShaderLibrary::U_MODEL], 1, GL_FALSE, it.world.constData());
    if (!batched) gl->glUniformMatrix3fv(loc[ShaderLibrary::U_NORMAL_MATRIX], 1, GL_FALSE, it.world.normalMatrix().constData());
    gl->glUniform4f(loc[ShaderLibrary::U_ALBEDO], float(m.albedo.redF()), float(m.albedo.greenF()),
                    float(m.albedo.blueF()), float(m.albedo.alphaF()));
    gl->glUniform1f(loc[ShaderLibrary::U_ALPHA_SCISSOR], m.alpha_scissor);
    if (albedo_tex) {
        gl->glActiveTexture(GL_TEXTURE0 + UNIT_ALBEDO);
        gl->glBindTexture(GL_TEXTURE_2D, albedo_tex);
    }
    if (!shadow_pass) {
        if (lit) {
            // What a pixel would otherwise work out again and again.
            if (normal_tex) {
                gl->glActiveTexture(GL_TEXTURE0 + UNIT_NORMAL);
                gl->glBindTexture(GL_TEXTURE_2D, normal_tex);
                gl->glUniform1f(loc[ShaderLibrary::U_NORMAL_STRENGTH], m.normal_strength);
            }
            const QVector3D albedo = linear_of(m.albedo);
            gl->glUniform3f(loc[ShaderLibrary::U_ALBEDO_LINEAR], albedo.x(), albedo.y(), albedo.z());
            gl->glUniform1f(loc[ShaderLibrary::U_METALLIC], m.metallic);
            const float f0 = 0.16f * m.specular * m.specular;
            gl->glUniform3f(loc[ShaderLibrary::U_F0_DIELECTRIC], f0, f0, f0);
            const float rough = std::clamp(m.roughness, 0.03f, 1.0f);
            gl->glUniform1f(loc[ShaderLibrary::U_ALPHA], rough * rough);
            gl->glUniform2f(loc[ShaderLibrary::U_RIM], m.rim, std::max(0.0f, (1.0f - rough) * 16.0f));
            gl->glUniform1f(loc[ShaderLibrary::U_RIM_TINT], m.rim_tint);
            const float coat_rough = 0.03f + (0.3f - 0.03f) * m.clearcoat_roughness;
            gl->glUniform2f(loc[ShaderLibrary::U_CLEARCOAT], m.clearcoat, coat_rough * coat_rough);
            gl->glUniform3f(loc[ShaderLibrary::U_EMISSION], emission.x(), emission.y(), emission.z());
        }
        if (blend_add) {
            // Alpha adds too, so colour never ends above alpha: the picture
            // stays validly premultiplied with no pass over it afterwards.
            gl->glBlendFunc(GL_ONE, GL_ONE);
        } else if (blend_alpha) {
            gl->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    gl->glBindVertexArray(gpu->vao);
    auto draw = [&]() {
        if (batched)
            gl->glDrawElementsInstanced(GL_TRIANGLES, gpu->index_count, GL_UNSIGNED_INT, nullptr, instances);
        else
            gl->glDrawElements(GL_TRIANGLES, gpu->index_count, GL_UNSIGNED_INT, nullptr);
        if (!shadow_pass) {
            if (features & ShaderLibrary::VERTEX_LIT) ++_vertex_lit_draws;
            ++_draw_calls;
            _triangles += gpu->index_count / 3 * instances;
        }
    };
    if (shadow_pass) {
        // The nearest depth along the light falls on a closed shell's faces
        // turned to the light, so the others are left out, for half the
        // triangles. Only where the slope offset of a steep face exceeds
        // that of a flatter one just behind it (a shell's foot on what it
        // stands on) does the map differ. Open meshes cast from both sides.
        // Faces turned to the light run clockwise in its unflipped view.
        if (gpu->closed) {
            gl->glEnable(GL_CULL_FACE);
            gl->glCullFace(GL_FRONT);
        } else {
            gl->glDisable(GL_CULL_FACE);
        }
        draw();
    } else if (!m.double_sided) {
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(GL_BACK);
        draw();
    } else if (m.transparent()) {
        // Far side first, so a blended shell reads right from any angle.
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(GL_FRONT);
        draw();
        gl->glCullFace(GL_BACK);
        draw();
    } else {
        gl->glDisable(GL_CULL_FACE);
        draw();
    }
}

bool OffscreenRenderer::_ensure_targets(QSize px, int samples) {
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    if (_targets.fbo && _targets.size == px && _targets.samples == samples) return _ensure_shadow_map(0);
    const GLuint shadow_fbo = _targets.shadow_fbo, shadow_map = _targets.shadow_map;
    const int shadow_size = _targets.shadow_size;
    _targets.shadow_fbo = _targets.shadow_map = 0;
    _free_targets();
    _targets.shadow_fbo = shadow_fbo;
    _targets.shadow_map = shadow_map;
    _targets.shadow_size = shadow_size;
    _targets.size = px;
    _targets.samples = samples;

    auto renderbuffer = [&](GLenum format, int n) {
        GLuint rb = 0;
        gl->glGenRenderbuffers(1, &rb);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0)
            gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, px.width(), px.height());
        else
            gl->glRenderbufferStorage(GL_RENDERBUFFER, format, px.width(), px.height());
        return rb;
    };
    gl->glGenFramebuffers(1, &_targets.fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, _targets.fbo);
    _targets.color = renderbuffer(GL_RGBA8, 0);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _targets.color);
    if (samples == 0) {
        _targets.depth = renderbuffer(GL_DEPTH24_STENCIL8, 0);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _targets.depth);
    }
    bool ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        gl->glGenFramebuffers(1, &_targets.msaa_fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, _targets.msaa_fbo);
        // A multisampled texture, so the resolve pass can read its samples.
        gl->glGenTextures(1, &_targets.msaa_color);
        gl->glActiveTexture(GL_TEXTURE0 + UNIT_ALBEDO);
        gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, _targets.msaa_color);
        gl->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, px.width(), px.height(), GL_TRUE);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &_targets.samples_in_use);
        gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                                   _targets.msaa_color, 0);
        _targets.msaa_depth = renderbuffer(GL_DEPTH24_STENCIL8, _targets.samples_in_use);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _targets.msaa_depth);
        ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        _free_targets();
        _fail(QStringLiteral("the %1x%2 framebuffer (%3 samples) is not supported")
                  .arg(px.width())
                  .arg(px.height())
                  .arg(samples));
        return false;
    }
    return _ensure_shadow_map(0);
}

bool OffscreenRenderer::_ensure_shadow_map(int size) {
    // Always some depth texture on the shadow unit, so the sampler is valid
    // when no light casts (size 0: any will do).
    if (_targets.shadow_map && (size <= 0 || _targets.shadow_size == size)) return true;
    size = std::max(size, 1);
    _shadow_signature = 0;
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    if (!_targets.shadow_map) gl->glGenTextures(1, &_targets.shadow_map);
    gl->glActiveTexture(GL_TEXTURE0 + UNIT_SHADOW);
    gl->glBindTexture(GL_TEXTURE_2D, _targets.shadow_map);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map's edge the border's far depth reads as lit.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat far_depth[4] = {1, 1, 1, 1};
    gl->glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far_depth);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    _targets.shadow_size = size;
    if (!_targets.shadow_fbo) gl->glGenFramebuffers(1, &_targets.shadow_fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, _targets.shadow_fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _targets.shadow_map, 0);
    gl->glDrawBuffer(GL_NONE);
    gl->glReadBuffer(GL_NONE);
    const bool ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) _fail(QStringLiteral("the shadow map framebuffer is not supported"));
    return ok;
}

void OffscreenRenderer::_free_targets() {
    QOpenGLFunctions_3_3_Core* gl = _ctx->gl();
    for (GLuint* fb : {&_targets.msaa_fbo, &_targets.fbo, &_targets.shadow_fbo})
        if (*fb) gl->glDeleteFramebuffers(1, fb);
    if (_targets.msaa_color) gl->glDeleteTextures(1, &_targets.msaa_color);
    for (GLuint* rb : {&_targets.msaa_depth, &_targets.color, &_targets.depth})
        if (*rb) gl->glDeleteRenderbuffers(1, rb);
    if (_targets.shadow_map) gl->glDeleteTextures(1, &_targets.shadow_map);
    _targets = Targets{};
}
