#pragma once

#include "bench_app.h"
#include "shot_round.h"

#include "engine/stage.h"

#include <vector>

namespace bench {

// The median paint over frames of a busy moment only (a spin, a reveal, a
// throw): until busy() holds, the clock runs unpainted (waiting frames are
// not measured and would only make the run long), for at most wait_ms and
// max_waits times; a frame the moment ended during is dropped, and so are
// the first WARMUP_FRAMES. gone() says the screen has left. *ok says whether
// MEASURED_FRAMES were timed.
//
// With whole_moments, a moment that ends (a reveal) is measured from its
// first frame: the rest of the one the warm-up ends in runs unpainted. Every
// output size then times the same frames of the moment, dear and cheap alike,
// so their medians compare.
template <class Gone, class Busy>
double busy_frames_median(ShotRound& round, Clock& clock, Stage* stage, Gone gone, Busy busy, qint64 wait_ms,
                          int max_waits, bool* ok, bool whole_moments = false) {
    std::vector<double> frames;
    int warm = 0;
    int waits = 0;
    // Runs the clock unpainted until the next moment begins; with skip, the
    // rest of the current one first.
    auto unpainted_to_next = [&](bool skip) {
        stage->setUpdatesEnabled(false);
        bool came = !skip || round.spin_until([&] { return gone() || !busy(); }, wait_ms);
        came = came && round.spin_until([&] { return !gone() && busy(); }, wait_ms);
        stage->setUpdatesEnabled(true);
        return came;
    };
    while (int(frames.size()) < MEASURED_FRAMES && !gone()) {
        if (!busy()) {
            if (++waits > max_waits || !unpainted_to_next(false)) break;
            continue;
        }
        between_frames();
        const double ms = timed_frame(clock, stage);
        if (!busy()) continue;
        if (warm < WARMUP_FRAMES) {
            if (++warm == WARMUP_FRAMES && whole_moments && (++waits > max_waits || !unpainted_to_next(true))) break;
        } else {
            frames.push_back(ms);
        }
    }
    *ok = int(frames.size()) >= MEASURED_FRAMES;
    return median(frames);
}

}  // namespace bench
