/*
 * Filters audio one sample at a time, with the last two inputs and outputs as memory. The
 * factories work out coefficients for one rate and frequency, and step applies them, so samples
 * must come in order and each stream needs its own object.
 */
#pragma once

#include <cmath>

// A second-order filter section (the usual audio cookbook forms).
class Biquad {
public:
    static Biquad lowpass(double rate, double freq, double q = 0.7071) { return make(rate, freq, q, Kind::LOW); }
    static Biquad highpass(double rate, double freq, double q = 0.7071) { return make(rate, freq, q, Kind::HIGH); }
    // Unity gain at the centre.
    static Biquad bandpass(double rate, double freq, double q) { return make(rate, freq, q, Kind::BAND); }

    double step(double x) {
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        // The older value moves first, or both slots would hold the newest sample.
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

    // Takes another section's coefficients and keeps this one's state, so a
    // sweep doesn't click.
    void retune(const Biquad& other) {
        _b0 = other._b0;
        _b1 = other._b1;
        _b2 = other._b2;
        _a1 = other._a1;
        _a2 = other._a2;
    }

private:
    enum class Kind { LOW, HIGH, BAND };

    static Biquad make(double rate, double freq, double q, Kind kind) {
        // Kept below half the rate, where alpha would reach zero and the filter would stop
        // settling: at 48000 Hz the limit is 21600.
        const double nyquist_safe = std::fmin(freq, rate * 0.45);
        const double w = 2.0 * M_PI * nyquist_safe / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case Kind::LOW:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case Kind::HIGH:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case Kind::BAND:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        // Dividing by a0 here saves a division per sample.
        const double a0 = 1 + alpha;
        Biquad f;
        f._b0 = b0 / a0;
        f._b1 = b1 / a0;
        f._b2 = b2 / a0;
        f._a1 = -2 * c / a0;
        f._a2 = (1 - alpha) / a0;
        return f;
    }

    // These defaults pass the input through unchanged.
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};
