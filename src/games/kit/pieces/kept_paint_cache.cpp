/*
 * Registers clear() with ProcessPictures for the cache's lifetime, and trims or empties the cache
 * when a board ends.
 */
#include "games/kit/pieces/kept_paint_cache.h"

#include "games/kit/pieces/process_pictures.h"

KeptPaintCache::KeptPaintCache() : _keep_id(ProcessPictures::add_keep([this] { clear(); })) {}

KeptPaintCache::~KeptPaintCache() { ProcessPictures::remove_keep(_keep_id); }

void KeptPaintCache::board_ended() {
    if (ProcessPictures::keeping())
        keep_last_only();
    else
        clear();
}
