#pragma once

#include <QSizeF>

// Where the stadium, the track and the twelve lanes lie in a race view of a
// given size. Lane 1 is the farthest (top), lane 12 the nearest; far horses
// are drawn smaller, and the band above the lanes is just tall enough for a
// lane-1 horse's head.
class RaceLanes {
public:
    static constexpr int LANES = 12;
    static constexpr double STRIP_H = 46.0;
    static constexpr double STADIUM_MIN = 56.0;
    static constexpr double STADIUM_MAX = 190.0;
    static constexpr double STADIUM_SHARE = 0.15;
    // Between the stadium and the track: the far rail stands in it.
    static constexpr double TRACK_GAP = 14.0;
    static constexpr double BOTTOM_MARGIN = 26.0;
    static constexpr double HORSE_LANES = 5.0;
    static constexpr double GROUND_IN_LANE = 0.78;
    static constexpr double FAR_MARGIN = 4.0;
    static constexpr double FAR_SCALE = 0.86;

    RaceLanes() = default;
    explicit RaceLanes(QSizeF size);

    double width = 0.0;
    double height = 0.0;
    double stadium_h = 0.0;
    double track_top = 0.0;
    double bottom = 0.0;
    double track_h = 0.0;
    double lane_h = 0.0;
    double lanes_top = 0.0;

    // Nothing is drawn or baked for a view without a track.
    bool drawable() const { return track_h > 0.0; }
    double stadium_top() const { return STRIP_H; }
    double stadium_mid() const { return STRIP_H + stadium_h / 2; }
    static double lane_scale(int lane);
    double lane_top(int lane) const;
    double ground(int lane) const;
    double horse_h(int lane) const;
};
