// The DSP-card words decoded back into the values they carry, compared with
// what the host-CPU process computes for the same settings: both ends of
// every range, at 44.1, 96 and 192 kHz. The words truncate toward zero, so a
// decoded value lies within one step of the word's format of the engine's.
// Then the layout's words, and the decoded words run through a model of the
// card's arithmetic against the host algorithm's output.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Effects/SibilanceReducer/CIxOrnelMuSh.h"
#include "Effects/SibilanceReducer/CIxOrnelRTAS.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "Support/FakeTokenHost.h"
#include "tests/Support/CardWordsSignal.h"

using testsupport::NoiseAndImpulses;
using testsupport::WorstDifference;
using zovud::FourCC;

namespace {

constexpr double c_step24 = 1.0 / 8388608.0;
constexpr double c_step48 = 1.0 / 140737488355328.0;

struct SSetting {
    const char* name;
    int32_t number;
    bool continuous;
    double value;  // continuous value or step
};

// Both ends of each control's range (and the listen modes).
const SSetting c_settings[] = {
    {"defaults", 0, false, 0},
    {"Reduction 1", CIxOrnel::e_reduction, true, 1.0},
    {"Reduction 20", CIxOrnel::e_reduction, true, 20.0},
    {"Frequency 2000", CIxOrnel::e_frequency, true, 2000.0},
    {"Frequency 16000", CIxOrnel::e_frequency, true, 16000.0},
    {"Band-Split on", CIxOrnel::e_bandSplit, false, 1},
    {"Dry/Wet 0", CIxOrnel::e_dryWet, true, 0.0},
    {"Speed -7", CIxOrnel::e_speed, true, -7.0},
    {"Speed 6", CIxOrnel::e_speed, true, 6.0},
    {"Response X", CIxOrnel::e_response, false, 0},
    {"Response D", CIxOrnel::e_response, false, 2},
    {"Listen on (invert)", CIxOrnel::e_listen, false, 2},
    {"Output -3 dB", CIxOrnel::e_output, true, 0.70794578438},
    {"Output +12 dB", CIxOrnel::e_output, true, 3.98107170553},
    {"ReEss on", CIxOrnel::e_reEss, false, 1},
    {"Bypass on", CIxOrnel::e_bypass, false, 1},
};

template <class TProcess>
void Apply(TProcess& io_process, const SSetting& i_setting)
{
    if (i_setting.number == 0)
        return;
    CPluginControl* control = io_process.GetControl(i_setting.number);
    const int32_t value =
        i_setting.continuous
            ? static_cast<CPluginControl_Continuous*>(control)->ContinuousToLong(i_setting.value)
            : static_cast<CPluginControl_Discrete*>(control)->DiscreteToLong(int32_t(i_setting.value));
    ASSERT_EQ(io_process.SetControlValue(i_setting.number, value), 0);
}

struct IxOrnelCardWords : ::testing::TestWithParam<int32_t> {
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeMuSh mushType{FourCC("ixT1"), FourCC("ixor"), 0};
    CEffectTypeRTAS rtasType{FourCC("ixR1"), FourCC("ixor"), 0};
    void SetUp() override
    {
        mushType.DefineStemFormats(1, 1, 0);
        rtasType.DefineStemFormats(1, 1, 0);
    }
};

int64_t Word(const CIxOrnelMuSh& i_card, int32_t i_block, int32_t i_index)
{
    int64_t value = 0;
    i_card.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
    return value;
}

TEST_P(IxOrnelCardWords, DecodeToTheHostEnginesValues)
{
    const int32_t rate = GetParam();
    for (const SSetting& setting : c_settings) {
        SCOPED_TRACE(std::string(setting.name) + " at " + std::to_string(rate));
        std::unique_ptr<CIxOrnelMuSh> card(dynamic_cast<CIxOrnelMuSh*>(CreateIxOrnelMuShProcess()));
        std::unique_ptr<CIxOrnelRTAS> host(dynamic_cast<CIxOrnelRTAS*>(CreateIxOrnelRTASProcess()));
        ASSERT_TRUE(card && host);
        card->SetUpFromType(mushType, rate);
        host->SetUpFromType(rtasType, rate);
        ASSERT_EQ(card->InitializeEffect(), 0);
        ASSERT_EQ(host->InitializeEffect(), 0);
        card->AttachDSPInstance(CIxOrnelMuSh::MakeGenus(rate), 0);
        Apply(*card, setting);
        Apply(*host, setting);
        const CIxOrnelAlgorithm& engine = *host;
        const int32_t len = engine.KernelLength();
        ASSERT_EQ(card->KernelLength(), len);

        const auto word = [&](int32_t i_index) { return double(Word(*card, CIxOrnelMuSh::e_wordBlock, i_index)); };
        const auto item = [&](int32_t i_index) { return double(Word(*card, CIxOrnelMuSh::e_stateBlock, i_index)); };
        EXPECT_NEAR(word(5) * 1024.0 * c_step24, engine.Amount(), 1024.0 * c_step24);
        EXPECT_NEAR(word(6) / 128.0 * c_step24, engine.Smoothing(), c_step24 / 128.0);
        EXPECT_NEAR(item(0) / 128.0 * c_step48, engine.RiseCoefficient(), c_step48);
        EXPECT_NEAR(item(2) / 128.0 * c_step48, engine.FallCoefficient(), c_step48);
        EXPECT_NEAR(item(3) / 32.0 * c_step48, engine.DetectorCoefficient(), c_step48);
        EXPECT_NEAR(word(13) / 8388607.0, engine.GainOffset(), 1.0 / 8388607.0);
        EXPECT_NEAR(word(14) / 8388607.0, engine.GainScale(), 1.0 / 8388607.0);
        EXPECT_NEAR(-2.0 * word(16) * c_step24, engine.InvertFactor(), 2.0 * c_step24);
        EXPECT_NEAR(-4.0 * word(17) * c_step24, engine.EffectiveOutputGain(), 4.0 * c_step24);
        EXPECT_EQ(word(18), engine.ListenMix());
        EXPECT_NEAR(word(3) * c_step24, engine.Floor(), c_step24);
        EXPECT_NEAR(word(4) * c_step24, engine.FloorScaled(), c_step24);
        EXPECT_NEAR(2.0 * word(12) * c_step24, engine.Normaliser(), 2.0 * c_step24);
        const CAnalogPrototype& curve = engine.Curve();
        const double law[] = {curve.m_c0, curve.m_c1, curve.m_c2};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(word(7 + i) / 8.0 * c_step24, law[i], c_step24 / 8.0) << i;
        EXPECT_NEAR(word(10) / 2.0 * c_step24, curve.m_c4, c_step24 / 2.0);
        EXPECT_NEAR(word(11) / 2.0 * c_step24, curve.m_c5, c_step24 / 2.0);

        for (int32_t i = 0; i < len; ++i) {
            const double reference = double(Word(*card, CIxOrnelMuSh::e_kernelBlock, i));
            const double detector = double(Word(*card, CIxOrnelMuSh::e_kernelBlock, len + i));
            const double split = double(Word(*card, CIxOrnelMuSh::e_kernelBlock, 2 * len + i));
            ASSERT_NEAR(reference / -2.0 * c_step24, engine.ReferenceKernel()[size_t(i)], c_step24 / 2.0) << i;
            ASSERT_NEAR(-detector * c_step24, engine.DetectorKernel()[size_t(i)], c_step24) << i;
            ASSERT_NEAR(-split * c_step24, engine.SplitKernel()[size_t(i)], c_step24) << i;
        }
    }
}

// The kernels' lengths and centre in the shared words, the scratch block's
// address, the constant 0.75 and the three state items, cleared.
TEST_P(IxOrnelCardWords, TheLayoutWordsAndTheClearedState)
{
    const int32_t rate = GetParam();
    std::unique_ptr<CIxOrnelMuSh> card(dynamic_cast<CIxOrnelMuSh*>(CreateIxOrnelMuShProcess()));
    ASSERT_TRUE(card);
    card->SetUpFromType(mushType, rate);
    ASSERT_EQ(card->InitializeEffect(), 0);
    card->AttachDSPInstance(CIxOrnelMuSh::MakeGenus(rate), 0);
    const int32_t len = IxOrnelKernelLength(rate);
    const int64_t expected[4] = {len - 1, len - 1, len / 2 - 1, len / 2};
    for (int32_t i = 0; i < 4; ++i) {
        int64_t shared = -1;
        card->GetDSPMemory()->Read(CIxOrnelMuSh::e_wordBlock, i, &shared, 1, false);
        EXPECT_EQ(shared, expected[i]) << "shared word " << i;
    }
    EXPECT_EQ(Word(*card, CIxOrnelMuSh::e_wordBlock, 0),
              card->GetDSPMemory()->BlockAddress(CIxOrnelMuSh::e_scratchBlock, true));
    EXPECT_EQ(double(Word(*card, CIxOrnelMuSh::e_wordBlock, 2)) / 8388608.0, 0.75);
    std::set<int32_t> cleared;
    for (const CDSPMemory::SWrite& write : card->GetDSPMemory()->Writes())
        if (write.block == CIxOrnelMuSh::e_stateBlock && write.value == 0)
            cleared.insert(write.index);
    for (const int32_t item : {1, 4, 5}) {
        EXPECT_EQ(Word(*card, CIxOrnelMuSh::e_stateBlock, item), 0) << item;
        EXPECT_EQ(cleared.count(item), 1u) << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, IxOrnelCardWords, ::testing::Values(44100, 96000, 192000));

// The weighting switched off: its third of the kernel block is zero and the
// switch word says -1.0; on again, the taps come back.
TEST_F(IxOrnelCardWords, DisablingTheWeightingClearsItsTaps)
{
    std::unique_ptr<CIxOrnelMuSh> card(dynamic_cast<CIxOrnelMuSh*>(CreateIxOrnelMuShProcess()));
    ASSERT_TRUE(card);
    card->SetUpFromType(mushType, 44100);
    ASSERT_EQ(card->InitializeEffect(), 0);
    card->AttachDSPInstance(CIxOrnelMuSh::MakeGenus(44100), 0);
    const auto taps = [&] {
        std::vector<int64_t> words;
        for (int32_t i = 0; i < 64; ++i)
            words.push_back(Word(*card, CIxOrnelMuSh::e_kernelBlock, i));
        return words;
    };
    const std::vector<int64_t> on = taps();
    EXPECT_NE(on, std::vector<int64_t>(64, 0));
    EXPECT_EQ(Word(*card, CIxOrnelMuSh::e_wordBlock, CIxOrnelMuSh::e_referenceSwitch), 0);
    card->EnableReference(false);
    EXPECT_EQ(taps(), std::vector<int64_t>(64, 0));
    EXPECT_EQ(Word(*card, CIxOrnelMuSh::e_wordBlock, CIxOrnelMuSh::e_referenceSwitch), -8388608);
    card->EnableReference(true);
    EXPECT_EQ(taps(), on);
}

} // namespace

namespace {

// The card's program as its words describe it, run on the decoded words.
// The input and output are 24-bit words; the kernels' sums are formed at
// full width (products of two 24-bit words are exact) and handed on as
// words; the envelopes and the smoothed ratio are the 48-bit state items,
// held here at double precision; the square roots are the program's 23-step
// halving search, in steps of 2^-24.
struct SReducerCard {
    int32_t len = 0, centre = 0;
    std::vector<double> reference, detector, split;
    double rise = 0, fall = 0, detectorSpeed = 0, floor = 0, floorScaled = 0, amount = 0, smoothing = 0;
    double lawNumerator[3] = {}, lawDenominator[2] = {}, normaliser = 0;
    double gainOffset = 0, gainScale = 0, invert = 0, output = 0;
    int64_t listenMix = 0;

