/*
 * Splits a view's height into strip, stadium and track, then sizes the lanes so that the farthest
 * horse still fits below the track's top edge.
 */
#include "games/horse_race/race_lanes.h"

#include <algorithm>

RaceLanes::RaceLanes(QSizeF size) : width(size.width()), height(size.height()) {
    stadium_h = std::clamp(STADIUM_SHARE * height, STADIUM_MIN, STADIUM_MAX);
    track_top = STRIP_H + stadium_h + TRACK_GAP;
    bottom = height - BOTTOM_MARGIN;
    track_h = bottom - track_top;
    // From lane 1's head to the bottom is 12 - 0.78 + 5 * 0.86 = 15.52 lane heights, so a 509 px
    // track gives lanes of about 32.5.
    lane_h = std::max(0.0, (track_h - FAR_MARGIN) / (LANES - GROUND_IN_LANE + HORSE_LANES * lane_scale(1)));
    lanes_top = bottom - LANES * lane_h;
}

double RaceLanes::lane_scale(int lane) {
    const int n = std::clamp(lane, 1, LANES);
    return FAR_SCALE + (1.0 - FAR_SCALE) * (n - 1) / double(LANES - 1);
}

double RaceLanes::lane_top(int lane) const { return lanes_top + (std::clamp(lane, 1, LANES) - 1) * lane_h; }

double RaceLanes::ground(int lane) const { return lane_top(lane) + GROUND_IN_LANE * lane_h; }

double RaceLanes::horse_h(int lane) const { return lane_h * HORSE_LANES * lane_scale(lane); }
