/*
 * Builds the mesh and material shared by the dice and keeps them in function statics until
 * release(). Face frames and pip positions both come from Die3D, so the cube and the painted pips
 * agree. _atlas runs the same pixel loop for colour and for normals, which makes the shading of a
 * pip line up with its picture texel for texel.
 */
#include "games/lucky_dice/dice_mesh.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/die_mesh.h"
#include "ui/components/die_3d.h"

namespace {

// Process-wide, main thread only.
std::shared_ptr<Mesh>& kept_mesh() {
    static std::shared_ptr<Mesh> m;
    return m;
}
std::shared_ptr<Material>& kept_material() {
    static std::shared_ptr<Material> m;
    return m;
}

Vec3 vec(const QVector3D& v) { return {v.x(), v.y(), v.z()}; }

struct Rgb {
    double r, g, b;
    // Both move each channel a fraction x of the way, to black or to white: 0.06 lightened by 0.1
    // becomes 0.154.
    Rgb darkened(double x) const { return {r * (1 - x), g * (1 - x), b * (1 - x)}; }
    Rgb lightened(double x) const { return {r + (1 - r) * x, g + (1 - g) * x, b + (1 - b) * x}; }
};

constexpr Rgb IVORY{0.95, 0.92, 0.84};
constexpr Rgb PIP_ONE{0.62, 0.05, 0.1};
constexpr Rgb PIP{0.06, 0.05, 0.07};
constexpr double GRAIN = 0.025;
constexpr double LIP = 1.12;     // the dark ring's outer edge, in pip radii
constexpr double LIP_DARK = 0.25;
constexpr double FLOOR_LIGHT = 0.1;
constexpr double TILT = 0.8;

// Rounds before clamping, so 0.5 becomes 128 and a flat normal (0, 0, 1) is stored as 128, 128,
// 255.
int byte(double c) { return std::clamp(int(std::lround(c * 255)), 0, 255); }

}  // namespace

const DieFaceTable& DiceMesh::faces() {
    static const DieFaceTable table = [] {
        DieFaceTable t;
        // Stored by face value, so the order of Die3D's table does not matter.
        for (const Die3D::Face& f : Die3D::TABLE())
            t[size_t(f.value - 1)] = DieFace{vec(f.normal), vec(f.u), vec(f.v)};
        return t;
    }();
    return table;
}

QList<QPointF> DiceMesh::pips(int v) {
    QList<QPointF> out;
    // Guards the index below; a value outside 1..6 has no pips.
    if (v < 1 || v > 6) return out;
    for (const QPointF& p : Die3D::PIPS()[size_t(v - 1)]) out.append(p * PIP_SPREAD);
    return out;
}

std::shared_ptr<Mesh> DiceMesh::_build_mesh() { return DieMesh::build(faces(), RADIUS, GRID); }

QImage DiceMesh::_atlas(bool normal_map) {
    QImage img(CELL * ATLAS_COLS, CELL * ATLAS_ROWS, QImage::Format_RGBA8888);
    // The fixed seed gives the same grain on every build.
    QRandomGenerator grain(GRAIN_SEED);
    for (int v = 1; v <= 6; ++v) {
        const QPoint cell = _cell(v);
        const QList<QPointF> centres = pips(v);
        const double rho = pip_radius(v);
        const Rgb floor = v == 1 ? PIP_ONE : PIP;
        for (int y = 0; y < CELL; ++y) {
            // Start of this cell's row, at four bytes a pixel: value 5 is cell (1, 1), so its rows
            // start at image row 128, 512 bytes in.
            uchar* row = img.scanLine(cell.y() * CELL + y) + size_t(cell.x() * CELL) * 4;
            // Sampled at pixel centres, so the 128 steps run evenly from -0.996 to 0.996.
            const double t = (y + 0.5) / CELL * 2 - 1;
            for (int x = 0; x < CELL; ++x) {
                const double s = (x + 0.5) / CELL * 2 - 1;
                Rgb c = IVORY.darkened(grain.generateDouble() * GRAIN);
                Vec3 n{0, 0, 1};
                for (const QPointF& centre : centres) {
                    const double ds = s - centre.x(), dt = t - centre.y();
                    const double len = std::hypot(ds, dt), r = len / rho;
                    if (r < 1) {
                        // t grows downwards, so the floor brightens from the pip's middle to its
                        // lower rim.
                        c = floor.lightened(FLOOR_LIGHT * std::clamp(dt / rho, 0.0, 1.0));
                        // Tilted toward the pip's centre, steepest at the rim: a dimple.
                        const double sigma = TILT * std::sin(r * std::numbers::pi / 2);
                        const double us = len > 0 ? ds / len : 0, ut = len > 0 ? dt / len : 0;
                        // ut keeps its sign because the normal's y points up the picture while t
                        // runs down it. Near the right rim the normal is about (-0.62, 0, 0.78),
                        // leaning back to the centre.
                        n = Vec3{-us * sigma, ut * sigma, 1}.normalized();
                    } else if (r < LIP) {
                        // Fades outwards: 25% darker at r = 1, half that at 1.06, nothing at 1.12.
                        c = c.darkened(LIP_DARK * (LIP - r) / (LIP - 1));
                    }
                }
                uchar* px = row + size_t(x) * 4;
                if (normal_map) {
                    px[0] = uchar(byte(n.x * 0.5 + 0.5));
                    px[1] = uchar(byte(n.y * 0.5 + 0.5));
                    px[2] = uchar(byte(n.z * 0.5 + 0.5));
                } else {
                    px[0] = uchar(byte(c.r));
                    px[1] = uchar(byte(c.g));
                    px[2] = uchar(byte(c.b));
                }
                px[3] = 255;
            }
        }
    }
    return img;
}

std::shared_ptr<Mesh> DiceMesh::mesh() {
    // A reference to the kept pointer, so the assignment below fills the cache itself.
    std::shared_ptr<Mesh>& m = kept_mesh();
    if (!m) m = _build_mesh();
    return m;
}

std::shared_ptr<Material> DiceMesh::material() {
    std::shared_ptr<Material>& m = kept_material();
    if (!m) {
        m = Material::lit(Qt::white, ROUGHNESS, SPECULAR);
        m->albedo_texture = std::make_shared<Texture>(_atlas(false), true);
        m->normal_texture = std::make_shared<Texture>(_atlas(true), true);
        m->normal_strength = NORMAL_STRENGTH;
    }
    return m;
}

// Drops just the cache's references: a die still holding the old mesh or material keeps it alive,
// and dice made later get different objects.
void DiceMesh::release() {
    kept_mesh().reset();
    kept_material().reset();
}
