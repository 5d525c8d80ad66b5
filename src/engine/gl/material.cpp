#include "engine/gl/material.h"

std::shared_ptr<Material> Material::lit(const QColor& color, float roughness, float specular, float metallic) {
    auto m = std::make_shared<Material>();
    m->albedo = color;
    m->roughness = roughness;
    m->specular = specular;
    m->metallic = metallic;
    return m;
}

std::shared_ptr<Material> Material::unlit(const QColor& color, const std::shared_ptr<Texture>& texture, Blend blend) {
    auto m = std::make_shared<Material>();
    m->shading = Shading::UNLIT;
    m->albedo = color;
    m->albedo_texture = texture;
    m->blend = blend;
    return m;
}

std::shared_ptr<Material> Material::glass(const QColor& tint, const std::shared_ptr<Texture>& streaks) {
    auto m = std::make_shared<Material>();
    m->shading = Shading::GLASS;
    m->blend = Blend::ALPHA;
    m->double_sided = true;
    m->albedo = tint;
    m->albedo_texture = streaks;
    m->roughness = 0.06f;
    m->specular = 0.9f;
    return m;
}
