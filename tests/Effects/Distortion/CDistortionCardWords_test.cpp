// The distortion pedal's DSP-card words read back as the numbers they carry
// and held beside a host-CPU pedal driven through the same settings: every
// parameter word, the level and waveshaper items and the kernel table must
// stand for the host engine's own values, at 44.1, 96 and 192 kHz; the
// layout's addresses and cleared lines; and the decoded words run through a
// model of the card's arithmetic against the host engine's output.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "Effects/Distortion/CDistortionMuSh.h"
#include "Effects/Distortion/CDistortionPedalGroup.h"
#include "Effects/Distortion/CDistortionRTAS.h"
#include "Effects/Distortion/DistortionDesign.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/SampleRate.h"
#include "Support/FakeTokenHost.h"
#include "Support/LegacyControls.h"
#include "tests/Support/CardMemory.h"
#include "tests/Support/CardWords.h"
#include "tests/Support/CardWordsSignal.h"

using namespace testsupport;

namespace {

constexpr int32_t c_rates[] = {44100, 96000, 192000};

struct Setting {
    double drive, filter, level;
    int32_t feedback;
};
// Both ends of each range, and values between.
constexpr Setting c_settings[] = {
    {1.0, 1.0, 1.0, 0}, {11.0, 11.0, 11.0, 0}, {1.0, 11.0, 1.0, 1}, {11.0, 1.0, 11.0, 2},
    {3.0, 10.0, 7.0, 0}, {6.37, 4.21, 9.99, 0},
};

void Apply(CEffectProcess& io_process, const Setting& i_setting)
{
    const double values[] = {i_setting.drive, i_setting.filter, i_setting.level};
    for (int32_t n = 1; n <= 3; ++n) {
        SetControlValue(io_process, n, values[n - 1]);
    }
    SetControlStep(io_process, 4, i_setting.feedback);
}

struct Pair {
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS hostType{CDistortionRTAS::c_typeID, CDistortionRTAS::c_productID, 64};
    CEffectTypeMuSh cardType{CDistortionMuSh::c_typeID, CDistortionRTAS::c_productID, 64};
    CDistortionRTAS host;
    CDistortionMuSh card;

