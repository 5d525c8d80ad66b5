/*
 * Waits a few frames, then points the die and felt materials at fixed textures. The checks all
 * come before the first material is touched, so a false result leaves the live layers in place.
 */
#include "games/dice/stage/painted_layer_bake.h"

#include "engine/clock.h"
#include "engine/gl/material.h"
#include "engine/gl/texture.h"
#include "ui/paint_cache.h"

#include <QGuiApplication>

namespace {
// A kept texture wins and picture is then unused; otherwise a new one is built from picture.
std::shared_ptr<Texture> baked(std::shared_ptr<Texture> kept, const QImage& picture) {
    auto texture = kept ? std::move(kept) : std::make_shared<Texture>(picture, true);
    texture->set_anisotropic(true);
    return texture;
}
}  // namespace

bool PaintedLayerBake::without_display() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QCoro::Task<bool> PaintedLayerBake::run(QPointer<QObject> stage, std::function<bool()> in_scene,
                                        std::function<Layers()> read, bool headless) {
    // With kept pictures off the live layers stay, painted as they change.
    if (headless || !PaintCache::keeping()) co_return false;
    Clock* clock = Clock::instance();
    if (!clock) co_return false;
    // The stage can be destroyed during a wait; the QPointer then reads null, and this is tested
    // before in_scene or read is called.
    for (int k = 0; k < WAIT_FRAMES; ++k) {
        // The clock going away ends the wait without a frame.
        if (!co_await clock->next_frame() || !stage) co_return false;
    }
    if (!stage || (in_scene && !in_scene())) co_return false;
    const Layers layers = read ? read() : Layers{};
    if (layers.atlas.isNull() || layers.felt.isNull()) co_return false;
    const auto atlas = baked(layers.atlas_texture, layers.atlas);
    // The atlas materials share one texture object.
    for (const auto& material : layers.atlas_materials)
        if (material) material->albedo_texture = atlas;
    if (layers.felt_material) layers.felt_material->albedo_texture = baked(layers.felt_texture, layers.felt);
    co_return true;
}
