// The limiter's DSP-card words read back as the values they carry and held
// beside a host-CPU instance driven through the same settings: every
// parameter word must stand for the host engine's own value, within half a
// step of the word's format (the host's single-precision rounding allowed
// for), at both ends of every range and at three rates; and the decoded
// words run through a model of the card's arithmetic against the host
// engine on noise and impulses.
#include "Effects/Limiter/CMaximizerMuSh.h"

#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Limiter/MaximizerTestSupport.h"
#include "tests/Support/CardMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace maximizer_test;
using namespace testsupport;
using zovud::FourCC;

namespace {

constexpr int32_t c_rates[] = {44100, 96000, 192000};

struct Setting {
    double thresholdDb, ceilingDb;
    int32_t mode, release;
};
constexpr Setting c_settings[] = {
    {-30.0, -21.0, e_modeLoud, e_releaseSlow},   {0.0, 0.0, e_modeVibrant, e_releaseNormal},
    {-12.3, -6.6, e_modeSmooth, e_releaseFast},  {-0.2, -20.9, e_modeMellow, e_releaseMedium},
    {-29.9, -0.1, e_modeVibrant, e_releaseSlow},
};

// The words' formats.
constexpr WordFormat c_threshold = c_fraction24.Clipped();
constexpr WordFormat c_ceiling = c_fraction24.Negated();
constexpr WordFormat c_compensation = c_fraction24.Scaled(0.5);
constexpr WordFormat c_sensitivity = c_long48.Scaled(0.5);

// The host rounds each value to single precision; the card word is made
// from the double before that.
double FloatSlack(double i_value)
{
    return std::fabs(i_value) * 1.2e-7;
}

void ApplySetting(CProcess& io_process, const Setting& i_setting)
{
    ASSERT_EQ(SetContinuous(io_process, 1, DbToGain(i_setting.thresholdDb)), 0);
    ASSERT_EQ(SetContinuous(io_process, 2, DbToGain(i_setting.ceilingDb)), 0);
    ASSERT_EQ(SetStep(io_process, 3, i_setting.mode), 0);
    ASSERT_EQ(SetStep(io_process, 4, i_setting.release), 0);
}

} // namespace

TEST(MaximizerCardWords, EveryParameterWordCarriesTheHostEnginesValue)
{
    const auto cardType = MakeType<CEffectTypeMuSh>(FourCC("qj2M"));
    const auto hostType = MakeType<CEffectTypeRTAS>(FourCC("qj2R"));
    for (const int32_t rate : c_rates) {
        auto card = MakeProcess<CMaximizerMuSh>(*cardType, rate);
        auto host = MakeProcess<CMaximizerRtas_Stereo>(*hostType, rate);
        ASSERT_TRUE(card && host);
        card->AttachDSPInstance(CMaximizerGroup::MakeGenus(2, rate), 0);
        for (const Setting& setting : c_settings) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, threshold " + std::to_string(setting.thresholdDb) +
                         ", ceiling " + std::to_string(setting.ceilingDb) + ", mode " +
                         std::to_string(setting.mode) + ", release " + std::to_string(setting.release));
            ApplySetting(*card, setting);
            ApplySetting(*host, setting);
            const CardImage image = ReadCard(*card->GetDSPMemory());
            const CMaximizerEngine::SParameters p = host->GetEngine().GetParameters();
            const int32_t g = card->GetThresholdWord();

            EXPECT_TRUE(Carries(image.Word(0, g), c_threshold, p.threshold, FloatSlack(p.threshold)));
            EXPECT_TRUE(Carries(image.Word(0, 2), c_ceiling, p.ceiling, FloatSlack(p.ceiling)));
            EXPECT_TRUE(Carries(image.Word(0, 5), c_ceiling, p.ceiling, FloatSlack(p.ceiling)));
            EXPECT_TRUE(Carries(image.Word(0, g + 1), c_fraction24, 1.0 / host->GetEngine().GetLookAhead()));

            EXPECT_TRUE(Carries(image.Word(5, 0), c_fraction24, p.bandSplit, FloatSlack(p.bandSplit)));
            EXPECT_TRUE(Carries(image.Word(5, 1), c_fraction24.Negated(), p.bandSplit, FloatSlack(p.bandSplit)));
            EXPECT_TRUE(Carries(image.Word(5, 2), c_compensation, p.highCompensation, FloatSlack(p.highCompensation)));
            const float followers[6] = {p.highAttack, p.highRelease, p.bandAttack,
                                        p.bandRelease, p.lowAttack,  p.lowRelease};
            for (int32_t k = 0; k < 6; ++k)
                EXPECT_TRUE(Carries(image.Word(5, 3 + k), c_long48, followers[k], FloatSlack(followers[k]))) << k;
            EXPECT_TRUE(Carries(image.Word(5, 9), c_sensitivity, p.sensitivity, FloatSlack(p.sensitivity)));
            // The decoded ceiling is the control's level less 8191/8192.
            EXPECT_NEAR(20.0 * std::log10(Decode(image.Word(0, 2), c_ceiling)), setting.ceilingDb, 0.05);
        }
    }
}