    explicit Pair(int32_t i_rate)
    {
        hostType.DefineStemFormats(0, 0, 0);
        cardType.DefineStemFormats(0, 0, 0);
        host.SetUpFromType(hostType, i_rate);
        card.SetUpFromType(cardType, i_rate);
        EXPECT_EQ(host.InitializeEffect(), 0);
        EXPECT_EQ(card.InitializeEffect(), 0);
        card.AttachDSPInstance(CDistortionPedalGroup::MakeGenus(GetSampleRateIndex(i_rate)), 0);
    }
    int64_t Word(int32_t i_block, int32_t i_index, bool i_instance = true) const
    {
        int64_t value = 0;
        card.GetDSPMemory()->Read(i_block, i_index, &value, 1, i_instance);
        return value;
    }
};

TEST(DistortionCardWords, EveryParameterWordCarriesTheHostEnginesValue)
{
    constexpr WordFormat c_word = c_fraction24;
    for (const int32_t rate : c_rates)
        for (const Setting& s : c_settings) {
            Pair pair(rate);
            Apply(pair.host, s);
            Apply(pair.card, s);
            const CDistortionEngine::SStageParameters p = pair.host.GetEngine().GetParameters();
            SCOPED_TRACE(::testing::Message() << rate << " Hz, drive " << s.drive << ", filter " << s.filter
                                              << ", level " << s.level << ", mode " << s.feedback);
            EXPECT_TRUE(Carries(pair.Word(0, 0), c_word, p.m_f));
            EXPECT_TRUE(Carries(pair.Word(0, 1), c_word.Scaled(0.5), p.m_c0));  // 0.5 / q
            EXPECT_TRUE(Carries(pair.Word(0, 2), c_word, p.m_c1));
            EXPECT_TRUE(Carries(pair.Word(0, 3), c_word, p.m_lowMix));
            EXPECT_TRUE(Carries(pair.Word(0, 4), c_word.Scaled(0.25), p.m_driveTarget));
            EXPECT_TRUE(Carries(pair.Word(0, 5), c_word, p.m_bias));
            EXPECT_TRUE(Carries(pair.Word(0, 6), c_word, pair.host.GetDCCoefficient()));
            EXPECT_TRUE(Carries(pair.Word(0, 7), c_word, p.m_toneB0));
            EXPECT_TRUE(Carries(pair.Word(0, 8), c_word, p.m_toneA1));
            EXPECT_TRUE(Carries(pair.Word(0, 9), c_word, p.m_k1));
            EXPECT_TRUE(Carries(pair.Word(0, 10), c_word, p.m_k2));
            // The level: a word's worth in a long item, an eighth of it.
            EXPECT_TRUE(Carries(pair.Word(6, 4), c_word.Scaled(0.125), p.m_levelTarget));
        }
}

TEST(DistortionCardWords, TheShapeItemsAndTheKernelTableCarryTheHostsNumbers)
{
    SDistortionKernels kernels{};
    BuildDistortionKernels(kernels);
    for (const int32_t rate : c_rates) {
        SCOPED_TRACE(rate);
        Pair pair(rate);
        const double shape[] = {c_distortionShapeC, c_distortionShapeA, c_distortionShapeB, c_distortionShapeD};
        for (int32_t item = 0; item < 4; ++item)
            EXPECT_TRUE(Carries(pair.Word(6, item), c_long48, shape[item])) << item;
        const bool lowRate = rate <= 48000;
        auto table = [&](int32_t i_from, const double* i_taps, int32_t i_count, double i_scale) {
            for (int32_t k = 0; k < i_count; ++k)
                ASSERT_TRUE(Carries(pair.Word(1, i_from + k, false), c_fraction24.Scaled(i_scale), i_taps[k]))
                    << "word " << i_from + k;
        };
        if (lowRate) {
            table(16, kernels.m_up2x71, 71, 1.0);
            table(87, kernels.m_up4x8, 32, 1.0);
            table(119, kernels.m_decim64, 64, 1.0);
            table(183, kernels.m_up2x71 + 71, 71, 1.0);
            table(254, kernels.m_up4x8, 32, 1.0);
            table(286, kernels.m_decim64, 64, 1.0);
            table(350, kernels.m_decim142, 142, 2.0);
        } else {
            table(10, kernels.m_up4x8, 32, 1.0);
            table(42, kernels.m_decim64, 64, 1.0);
        }
    }
}

// The rest of the layout: the rings' addresses after the descriptors, and
// every ring and state item written as zero, the peak item too.
TEST(DistortionCardWords, TheRingAddressesAndTheClearedLinesAndState)
{
    for (const int32_t rate : c_rates) {
        SCOPED_TRACE(rate);
        Pair pair(rate);
        const CDSPMemory& memory = *pair.card.GetDSPMemory();
        const bool lowRate = rate <= 48000;
        const std::vector<int32_t> rings = lowRate ? std::vector<int32_t>{2, 3, 4, 5} : std::vector<int32_t>{4, 5};
        const int32_t firstAddress = lowRate ? 12 : 8;
        const CardImage image = ReadCard(memory);
        for (size_t i = 0; i < rings.size(); ++i) {
            EXPECT_EQ(pair.Word(1, firstAddress + int32_t(i), false), memory.BlockAddress(rings[i], false))
                << "block " << rings[i];
            const int32_t length = rings[i] == 2 ? 71 : rings[i] == 3 ? 142 : rings[i] == 4 ? 8 : 64;
            const std::set<int32_t> written = image.Written(rings[i]);
            EXPECT_EQ(int32_t(written.size()), length) << "block " << rings[i];
            for (int32_t k = 0; k < length; ++k)
                ASSERT_EQ(image.Word(rings[i], k), 0) << "block " << rings[i] << " word " << k;
        }
        for (int32_t item = 0; item < 7; ++item)
            EXPECT_EQ(image.Word(7, item), 0) << item;
        EXPECT_EQ(image.Written(7).size(), 7u);
        EXPECT_EQ(image.Word(6, 5), 0);
    }
}

} // namespace

