// The DSP-card words decoded back into the values they carry, compared with
// what the host-CPU process computes for the same settings: both ends of
// every range, at 44.1, 96 and 192 kHz. The words truncate toward zero, so a
// decoded value lies within one step of the word's format of the engine's.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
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
