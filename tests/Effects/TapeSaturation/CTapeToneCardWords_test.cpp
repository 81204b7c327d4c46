// The tape saturation's DSP-card words read back as the numbers they carry
// and held beside a host-CPU instance driven through the same settings, for
// a mono and a stereo card, at 44.1, 96 and 192 kHz.
#include <gtest/gtest.h>

#include "Effects/TapeSaturation/CTapeToneGroup.h"
#include "Effects/TapeSaturation/CTapeToneMuSh.h"
#include "Effects/TapeSaturation/CTapeToneRTAS.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "Support/FakeTokenHost.h"
#include "Support/LegacyControls.h"
#include "tests/Support/CardWords.h"

using namespace testsupport;

namespace {

struct Setting {
    double drive, trim;
    int32_t colour;
};
constexpr Setting c_settings[] = {
    {1.0, -21.0, 0}, {10.0, 0.0, 2}, {1.0, 0.0, 1}, {10.0, -21.0, 0}, {3.5, -3.0, 0}, {6.2, -9.5, 2},
};

void Apply(CEffectProcess& io_process, const Setting& i_setting)
{
    const double values[] = {i_setting.drive, i_setting.trim};
    for (int32_t n = 1; n <= 2; ++n) {
        SetControlValue(io_process, n, values[n - 1]);
    }
    SetControlStep(io_process, 3, i_setting.colour);
}

TEST(TapeToneCardWords, EveryChannelsWordsCarryTheHostEnginesValues)
{
    testsupport::FakeTokenHost noTokens{false};
    for (const int32_t format : {0, 1})
        for (const int32_t rate : {44100, 96000, 192000})
            for (const Setting& s : c_settings) {
                SCOPED_TRACE(::testing::Message() << (format ? "stereo " : "mono ") << rate << " Hz, drive "
                                                  << s.drive << ", trim " << s.trim << ", colour " << s.colour);
                CEffectTypeRTAS hostType(CTapeToneRTAS::c_typeID, CTapeToneRTAS::c_productID, 64);
                CEffectTypeMuSh cardType(CTapeToneMuSh::c_typeID, CTapeToneRTAS::c_productID, 64);
                hostType.DefineStemFormats(format, format, 0);
                cardType.DefineStemFormats(format, format, 0);
                CTapeToneRTAS host;
                CTapeToneMuSh card;
                host.SetUpFromType(hostType, rate);
                card.SetUpFromType(cardType, rate);
                ASSERT_EQ(host.InitializeEffect(), 0);
                ASSERT_EQ(card.InitializeEffect(), 0);
                card.AttachDSPInstance(CTapeToneGroup::MakeGenus(card.GetNumChannels()), 0);
                Apply(host, s);
                Apply(card, s);
                const CTapeToneEngine& engine = host.GetEngine();
                const STapeToneFilter filter = engine.GetFilter();
                for (int32_t ch = 0; ch < card.GetNumChannels(); ++ch) {
                    auto word = [&](int32_t i_word) {
                        int64_t value = 0;
                        card.GetDSPMemory()->Read(0, 8 * ch + i_word, &value, 1, true);
                        return value;
                    };
                    EXPECT_TRUE(Carries(word(0), c_fraction24, filter.m_f));
                    EXPECT_TRUE(Carries(word(1), c_fraction24, filter.m_k));
                    EXPECT_TRUE(Carries(word(2), c_fraction24, filter.m_c));
                    EXPECT_TRUE(Carries(word(3), c_fraction24.Scaled(0.125).Negated(), engine.GetDriveGain()));
                    EXPECT_TRUE(Carries(word(4), c_fraction24.Scaled(0.5).Negated(), filter.m_highGain));
                    EXPECT_TRUE(Carries(word(5), c_fraction24.Negated(), engine.GetOutputGain()));
                    EXPECT_EQ(word(6), 0);
                }
            }
}

} // namespace
