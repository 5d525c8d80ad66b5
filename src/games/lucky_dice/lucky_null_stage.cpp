/*
 * Stores the values it is given and counts a request where a frame would be due, drawing nothing.
 */
#include "games/lucky_dice/lucky_null_stage.h"

#include <algorithm>

// This call already counts as a request, so render_requests() starts at 1.
LuckyNullStage::LuckyNullStage() { apply_quality(_quality); }

void LuckyNullStage::set_size(QSize size) {
    if (size == _size) return;
    _size = size;
    request_render();
}

void LuckyNullStage::apply_quality(int level) {
    _quality = std::clamp(level, int(LOW), int(HIGH));
    request_render();
}

void LuckyNullStage::set_die(int i, const Vec3& position, const Mat3& orientation, bool show) {
    // A false result from _keep_die asks for no frame.
    if (_keep_die(i, position, orientation, show)) request_render();
}

void LuckyNullStage::set_shake(const Vec3& offset) {
    if (_keep_shake(offset)) request_render();
}

void LuckyNullStage::place_camera(const Xform& camera_to_world, double fov_degrees) {
    _keep_camera(camera_to_world, fov_degrees);
    request_render();
}

void LuckyNullStage::set_felt_texture(std::shared_ptr<Texture> texture) {
    _felt = std::move(texture);
    request_render();
}

void LuckyNullStage::set_board_texture(int i, std::shared_ptr<Texture> texture) {
    // Other indexes are dropped without a request.
    if (i != 0 && i != 1) return;
    _boards[size_t(i)] = std::move(texture);
    request_render();
}

void LuckyNullStage::set_emphasis(double k) {
    // The glow runs from GLOW_BASE at 0 to twice that at 1.
    _glow = GLOW_BASE * (1 + std::clamp(k, 0.0, 1.0));
    request_render();
}
