/*
 * Builds a complete small scene in its constructor, so a test or benchmark only has to declare one
 * and render. The camera, ambient light and three directional lights are set first, then the felt,
 * then the cube with its painted atlas. The parts stay reachable as members, so a caller can
 * change a light, a material or a transform between frames. The colours are named constants, which
 * lets pixel checks compare against what was painted.
 */
#pragma once

// The renderer's test scene: a rounded cube with one textured face on a
// felt plane under the dice stages' three lights, the key light casting the
// shadow map. Shared by the gl tests and the frame benchmark.

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"

#include <QPainter>

#include <memory>

// The raw pointers refer to nodes created inside the renderer's scene, so they are good only as
// long as those nodes stay there. Mesh, texture and material are shared with the scene.
struct GlTestScene {
    static constexpr float CUBE_EDGE = 1.2f;
    static constexpr int FACE_CELL = 128;
    // Atlas cell of the cube's +z face, which faces the camera.
    static constexpr int FRONT_FACE = 4;
    static inline const QColor IVORY{0xf4, 0xee, 0xdc};
    static inline const QColor FELT{0x0d, 0x6a, 0x3a};
    static inline const QColor MARK{0xc0, 0x10, 0x20};

    OffscreenRenderer renderer;
    std::shared_ptr<Mesh> cube_mesh;
    std::shared_ptr<Texture> atlas;
    std::shared_ptr<Material> cube_material;
    MeshInstance3D* cube = nullptr;
    MeshInstance3D* felt = nullptr;
    DirectionalLight3D* key = nullptr;
    // Half an edge up, 0.6, puts the underside of the cube at y = 0, level with the felt, which
    // keeps its default place.
    QVector3D cube_centre{-1.1f, CUBE_EDGE / 2, 0.4f};

    explicit GlTestScene(QSize size, int quality = OffscreenRenderer::MEDIUM) : renderer(size) {
        renderer.apply_quality(quality);
        Scene3D* s = renderer.scene();
        s->camera()->set_fov_degrees(40);
        s->camera()->set_near_far(0.5f, 60.0f);
        s->camera()->look_at({0.6f, 4.6f, 7.0f}, {0.3f, 0.2f, 0.0f});
        s->ambient_color = QColor::fromRgbF(1.0f, 0.9f, 0.82f);
        s->ambient_energy = 0.55f;
        key = s->add_directional_light();
        key->color = QColor::fromRgbF(1.0f, 0.94f, 0.82f);
        key->energy = 1.25f;
        key->set_rotation_degrees(-60, -30);
        // Shadow is switched on for this light alone; fill and back are left as created.
        key->shadow = true;
        key->shadow_bias = 0.04f;
        key->shadow_blur = 1.6f;
        key->shadow_max_distance = 24;
        DirectionalLight3D* fill = s->add_directional_light();
        fill->color = QColor::fromRgbF(0.74f, 0.78f, 1.0f);
        fill->energy = 0.3f;
        fill->set_rotation_degrees(-26, 145);
        DirectionalLight3D* back = s->add_directional_light();
        back->color = QColor::fromRgbF(1.0f, 0.66f, 0.34f);
        back->energy = 0.4f;
        back->set_rotation_degrees(-20, 180);

        auto felt_mat = Material::lit(FELT, 0.95f, 0.12f);
        felt = s->root()->make_child<MeshInstance3D>(Mesh::plane(8.0f, 5.0f), felt_mat);

        atlas = std::make_shared<Texture>(paint_atlas(MARK));
        atlas->set_anisotropic(true);
        cube_material = Material::lit(Qt::white, 0.42f, 0.38f);
        cube_material->albedo_texture = atlas;
        cube_material->rim = 0.15f;
        cube_material->rim_tint = 0.6f;
        cube_mesh = Mesh::rounded_cube(0.2f, 16);
        cube = s->root()->make_child<MeshInstance3D>(cube_mesh, cube_material);
        // QMatrix4x4 applies the last call first: the cube is scaled about its own centre, turned
        // 20 degrees about the vertical axis, then moved into place. Translating last keeps
        // cube_centre in world units.
        QMatrix4x4 m;
        m.translate(cube_centre);
        m.rotate(20, 0, 1, 0);
        m.scale(CUBE_EDGE);
        cube->set_transform(m);
    }

    // Ivory cells; the front face carries a disc of `mark`.
    static QImage paint_atlas(const QColor& mark) {
        // Six cells, three across and two down, 384 by 256 pixels in all.
        QImage img(FACE_CELL * 3, FACE_CELL * 2, QImage::Format_ARGB32_Premultiplied);
        img.fill(IVORY);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int face = 0; face < 6; ++face) {
            // Column is face % 3 and row is face / 3. Face 4 gives column 1, row 1, a cell
            // starting at (128, 128) whose disc is centred on (192, 192) with a radius of 38.4;
            // the other faces get a dark dot of 11.52.
            const QRectF cell((face % 3) * FACE_CELL, (face / 3) * FACE_CELL, FACE_CELL, FACE_CELL);
            p.setBrush(face == FRONT_FACE ? mark : QColor(0x20, 0x18, 0x18));
            const double r = face == FRONT_FACE ? FACE_CELL * 0.3 : FACE_CELL * 0.09;
            p.drawEllipse(cell.center(), r, r);
        }
        return img;
    }
};
