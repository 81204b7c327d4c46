// The equaliser's DSP-card words read back as the coefficients and gains
// they carry and held beside a host-CPU instance driven through the same
// settings: each word must stand for the host's own value, and the card's
// filter run on the decoded values must give the host's output to within
// what the words' quantisation allows.
#include "Effects/Equaliser/CNB7MuSh.h"

#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Equaliser/NB7CardModel.h"
#include "tests/Effects/Equaliser/NB7TestSupport.h"
#include "tests/Support/CardMemory.h"
#include "tests/Support/Sensitivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace nb7_test;
using namespace testsupport;
using zovud::FourCC;

namespace {

constexpr int32_t c_rates[] = {44100, 96000, 192000};

struct Setting {
    double bass, mid, treble;
};
// Both ends of each range, the middle, one step either side of it, and
// values between steps of the words.
constexpr Setting c_settings[] = {
    {-20.0, -20.0, -20.0}, {20.0, 20.0, 20.0}, {0.0, 0.0, 0.0},    {-20.0, 20.0, 0.1},
    {20.0, -20.0, -0.1},   {6.5, -3.2, 12.7},  {-11.9, 0.3, -20.0}, {0.1, 17.3, 20.0},
};

std::vector<float> Noise(size_t i_frames, uint32_t i_seed)
{
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<float> sample(-0.05f, 0.05f);
    std::vector<float> signal(i_frames);
    for (float& value : signal)
        value = sample(random);
    return signal;
}

struct Pair {
    std::unique_ptr<CEffectTypeMuSh> cardType;
    std::unique_ptr<CEffectTypeRTAS> hostType;
    std::unique_ptr<CNB7MuSh> card;
    std::unique_ptr<CNB7RTAS> host;
    CNB7Algorithm* hostAlgorithm = nullptr;

    Pair(int32_t i_format, int32_t i_rate)
        : cardType(MakeType<CEffectTypeMuSh>(FourCC("eqMS"), i_format)),
          hostType(MakeType<CEffectTypeRTAS>(FourCC("eqAS"), i_format)),
          card(MakeProcess<CNB7MuSh>(*cardType, i_rate)), host(MakeProcess<CNB7RTAS>(*hostType, i_rate))
    {
        card->AttachDSPInstance(CNB7Group::MakeGenus(cardType->OutputChannels()), 0);
        hostAlgorithm = dynamic_cast<CNB7Algorithm*>(host->GetAlgorithm());
    }

    void Set(const Setting& i_setting) const
    {
        for (CQProcessAdapter* process : {static_cast<CQProcessAdapter*>(card.get()),
                                          static_cast<CQProcessAdapter*>(host.get())}) {
            ASSERT_EQ(SetGain(*process, 1, i_setting.bass), 0);
            ASSERT_EQ(SetGain(*process, 2, i_setting.mid), 0);
            ASSERT_EQ(SetGain(*process, 3, i_setting.treble), 0);
        }
    }
};

} // namespace

TEST(EqualiserCardWords, EveryWordCarriesTheHostCPUValueAcrossSettingsAndRates)
{
    for (const int32_t format : {0, 1})
        for (const int32_t rate : c_rates) {
            Pair pair(format, rate);
            ASSERT_NE(pair.hostAlgorithm, nullptr);
            const CNB7Algorithm& h = *pair.hostAlgorithm;
            for (const Setting& setting : c_settings) {
                SCOPED_TRACE(testing::Message() << (format ? "stereo" : "mono") << " at " << rate << " Hz, bass "
                                                << setting.bass << " mid " << setting.mid << " treble "
                                                << setting.treble);
                pair.Set(setting);
                const CardImage image = ReadCard(*pair.card->GetDSPMemory());
                for (int32_t ch = 0; ch <= format; ++ch) {
                    SCOPED_TRACE(testing::Message() << "channel " << ch);
                    const int32_t w = ch * CNB7MuSh::c_wordsPerChannel;
                    EXPECT_TRUE(Carries(image.Word(0, w + 0), c_coefficientWord, h.GetFrequencyCoefficient()));
                    EXPECT_TRUE(Carries(image.Word(0, w + 1), c_coefficientWord, h.GetLowScale()));
                    EXPECT_TRUE(Carries(image.Word(0, w + 2), c_coefficientWord, h.GetFeedbackCoefficient()));
                    EXPECT_TRUE(Carries(image.Word(0, w + 3), c_trebleWord, h.GetHighGain()));
                    EXPECT_TRUE(Carries(image.Word(0, w + 4), c_bandWord, h.GetBandGain()));
                    const PackedEntry bass = Unpack(image.Word(1, ch * CNB7MuSh::c_longsPerChannel + 2));
                    EXPECT_TRUE(Carries(bass.lower, c_bandWord, h.GetLowGainTarget()));
                    EXPECT_TRUE(Carries(bass.upper, c_coefficientWord, h.GetGlideStep()));
                }
            }
        }
}

