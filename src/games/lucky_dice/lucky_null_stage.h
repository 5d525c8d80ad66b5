#pragma once

#include <array>

#include "games/lucky_dice/lucky_stage.h"

// The Lucky 3 Dice stage without a display, standing in for LuckyStage3D:
// it keeps what it was told to show, and counts the frames it was asked
// for, so the table and its roll run and can be checked without OpenGL.
class LuckyNullStage : public LuckyStage {
public:
    LuckyNullStage();

    QSize size() const override { return _size; }
    void set_size(QSize size) override;
    QImage image() const override { return {}; }
    bool built() const override { return true; }
    void apply_quality(int level) override;
    int quality() const override { return _quality; }
    void set_die(int i, const Vec3& position, const Mat3& orientation, bool show = true) override;
    void set_shake(const Vec3& offset) override;
    void place_camera(const Xform& camera_to_world, double fov_degrees) override;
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
    QSize _size = START_SIZE;
    int _quality = MEDIUM;
    std::shared_ptr<Texture> _felt;
    std::array<std::shared_ptr<Texture>, 2> _boards;
    double _glow = GLOW_BASE;
    int _requests = 0;
};