namespace {

// The card's program as its words describe it, run on the decoded words.
// The rings hold 24-bit words (each filter's output is rounded to a step of
// 2^-23 as it is stored); the stage's states are the program's 48-bit
// items (steps of 2^-47); sums and products are formed at full width, the
// waveshaper's division with its 48-bit constants. The drive gain and the
// level glide by 35.28 / fs per host sample from 0, the program's own
// constant: no word carries it.
struct SPedalCard {
    double f = 0, c0 = 0, c1 = 0, lowMix = 0, drive = 0, bias = 0, dc = 0, b0 = 0, a1 = 0, k1 = 0, k2 = 0;
    double shapeC = 0, shapeA = 0, shapeB = 0, shapeD = 0, level = 0;
    bool lowRate = true;
    std::vector<double> up[2], quad[4], decim64, decim142;

    static double Word(double i_x) { return std::round(i_x * 8388608.0) / 8388608.0; }
    static double Long(double i_x) { return std::round(i_x * 140737488355328.0) / 140737488355328.0; }
    static double Clip(double i_x) { return std::clamp(i_x, -1.0, 1.0); }

    // A delay line of its last n samples, held twice over so that the
    // window from the write position on holds them oldest first.
    struct SLine {
        std::vector<double> samples;
        size_t at = 0;
        explicit SLine(size_t i_length) : samples(2 * i_length, 0.0) {}
        void Push(double i_x)
        {
            const size_t n = samples.size() / 2;
            samples[at] = samples[at + n] = i_x;
            at = (at + 1) % n;
        }
        // Σ k of window[k] i_taps[k].
        double Dot(const std::vector<double>& i_taps) const
        {
            const double* x = samples.data() + at;
            const double* t = i_taps.data();
            double sum = 0;
            for (size_t k = 0; k < i_taps.size(); ++k)
                sum += x[k] * t[k];
            return sum;
        }
    };

