#pragma once

#include "engine/gl/mesh.h"
#include "engine/gl/node3d.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Material;
class MeshInstance3D;

// A stake as a stack of chip discs standing on the node's origin and rising
// along +y, for the 3D dice stages. Disc instances are pooled and reused;
// disc meshes and materials are shared by every stack of the process.
class ChipStack3D : public Node3D {
public:
    static constexpr float THICK = 0.22f;  // disc thickness / radius
    static constexpr int SEGS = 32;
    static constexpr int CAP = 5;
    static constexpr int SIDE_TEX_W = 96;
    static constexpr int SIDE_TEX_H = 4;

    // A disc mesh remembers the radius it was built for.
    class DiscMesh : public Mesh {
    public:
        explicit DiscMesh(float r) : radius(r) {}
        const float radius;
    };

    ChipStack3D();

    QList<qint64> chips;

    // Shows the amount as at most cap discs of that radius; 0 or less hides them all.
    void show_amount(qint64 cents, float radius, float alpha = 1.0f, int cap = CAP);

    int pool_size() const { return int(_pool.size()); }
    MeshInstance3D* disc(int i) const { return _pool[size_t(i)]; }

    // The shared disc mesh of radius r (cached by r rounded to 0.001).
    static std::shared_ptr<DiscMesh> chip_mesh(float r);
    // The shared materials of a colour key at an opacity.
    static std::shared_ptr<Material> side_material(const QString& key, float alpha);
    static std::shared_ptr<Material> top_material(const QString& key, float alpha);
    // The rim colour of each chip colour key (slate for an unknown key).
    static QColor edge_color(const QString& key);
    static int cached_meshes();
    static int cached_materials();

private:
    std::vector<MeshInstance3D*> _pool;
};
