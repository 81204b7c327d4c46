#pragma once
// The tape delay's DSP-card words decoded as the card's program reads them,
// and that program's echo loop run on them: the record ring, the tape line
// and the over-sampler's histories hold 24-bit words (each value rounded to
// the word's step as it is stored), products and sums are formed wide, the
// filter and follower states are long items.
//
// The deterministic part only: the model has no noise generator, so it
// takes the flutter depth and hiss level words to be 0. The wow oscillator
// runs on its words, its parts rounded to words as the card stores them.
// The read position and the gains start at their targets, as after a
// reset.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "HostLibrary/CDSPMemory.h"

namespace tapedelaytest {

struct STapeDelayCardWords {
    int32_t lineLength = 0, ringLength = 0, taps = 0, oversampling = 0;
    double position = 0;  // the read position (L - D) x 512
    double headScale = 0;  // tape position per unit of the read position
    double input = 0, wet = 0, dry = 0, output = 0, feedback = 0, send = 0;
    double flutterDepth = 0, wowDepth = 0, wowRate = 0, wowSine = 0, wowCosine = 0, am = 0, oneMinusAm = 0;
    double period[12] = {}, headGain[12] = {}, clipGain[12] = {}, comb = 0;
    double tone = 0, oneMinusE = 0, e = 0, drive = 0, threshold = 0, floor = 0, envelopeRate = 0, makeup = 0;
    double f1 = 0, damping = 0, f2 = 0, d1 = 0, b1 = 0, g1 = 0, d2 = 0, b2 = 0, g2 = 0, d3 = 0, o3 = 0, g3 = 0;
    double recordGain = 0, quantum = 0, hiss = 0;
    std::vector<double> kernels;        // 513 phases of N taps
    std::vector<double> upKernels;      // F phases of 24 taps
    std::vector<double> downKernel;     // 24 F taps
};

inline double CardFraction(int64_t i_word, double i_scale = 1.0)
{
    return double(i_word) * 0x1p-23 * i_scale;
}

// Reads and decodes the words of a placed instance at i_rate.
inline STapeDelayCardWords DecodeTapeDelayCard(const CDSPMemory& i_memory, int32_t i_rateOffset)
{
    auto word = [&](int32_t i_block, int32_t i_index, bool i_instance = true) {
        int64_t value = 0;
        i_memory.Read(i_block, i_index, &value, 1, i_instance);
        if (i_block != 1 && value >= 0x800000)
            value -= 0x1000000;  // a signed 24-bit word kept unsigned
        return value;
    };
    auto longFraction = [&](int32_t i_index, double i_scale) {
        return double(word(1, i_index)) * 0x1p-47 * i_scale;
    };
    const int32_t R = i_rateOffset;
    const double multiple = double(1 << (-R / 12));
    STapeDelayCardWords w;
    w.lineLength = int32_t(word(0, R + 190));
    w.taps = int32_t(word(0, 22));
    w.ringLength = int32_t(word(0, 28)) + w.taps;
    w.oversampling = int32_t(word(0, 141));
    // The position word is (L - D) / (multiple 2^17); the head index is
    // that word times -(44100 / fs) multiple (word 31) times 16, that is
    // (L - D) (44100 / fs) / 8192.
    w.position = longFraction(0, multiple * 131072.0 * 512.0);
    w.headScale = -CardFraction(word(0, 31)) * 16.0 / (multiple * 131072.0 * 512.0);
    w.input = -longFraction(10, 4.0);
    w.wet = -longFraction(12, 1.0);
    w.dry = -longFraction(14, 1.0);
    w.output = -longFraction(16, 8.0);
    w.feedback = -longFraction(18, 2.0);
    w.send = CardFraction(word(0, 27));
    w.flutterDepth = CardFraction(word(0, 3), 32.0 * multiple);
    w.wowDepth = CardFraction(word(0, 17), 64.0 * multiple);
    w.wowRate = CardFraction(word(0, 14));
    w.wowSine = CardFraction(word(0, 15));
    w.wowCosine = CardFraction(word(0, 16));
    w.oneMinusAm = CardFraction(word(0, 136));
    w.am = CardFraction(word(0, 137));
    // The head entries: each period, gain and clip gain with the step to the
    // next entry. A period word past the word's range (the 192 kHz class)
    // holds the largest word; the period then follows from the next
    // entry's less the step, which always fits.
    for (int32_t j = 10; j >= 0; --j) {
        const int32_t at = 32 + 8 * j;
        const double periodStep = CardFraction(word(0, at + 1), 32.0);
        w.period[j] = word(0, at) == 0x7FFFFF && j < 10 ? w.period[j + 1] - periodStep : CardFraction(word(0, at), 32.0);
        w.period[j + 1] = w.period[j] + periodStep;
        w.headGain[j] = CardFraction(word(0, at + 3));
        w.headGain[j + 1] = w.headGain[j] + CardFraction(word(0, at + 4));
        w.clipGain[j] = CardFraction(word(0, at + 5), 4.0);
        w.clipGain[j + 1] = w.clipGain[j] + CardFraction(word(0, at + 6), 4.0);
        w.comb = CardFraction(word(0, at + 2));
    }
    w.tone = CardFraction(word(0, 128));
    w.oneMinusE = CardFraction(word(0, 129));
    w.e = -CardFraction(word(0, 130));
    w.drive = CardFraction(word(0, 131), 8.0);
    w.threshold = CardFraction(word(0, 132));
    w.floor = CardFraction(word(0, 133));
    // The compressor's rate word carries the rate multiple under the root;
    // the program takes it out.
    w.envelopeRate = -CardFraction(word(0, 134)) / std::sqrt(multiple);
    w.makeup = CardFraction(word(0, 135), 2.0);
    w.f1 = CardFraction(word(0, 145));
    w.damping = CardFraction(word(0, 146));
    w.f2 = CardFraction(word(0, 147));
    w.d2 = CardFraction(word(0, 148));
    w.b2 = CardFraction(word(0, 149));
    w.g2 = -CardFraction(word(0, 150));
    w.d1 = CardFraction(word(0, 151), 2.0);
    w.b1 = CardFraction(word(0, 152));
    w.g1 = CardFraction(word(0, 153));
    w.d3 = CardFraction(word(0, 154), 4.0);
    w.o3 = CardFraction(word(0, 155));
    w.g3 = CardFraction(word(0, 156));
    w.recordGain = CardFraction(word(0, R + 184), 16.0);
    // The quantiser keeps the mask's bits of a 24-bit word: its lowest set
    // bit is the quantum.
    const int64_t mask = word(0, R + 185) & 0xFFFFFF;
    w.quantum = mask == 0 ? 1.0 : double(mask & -mask) * 0x1p-23;
    w.hiss = CardFraction(word(0, R + 187));

    const int32_t tableSize = 513 * w.taps;
    w.kernels.resize(size_t(tableSize));
    for (int32_t i = 0; i < tableSize; ++i)
        w.kernels[size_t(i)] = CardFraction(word(3, i, false), 2.0);
    const int32_t F = w.oversampling;
    for (int32_t i = 0; i < 24 * F; ++i) {
        w.upKernels.push_back(CardFraction(word(5, i, false)));  // 0.625 of the kernel, as the input is
        w.downKernel.push_back(CardFraction(word(5, 24 * F + i, false)));
    }
    return w;
}

class CTapeDelayCardModel {
public:
    explicit CTapeDelayCardModel(const STapeDelayCardWords& i_words) : w(i_words)
    {
        m_line.assign(size_t(w.lineLength), 0.0);
        m_ring.assign(size_t(w.ringLength), 0.0);
        m_up.assign(2 * 24, 0.0);
        m_down.assign(size_t(2 * 24 * w.oversampling), 0.0);
        m_ws = w.wowSine;
        m_wc = w.wowCosine;
    }