    static double Word(double i_x) { return std::round(i_x * 8388608.0) / 8388608.0; }
    static double Clip(double i_x) { return std::clamp(i_x, -1.0, 1.0); }

    // The root in steps of 2^-24: from 0.5, 23 steps of 2^22 .. 1 toward
    // it, standing still where the square is exact.
    static double Root(double i_x)
    {
        const double t = std::trunc(std::clamp(i_x, 0.0, 1.0) * 281474976710656.0);  // x 2^48
        int64_t r = int64_t(1) << 23;
        for (int64_t step = int64_t(1) << 22; step >= 1; step /= 2) {
            const double square = double(r) * double(r);
            if (square > t)
                r -= step;
            else if (square < t)
                r += step;
        }
        return double(r) / 16777216.0;
    }

    // The law (n0 s^2 + n1 s + n2) / (s^3 / 2 + d1 s^2 + d2): the leading
    // coefficient of the denominator is 0.5 after the normalisation, which
    // is why it has no word.
    double Law(double i_s) const
    {
        const double s2 = i_s * i_s;
        return (lawNumerator[0] * s2 + lawNumerator[1] * i_s + lawNumerator[2]) /
               (0.5 * s2 * i_s + lawDenominator[0] * s2 + lawDenominator[1]);
    }

    std::vector<float> Run(const std::vector<float>& i_in) const
    {
        // The input's last len samples twice over: the window from the
        // write position on holds them oldest first.
        std::vector<double> ring(2 * size_t(len), 0.0);
        size_t at = 0;
        const double *d = detector.data(), *w = reference.data(), *b = split.data();
        double referenceEnv = 0, detectorEnv = 0, ratio = 0;
        std::vector<float> out;
        out.reserve(i_in.size());
        for (const float x : i_in) {
            ring[at] = ring[at + size_t(len)] = Clip(x);
            at = (at + 1) % size_t(len);
            const double* h = ring.data() + at;
            double a = 0, r = 0, l = 0;
            for (int32_t k = 0; k < len; ++k) {
                a += h[k] * d[k];
                r += h[k] * w[k];
                l += h[k] * b[k];
            }
            a = Word(a);
            r = Word(r);
            l = Word(l);
            const double dry = h[centre];
            const double e = r * r - referenceEnv;
            referenceEnv += e * (e > 0 ? rise : fall);
            const double q = floorScaled / (Root(std::min(1.0, 3.0 * referenceEnv)) + floor);
            detectorEnv += (a * a - detectorEnv) * detectorSpeed;
            const double v = std::min(1.0, Root(4.0 * detectorEnv) * (q * amount));
            ratio += (v - ratio) * smoothing;
            const double g = std::min(1.0, normaliser * Law(ratio)) * gainScale + gainOffset;
            const double y = Clip((g * (dry - l) + l - dry * invert) * output);
            out.push_back(float(Word(listenMix ? a : y)));
        }
        return out;
    }
};

SReducerCard DecodeReducer(const CIxOrnelMuSh& i_card)
{
    constexpr double c_step = 1.0 / 8388608.0;
    const auto word = [&](int32_t i_index) { return double(Word(i_card, CIxOrnelMuSh::e_wordBlock, i_index)); };
    const auto item = [&](int32_t i_index) {
        return double(Word(i_card, CIxOrnelMuSh::e_stateBlock, i_index)) / 140737488355328.0;  // 2^47
    };
    SReducerCard card;
    int64_t shared[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        i_card.GetDSPMemory()->Read(CIxOrnelMuSh::e_wordBlock, i, &shared[i], 1, false);
    card.len = int32_t(shared[0]) + 1;
    card.centre = int32_t(shared[2]);
    // Each kernel's taps negated, the weighting's doubled as well.
    const auto taps = [&](int32_t i_third, double i_scale) {
        std::vector<double> kernel;
        for (int32_t i = 0; i < card.len; ++i)
            kernel.push_back(-double(Word(i_card, CIxOrnelMuSh::e_kernelBlock, i_third * card.len + i)) * c_step *
                             i_scale);
        return kernel;
    };
    card.reference = taps(0, 0.5);
    card.detector = taps(1, 1.0);
    card.split = taps(2, 1.0);
    // The model runs the path with the weighting on (word 1 = 0).
    EXPECT_EQ(word(1), 0.0);
    card.rise = item(0) / 128.0;
    card.fall = item(2) / 128.0;
    card.detectorSpeed = item(3) / 32.0;
    card.floor = word(3) * c_step;
    card.floorScaled = word(4) * c_step;
    card.amount = word(5) * 1024.0 * c_step;
    card.smoothing = word(6) / 128.0 * c_step;
    for (int32_t i = 0; i < 3; ++i)
        card.lawNumerator[i] = word(7 + i) / 8.0 * c_step;
    card.lawDenominator[0] = word(10) / 2.0 * c_step;
    card.lawDenominator[1] = word(11) / 2.0 * c_step;
    card.normaliser = 2.0 * word(12) * c_step;
    card.gainOffset = word(13) / 8388607.0;
    card.gainScale = word(14) / 8388607.0;
    card.invert = -2.0 * word(16) * c_step;
    card.output = -4.0 * word(17) * c_step;
    card.listenMix = Word(i_card, CIxOrnelMuSh::e_wordBlock, 18);
    return card;
}

// Noise at three levels, then impulses, every sample a 24-bit word.
std::vector<float> ReducerSignal(int32_t i_rate)
{
    return NoiseAndImpulses(i_rate, {0.05, 0.4, 0.99}, i_rate / 20, true);
}

// Another card whose words are as true to the host's values as these, to
// within the words' quantisation: each word the host holds at a finer
// resolution than the word's moved by one step of its format, up or down as
// a fixed-seed generator says. (The weighting taps and the two floors the
// host already holds at the words' resolution; they stay.)
SReducerCard Nudged(const SReducerCard& i_card, uint32_t i_seed)
{
    SReducerCard card = i_card;
    auto nudge = [&](double& io_value, double i_step) {
        i_seed = i_seed * 1664525u + 1013904223u;
        io_value += (i_seed & 0x80000000u) ? i_step : -i_step;
    };
    constexpr double c_step = 0x1p-23;
    for (std::vector<double>* kernel : {&card.detector, &card.split})
        for (double& tap : *kernel)
            if (tap != 0.0)
                nudge(tap, c_step);
    nudge(card.rise, 0x1p-47 / 128.0);
    nudge(card.fall, 0x1p-47 / 128.0);
    nudge(card.detectorSpeed, 0x1p-47 / 32.0);
    nudge(card.amount, 1024.0 * c_step);
    nudge(card.smoothing, c_step / 128.0);
    for (double& c : card.lawNumerator)
        nudge(c, c_step / 8.0);
    for (double& c : card.lawDenominator)
        nudge(c, c_step / 2.0);
    nudge(card.normaliser, 2.0 * c_step);
    nudge(card.gainOffset, 1.0 / 8388607.0);
    nudge(card.gainScale, 1.0 / 8388607.0);
    if (card.invert != 0.0)
        nudge(card.invert, 2.0 * c_step);
    nudge(card.output, 4.0 * c_step);
    return card;
}

// Twice the furthest that three other cards, each word a step away, move
// the model's output from this one's, plus a step of the output word and
// the host's single precision. The kernels' sums dominate it: len taps,
// each a step from the host's, move a band's sum by up to len x 2^-23
// (the detector band alone is the filtered listen's output).
double ToleranceFor(const SReducerCard& i_card, const std::vector<float>& i_in, const std::vector<float>& i_model)
{
    double spread = 0;
    for (const uint32_t seed : {1u, 2u, 3u})
        spread = std::max(spread, WorstDifference(Nudged(i_card, seed).Run(i_in), i_model));
    return 2.0 * spread + 0x1p-22;
}

// A card and a host-CPU process at a rate, both set up as the library sets
// them up, the same controls applied to each.
struct SReducerPair {
    std::unique_ptr<CIxOrnelMuSh> card;
    std::unique_ptr<CIxOrnelRTAS> host;

    SReducerPair(IxOrnelCardWords& i_fixture, int32_t i_rate, const std::vector<SSetting>& i_settings)
        : card(dynamic_cast<CIxOrnelMuSh*>(CreateIxOrnelMuShProcess())),
          host(dynamic_cast<CIxOrnelRTAS*>(CreateIxOrnelRTASProcess()))
    {
        EXPECT_TRUE(card && host);
        card->SetUpFromType(i_fixture.mushType, i_rate);
        host->SetUpFromType(i_fixture.rtasType, i_rate);
        EXPECT_EQ(card->InitializeEffect(), 0);
        EXPECT_EQ(host->InitializeEffect(), 0);
        card->AttachDSPInstance(CIxOrnelMuSh::MakeGenus(i_rate), 0);
        for (const SSetting& setting : i_settings) {
            Apply(*card, setting);
            Apply(*host, setting);
        }
    }

    std::vector<float> RenderHost(const std::vector<float>& i_in)
    {
        std::vector<float> out(i_in.size());
        std::vector<float> in = i_in;
        for (size_t at = 0; at < in.size(); at += 512) {
            const int32_t frames = int32_t(std::min<size_t>(512, in.size() - at));
            float* inputs[] = {in.data() + at};
            float* outputs[] = {out.data() + at};
            host->Process(inputs, outputs, frames, 1);
        }
        return out;
    }
};

SSetting Control(int32_t i_number, bool i_continuous, double i_value)
{
    return {"", i_number, i_continuous, i_value};
}

TEST_P(IxOrnelCardWords, TheDecodedWordsRunAsTheCardsArithmeticFollowTheHostAlgorithm)
{
    const int32_t rate = GetParam();
    const struct {
        const char* name;
        std::vector<SSetting> settings;
    } cases[] = {
        {"defaults", {}},
        {"Reduction 20", {Control(CIxOrnel::e_reduction, true, 20.0)}},
        {"Reduction 14, 2 kHz, Band-Split, Speed 6",
         {Control(CIxOrnel::e_reduction, true, 14.0), Control(CIxOrnel::e_frequency, true, 2000.0),
          Control(CIxOrnel::e_bandSplit, false, 1), Control(CIxOrnel::e_speed, true, 6.0)}},
        {"16 kHz, Response X, Speed -7, Output +12 dB",
         {Control(CIxOrnel::e_frequency, true, 16000.0), Control(CIxOrnel::e_response, false, 0),
          Control(CIxOrnel::e_speed, true, -7.0), Control(CIxOrnel::e_output, true, 3.98107170553)}},
        {"Dry/Wet 5, ReEss, Response D",
         {Control(CIxOrnel::e_dryWet, true, 5.0), Control(CIxOrnel::e_reEss, false, 1),
          Control(CIxOrnel::e_response, false, 2)}},
        {"Reduction 20, listen inverted",
         {Control(CIxOrnel::e_reduction, true, 20.0), Control(CIxOrnel::e_listen, false, 2)}},
        {"listen filtered", {Control(CIxOrnel::e_listen, false, 2), Control(CIxOrnel::e_listenMode, false, 1)}},
        {"Band-Split, bypassed", {Control(CIxOrnel::e_bandSplit, false, 1), Control(CIxOrnel::e_bypass, false, 1)}},
    };
    const std::vector<float> in = ReducerSignal(rate);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate));
        SReducerPair pair(*this, rate, c.settings);
        const SReducerCard card = DecodeReducer(*pair.card);
        const std::vector<float> model = card.Run(in);
        const double tolerance = ToleranceFor(card, in, model);
        EXPECT_LE(WorstDifference(pair.RenderHost(in), model), tolerance);
        EXPECT_LT(tolerance, 1e-4);  // far below the signal's level
    }
}

