// The compressor against its frame steps written out plainly, every value
// marked single precision rounded where the steps say so: the render loops
// keep the gain loop in double precision and sum in their own order, so
// their output may differ from these steps by rounding only.
#include "Effects/Compressor/CPK4Algorithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Moves the envelope i_e a fraction of the way to i_d, using the attack fraction when i_d is
// higher and the release fraction otherwise, then caps it at 1. From 0.2 toward 0.6 with an attack
// of 0.5 it gives 0.4.
double Follow(double i_e, double i_d, double i_attack, double i_release)
{
    const double e = i_e + (i_d - i_e) * (i_d > i_e ? i_attack : i_release);
    return e > 1.0 ? 1.0 : e;
}

float Clip(float i_y)
{
    return i_y > 1.0f ? 1.0f : (i_y < -1.0f ? -1.0f : i_y);
}

// The steps for one or two channels, from the algorithm's settled
// coefficients and a cleared state.
class CPlainCompressor {
public:
    // Takes over the smoothed blend and output gain as they stand, along with their targets. The
    // object must therefore be built after the last setter and before the first Process call,
    // which moves both.
    explicit CPlainCompressor(const CPK4Algorithm& i_c)
        : m_hp(i_c.GetHighPass()), m_ap(i_c.GetAllPass()), m_lp(i_c.GetLowPass()),
          m_dc{i_c.GetDCFilter(0), i_c.GetDCFilter(1)}, m_k(i_c.GetFollowerCoefficients()),
          m_halfK(i_c.GetDetectorGain() * 0.5), m_mix(i_c.GetMix()), m_s100(i_c.GetSmoothing()),
          m_blend(i_c.GetBlend()), m_blendTarget(i_c.GetBlendTarget()), m_gain(i_c.GetOutputGain()),
          m_gainTarget(i_c.GetOutputTarget()), m_limit(i_c.IsLimit())
    {
    }

    // One frame of i_channels samples; the detector reads i_key when it is
    // given (the side chain), the channels otherwise.
    void Frame(const float* i_in, const float* i_key, float* o_out, int32_t i_channels)
    {
        float dd = float(m_d);
        if (m_limit)
            dd = dd * dd;
        const double D = double(dd);
        m_e[0] = Follow(m_e[0], D, m_k[0], m_k[1]);
        m_e[1] = Follow(m_e[1], D, m_k[2], m_k[3]);
        m_e[2] = Follow(m_e[2], D, m_k[4], m_k[5]);
        float m = float(m_e[0]);
        if (m_e[1] > m)
            m = float(m_e[1]);
        if (m_e[2] > m)
            m = float(m_e[2]);
        // The control level saturates early: X reaches 1 once a follower gets to 1/16, or 0.0625.
        const float x = m * 16.0f;
        const double X = x > 1.0f ? 1.0 : double(x);
        // An all-pass can overshoot the range of its input, so its output is held to 0..1 first.
        // The even powers below would otherwise turn a negative 1 - a into a positive gain.
        float a = float(m_ap.Process(X));
        if (a < 0.0f)
            a = 0.0f;
        // Squaring twice gives (1 - a)^4, and limit mode squares once more for the eighth power.
        // With a = 0.5 the gain is 0.0625, or about 0.0039 in limit mode.
        const float g0 = a > 1.0f ? 0.0f : 1.0f - a;
        float g = g0 * g0;
        g = g * g;
        if (m_limit)
            g = g * g;
        const float t = float(m_mix * m_lp.Process(X));
        m_blend = m_blend + (m_blendTarget - m_blend) * m_s100;
        m_gain = m_gain + (m_gainTarget - m_gain) * m_s100;
        for (int32_t ch = 0; ch < i_channels; ++ch) {
            // The output uses the previous input sample. Without a key that sample has already
            // been through the detector, so its own level has acted on the gain applied to it.
            const float dry = m_prev[ch];
            m_prev[ch] = i_in[ch];
            const double s = double(g * dry + t);
            const double h = double(float(s - m_dc[ch].Process(s)));
            o_out[ch] = Clip(float(double(float(m_blend * h + (1.0 - m_blend) * double(dry))) * m_gain));
        }
        // Values are capped from above only, so those below -1 pass. Without a key both elements
        // of i_in are read even for one channel, so the caller must supply two.
        const float q0 = std::min(1.0f, i_key ? *i_key : i_in[0]);
        const float q1 = std::min(1.0f, i_key ? *i_key : i_in[1]);
        const double s = i_channels == 2 ? double(q0 + q1) * 0.5 : double(q0);
        // The detector takes the filtered signal after this frame's gain, which closes a feedback
        // loop: a lower g also lowers the level that drives the next frame.
        const double v = std::min(1.0, double(std::fabs(float(m_hp.Process(s)) * g)));
        m_d = std::min(1.0, m_halfK * v);
    }

private:
    CBiquadT<double> m_hp, m_ap, m_lp;
    CLowPassT<double> m_dc[2];
    std::array<double, 6> m_k;
    double m_halfK, m_mix, m_s100, m_blend, m_blendTarget, m_gain, m_gainTarget;
    bool m_limit;
    double m_e[3] = {};
    double m_d = 0.0;
    float m_prev[2] = {};
};

struct SCase {
    const char* name;
    int32_t rate;
    int32_t channels;
    bool limit;
    float (*sample)(size_t, int32_t, std::mt19937&);
    bool sideChain = false;
    // All wet at unity output takes the outputs' shortest form.
    double blend = 0.8;
    double output = 1.5;
};