    static double Word(double i_x) { return std::round(i_x * 8388608.0) / 8388608.0; }
    static double Clamp(double i_x) { return std::clamp(i_x, -1.0, 1.0 - 0x1p-23); }
    static double Cubic(double i_x) { return 1.5 * i_x - 0.5 * i_x * i_x * i_x; }

    double Step(float i_x)
    {
        const int32_t L = w.lineLength, M = w.ringLength, N = w.taps;
        const double* H = w.kernels.data();
        // The oscillator's parts are words.
        m_ws = Word(m_ws - w.wowRate * m_wc);
        m_wc = Word(m_wc + w.wowRate * m_ws);

        // The tape read D samples behind the write position, swung by wow.
        const double r = std::clamp(w.position + m_wc * w.wowDepth * 512.0, 0.0, double(L - 1) * 512.0);
        const int32_t ip = int32_t(r);
        int32_t start = (ip >> 9) + m_write;
        if (start >= L)
            start -= L;
        const int32_t phase = ip & 511;
        double y0 = 0, y1 = 0;
        for (int32_t k = 0, at = start; k < N; ++k, at = at + 1 == L ? 0 : at + 1) {
            const double x = m_line[size_t(at)];
            y0 += x * H[phase * N + k];
            y1 += x * H[(phase + 1) * N + k];
        }
        const double y = y0 + (y1 - y0) * (r - double(ip));

        const double a = Clamp(Word(double(i_x)) * w.input);
        const double out = Word(Clamp((a * w.dry + y * w.wet) * w.output));
        const double t = Word(Clamp(y * w.feedback + a * w.send));
        m_ring[size_t(m_ringWrite)] = t;
        m_ringWrite = m_ringWrite + 1 == M ? 0 : m_ringWrite + 1;

        // The head tables at the tape position, the comb on the newest N
        // ring entries (oldest first) against the tap 15 + trunc(P) back.
        const double u = std::clamp(w.position * w.headScale, 0.0, 11.0 - 1e-9);
        const int32_t j = int32_t(u);
        const double fr = u - double(j);
        const double P = w.period[j] + (w.period[j + 1] - w.period[j]) * fr;
        const double G = w.headGain[j] + (w.headGain[j + 1] - w.headGain[j]) * fr;
        const double C = w.clipGain[j] + (w.clipGain[j + 1] - w.clipGain[j]) * fr;
        const int32_t jP = int32_t(P);
        const double ph = (P - double(jP)) * 512.0;
        const int32_t jph = std::min(int32_t(ph), 511);
        const int32_t newest = m_ringWrite == 0 ? M - 1 : m_ringWrite - 1;
        double z0 = 0, z1 = 0;
        for (int32_t k = 0; k < N; ++k) {
            const double x = m_ring[size_t((newest - (N - 1) + k + 2 * M) % M)];
            z0 += x * H[jph * N + k];
            z1 += x * H[(jph + 1) * N + k];
        }
        const double z = z0 + (z1 - z0) * (ph - double(jph));
        const double direct = m_ring[size_t(((newest - 15 - jP) % M + M) % M)];
        const double v = Clamp((direct - z * w.comb) * G);

        // Tone, DC blocker, drive, compressor, wow amplitude modulation.
        m_tone += (v - m_tone) * w.tone;
        m_s1 = m_tone * w.oneMinusE + w.e * m_s1;
        const double h = Clamp((m_tone - m_s1) * w.drive);
        const double dd = std::max(std::fabs(h) - w.threshold, w.floor);
        m_env += dd * w.envelopeRate * (dd - m_env);
        const double g = Clamp((1.0 - m_env) * h * w.makeup);
        const double m = Clamp(2.0 * m_ws);
        Push(m_up, m_upAt, Word((m * w.am + w.oneMinusAm) * g));

        // The saturation at F times the rate, then down.
        const int32_t F = w.oversampling;
        for (int32_t k = 0; k < F; ++k) {
            double over = 0;
            for (int32_t tap = 0; tap < 24; ++tap)
                over += m_up[size_t(m_upAt + tap)] * w.upKernels[size_t(24 * k + tap)];
            const double us = Clamp(over);
            m_Ls += w.f1 * m_Bs;
            const double hs = m_Ls * w.damping + m_Bs - us;
            m_Bs += hs * w.f2;
            const double c1 = Cubic(Clamp(m_Ls * w.d1 + w.b1));
            const double c2 = Cubic(Clamp(m_Bs * w.d2 + w.b2));
            const double c3 = Cubic(Clamp(Clamp(hs * w.d3) - w.o3));
            Push(m_down, m_downAt, Word(Clamp((c1 * C * w.g1 + c2 * w.g2 + c3 * w.g3) * 0.5)));
        }
        double zd = 0;
        for (size_t tap = 0; tap < w.downKernel.size(); ++tap)
            zd += m_down[size_t(m_downAt) + tap] * w.downKernel[tap];

        // Record: the second DC blocker, the record gain, the quantiser (the
        // mask keeps the quantum's multiples below the word).
        m_s2 = zd * w.oneMinusE + w.e * m_s2;
        const double rr = Word(Clamp((zd - m_s2) * w.recordGain));
        m_line[size_t(m_write)] = std::floor(rr / w.quantum) * w.quantum;
        m_write = m_write + 1 == L ? 0 : m_write + 1;
        return out;
    }

    STapeDelayCardWords w;

private:
    // A history kept twice over, so that its values from the oldest at
    // io_at on lie in one run.
    static void Push(std::vector<double>& io_history, int32_t& io_at, double i_x)
    {
        const int32_t length = int32_t(io_history.size() / 2);
        io_history[size_t(io_at)] = io_history[size_t(io_at + length)] = i_x;
        io_at = io_at + 1 == length ? 0 : io_at + 1;
    }

    std::vector<double> m_line, m_ring, m_up, m_down;
    int32_t m_write = 0, m_ringWrite = 0, m_upAt = 0, m_downAt = 0;
    double m_ws = 0, m_wc = 0, m_tone = 0, m_s1 = 0, m_s2 = 0, m_env = 0, m_Ls = 0, m_Bs = 0;
};

} // namespace tapedelaytest
