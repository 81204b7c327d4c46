// The engine's running mean and scan-free window maximum against the plain
// form: every sample the maximum scanned over the whole look-ahead and the
// mean summed afresh over all N targets (in double precision, and in single
// precision as the direct sum of 1/N-weighted targets).
#include "Effects/Limiter/CMaximizerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The limiter written out plainly from its definition.
class CPlainLimiter {
public:
    // The targets start at 1.0 while the level and delay rings start silent, so the divisor slides
    // from 1.0 to the threshold over the first N samples. With N = 64 and a threshold of 0.25, it
    // is (63 + 0.25) / 64, about 0.988, after one silent sample.
    CPlainLimiter(int32_t i_rate, float i_threshold, float i_ceiling, const SMaximizerModeSettings& i_mode,
                  bool i_floatMean)
        : m_n(c_lookAheadBlockSize * LookAheadBlocksForRate(i_rate)), m_t(i_threshold), m_k(i_ceiling),
          m_floatMean(i_floatMean), m_x(2, std::vector<float>(size_t(m_n), 0.0f)),
          m_level(size_t(m_n), 0.0f), m_target(size_t(m_n), 1.0f)
    {
        m_f = float(2.0 * std::sin(double(i_mode.m_crossover) * 3.14159265358979 / double(i_rate)));
        m_kH = float(MaximizerRateCompensation(i_rate));
        m_a[0] = float(i_mode.m_lowAttack), m_r[0] = float(i_mode.m_lowRelease);
        m_a[1] = float(i_mode.m_bandAttack), m_r[1] = float(i_mode.m_bandRelease);
        m_a[2] = float(i_mode.m_highAttack), m_r[2] = float(i_mode.m_highRelease);
        m_s = float(i_mode.m_sensitivity);
    }

    // Input and state carry over between calls, so block sizes don't affect the result. A sample
    // written at s leaves at s + N, divided by the mean of the targets of s to s + N - 1. Each of
    // those windows contains s, so the mean is at least that sample's magnitude and the output
    // stays within the ceiling, rounding aside.
    void Process(const float* i_l, const float* i_r, float* o_l, float* o_r, size_t i_count)
    {
        const float* in[2] = {i_l, i_r};
        float* out[2] = {o_l, o_r};
        for (size_t k = 0; k < i_count; ++k) {
            // Taken before this sample's target is added, so the divisor covers the N samples
            // before this one.
            const float h = 1.0f / m_g;
            float env[2], mag[2];
            for (int c = 0; c < 2; ++c) {
                // Slot m_i still holds the input from N samples ago and must be read before v
                // overwrites it below. The clamp catches rounding in the mean.
                out[c][k] = std::clamp(h * m_x[size_t(c)][m_i] * m_k, -m_k, m_k);
                // std::clamp hands a NaN through, and one would stay in the filter and follower
                // state for good, so it is replaced by zero first. Infinities become plus or minus
                // 1.
                const float v = std::isnan(in[c][k]) ? 0.0f : std::clamp(in[c][k], -1.0f, 1.0f);
                mag[c] = std::fabs(v);
                m_low[c] += m_f * m_band[c];
                // Uses the low state just updated and the band state from the previous sample;
                // swapping these steps changes the filter. The sign is the reverse of the usual
                // high-pass, which the fabs below hides.
                const float hp = m_low[c] * 1.0f + m_band[c] - v * 0.5f;
                m_band[c] += hp * -m_f;
                const float bands[3] = {std::fabs(m_low[c]), std::fabs(m_band[c]), std::fabs(hp * m_kH)};
                // Each follower moves a fraction of the way to its band, by the attack factor when
                // rising and the release factor otherwise. From 0.2 towards 0.6 with a factor of
                // 0.25 it reaches 0.3.
                for (int b = 0; b < 3; ++b)
                    m_e[c][b] += (bands[b] - m_e[c][b]) * (bands[b] > m_e[c][b] ? m_a[b] : m_r[b]);
                env[c] = c == 0 ? (m_e[c][2] + m_e[c][1] + m_e[c][0]) * m_s : m_s * (m_e[c][2] + m_e[c][1] + m_e[c][0]);
                m_x[size_t(c)][m_i] = v;
            }
            // One level for both channels, so they share a divisor and the stereo balance holds.
            m_level[m_i] = std::max(mag[1], std::max(mag[0], std::max(env[0], env[1])));
            const float windowMax = *std::max_element(m_level.begin(), m_level.end());
            // The threshold is the floor of the divisor, which limits the make-up to ceiling /
            // threshold. With a threshold of 0.25, a window maximum of 0.1 gives 0.25 and one of
            // 0.8 gives 0.8.
            m_target[m_i] = std::max(windowMax, m_t);
            if (m_floatMean) {
                const float w = float(1.0 / double(m_n));
                float sum = 0.0f;
                for (float t : m_target)
                    sum += w * t;
                m_g = sum;
            } else {
                // Targets lie between the threshold and about 1.0 or above, and doubles have bits
                // to spare for at most a few hundred such floats, so rounding comes with the
                // division and the cast.
                double sum = 0.0;
                for (float t : m_target)
                    sum += double(t);
                m_g = float(sum / double(m_n));
            }
            // One index serves the delay, level and target rings, which keeps their slots aligned
            // in time.
            m_i = (m_i + 1) % size_t(m_n);
        }
    }

