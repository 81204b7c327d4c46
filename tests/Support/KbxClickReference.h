#pragma once
// The drum render's click path written out from the textbook filter pair: a
// high-pass at 10 Hz and a low-pass at 500 Hz, both with Q 5.1, each advanced
// once per click slot per frame; a click holds its amplitude for 91 frames
// unless its slot is taken again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <vector>

namespace kbxtest {

struct SReferenceBiquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    SReferenceBiquad(double i_f, bool i_highPass, int32_t i_rate)
    {
        const double w = 2.0 * M_PI * i_f / i_rate, q = 10.2f / 2.0f;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
        b0 = b2 = (i_highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        b1 = (i_highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// A click's amplitude for a trigger's velocity: 0.8 x 10^((v - 1) x 38 / 20).
inline double ClickAmplitude(uint16_t i_velocity)
{
    return std::pow(10.0, (double(float(i_velocity) * 3.051851e-5f) - 1.0) * 38.0 / 20.0) * 0.8;
}

// i_clicks: (first frame, slot, amplitude).
inline std::vector<float> ReferenceClicks(size_t i_frames, const std::vector<std::tuple<int64_t, int, double>>& i_clicks,
                                          int32_t i_rate = 44100)
{
    SReferenceBiquad hp(10.0, true, i_rate), lp(500.0, false, i_rate);
    std::vector<float> out(i_frames);
    double amplitude[8] = {};
    int64_t until[8];
    std::fill(std::begin(until), std::end(until), -1);
    for (size_t i = 0; i < i_frames; ++i) {
        for (const auto& [at, slot, a] : i_clicks)
            if (at == int64_t(i)) {
                amplitude[slot] = a;
                until[slot] = at + 91;
            }
        float sum = 0.0f;
        for (int s = 0; s < 8; ++s)
            sum += float(lp.Step(hp.Step(int64_t(i) < until[s] ? amplitude[s] : 0.0)));
        out[i] = sum;
    }
    return out;
}

} // namespace kbxtest