namespace {

// The limiter's words decoded as the card's program reads them.
struct SLimiterWords {
    int32_t blocks = 0, n = 0;
    double threshold = 0, ceiling = 0, inverseN = 0, startTarget = 0;
    double f = 0, negativeF = 0, highCompensation = 0, sensitivity = 0;
    double highAttack = 0, highRelease = 0, bandAttack = 0, bandRelease = 0, lowAttack = 0, lowRelease = 0;
};

SLimiterWords DecodeLimiter(const CDSPMemory& i_memory, int32_t i_thresholdWord)
{
    const CardImage image = ReadCard(i_memory);
    auto shared = [&](int32_t i_word) {
        int64_t value = 0;
        i_memory.Read(0, i_word, &value, 1, false);
        return int32_t(value);
    };
    SLimiterWords w;
    w.blocks = shared(0) + 1;
    w.n = shared(2) + 1;
    const int32_t p = shared(3);
    w.threshold = Decode(image.Word(0, i_thresholdWord), c_threshold);
    w.ceiling = Decode(image.Word(0, 2), c_ceiling);
    w.inverseN = Decode(image.Word(0, i_thresholdWord + 1), c_fraction24);
    w.startTarget = Decode(image.Word(3, p), c_fraction24);
    w.f = Decode(image.Word(5, 0), c_fraction24);
    w.negativeF = Decode(image.Word(5, 1), c_fraction24);
    w.highCompensation = Decode(image.Word(5, 2), c_compensation);
    const double followers[6] = {Decode(image.Word(5, 3), c_long48), Decode(image.Word(5, 4), c_long48),
                                 Decode(image.Word(5, 5), c_long48), Decode(image.Word(5, 6), c_long48),
                                 Decode(image.Word(5, 7), c_long48), Decode(image.Word(5, 8), c_long48)};
    w.highAttack = followers[0], w.highRelease = followers[1], w.bandAttack = followers[2];
    w.bandRelease = followers[3], w.lowAttack = followers[4], w.lowRelease = followers[5];
    w.sensitivity = Decode(image.Word(5, 9), c_sensitivity);
    return w;
}

// The card's look-ahead limiter on its words: data and ring entries are
// 24-bit fractions (rounded to the word's step as they are stored), the
// filter states and follower envelopes 48-bit items (their blocks are
// cleared with long items: the envelopes' coefficients are far below a
// 24-bit step of their inputs), products and the mean formed in the
// accumulator; the gain 1/g kept as a word scaled by 1/32, as the gain
// read-back has it.
struct SLimiterCardModel {
    SLimiterWords w;
    // The envelopes rounded as the host's single-precision followers are,
    // in place of the card's long items.
    bool singleFollowers = false;

    static double Word(double i_x) { return std::round(std::ldexp(i_x, 23)) * 0x1p-23; }
    static double Long(double i_x) { return std::round(std::ldexp(i_x, 47)) * 0x1p-47; }

    struct SChannel {
        double low = 0, band = 0, eLow = 0, eBand = 0, eHigh = 0;
        std::vector<double> line;
    };

