// The distortion pedal's DSP-card words read back as the numbers they carry
// and held beside a host-CPU pedal driven through the same settings: every
// parameter word, the level and waveshaper items and the kernel table must
// stand for the host engine's own values, at 44.1, 96 and 192 kHz.
#include <gtest/gtest.h>
#include <memory>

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
#include "tests/Support/CardWords.h"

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

} // namespace
