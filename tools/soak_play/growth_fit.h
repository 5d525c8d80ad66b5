#pragma once

#include <cstddef>
#include <vector>

// The growth per round of a measure sampled during play: the slope of the
// least-squares line through every sample, so one high or low sample at
// either end (a resident set that steps between two levels) moves it little.
class GrowthFit {
public:
    void add(double round, double value) { _samples.push_back({round, value}); }
    std::size_t size() const { return _samples.size(); }

    // Units of value per round; 0 with fewer than two distinct rounds.
    double slope() const {
        if (_samples.size() < 2) return 0.0;
        double mean_x = 0.0, mean_y = 0.0;
        for (const Sample& s : _samples) {
            mean_x += s.round;
            mean_y += s.value;
        }
        mean_x /= double(_samples.size());
        mean_y /= double(_samples.size());
        double sxy = 0.0, sxx = 0.0;
        for (const Sample& s : _samples) {
            sxy += (s.round - mean_x) * (s.value - mean_y);
            sxx += (s.round - mean_x) * (s.round - mean_x);
        }
        return sxx > 0.0 ? sxy / sxx : 0.0;
    }

private:
    struct Sample {
        double round;
        double value;
    };
    std::vector<Sample> _samples;
};