    // The envelope of one channel for its clamped input v.
    double Detect(SChannel& io_c, double i_v) const
    {
        const double u = 0.5 * i_v;
        io_c.low = Long(io_c.low + w.f * io_c.band);
        const double hp = Long(io_c.low + io_c.band - u);
        io_c.band = Long(io_c.band + hp * w.negativeF);
        auto follow = [this](double i_x, double& io_e, double i_attack, double i_release) {
            const double rate = i_x > io_e ? i_attack : i_release;
            if (singleFollowers)
                io_e = float(float(io_e) + float(float(float(i_x) - float(io_e)) * float(rate)));
            else
                io_e = Long(io_e + (i_x - io_e) * rate);
        };
        follow(std::fabs(io_c.low), io_c.eLow, w.lowAttack, w.lowRelease);
        follow(std::fabs(io_c.band), io_c.eBand, w.bandAttack, w.bandRelease);
        follow(std::fabs(hp * w.highCompensation), io_c.eHigh, w.highAttack, w.highRelease);
        return Word((io_c.eHigh + io_c.eBand + io_c.eLow) * w.sensitivity);
    }

    void Run(const std::vector<float>& i_left, const std::vector<float>& i_right, std::vector<double>& o_left,
             std::vector<double>& o_right) const
    {
        const size_t n = size_t(w.n);
        SChannel left, right;
        left.line.assign(n, 0.0);
        right.line.assign(n, 0.0);
        std::vector<double> levels(n, 0.0), targets(n, w.startTarget), blockMax(size_t(w.blocks), 0.0);
        // The mean's sum runs on from the targets' changes (the products
        // are exact in the accumulator; afresh once a window all the same).
        double sum = 0.0;
        for (const double d : targets)
            sum += d * w.inverseN;
        double g = Word(sum);
        o_left.clear();
        o_right.clear();
        for (size_t k = 0, i = 0; k < i_left.size(); ++k, i = (i + 1) % n) {
            const double h = 32.0 * Word(1.0 / (32.0 * g));
            o_left.push_back(std::clamp(Word(h * left.line[i] * w.ceiling), -w.ceiling, w.ceiling));
            o_right.push_back(std::clamp(Word(h * right.line[i] * w.ceiling), -w.ceiling, w.ceiling));
            const double vL = Word(std::clamp(double(i_left[k]), -1.0, 1.0));
            const double vR = Word(std::clamp(double(i_right[k]), -1.0, 1.0));
            const double envelope = std::max(Detect(left, vL), Detect(right, vR));
            levels[i] = std::max({std::fabs(vL), std::fabs(vR), envelope});
            left.line[i] = vL;
            right.line[i] = vR;
            // The window maximum from the sub-blocks' maxima (the card's
            // block 1): the current sub-block's 16 entries, both the new and
            // the not yet overwritten, and the others' maxima.
            const size_t j = i / 16;
            blockMax[j] = *std::max_element(levels.begin() + long(16 * j), levels.begin() + long(16 * j + 16));
            const double windowMax = *std::max_element(blockMax.begin(), blockMax.end());
            const double target = std::max(windowMax, w.threshold);
            sum += (target - targets[i]) * w.inverseN;
            targets[i] = target;
            if (i + 1 == n) {
                sum = 0.0;
                for (const double d : targets)
                    sum += d * w.inverseN;
            }
            g = Word(sum);
        }
    }
};

// Stereo noise (fixed-seed generators, the channels apart) at three levels
// around the thresholds, then impulses of either sign on silence, longer
// than the followers' slowest release at 44.1 kHz.
void LimiterSignal(int32_t i_rate, std::vector<float>& o_left, std::vector<float>& o_right)
{
    uint32_t seed = 2024;
    auto noise = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / 8388608.0 - 1.0;
    };
    for (const double level : {0.02, 0.3, 1.3})
        for (int32_t k = 0; k < i_rate / 8; ++k) {
            o_left.push_back(float(level * noise()));
            o_right.push_back(float(0.7 * level * noise()));
        }
    for (int32_t k = 0; k < i_rate / 4; ++k) {
        const bool pulse = k % (i_rate / 50) == 0;
        o_left.push_back(pulse ? (k % (i_rate / 25) == 0 ? 0.95f : -0.5f) : 0.0f);
        o_right.push_back(k % (i_rate / 30) == 7 ? -0.8f : 0.0f);
    }
}

} // namespace