    std::vector<float> Run(const std::vector<float>& i_in, int32_t i_rate) const
    {
        double low = 0, band = 0, v = 0, s = 0, dcIn = 0, dcState = 0, toneIn = 0, toneState = 0;
        double gain = 0, outLevel = 0;
        const double glide = 35.28 / i_rate;
        SLine input(71), shortLine(8), over(64), decimated(142);
        auto stage = [&](double i_u) {
            const double u = i_u - s * 0.00390625;
            const double h = -0.5 * Clip(u);
            low = Long(low + f * band);
            band = Long(band + c1 * (c0 * low + band + h));
            const double y = Clip((band + lowMix * low) * gain + bias);
            const double a = std::fabs(y);
            const double w = 256.0 * y * (shapeC * a + shapeA) / (shapeD * a + shapeB);
            v = Long(k1 * v + (w - s) * k2);
            s = Long(k1 * s + v * k2);
            const double z = Long(w - dcIn + dc * dcState);
            dcIn = Long(w);
            dcState = z;
            const double t = Long(b0 * z + b0 * toneIn + a1 * toneState);
            toneIn = z;
            toneState = t;
            over.Push(Word(t));
        };
        // One sample at the 4x interpolator's input: four stage samples,
        // then the 64-tap decimator's output.
        auto quadPhases = [&](double i_x) {
            shortLine.Push(i_x);
            for (int32_t q = 0; q < 4; ++q)
                stage(shortLine.Dot(quad[q]));
            return Word(over.Dot(decim64));
        };
        std::vector<float> out;
        out.reserve(i_in.size());
        for (const float x : i_in) {
            gain += (drive - gain) * glide;
            outLevel += (level - outLevel) * glide;
            double o;
            if (lowRate) {
                input.Push(double(x));
                for (int32_t p = 0; p < 2; ++p)
                    decimated.Push(quadPhases(Word(input.Dot(up[p]))));
                o = decimated.Dot(decim142);
            } else {
                o = quadPhases(double(x));
            }
            out.push_back(float(Clip(Word(o * outLevel))));
        }
        return out;
    }
};

// The words of block 0, the waveshaper and level items of block 6 and the
// kernels of block 1, decoded as the program reads them.
SPedalCard DecodePedal(const Pair& i_pair)
{
    const auto word = [&](int32_t i_index) { return Decode(i_pair.Word(0, i_index), c_fraction24); };
    SPedalCard card;
    card.f = word(0);
    card.c0 = 2.0 * word(1);
    card.c1 = word(2);
    card.lowMix = word(3);
    card.drive = 4.0 * word(4);
    card.bias = word(5);
    card.dc = word(6);
    card.b0 = word(7);
    card.a1 = word(8);
    card.k1 = word(9);
    card.k2 = word(10);
    card.shapeC = Decode(i_pair.Word(6, 0), c_long48);
    card.shapeA = Decode(i_pair.Word(6, 1), c_long48);
    card.shapeB = Decode(i_pair.Word(6, 2), c_long48);
    card.shapeD = Decode(i_pair.Word(6, 3), c_long48);
    card.level = Decode(i_pair.Word(6, 4), c_fraction24.Scaled(0.125));
    card.lowRate = i_pair.card.UsesLowRateLayout();
    auto kernel = [&](int32_t i_from, int32_t i_count, double i_scale) {
        std::vector<double> taps;
        for (int32_t k = 0; k < i_count; ++k)
            taps.push_back(Decode(i_pair.Word(1, i_from + k, false), c_fraction24.Scaled(i_scale)));
        return taps;
    };
    const int32_t quadFrom = card.lowRate ? 87 : 10;
    for (int32_t q = 0; q < 4; ++q)
        card.quad[q] = kernel(quadFrom + 8 * q, 8, 1.0);
    card.decim64 = kernel(quadFrom + 32, 64, 1.0);
    if (card.lowRate) {
        card.up[0] = kernel(16, 71, 1.0);
        card.up[1] = kernel(183, 71, 1.0);
        card.decim142 = kernel(350, 142, 2.0);
    }
    return card;
}

// Another card whose words are as true to the host's values as these, to
// within the words' quantisation: each word that is not 0 moved by one step
// of its format, up or down as a fixed-seed generator says. (A word of 0
// stands for the host's 0: the loop switched off.)
SPedalCard Nudged(const SPedalCard& i_card, uint32_t i_seed)
{
    SPedalCard card = i_card;
    auto nudge = [&](double& io_value, double i_step) {
        i_seed = i_seed * 1664525u + 1013904223u;
        if (io_value != 0.0)
            io_value += (i_seed & 0x80000000u) ? i_step : -i_step;
    };
    constexpr double c_step = 0x1p-23;
    for (double* value : {&card.f, &card.c1, &card.lowMix, &card.bias, &card.dc, &card.b0, &card.a1, &card.k1,
                          &card.k2})
        nudge(*value, c_step);
    nudge(card.c0, 2 * c_step);
    nudge(card.drive, 4 * c_step);
    nudge(card.level, 8 * c_step);
    for (std::vector<double>* kernel : {&card.up[0], &card.up[1], &card.quad[0], &card.quad[1], &card.quad[2],
                                        &card.quad[3], &card.decim64})
        for (double& tap : *kernel)
            nudge(tap, c_step);
    for (double& tap : card.decim142)
        nudge(tap, c_step / 2);
    return card;
}

// Noise at three levels, then impulses, every sample a 24-bit word.
std::vector<float> PedalSignal(int32_t i_rate)
{
    return NoiseAndImpulses(i_rate, {0.05, 0.4, 0.99}, i_rate / 20, true);
}

std::vector<float> RenderHost(CDistortionRTAS& io_host, std::vector<float> i_in)
{
    std::vector<float> out(i_in.size());
    for (size_t at = 0; at < i_in.size(); at += 256) {
        const int32_t frames = int32_t(std::min<size_t>(256, i_in.size() - at));
        float* inputs[] = {i_in.data() + at};
        float* outputs[] = {out.data() + at};
        io_host.RenderEngine(inputs, outputs, frames);
    }
    return out;
}

// The tolerance for a card: twice the furthest that three other cards,
// each word a step away (Nudged), move the model's output from this one's,
// plus a step of the output word and the host's single precision. How far
// a step of a word moves the output depends on the setting: at full drive
// the waveshaper's slope near 0 (about 890) times the drive gain turns a
// step into a few hundredths, at low drive it stays near a few millionths.
double ToleranceFor(const SPedalCard& i_card, const std::vector<float>& i_in, int32_t i_rate,
                    const std::vector<float>& i_model)
{
    double spread = 0;
    for (const uint32_t seed : {1u, 2u, 3u})
        spread = std::max(spread, WorstDifference(Nudged(i_card, seed).Run(i_in, i_rate), i_model));
    return 2.0 * spread + 0x1p-22;
}

TEST(DistortionCardWords, TheDecodedWordsRunAsTheCardsArithmeticFollowTheHostEngine)
{
    for (const int32_t rate : c_rates)
        for (const Setting& s : c_settings) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, drive " << s.drive << ", filter " << s.filter
                                              << ", level " << s.level << ", mode " << s.feedback);
            Pair pair(rate);
            Apply(pair.host, s);
            Apply(pair.card, s);
            const std::vector<float> in = PedalSignal(rate);
            const SPedalCard card = DecodePedal(pair);
            const std::vector<float> model = card.Run(in, rate);
            const double tolerance = ToleranceFor(card, in, rate, model);
            EXPECT_LE(WorstDifference(RenderHost(pair.host, in), model), tolerance);
            // Even at full drive far below the output's full scale, by which
            // a word in the wrong scale or place moves it.
            EXPECT_LT(tolerance, 0.05);
        }
}

