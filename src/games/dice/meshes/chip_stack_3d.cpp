/*
 * Shows a stake as a pile of disc nodes. show_amount() splits the amount into chip values, grows
 * the pool of child nodes to match, and gives each visible disc the shared mesh plus a side and a
 * top material chosen by the chip's colour key. Meshes and materials come from two process-wide
 * caches filled on first request, so a stack refreshed often mostly looks them up. The caches have
 * no lock, so calls must stay on one thread.
 */
#include "games/dice/meshes/chip_stack_3d.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/kit/pieces/chip_art.h"
#include "services/fx.h"

#include <QMatrix4x4>

#include <cmath>

namespace {
constexpr float TAU = 6.28318530717958f;
constexpr float OPAQUE_ALPHA = 0.999f;
constexpr int STRIPE_PERIOD = 16;
constexpr int STRIPE_WIDTH = 5;

QHash<qint64, std::shared_ptr<ChipStack3D::DiscMesh>>& mesh_cache() {
    static QHash<qint64, std::shared_ptr<ChipStack3D::DiscMesh>> cache;
    return cache;
}

QHash<QString, std::shared_ptr<Material>>& material_cache() {
    static QHash<QString, std::shared_ptr<Material>> cache;
    return cache;
}

// Opacity is rounded to two decimals, so 0.801 and 0.804 share a key and the material made first
// serves both.
QString material_key(const char* kind, const QString& key, float alpha) {
    return QString::asprintf("%s:%s:%.2f", kind, qPrintable(key), double(alpha));
}
}  // namespace

ChipStack3D::ChipStack3D() = default;

QColor ChipStack3D::edge_color(const QString& key) {
    static const QHash<QString, QColor> EDGE{
        {QStringLiteral("slate"), QColor::fromRgbF(0.45f, 0.5f, 0.56f)},
        {QStringLiteral("orange"), QColor::fromRgbF(0.93f, 0.47f, 0.1f)},
        {QStringLiteral("blue"), QColor::fromRgbF(0.15f, 0.36f, 0.86f)},
        {QStringLiteral("teal"), QColor::fromRgbF(0.08f, 0.58f, 0.6f)},
        {QStringLiteral("red"), QColor::fromRgbF(0.86f, 0.12f, 0.15f)},
        {QStringLiteral("green"), QColor::fromRgbF(0.1f, 0.58f, 0.26f)},
        {QStringLiteral("purple"), QColor::fromRgbF(0.5f, 0.2f, 0.76f)},
        {QStringLiteral("black"), QColor::fromRgbF(0.12f, 0.12f, 0.14f)},
    };
    return EDGE.value(key, EDGE.value(QStringLiteral("slate")));
}

std::shared_ptr<ChipStack3D::DiscMesh> ChipStack3D::chip_mesh(float r) {
    // Radii 0.4001 and 0.4004 both give key 400 and share the mesh built for whichever came first.
    const qint64 key = std::llround(double(r) * 1000.0);
    auto& cache = mesh_cache();
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value();
    auto mesh = std::make_shared<DiscMesh>(r);
    const float hh = r * THICK / 2.0f;
    // Surface 0 is the rim and surface 1 the top, the indices show_amount() uses for its
    // materials; the underside has no triangles.
    Mesh::Surface& edge = mesh->add_surface();
    for (int k = 0; k < SEGS; ++k) {
        const float a0 = TAU * k / SEGS, a1 = TAU * (k + 1) / SEGS;
        // The last segment ends at u = 1 rather than wrapping to 0, which would squeeze the whole
        // texture backwards into it.
        const float u0 = float(k) / SEGS, u1 = float(k + 1) / SEGS;
        const QVector3D p1(std::cos(a0) * r, -hh, std::sin(a0) * r), p2(std::cos(a1) * r, -hh, std::sin(a1) * r);
        const QVector3D p3(std::cos(a1) * r, hh, std::sin(a1) * r), p4(std::cos(a0) * r, hh, std::sin(a0) * r);
        const QVector3D n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        // (1, 2, 3) and (1, 3, 4): clockwise seen from outside.
        edge.add_vertex(p1, n0, {u0, 1});
        edge.add_vertex(p2, n1, {u1, 1});
        edge.add_vertex(p3, n1, {u1, 0});
        edge.add_vertex(p1, n0, {u0, 1});
        edge.add_vertex(p3, n1, {u1, 0});
        edge.add_vertex(p4, n0, {u0, 0});
    }
    Mesh::Surface& top = mesh->add_surface();
    const QVector3D up(0, 1, 0);
    // The disc's bounding square maps to the whole image: x = -r gives 0, the centre 0.5 and x = r
    // gives 1.
    auto top_uv = [r](const QVector3D& p) { return QVector2D(p.x() / r * 0.5f + 0.5f, p.z() / r * 0.5f + 0.5f); };
    for (int k = 0; k < SEGS; ++k) {
        const float a0 = TAU * k / SEGS, a1 = TAU * (k + 1) / SEGS;
        const QVector3D c(0, hh, 0), q0(std::cos(a0) * r, hh, std::sin(a0) * r), q1(std::cos(a1) * r, hh, std::sin(a1) * r);
        top.add_vertex(c, up, top_uv(c));
        top.add_vertex(q0, up, top_uv(q0));
        top.add_vertex(q1, up, top_uv(q1));
    }
    cache.insert(key, mesh);
    return mesh;
}

