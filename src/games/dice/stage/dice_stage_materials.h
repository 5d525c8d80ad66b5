#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>

class Material;
class Texture;

// The surfaces of the dice-bowl stages: the symbol die (plain and glowing
// for a win), the felt, the table's rail, trim and apron, and the named
// materials the shaker meshes ask for. Every call makes new materials, so a
// stage may change its own without touching another's.
class DiceStageMaterials {
public:
    DiceStageMaterials() = delete;

    static constexpr float DIE_ROUGHNESS = 0.42f;
    static constexpr float DIE_SPECULAR = 0.38f;
    static constexpr float DIE_RIM = 0.15f;
    static constexpr float DIE_RIM_TINT = 0.6f;
    static constexpr float WIN_GLOW = 0.35f;
    static inline const QColor GLOW = QColor::fromRgbF(1.0f, 0.78f, 0.35f);

    // The die on its face atlas; glow > 0 adds the warm win emission.
    static std::shared_ptr<Material> die(const std::shared_ptr<Texture>& atlas, float glow = 0.0f);
    // The painted felt, rough and nearly without sheen.
    static std::shared_ptr<Material> felt(const std::shared_ptr<Texture>& picture);

    // Table pieces.
    static std::shared_ptr<Material> rail_lacquer();
    static std::shared_ptr<Material> rail_wood();
    static std::shared_ptr<Material> trim_gold();
    static std::shared_ptr<Material> apron(const QColor& color);

    // The materials of Bau Cua Ca Cop's bowl and plate by the names their
    // meshes give: lacquer, inside, gold, porcelain, red.
    static QHash<QString, std::shared_ptr<Material>> bowl_set();
    // The leather cup's: leather, felt, tan.
    static QHash<QString, std::shared_ptr<Material>> cup_set();
};
