#pragma once

#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <memory>
#include <vector>

// A procedural mesh: one or more surfaces, each a plain triangle list (no
// index) whose vertices carry a position, a normal, a texture coordinate and a
// tangent (xyz, w = handedness of the bitangent). The front of a triangle is
// the side from which its vertices run clockwise. Meshes are shared by the
// nodes that show them; a node gives each surface its material.
class Mesh {
public:
    struct Surface {
        std::vector<QVector3D> positions;
        std::vector<QVector3D> normals;
        std::vector<QVector2D> uvs;
        std::vector<QVector4D> tangents;

        int vertex_count() const { return int(positions.size()); }
        void add_vertex(const QVector3D& p, const QVector3D& n, const QVector2D& uv = {});
    };

    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Starts a new surface and returns it; fill it, then call generate_tangents
    // if a normal map will be used.
    Surface& add_surface();
    int surface_count() const { return int(_surfaces.size()); }
    const Surface& surface(int i) const { return _surfaces[size_t(i)]; }
    Surface& surface_mut(int i);
    int triangle_count() const;

    // Per-vertex tangents from the texture coordinates, averaged over the
    // vertices that share a position, normal and coordinate (the smooth
    // surface the unshared triangle list stands for).
    void generate_tangents();

    // Axis-aligned bounds of every surface (both empty for an empty mesh).
    QVector3D bounds_min() const;
    QVector3D bounds_max() const;

    quint64 id() const { return _id; }
    // Bumped by every change, so that uploaded copies are refreshed.
    quint64 revision() const { return _revision; }

    // Primitives. Each is one surface wound front-out.
    // A w x d rectangle in the x-z plane facing +y, centred on the origin;
    // u runs with +x and v with +z.
    static std::shared_ptr<Mesh> plane(float w, float d);
    // A w x h rectangle in the x-y plane facing +z, centred on offset; u runs
    // with +x and v down (-y), as a picture reads.
    static std::shared_ptr<Mesh> quad(float w, float h, const QVector3D& offset = {});
    // A box of the given size centred on the origin, flat normals.
    static std::shared_ptr<Mesh> box(const QVector3D& size);
    // A UV sphere: u around, v from the top.
    static std::shared_ptr<Mesh> sphere(float radius, int segments, int rings);
    // A cube of edge 1 with edges and corners rounded to radius (0..0.5),
    // steps grid squares per face side. Face k of (+x, -x, +y, -y, +z, -z)
    // maps to cell (k mod 3, k div 3) of a 3 x 2 texture atlas.
    static std::shared_ptr<Mesh> rounded_cube(float radius, int steps);

private:
    void _update_bounds() const;

    std::vector<Surface> _surfaces;
    quint64 _id;
    quint64 _revision = 1;
    // The bounds, as of a revision and vertex count.
    mutable quint64 _bounds_revision = 0;
    mutable size_t _bounds_vertices = 0;
    mutable QVector3D _lo, _hi;
};