std::shared_ptr<Material> ChipStack3D::side_material(const QString& key, float alpha) {
    const QString name = material_key("side", key, alpha);
    auto& cache = material_cache();
    if (auto it = cache.constFind(name); it != cache.constEnd()) return it.value();
    QImage stripes(SIDE_TEX_W, SIDE_TEX_H, QImage::Format_ARGB32);
    const QColor edge = edge_color(key);
    const QColor white = QColor::fromRgbF(0.96f, 0.96f, 0.94f);
    // The 96 columns hold six whole periods of 16, each 5 white and 11 coloured, so the stripes
    // meet evenly where the rim closes.
    for (int x = 0; x < SIDE_TEX_W; ++x)
        for (int y = 0; y < SIDE_TEX_H; ++y) stripes.setPixelColor(x, y, x % STRIPE_PERIOD < STRIPE_WIDTH ? white : edge);
    auto m = std::make_shared<Material>();
    m->albedo_texture = std::make_shared<Texture>(stripes);
    m->roughness = 0.45f;
    m->specular = 0.35f;
    if (alpha < OPAQUE_ALPHA) {
        m->blend = Material::Blend::ALPHA;
        m->albedo = QColor::fromRgbF(1, 1, 1, alpha);
    }
    cache.insert(name, m);
    return m;
}

std::shared_ptr<Material> ChipStack3D::top_material(const QString& key, float alpha) {
    const QString name = material_key("top", key, alpha);
    auto& cache = material_cache();
    if (auto it = cache.constFind(name); it != cache.constEnd()) return it.value();
    auto m = std::make_shared<Material>();
    // Without an Fx instance or an image the top stays plain, and that plain material is cached
    // too, so Fx has to be ready before the first request for a key.
    const QImage face = Fx::instance() ? Fx::instance()->tex(QStringLiteral("chip_face_") + key) : QImage();
    if (!face.isNull()) {
        auto tex = std::make_shared<Texture>(face, true);
        tex->set_filter(Texture::Filter::LINEAR);
        m->albedo_texture = tex;
    }
    m->albedo = QColor::fromRgbF(1, 1, 1, alpha);
    m->roughness = 0.4f;
    m->specular = 0.35f;
    if (alpha >= OPAQUE_ALPHA)
        m->alpha_scissor = 0.5f;
    else
        m->blend = Material::Blend::ALPHA;
    cache.insert(name, m);
    return m;
}

int ChipStack3D::cached_meshes() { return int(mesh_cache().size()); }

int ChipStack3D::cached_materials() { return int(material_cache().size()); }

void ChipStack3D::show_amount(qint64 cents, float radius, float alpha, int cap) {
    chips = cents > 0 ? ChipArt::breakdown(cents, cap) : QList<qint64>();
    // The pool only grows; discs beyond the current count are hidden below and wait for a larger
    // amount.
    while (_pool.size() < size_t(chips.size())) {
        auto* d = make_child<MeshInstance3D>();
        d->set_cast_shadow(true);
        _pool.push_back(d);
    }
    const std::shared_ptr<DiscMesh> mesh = chips.isEmpty() ? nullptr : chip_mesh(radius);
    for (size_t i = 0; i < _pool.size(); ++i) {
        MeshInstance3D* d = _pool[i];
        const bool on = int(i) < chips.size();
        d->set_visible(on);
        if (!on) continue;
        const qint64 value = chips[int(i)];
        const QString key = Fx::chip_key(value);
        d->set_mesh(mesh);
        d->set_surface_material(0, side_material(key, alpha));
        d->set_surface_material(1, top_material(key, alpha));
        // The jitter depends on index, value and radius alone, so showing the same stake again
        // never shifts a disc: i = 1 with value 100 gives 8019 % 7 = 4, hence 0.015 of the radius;
        // the limit is 0.045.
        const float j = float(((7919LL * qint64(i) + value) % 7) - 3) * 0.015f * radius;
        QMatrix4x4 m;
        // The mesh is centred on its own middle, hence the half: disc 0 spans 0 to one thickness.
        // Translating before rotating in QMatrix4x4 makes a disc spin about its own axis instead
        // of swinging around the stack's.
        m.translate(j, radius * THICK * (float(i) + 0.5f), -0.6f * j);
        // Positive angles turn +x towards -z: the right-hand rule about +y.
        m.rotate(float(((37 * i) % 11) * 0.4) * 180.0f / float(M_PI), 0, 1, 0);
        d->set_transform(m);
    }
}
