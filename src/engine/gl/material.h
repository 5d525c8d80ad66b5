#pragma once

#include <QColor>

#include <memory>

class Texture;

// How a surface is drawn. Colours are sRGB as written in the design
// (hex or 0..1 reals); lighting happens in linear light.
//
// Defaults: opaque, lit per pixel, back faces culled, white, metallic 0,
// roughness 1, specular 0.5.
class Material {
public:
    enum class Shading {
        LIT,    // physically based: GGX specular, Lambert diffuse, the extras below
        UNLIT,  // colour times texture, whatever the lights
        GLASS,  // lit and blended; its opacity follows the viewing angle and a streak texture
    };
    enum class Blend {
        OPAQUE,    // writes depth
        ALPHA,     // mixed by alpha; depth tested, no depth write
        ADDITIVE,  // added to what is under it; depth tested, no depth write
    };

    Shading shading = Shading::LIT;
    Blend blend = Blend::OPAQUE;
    // Drawn from both sides (the back side lit with its normal turned round).
    bool double_sided = false;
    // Turned to face the camera about the node's origin, keeping the node's scale.
    bool billboard = false;
    // Alpha scissor: fragments below this alpha are cut away (and cast no
    // shadow); negative means off.
    float alpha_scissor = -1.0f;

    // Base colour; its alpha is the surface's opacity (or the tint's alpha).
    QColor albedo = Qt::white;
    // Multiplies the base colour. For GLASS, the streak texture (its alpha).
    std::shared_ptr<Texture> albedo_texture;

    float metallic = 0.0f;
    float roughness = 1.0f;
    float specular = 0.5f;

    // Rim light: a bright edge at grazing angles, in the light's colour mixed
    // rim_tint of the way towards the surface colour.
    float rim = 0.0f;
    float rim_tint = 0.5f;

    // A glossy clear layer over the surface, 0 for none.
    float clearcoat = 0.0f;
    float clearcoat_roughness = 0.3f;

    // Tangent-space normal map (x along u, y towards the top of the picture).
    std::shared_ptr<Texture> normal_texture;
    float normal_strength = 1.0f;

    bool emission_enabled = false;
    QColor emission = Qt::black;
    float emission_energy = 1.0f;

    bool transparent() const { return blend != Blend::OPAQUE || shading == Shading::GLASS; }

    // A digest of every field above (textures by id and revision): the
    // renderer skips a frame whose materials, like everything else, are
    // unchanged. A new field must be added to it.
    quint64 signature() const;

    static std::shared_ptr<Material> lit(const QColor& color, float roughness = 1.0f, float specular = 0.5f,
                                         float metallic = 0.0f);
    static std::shared_ptr<Material> unlit(const QColor& color, const std::shared_ptr<Texture>& texture = {},
                                           Blend blend = Blend::OPAQUE);
    // Drawn from both sides, blended, no depth write, roughness 0.06, specular 0.9.
    static std::shared_ptr<Material> glass(const QColor& tint, const std::shared_ptr<Texture>& streaks);
};
