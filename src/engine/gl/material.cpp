/*
 * Builds materials from presets, which leave the fields they don't set at the class defaults, and
 * folds a material into one number by which a change of its look can be noticed.
 */
#include "engine/gl/material.h"

#include "engine/gl/texture.h"

#include <QHashFunctions>

quint64 Material::signature() const {
    auto tex = [](const std::shared_ptr<Texture>& t) {
        // A missing texture counts as 0; otherwise the id is shifted above the low 24 bits and the
        // revision mixed in, so a step in either one alters the value.
        return t ? (t->id() << 24) ^ t->revision() : 0;
    };
    const quint64 ints[] = {quint64(shading), quint64(blend), quint64(double_sided), quint64(billboard),
                            albedo.rgba64(), tex(albedo_texture), tex(normal_texture), quint64(emission_enabled),
                            emission.rgba64()};
    const float reals[] = {alpha_scissor, metallic, roughness, specular, rim, rim_tint, clearcoat,
                           clearcoat_roughness, normal_strength, emission_energy};
    // The hash of the integers seeds that of the reals, chaining both. Arrays of a single plain
    // type have no padding, so nothing but field values is hashed.
    return qHashBits(reals, sizeof reals, qHashBits(ints, sizeof ints, 0x9e3779b9));
}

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
