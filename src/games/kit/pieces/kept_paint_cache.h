#pragma once

#include "ui/paint_cache.h"

// A picture cache kept for the process, so that a board opened again copies
// what the last one showed, under the kit's rule for kept pictures.
class KeptPaintCache : public PaintCache {
public:
    KeptPaintCache();
    ~KeptPaintCache();
    KeptPaintCache(const KeptPaintCache&) = delete;
    KeptPaintCache& operator=(const KeptPaintCache&) = delete;

    // The board that showed it ends: only its last picture stays, or none
    // when nothing may be kept now.
    void board_ended();

private:
    int _keep_id;
};
