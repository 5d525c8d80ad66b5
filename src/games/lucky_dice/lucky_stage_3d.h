#pragma once

#include <QColor>

#include <array>
#include <memory>
#include <vector>

#include "games/lucky_dice/lucky_stage.h"

class DirectionalLight3D;
class Material;
class Mesh;
class MeshInstance3D;
class Node3D;
class OffscreenRenderer;
class PointLight3D;
class Texture;

// The Lucky 3 Dice table in 3D, drawn off screen with a transparent clear:
// the purple felt inside a padded leather rail with gold trims and a dark
// apron, the glass jar (wall, lid, rim, gold knob and rings) on its green
// lacquered platform holding the three dice with their soft shadows, and
// the two boards leaning back on gold stands. The jar, its platform, the
// dice and their shadows ride on one rig that the shake moves. A frame is
// drawn only after a change; the picture is read back only when image() is
// asked for it.
class LuckyStage3D : public LuckyStage {
public:
    static constexpr float NEAR_PLANE = 1.0f;
    static constexpr float FAR_PLANE = 200.0f;
    static constexpr double LOW_SCALE = 0.8;
    static inline const QColor GLASS_TINT = QColor::fromRgbF(0.82f, 0.9f, 1.0f);
    static constexpr int STREAK_W = 256;
    static constexpr int STREAK_H = 8;

    // The stage builds at once at the given tier.
    explicit LuckyStage3D(int quality = MEDIUM);
    ~LuckyStage3D() override;

    QSize size() const override;
    void set_size(QSize size) override;
    QImage image() const override;
    bool built() const override { return !_dice.empty(); }
    void apply_quality(int level) override;
    int quality() const override { return _quality; }
    void set_die(int i, const Vec3& position, const Mat3& orientation, bool show = true) override;
    void set_shake(const Vec3& offset) override;
    void place_camera(const Xform& camera_to_world, double fov_degrees) override;
    void set_felt_texture(std::shared_ptr<Texture> texture) override;
    void set_board_texture(int i, std::shared_ptr<Texture> texture) override;
    void set_emphasis(double k) override;
    double glow_energy() const override;
    bool glow_shown() const override;
    void request_render() override;

    // The streak picture of the glass: 256 x 8, white, every row alike.
    static QImage _glass_texture();
    // The glass's surface, made once per process.
    static std::shared_ptr<Material> _glass_material();

    OffscreenRenderer& renderer() { return *_renderer; }
    const OffscreenRenderer& renderer() const { return *_renderer; }
    Node3D* rig() const { return _rig; }
    MeshInstance3D* die(int i) const { return _dice[size_t(i)]; }
    MeshInstance3D* shadow(int i) const { return _shadows[size_t(i)]; }
    MeshInstance3D* felt() const { return _felt; }
    MeshInstance3D* jar_glass() const { return _jar_glass; }
    MeshInstance3D* board(int i) const { return _boards[size_t(i)]; }
    DirectionalLight3D* key_light() const { return _key; }
    PointLight3D* glow_light() const { return _glow; }

private:
    void _build_table();
    void _build_jar();
    void _build_board(int i);
    MeshInstance3D* _add(Node3D* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         bool cast_shadow = true);

    std::unique_ptr<OffscreenRenderer> _renderer;
    int _quality = MEDIUM;
    DirectionalLight3D* _key = nullptr;
    PointLight3D* _glow = nullptr;
    Node3D* _rig = nullptr;
    MeshInstance3D* _felt = nullptr;
    MeshInstance3D* _jar_glass = nullptr;
    std::shared_ptr<Material> _felt_mat;
    std::array<MeshInstance3D*, 2> _boards{};
    std::array<std::shared_ptr<Material>, 2> _board_mats;
    std::vector<MeshInstance3D*> _dice, _shadows;
};
