/*
 * Builds the surfaces of the dice stages from fixed colours and shading values. Single materials
 * come back directly, while the shaker sets are hashes whose keys must match the material names in
 * the mesh pieces.
 */
#include "games/dice/stage/dice_stage_materials.h"

#include "engine/gl/material.h"
#include "engine/gl/texture.h"

namespace {
// QColor ignores the alpha byte of a QRgb, so the six-digit colours below come out opaque.
std::shared_ptr<Material> lit(QRgb rgb, float roughness, float specular, float metallic = 0.0f) {
    return Material::lit(QColor(rgb), roughness, specular, metallic);
}
}  // namespace

std::shared_ptr<Material> DiceStageMaterials::die(const std::shared_ptr<Texture>& atlas, float glow) {
    auto m = Material::lit(Qt::white, DIE_ROUGHNESS, DIE_SPECULAR);
    m->albedo_texture = atlas;
    m->rim = DIE_RIM;
    m->rim_tint = DIE_RIM_TINT;
    // Zero or a negative glow leaves the emission settings as Material::lit() made them; the plain
    // and the winning die otherwise get the same values.
    if (glow > 0) {
        m->emission_enabled = true;
        m->emission = GLOW;
        m->emission_energy = glow;
    }
    return m;
}

std::shared_ptr<Material> DiceStageMaterials::felt(const std::shared_ptr<Texture>& picture) {
    auto m = Material::lit(Qt::white, 0.95f, 0.12f);
    m->albedo_texture = picture;
    return m;
}

std::shared_ptr<Material> DiceStageMaterials::rail_lacquer() { return lit(0x3b0709, 0.22f, 0.8f); }
std::shared_ptr<Material> DiceStageMaterials::rail_wood() { return lit(0x7a2e10, 0.28f, 0.75f); }
std::shared_ptr<Material> DiceStageMaterials::trim_gold() { return lit(0xe0ad3c, 0.3f, 0.8f, 0.45f); }

std::shared_ptr<Material> DiceStageMaterials::apron(const QColor& color) { return Material::lit(color, 0.5f, 0.5f); }

QHash<QString, std::shared_ptr<Material>> DiceStageMaterials::bowl_set() {
    // Made ahead of the hash because lit() takes no clearcoat. It shares its colour with "red"
    // below, which is rougher (0.4 against 0.18) and gets no coat here.
    auto lacquer = lit(0xb3141e, 0.18f, 0.85f);
    lacquer->clearcoat = 0.6f;
    return {{QStringLiteral("lacquer"), lacquer},
            {QStringLiteral("inside"), lit(0x4a0608, 0.4f, 0.5f)},
            {QStringLiteral("gold"), lit(0xe3b04b, 0.28f, 0.8f, 0.6f)},
            {QStringLiteral("porcelain"), lit(0xf4ecdc, 0.25f, 0.7f)},
            {QStringLiteral("red"), lit(0xb3141e, 0.4f, 0.5f)}};
}

QHash<QString, std::shared_ptr<Material>> DiceStageMaterials::cup_set() {
    return {{QStringLiteral("leather"), lit(0x1d1716, 0.45f, 0.55f)},
            {QStringLiteral("felt"), lit(0x0f5e34, 0.95f, 0.5f)},
            {QStringLiteral("tan"), lit(0xc9a46a, 0.7f, 0.5f)}};
}