// The decoded words run as the card's arithmetic follow the host engine on
// every sample of both channels. Bound per sample, |y| r + a:
// - r: the card's mean is N x (the decoded 1/N) times the host's, a fixed
//   scale error of up to a word step of 1/N in 1/N (0 for N = 64, about
//   3e-5 for N = 272) carried to the output in proportion; besides it, with
//   the followers rounded as the host's floats are, 1e-5 for the
//   coefficient words (a step in f, the compensation and the ceiling is at
//   most 2e-6 of them), the host's other single-precision states and the
//   model's word steps (the gain 1/g held to 32 x 2^-24);
// - with the card's long followers, 1e-3 instead: the host's envelopes are
//   floats whose slow releases move by 1e-6 to 1e-4 of their distance a
//   sample, so each step's rounding is a sizeable part of the step and the
//   host's envelopes run up to some 4e-4 apart from exact ones;
// - a: the delayed samples are words, a half step amplified by the largest
//   gain K / T, plus a few steps.
// A lost sign, scale or word moves the output by far more than either.
TEST(MaximizerCardWords, TheDecodedWordsRunAsTheCardsArithmeticFollowTheHostEngine)
{
    const auto cardType = MakeType<CEffectTypeMuSh>(FourCC("qj2M"));
    const auto hostType = MakeType<CEffectTypeRTAS>(FourCC("qj2R"));
    struct Precision {
        bool singleFollowers;
        double relative;
    };
    constexpr Precision c_precisions[] = {{false, 1e-3}, {true, 1e-5}};
    for (const int32_t rate : c_rates)
        for (const Setting& setting : c_settings) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, threshold " + std::to_string(setting.thresholdDb) +
                         ", ceiling " + std::to_string(setting.ceilingDb) + ", mode " +
                         std::to_string(setting.mode) + ", release " + std::to_string(setting.release));
            auto card = MakeProcess<CMaximizerMuSh>(*cardType, rate);
            auto host = MakeProcess<CMaximizerRtas_Stereo>(*hostType, rate);
            ASSERT_TRUE(card && host);
            card->AttachDSPInstance(CMaximizerGroup::MakeGenus(2, rate), 0);
            ApplySetting(*card, setting);
            ApplySetting(*host, setting);
            const SLimiterWords words = DecodeLimiter(*card->GetDSPMemory(), card->GetThresholdWord());
            ASSERT_EQ(words.n, host->GetEngine().GetLookAhead());
            ASSERT_EQ(words.n, 16 * words.blocks);

            std::vector<float> left, right;
            LimiterSignal(rate, left, right);
            std::vector<float> outL(left.size()), outR(right.size());
            for (size_t at = 0; at < left.size(); at += 512) {
                const int32_t frames = int32_t(std::min<size_t>(512, left.size() - at));
                float* in[] = {left.data() + at, right.data() + at};
                float* out[] = {outL.data() + at, outR.data() + at};
                host->RenderEngine(in, out, frames);
            }
            const double scaleError = std::fabs(1.0 - words.n * words.inverseN);
            const double absolute = (words.ceiling / words.threshold + 4.0) * 0x1p-23;
            for (const Precision& precision : c_precisions) {
                const SLimiterCardModel model{words, precision.singleFollowers};
                std::vector<double> expectedL, expectedR;
                model.Run(left, right, expectedL, expectedR);
                double worst = 0;
                size_t where = 0;
                for (size_t k = 0; k < left.size(); ++k)
                    for (const auto& [y, x] : {std::pair{expectedL[k], outL[k]}, std::pair{expectedR[k], outR[k]}}) {
                        const double bound = std::fabs(y) * (scaleError + precision.relative) + absolute;
                        const double ratio = std::fabs(double(x) - y) / bound;
                        if (ratio > worst)
                            worst = ratio, where = k;
                    }
                EXPECT_LT(worst, 1.0) << "at sample " << where << " of " << left.size()
                                      << (precision.singleFollowers ? ", single-precision followers" : "");
            }
        }
}