float Noise(size_t, int32_t, std::mt19937& io_rng) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(io_rng); }
float Impulses(size_t i_n, int32_t i_ch, std::mt19937&)
{
    // The positive impulse falls at remainder 3 for channel 0 and 8 for channel 1, so the channels
    // are hit at different frames; the negative one is common to both.
    return i_n % 997 == size_t(3 + 5 * i_ch) ? 1.0f : (i_n % 1499 == 0 ? -0.7f : 0.0f);
}
float FullScale(size_t i_n, int32_t i_ch, std::mt19937&) { return ((i_n + size_t(i_ch) * 11) / 53) % 2 ? 1.0f : -1.0f; }

class CPK4AlgorithmReference : public ::testing::TestWithParam<SCase> {};

TEST_P(CPK4AlgorithmReference, MatchesThePlainStepsWithinRounding)
{
    const SCase c = GetParam();
    CPK4Algorithm comp;
    comp.Initialize(c.channels + (c.sideChain ? 1 : 0), c.channels, c.rate, false);
    comp.Reset();
    comp.SetSidechain(c.sideChain);
    comp.SetLimit(c.limit);
    comp.SetCompress(c.limit ? 0.5 : 6.0);
    comp.SetAttack(1);
    comp.SetRelease(0);
    comp.SetBlend(c.blend);
    comp.SetOutput(c.output);
    CPlainCompressor plain(comp);

    const size_t frames = size_t(c.rate) / 2;
    std::mt19937 rng(11);
    std::vector<std::vector<float>> in(size_t(c.channels), std::vector<float>(frames));
    for (size_t n = 0; n < frames; ++n)
        for (int32_t ch = 0; ch < c.channels; ++ch)
            in[size_t(ch)][n] = 0.9f * c.sample(n, ch, rng);
    // The key: the same kind of signal, louder (its peaks beyond full scale
    // count as full scale) and out of step with the channels.
    std::vector<float> key(frames);
    for (size_t n = 0; n < frames; ++n)
        key[n] = 1.3f * c.sample((n * 7 + 101) % frames, 2, rng);
    std::vector<std::vector<float>> out(size_t(c.channels), std::vector<float>(frames));
    // 301 does not divide the frame counts used here, so state has to carry across uneven block
    // edges: 22050 frames end in a block of 77.
    for (size_t n = 0; n < frames; n += 301) {
        const int32_t count = int32_t(std::min<size_t>(301, frames - n));
        float* ins[3] = {in[0].data() + n, in[size_t(c.channels - 1)].data() + n, key.data() + n};
        // The key sits directly behind the channels: input 1 for mono, input 2 for stereo.
        if (c.channels == 1)
            ins[1] = key.data() + n;
        float* outs[2] = {out[0].data() + n, out[size_t(c.channels - 1)].data() + n};
        comp.Process(ins, outs, count, c.channels);
    }

    double worst = 0.0, peak = 0.0;
    for (size_t n = 0; n < frames; ++n) {
        // Mono repeats its one channel, because Frame reads a second sample when it has no key.
        float x[2] = {in[0][n], in[size_t(c.channels - 1)][n]};
        float y[2];
        plain.Frame(x, c.sideChain ? &key[n] : nullptr, y, c.channels);
        for (int32_t ch = 0; ch < c.channels; ++ch) {
            peak = std::max(peak, std::fabs(double(y[ch])));
            worst = std::max(worst, std::fabs(double(out[size_t(ch)][n]) - double(y[ch])));
        }
    }
    // A silent output would make the relative bound below meaningless, hence the floor on the
    // peak. At a peak of 0.9 the bound is 9e-7.
    ASSERT_GT(peak, 0.1);
    EXPECT_LE(worst, 1e-6 * peak);
}

// Entries that stop early take the defaults of SCase: no side chain, blend 0.8 and output 1.5.
const SCase c_cases[] = {
    {"NoiseMono44k", 44100, 1, false, Noise},        {"ImpulsesMono96k", 96000, 1, false, Impulses},
    {"FullScaleMono192k", 192000, 1, false, FullScale}, {"NoiseStereoLimit96k", 96000, 2, true, Noise},
    {"ImpulsesStereo192k", 192000, 2, false, Impulses}, {"FullScaleStereoLimit44k", 44100, 2, true, FullScale},
    {"NoiseMonoLimit192k", 192000, 1, true, Noise},  {"FullScaleStereo96k", 96000, 2, false, FullScale},
    {"ImpulsesMonoLimit44k", 44100, 1, true, Impulses},
    {"NoiseMonoSideChain44k", 44100, 1, false, Noise, true},
    {"ImpulsesMonoLimitSideChain96k", 96000, 1, true, Impulses, true},
    {"FullScaleMonoSideChain192k", 192000, 1, false, FullScale, true},
    {"NoiseStereoSideChain192k", 192000, 2, false, Noise, true},
    {"ImpulsesStereoSideChain44k", 44100, 2, false, Impulses, true},
    {"FullScaleStereoLimitSideChain96k", 96000, 2, true, FullScale, true},
    {"NoiseMonoUnity48k", 48000, 1, false, Noise, false, 1.0, 1.0},
    {"FullScaleMonoLimitUnity96k", 96000, 1, true, FullScale, false, 1.0, 1.0},
    {"ImpulsesStereoUnity44k", 44100, 2, false, Impulses, false, 1.0, 1.0},
};

// The case name becomes part of the test name, so each must be unique and use only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Signals, CPK4AlgorithmReference, ::testing::ValuesIn(c_cases),
                         [](const ::testing::TestParamInfo<SCase>& i_info) { return std::string(i_info.param.name); });

}  // namespace
