#pragma once

#include <QColor>
#include <QImage>

#include <array>
#include <memory>

#include "games/seven_up_down/sud_stage.h"

class ChipStack3D;
class DirectionalLight3D;
class Material;
class MeshInstance3D;
class Node3D;
class OffscreenRenderer;

// The 7 Up 7 Down table drawn in 3D off screen with a transparent
// background: the felt carrying the table's painted picture, a walnut rail
// with two gold trims and a dark apron, the result plaque laid flat as a
// picture, two ivory dice and the leather cup of the dice-bowl games with
// fake soft shadows, 3D chip stacks, and the lights. It renders on every
// clock frame while anything drawn changed; image() reads the picture back.
// The table shows image() stretched over its rectangle (the picture may be
// smaller than size() at LOW; projections are in view pixels).
class SudStage3D : public SudStage {
public:
    static constexpr float NEAR_PLANE = 0.5f;
    static constexpr float FAR_PLANE = 80.0f;
    static constexpr int CELL = 256;
    static constexpr QSize ATLAS_SIZE{3 * CELL, 2 * CELL};
    static constexpr int SHADOW_PX = 64;
    static constexpr double PIP_R = 0.15;  // of the face's half-width
    static constexpr double PIP_ONE_K = 1.45;
    static inline const QColor IVORY = QColor::fromRgbF(0.97f, 0.94f, 0.87f);
    static inline const QColor PIP = QColor::fromRgbF(0.08f, 0.07f, 0.11f);
    static inline const QColor PIP_RED = QColor::fromRgbF(0.76f, 0.07f, 0.13f);
    // The felt's colour until the table gives its picture.
    static inline const QColor BARE_FELT = QColor(0x0f5e34);

    SudStage3D();
    ~SudStage3D() override;

    // The dice's face atlas: value v in cell ((v - 1) mod 3, (v - 1) div 3),
    // flat painted pips (red on 1 and 4) on a stepped ivory gradient.
    static const QImage& pip_atlas_image();
    // A soft round black shadow, alpha 0.55 at the middle fading to 0 at the edge.
    static const QImage& shadow_image();

    QImage image() const override;
    void apply_quality(int level) override;
    int quality() const override;

    OffscreenRenderer& renderer() { return *_renderer; }
    const OffscreenRenderer& renderer() const { return *_renderer; }
    DirectionalLight3D* key_light() const { return _key; }
    MeshInstance3D* felt() const { return _felt; }
    MeshInstance3D* plaque() const { return _plaque; }
    MeshInstance3D* die_node(int i) const { return _die_nodes[size_t(i)]; }
    MeshInstance3D* die_shadow(int i) const { return _shadows[size_t(i)]; }
    Node3D* cup() const { return _cup; }
    MeshInstance3D* cup_shadow() const { return _cup_shadow; }
    ChipStack3D* chip_stack(const QString& key) const { return _stacks.value(key); }

protected:
    void _on_size_changed() override;
    void _on_camera() override;
    void _on_textures() override;
    void _on_die(int i) override;
    void _on_cup() override;
    void _on_chips(const QString& key) override;

private:
    void _add_lights();
    void _build_table();

    std::unique_ptr<OffscreenRenderer> _renderer;
    DirectionalLight3D* _key = nullptr;
    MeshInstance3D* _felt = nullptr;
    MeshInstance3D* _plaque = nullptr;
    std::shared_ptr<Material> _felt_mat, _plaque_mat;
    std::array<MeshInstance3D*, 2> _die_nodes{};
    std::array<MeshInstance3D*, 2> _shadows{};
    Node3D* _cup = nullptr;
    MeshInstance3D* _cup_shadow = nullptr;
    QHash<QString, ChipStack3D*> _stacks;
};