// The tolerance still tells a word read in the wrong scale or place: each
// such reading takes the model more than ten tolerances from the host.
TEST_P(IxOrnelCardWords, AMisreadWordTakesTheModelFarOutsideTheTolerance)
{
    const int32_t rate = GetParam();
    const struct {
        const char* name;
        void (*misread)(SReducerCard&);
    } misreadings[] = {
        {"detector speed item scaled as the envelopes'", [](SReducerCard& c) { c.detectorSpeed *= 0.25; }},
        {"weighting taps taken without their halving", [](SReducerCard& c) {
             for (double& tap : c.reference)
                 tap *= 2.0;
         }},
        {"split taps taken without their negation", [](SReducerCard& c) {
             for (double& tap : c.split)
                 tap = -tap;
         }},
        {"amount word taken as the amount", [](SReducerCard& c) { c.amount /= 1024.0; }},
        {"gain offset and scale swapped", [](SReducerCard& c) { std::swap(c.gainOffset, c.gainScale); }},
        {"output word taken as half the gain", [](SReducerCard& c) { c.output *= 0.5; }},
    };
    const std::vector<float> in = ReducerSignal(rate);
    SReducerPair pair(*this, rate,
                      {Control(CIxOrnel::e_reduction, true, 14.0), Control(CIxOrnel::e_frequency, true, 2000.0),
                       Control(CIxOrnel::e_bandSplit, false, 1), Control(CIxOrnel::e_dryWet, true, 8.0)});
    const SReducerCard card = DecodeReducer(*pair.card);
    const double tolerance = ToleranceFor(card, in, card.Run(in));
    const std::vector<float> host = pair.RenderHost(in);
    for (const auto& m : misreadings) {
        SReducerCard wrong = card;
        m.misread(wrong);
        EXPECT_GT(WorstDifference(host, wrong.Run(in)), 10.0 * tolerance) << m.name;
    }
}

} // namespace
