#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

#include <memory>
#include <vector>

#include "engine/gl/material.h"

class ChipStack3D;
class MeshInstance3D;
class Node3D;
class Texture;

// The flat overlays a dice-bowl stage lays on its felt: per zone a glowing
// gold win frame, a hover frame and a flash fill, plus the chip marks (Bau
// Cua Ca Cop's painted chip sprites, Jhandi Munda's 3D chip stacks), and the
// flat-quad and radial-picture builders of the dice's shadows and halos.
// Everything is unlit, writes no depth, casts no shadow and starts hidden.
class DiceZoneFrames {
public:
    DiceZoneFrames() = delete;

    static constexpr QSize PICTURE{160, 134};
    static constexpr int BORDER = 5;  // solid gold, pixels
    static constexpr int GLOW = 16;   // the glow fades out this far in
    static constexpr float INSET = 0.08f;  // overlays are the zone less this
    static constexpr float FRAME_Y = 0.01f, HOVER_Y = 0.011f, FILL_Y = 0.012f;
    static constexpr int RADIAL_PX = 128;

    // Bau Cua Ca Cop's chip picture and sprite.
    static constexpr QSize CHIP_TEX{160, 200};
    static constexpr double CHIP_PX = 120.0;   // chip width in the picture
    static constexpr double CHIP_W = 0.5;      // chip width on the table
    static constexpr double CHIP_BASE_Y = 176.0;
    static constexpr int CHIP_CAP = 5;

    enum class Game { BAU, JHANDI };

    struct Overlays {
        std::vector<MeshInstance3D*> frames;
        std::vector<MeshInstance3D*> hovers;
        // Bau's flash quads (additive, at HOVER_Y) or Jhandi's fills (normal, at FILL_Y).
        std::vector<MeshInstance3D*> flashes;
        // Bau only.
        std::vector<MeshInstance3D*> chip_sprites;
        std::vector<std::shared_ptr<Texture>> chip_textures;
        // Jhandi only.
        std::vector<ChipStack3D*> chip_stacks;
    };

    // The frame picture: a 5 px gold border, a glow fading inward to 16 px, clear inside.
    static QImage picture();
    // Builds the six zones' overlays and chip marks under parent, all hidden;
    // The chip stack stands (chip_dx, 0, chip_dz) from the zone centre.
    static Overlays build(Node3D& parent, Game game, double chip_dx, double chip_dz);

    // A zone-sized flat rectangle over zone i at height y.
    static std::unique_ptr<MeshInstance3D> zone_quad(int i, float y, const std::shared_ptr<Texture>& texture,
                                                     const QColor& color, Material::Blend blend);
    // Bau's chip stack picture for an amount (clear for 0 or less).
    static QImage chip_picture(qint64 cents);

    // A 1 x 1 rectangle facing up, textured, unlit, blended, no depth write, no shadow.
    static std::unique_ptr<MeshInstance3D> flat_quad(const std::shared_ptr<Texture>& texture, bool additive);
    // A RADIAL_PX square of a radial gradient: offset 0 at the centre, 1 at
    // the inscribed circle, the last colour beyond it.
    static QImage radial(const QList<QColor>& colors, const QList<double>& offsets);
};
