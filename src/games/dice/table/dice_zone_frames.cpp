/*
 * Builds the flat overlays and chip marks of the six dice zones and paints the pictures they are
 * textured with. build() walks the zones in index order, hands the nodes to the parent and keeps
 * plain pointers in Overlays, so entry i of a filled list belongs to zone i. The game decides how
 * hover, flash and chips are made: Bau gets a billboard sprite and a chip texture per zone, Jhandi
 * a 3D stack and a hover cloned from the frame. flat_quad() and radial() stand apart from the
 * zones and share no state with them.
 */
#include "games/dice/table/dice_zone_frames.h"

#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/motion/dice_roll_plan.h"
#include "games/kit/pieces/chip_art.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {
// Takes the node and gives it back, so a freshly built one can be wrapped inside an add_child()
// call.
std::unique_ptr<MeshInstance3D> hidden(std::unique_ptr<MeshInstance3D> node) {
    node->set_cast_shadow(false);
    node->set_receive_shadow(false);
    node->set_visible(false);
    return node;
}

// The zone centre supplies x and z only; the height comes from the caller. The sums are made in
// double and narrowed at the end.
QVector3D zone_point(int i, float y, double dx = 0, double dz = 0) {
    const Vec3& c = DiceRollPlan::ZONES[size_t(i)];
    return {float(c.x + dx), y, float(c.z + dz)};
}
}  // namespace

QImage DiceZoneFrames::picture() {
    QImage img(PICTURE, QImage::Format_ARGB32);
    const int w = PICTURE.width(), h = PICTURE.height();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Distance in pixels to the nearest edge, 0 on the outermost row or column, so border
            // and glow follow the four sides evenly and meet in mitred corners.
            const int d = std::min({x, w - 1 - x, y, h - 1 - y});
            if (d < BORDER)
                line[x] = qRgba(255, 219, 89, 255);  // (1, 0.86, 0.35)
            else if (d < GLOW)
                line[x] = qRgba(255, 204, 77, int(std::lround(255 * 0.35 * (GLOW - d) / double(GLOW - BORDER))));
            else
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return img;
}

std::unique_ptr<MeshInstance3D> DiceZoneFrames::zone_quad(int i, float y, const std::shared_ptr<Texture>& texture,
                                                          const QColor& color, Material::Blend blend) {
    // INSET is taken off the whole width and depth, so 0.04 stays free on each side and
    // neighbouring overlays don't touch.
    const float w = float(DiceRollPlan::ZONE_W) - INSET, d = float(DiceRollPlan::ZONE_D) - INSET;
    auto node = std::make_unique<MeshInstance3D>(Mesh::plane(w, d), Material::unlit(color, texture, blend));
    node->set_position(zone_point(i, y));
    return hidden(std::move(node));
}