// The host-CPU output against the card's filter on the decoded words.
// Bound per sample: each decoded value differs from the host's by less than
// one step of its word (2^-23 for f, k, c and the glide, 8 x 2^-23 for the
// three gains), which moves the output by at most the sum of |dy/dv| x step
// to first order (carried through the filter by Sensitive); the host's
// output is then rounded to single precision (half an ulp, |y| x 2^-24).
// The first-order sum is doubled to cover the second-order terms (products
// of two steps, each below 1e-12, times the second derivatives) and the
// double-precision rounding.
TEST(EqualiserCardWords, TheDecodedFilterGivesTheHostCPUOutputWithinTheWordsQuantisation)
{
    const std::vector<float> in = Noise(3000, 41);
    for (const int32_t format : {0, 1})
        for (const int32_t rate : c_rates) {
            Pair pair(format, rate);
            ASSERT_NE(pair.hostAlgorithm, nullptr);
            for (const Setting& setting : c_settings) {
                SCOPED_TRACE(testing::Message() << (format ? "stereo" : "mono") << " at " << rate << " Hz, bass "
                                                << setting.bass << " mid " << setting.mid << " treble "
                                                << setting.treble);
                pair.Set(setting);
                pair.hostAlgorithm->Reset();
                // After Reset the host's bass gain stands at its target; the
                // card's starts at the decoded target, one of the seeds.
                const int32_t channels = format + 1;
                const CardImage image = ReadCard(*pair.card->GetDSPMemory());
                std::vector<std::vector<float>> hostOut(size_t(channels), std::vector<float>(in.size()));
                std::vector<std::vector<float>> hostIn(size_t(channels), in);
                for (int32_t ch = 1; ch < channels; ++ch)
                    std::reverse(hostIn[size_t(ch)].begin(), hostIn[size_t(ch)].end());
                float* inputs[2] = {hostIn[0].data(), hostIn[size_t(channels - 1)].data()};
                float* outputs[2] = {hostOut[0].data(), hostOut[size_t(channels - 1)].data()};
                pair.hostAlgorithm->Process(inputs, outputs, int32_t(in.size()), channels);

                for (int32_t ch = 0; ch < channels; ++ch) {
                    const std::array<double, 7> values = DecodeChannel(image, ch);
                    std::array<Sensitive<7>, 7> v;
                    for (size_t i = 0; i < 7; ++i)
                        v[i] = Sensitive<7>::Input(values[i], i);
                    // The glide starts at the target: seed it as gL.
                    const std::vector<Sensitive<7>> model = CardFilter(v, hostIn[size_t(ch)], v[5]);
                    double worst = 0.0, widest = 0.0;
                    for (size_t n = 0; n < in.size(); ++n) {
                        const double y = model[n].value;
                        const double bound = 2.0 * Bound(model[n], c_decodedSteps) + std::fabs(y) * 0x1p-24;
                        const double error = std::fabs(double(hostOut[size_t(ch)][n]) - y);
                        worst = std::max(worst, error / bound);
                        widest = std::max(widest, bound);
                    }
                    EXPECT_LE(worst, 1.0) << "channel " << ch;
                    // The bound is tight enough to tell a wrong word: far
                    // below the signal's level of a few hundredths.
                    EXPECT_LT(widest, 1e-4) << "channel " << ch;
                }
            }
        }
}

// Bypassed, the words must turn the card's filter into a pass-through: the
// filter words at 0 and a treble gain of -1 that undoes the negated input.
TEST(EqualiserCardWords, BypassedWordsMakeTheCardsFilterAPassThrough)
{
    const std::vector<float> in = Noise(500, 7);
    for (const int32_t rate : c_rates) {
        SCOPED_TRACE(rate);
        Pair pair(1, rate);
        pair.Set({7.0, -4.0, 13.0});
        pair.card->SetFlag(true);
        const CardImage image = ReadCard(*pair.card->GetDSPMemory());
        for (int32_t ch = 0; ch < 2; ++ch) {
            const std::array<double, 7> values = DecodeChannel(image, ch);
            const std::vector<double> out = CardFilter<double>(values, in, values[5]);
            for (size_t n = 0; n < in.size(); ++n)
                ASSERT_EQ(out[n], double(in[n])) << "channel " << ch << " sample " << n;
        }
    }
}
