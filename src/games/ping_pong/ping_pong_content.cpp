/*
 * Fills the static hooks of three classes with lambdas that lead animal lookups, art and board
 * drawing to the update service or to each other. The content lambdas ask for the Updates instance
 * when they are called, so it may appear after the install. Without it they give false, an empty
 * path, an empty image or null.
 */
#include "games/ping_pong/ping_pong_content.h"

#include "core/ping_pong_animals.h"
#include "engine/audio_clip.h"
#include "games/ping_pong/ping_pong_art.h"
#include "games/wheels/spin_wheel_board.h"
#include "services/content_packs.h"
#include "services/updates.h"

void PingPongContent::install() {
    static bool installed = false;
    if (installed) return;
    // Later calls return at the check above, so a hook replaced after the first install is not put
    // back.
    installed = true;
    PingPongAnimals::ContentSource source;
    source.has_content = []() {
        const Updates* updates = Updates::instance();
        return updates && updates->has_content();
    };
    source.content_path = [](const QString& rel) {
        const Updates* updates = Updates::instance();
        return updates ? updates->content_path(rel) : QString();
    };
    PingPongAnimals::content_source = source;

    PingPongArt::ContentSource art;
    art.content_texture = [](const QString& rel) {
        Updates* updates = Updates::instance();
        return updates ? updates->content_texture(rel) : QImage();
    };
    art.content_stream = [](const QString& rel) -> std::shared_ptr<const AudioClip> {
        const Updates* updates = Updates::instance();
        // Needs the service, its content and its packs, tested in that order; null means no
        // stream.
        if (!updates || !updates->has_content()) return nullptr;
        ContentPacks* packs = updates->content_packs();
        return packs ? packs->content_stream(rel) : nullptr;
    };
    PingPongArt::content_source = art;

    SpinWheelBoard::animal_art.tile_colors = [](int n) {
        const auto tiles = PingPongAnimals::tile_colors(n);
        return QPair<QColor, QColor>(tiles.first, tiles.second);
    };
    SpinWheelBoard::animal_art.draw_thumb = [](QPainter& p, int n, const QRectF& rect, const QColor& tint) {
        PingPongArt::draw_thumb(p, n, rect, tint);
    };
}