// The parent owns the nodes; the pointers in Overlays hold only as long as it keeps them. Lists of
// the other game stay empty, so check the game before indexing chip_sprites, chip_textures or
// chip_stacks.
DiceZoneFrames::Overlays DiceZoneFrames::build(Node3D& parent, Game game, double chip_dx, double chip_dz) {
    Overlays out;
    // One texture serves the six frames and Bau's hovers; repainting it would change them
    // together.
    auto frame_tex = std::make_shared<Texture>(picture(), false);
    const bool bau = game == Game::BAU;
    for (int i = 0; i < 6; ++i) {
        MeshInstance3D* frame =
            parent.add_child(zone_quad(i, FRAME_Y, frame_tex, Qt::white, Material::Blend::ADDITIVE));
        out.frames.push_back(frame);
        if (bau) {
            // Starts clear, as chip_picture(0) draws nothing. Each zone has its own texture
            // because the amounts on the zones differ.
            out.chip_textures.push_back(std::make_shared<Texture>(chip_picture(0), true));
            // One picture pixel is CHIP_W / CHIP_PX units; the stack's base at the node's origin.
            const float k = float(CHIP_W / CHIP_PX);
            // Raises the quad so that picture row 176, where the stack stands, lies at y = 0: (176
            // - 100) * 0.5 / 120 = 0.317 up. The 24 rows below it reach 0.1 under the origin.
            const float lift = float(CHIP_BASE_Y - CHIP_TEX.height() / 2.0) * k;
            auto material = Material::unlit(Qt::white, out.chip_textures.back(), Material::Blend::ALPHA);
            material->billboard = true;
            material->double_sided = true;
            auto sprite = std::make_unique<MeshInstance3D>(
                Mesh::quad(CHIP_TEX.width() * k, CHIP_TEX.height() * k, QVector3D(0, lift, 0)), material);
            sprite->set_position(zone_point(i, 0, chip_dx, chip_dz));
            out.chip_sprites.push_back(parent.add_child(hidden(std::move(sprite))));
            // The flash colour has alpha 0, so showing the node is not enough: its alpha must be
            // raised too.
            out.flashes.push_back(parent.add_child(
                zone_quad(i, HOVER_Y, nullptr, QColor::fromRgbF(1, 0.9f, 0.5f, 0), Material::Blend::ADDITIVE)));
            out.hovers.push_back(parent.add_child(zone_quad(i, HOVER_Y, frame->material()->albedo_texture,
                                                            QColor::fromRgbF(1, 0.95f, 0.7f, 0.5f),
                                                            Material::Blend::ADDITIVE)));
        } else {
            // A copy of the frame with a copy of its material, blended normally.
            auto material = std::make_shared<Material>(*frame->material());
            material->blend = Material::Blend::ALPHA;
            material->albedo = QColor::fromRgbF(1, 0.97f, 0.8f, 0.5f);
            auto hover = std::make_unique<MeshInstance3D>(frame->mesh(), material);
            hover->set_position(zone_point(i, HOVER_Y));
            out.hovers.push_back(parent.add_child(hidden(std::move(hover))));
            out.flashes.push_back(parent.add_child(
                zone_quad(i, FILL_Y, nullptr, QColor::fromRgbF(1, 0.9f, 0.5f, 0), Material::Blend::ALPHA)));
            auto stack = std::make_unique<ChipStack3D>();
            stack->set_position(zone_point(i, 0, chip_dx, chip_dz));
            out.chip_stacks.push_back(parent.add_child(std::move(stack)));
        }
    }
    return out;
}

QImage DiceZoneFrames::chip_picture(qint64 cents) {
    QImage img(CHIP_TEX, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // An amount of 0 or less leaves the picture fully transparent, which clears the chips without
    // hiding the sprite.
    if (cents > 0) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        ChipArt::draw_stack(p, QPointF(CHIP_TEX.width() / 2.0, CHIP_BASE_Y), CHIP_PX, cents, 1.0, CHIP_CAP);
    }
    return img;
}

std::unique_ptr<MeshInstance3D> DiceZoneFrames::flat_quad(const std::shared_ptr<Texture>& texture, bool additive) {
    // With sides of 1, a scale set on the node is directly its size in table units.
    auto node = std::make_unique<MeshInstance3D>(
        Mesh::plane(1, 1), Material::unlit(Qt::white, texture, additive ? Material::Blend::ADDITIVE : Material::Blend::ALPHA));
    node->set_cast_shadow(false);
    node->set_receive_shadow(false);
    return node;
}

QImage DiceZoneFrames::radial(const QList<QColor>& colors, const QList<double>& offsets) {
    QImage img(RADIAL_PX, RADIAL_PX, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QRadialGradient g(QPointF(RADIAL_PX / 2.0, RADIAL_PX / 2.0), RADIAL_PX / 2.0);
    // Colours and offsets are paired by index; surplus entries of the longer list are ignored.
    // Offsets must lie between 0 and 1.
    for (qsizetype i = 0; i < std::min(colors.size(), offsets.size()); ++i) g.setColorAt(offsets[i], colors[i]);
    // Pixels past the inscribed circle take the last colour, so a round spot needs a transparent
    // last colour or the square's corners show.
    g.setSpread(QGradient::PadSpread);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(img.rect(), g);
    return img;
}