    // A divisor, not a multiplier: larger means more reduction. It is the value the next sample
    // will be divided by.
    float Gain() const { return m_g; }

private:
    int32_t m_n;
    float m_t, m_k;
    bool m_floatMean;
    std::vector<std::vector<float>> m_x;
    std::vector<float> m_level, m_target;
    float m_f = 0.0f, m_kH = 1.0f, m_s = 0.0f;
    float m_a[3] = {}, m_r[3] = {};
    float m_low[2] = {}, m_band[2] = {}, m_e[2][3] = {};
    float m_g = 1.0f;
    size_t m_i = 0;
};

enum ESignal { e_noise, e_impulses, e_fullScale, e_badSamples };

// The same seed gives the same signal. Impulses ignore the seed, so both channels are then
// identical.
std::vector<float> MakeSignal(ESignal i_kind, size_t i_count, uint32_t i_seed)
{
    std::mt19937 rng(i_seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(i_count, 0.0f);
    for (size_t n = 0; n < i_count; ++n) {
        switch (i_kind) {
        case e_noise:  // noise bursts of changing loudness
            x[n] = uniform(rng) * float(0.05 + 0.9 * std::fabs(std::sin(double(n) * 0.0007)));
            break;
        case e_impulses:
            // The parity of n picks the sign: n = 13 gives 1.0, n = 1010 gives -0.8.
            x[n] = (n % 997 == 13 || n % 3001 == 0) ? (n % 2 ? 1.0f : -0.8f) : 0.0f;
            break;
        case e_fullScale:  // square-ish wave beyond full scale, with noise
            // Each half wave lasts about 314 samples, longer than the largest look-ahead of 272,
            // so the window fills with clamped samples.
            x[n] = (std::sin(double(n) * 0.01) > 0.0 ? 1.4f : -1.2f) + 0.1f * uniform(rng);
            break;
        case e_badSamples:  // noise with samples that are not numbers or infinite
            x[n] = n % 211 == 5 ? std::nanf("") : n % 307 == 9 ? INFINITY : n % 401 == 2 ? -INFINITY : uniform(rng);
            break;
        }
    }
    return x;
}

struct SCase {
    int32_t rate;
    ESignal signal;
    int32_t mode;
    double threshold;
};

class CMaximizerEngineReference : public ::testing::TestWithParam<SCase> {};

TEST_P(CMaximizerEngineReference, MatchesThePlainSumAndScan)
{
    const SCase c = GetParam();
    const SMaximizerModeSettings mode = *MaximizerModeSettings(c.mode, c.rate, 1.0f);
    const float ceiling = 0.9998779296875f;
    CMaximizerEngine engine;
    // Initialize comes before SetThreshold so that the engine's targets start at 1.0, as the plain
    // limiter's do; otherwise the first blocks would differ.
    engine.Initialize(c.rate);
    engine.SetThreshold(c.threshold);
    engine.SetCeiling(ceiling);
    engine.ApplyModeSettings(mode);
    CPlainLimiter exact(c.rate, float(c.threshold), ceiling, mode, false);
    CPlainLimiter single(c.rate, float(c.threshold), ceiling, mode, true);

    const size_t count = size_t(c.rate) / 2;
    const std::vector<float> left = MakeSignal(c.signal, count, 1), right = MakeSignal(c.signal, count, 2);
    std::vector<float> outL(count), outR(count), exactL(count), exactR(count), singleL(count), singleR(count);
    // Uneven blocks, so sub-block and window edges fall anywhere in a call.
    const size_t blocks[] = {1, 15, 64, 333, 17, 4096};
    // The sizes repeat every 4526 frames and the last block is cut to what is left. At 44100 Hz,
    // 22050 frames end with a block of 3516.
    for (size_t n = 0, b = 0; n < count; ++b) {
        const size_t frames = std::min(blocks[b % 6], count - n);
        const float* in[2] = {left.data() + n, right.data() + n};
        float* out[2] = {outL.data() + n, outR.data() + n};
        engine.ProcessSamples(in, out, int32_t(frames));
        exact.Process(in[0], in[1], exactL.data() + n, exactR.data() + n, frames);
        single.Process(in[0], in[1], singleL.data() + n, singleR.data() + n, frames);
        // Neighbouring floats near 0.25 are about 3e-8 apart, so a divisor off by one float step
        // already fails here.
        ASSERT_NEAR(engine.GetGainDivisor(), exact.Gain(), 1e-9) << n;
        n += frames;
    }
    double worst = 0.0, worstSingle = 0.0;
    for (size_t n = 0; n < count; ++n) {
        worst = std::max({worst, std::fabs(double(outL[n]) - exactL[n]), std::fabs(double(outR[n]) - exactR[n])});
        worstSingle = std::max({worstSingle, std::fabs(double(outL[n]) - singleL[n]),
                                std::fabs(double(outR[n]) - singleR[n])});
    }
    EXPECT_LE(worst, 1e-9);
    // The single-precision direct sum the mean once was rounds by up to a
    // few parts in 1e5 of full scale at 272 terms.
    EXPECT_LE(worstSingle, 4e-5);
}

// The look-aheads covered are 64, 144 and 272 samples. The threshold of 0.01 allows a make-up of
// about 100, which magnifies differences in the divisor the most.
INSTANTIATE_TEST_SUITE_P(
    RatesAndSignals, CMaximizerEngineReference,
    ::testing::Values(SCase{44100, e_noise, e_modeLoud, 0.25}, SCase{44100, e_impulses, e_modeMellow, 0.1},
                      SCase{44100, e_fullScale, e_modeVibrant, 0.5}, SCase{96000, e_noise, e_modeSmooth, 0.05},
                      SCase{96000, e_impulses, e_modeLoud, 0.3}, SCase{96000, e_fullScale, e_modeMellow, 0.2},
                      SCase{192000, e_noise, e_modeVibrant, 0.125}, SCase{192000, e_impulses, e_modeSmooth, 0.01},
                      SCase{192000, e_fullScale, e_modeLoud, 0.7}, SCase{48000, e_badSamples, e_modeLoud, 0.25},
                      SCase{96000, e_badSamples, e_modeVibrant, 0.4}));

}  // namespace
