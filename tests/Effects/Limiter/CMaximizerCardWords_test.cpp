// The limiter's DSP-card words read back as the values they carry and held
// beside a host-CPU instance driven through the same settings: every
// parameter word must stand for the host engine's own value, within half a
// step of the word's format (the host's single-precision rounding allowed
// for), at both ends of every range and at three rates.
#include "Effects/Limiter/CMaximizerMuSh.h"

#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Limiter/MaximizerTestSupport.h"
#include "tests/Support/CardMemory.h"

#include <gtest/gtest.h>

#include <cmath>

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