// The tolerance still tells a word read in the wrong scale or place: each
// such reading takes the model more than ten tolerances from the host.
TEST(DistortionCardWords, AMisreadWordTakesTheModelFarOutsideTheTolerance)
{
    const struct {
        const char* name;
        void (*misread)(SPedalCard&);
        bool lowRateOnly;  // a word of the 8x layout alone
    } misreadings[] = {
        {"drive word taken as the gain", [](SPedalCard& c) { c.drive /= 4.0; }, false},
        {"0.5 / q taken as 1 / q", [](SPedalCard& c) { c.c0 /= 2.0; }, false},
        {"level item taken as the level", [](SPedalCard& c) { c.level *= 0.125; }, false},
        {"tone words 7 and 8 swapped", [](SPedalCard& c) { std::swap(c.b0, c.a1); }, false},
        {"feedback words 9 and 10 swapped", [](SPedalCard& c) { std::swap(c.k1, c.k2); }, false},
        {"doubled 142 taps taken as they stand",
         [](SPedalCard& c) {
             for (double& tap : c.decim142)
                 tap *= 2.0;
         },
         true},
    };
    const Setting setting{3.0, 10.0, 7.0, 0};
    for (const int32_t rate : c_rates) {
        Pair pair(rate);
        Apply(pair.host, setting);
        Apply(pair.card, setting);
        const std::vector<float> in = PedalSignal(rate);
        const SPedalCard card = DecodePedal(pair);
        const double tolerance = ToleranceFor(card, in, rate, card.Run(in, rate));
        const std::vector<float> host = RenderHost(pair.host, in);
        for (const auto& m : misreadings) {
            if (m.lowRateOnly && !card.lowRate)
                continue;
            SPedalCard wrong = card;
            m.misread(wrong);
            EXPECT_GT(WorstDifference(host, wrong.Run(in, rate)), 10.0 * tolerance) << rate << " Hz: " << m.name;
        }
    }
}

} // namespace
