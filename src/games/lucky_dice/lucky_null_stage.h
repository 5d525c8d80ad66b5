#pragma once

#include <array>

#include "games/lucky_dice/lucky_stage.h"

// The Lucky 3 Dice stage without a display, standing in for LuckyStage3D:
// it keeps what it was told to show, and counts the frames it was asked
// for, so the table and its roll run and can be checked without OpenGL.
class LuckyNullStage : public LuckyStage {
public:
    struct Die {
        Vec3 position;
        Mat3 orientation;
        bool shown = false;
        DieShadow shadow;
    };

    LuckyNullStage();

    QSize size() const override { return _size; }
    void set_size(QSize size) override;
    QImage image() const override { return {}; }
    bool built() const override { return true; }
    void apply_quality(int level) override;
    int quality() const override { return _quality; }
    void set_die(int i, const Vec3& position, const Mat3& orientation, bool show = true) override;
    Vec3 die_position(int i) const override;
    Mat3 die_orientation(int i) const override;
    bool die_shown(int i) const override;
    DieShadow die_shadow(int i) const override;
    void set_shake(const Vec3& offset) override;
    Vec3 shake() const override { return _shake; }
    void place_camera(const Xform& camera_to_world, double fov_degrees) override;
    Xform camera_transform() const override { return _camera; }
    double camera_fov() const override { return _fov; }
    void set_felt_texture(std::shared_ptr<Texture> texture) override;
    void set_board_texture(int i, std::shared_ptr<Texture> texture) override;
    void set_emphasis(double k) override;
    double glow_energy() const override { return _glow; }
    bool glow_shown() const override { return _quality > LOW; }
    void request_render() override { ++_requests; }

    // Frames asked for since construction.
    int render_requests() const { return _requests; }
    const std::shared_ptr<Texture>& felt_texture() const { return _felt; }
    const std::shared_ptr<Texture>& board_texture(int i) const { return _boards[size_t(i == 0 ? 0 : 1)]; }

private:
    const Die* _die(int i) const { return i < 0 || i >= DICE ? nullptr : &_dice[size_t(i)]; }

    QSize _size = START_SIZE;
    int _quality = MEDIUM;
    std::array<Die, DICE> _dice;
    Vec3 _shake;
    Xform _camera;
    double _fov = 40;
    std::shared_ptr<Texture> _felt;
    std::array<std::shared_ptr<Texture>, 2> _boards;
    double _glow = GLOW_BASE;
    int _requests = 0;
};
