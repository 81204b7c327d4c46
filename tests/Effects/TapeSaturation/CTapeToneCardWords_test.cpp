// The tape saturation's DSP-card words read back as the numbers they carry
// and held beside a host-CPU instance driven through the same settings, for
// a mono and a stereo card, at 44.1, 96 and 192 kHz; and the decoded words
// run through a model of the card's arithmetic against the host engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
#include "tests/Support/CardWordsSignal.h"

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

// The card's signal path on its 24-bit words: the coefficients as decoded,
// every state and every product rounded to a 24-bit fraction's step (the
// accumulator keeps headroom above 1, the stored words do not clip in this
// range), the two clips and the soft clip as the host path has them.
struct SCardModel {
    double f, k, c, drive, highGain, output;

    static double Word(double i_x) { return std::round(i_x * 8388608.0) / 8388608.0; }
    static double Clip(double i_x) { return std::clamp(i_x, -1.0, 1.0); }
    static double Soft(double i_a)
    {
        const double a = Clip(i_a);
        return 1.5 * a - 0.5 * a * a * a;
    }

    std::vector<float> Run(const std::vector<float>& i_in) const
    {
        double low = 0, band = 0;
        std::vector<float> out;
        for (const float x : i_in) {
            const double xc = Word(Clip(x));
            low = Word(low + f * band);
            const double h = Word(low * k + band - xc);
            band = Word(band + h * c);
            const double y = Word(Soft(Word(drive * low)) + Soft(Word(drive * band)) + Word(Clip(h) * highGain));
            out.push_back(float(Clip(Word(y * output))));
        }
        return out;
    }
};

// The model run on the decoded words stays within c_tolerance of the host
// engine on every sample: the 24-bit coefficient and state steps and the
// host's single-precision output account for up to about 4e-6 here (a
// misread word, a lost sign or scale, is off by far more).
TEST(TapeToneCardWords, TheDecodedWordsRunAsTheCardsArithmeticFollowTheHostEngine)
{
    constexpr double c_tolerance = 2e-5;
    for (const int32_t rate : {44100, 96000, 192000})
        for (const Setting& s : c_settings) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, drive " << s.drive << ", trim " << s.trim
                                              << ", colour " << s.colour);
            CEffectTypeRTAS hostType(CTapeToneRTAS::c_typeID, CTapeToneRTAS::c_productID, 64);
            CEffectTypeMuSh cardType(CTapeToneMuSh::c_typeID, CTapeToneRTAS::c_productID, 64);
            hostType.DefineStemFormats(0, 0, 0);
            cardType.DefineStemFormats(0, 0, 0);
            CTapeToneRTAS host;
            CTapeToneMuSh card;
            host.SetUpFromType(hostType, rate);
            card.SetUpFromType(cardType, rate);
            ASSERT_EQ(host.InitializeEffect(), 0);
            ASSERT_EQ(card.InitializeEffect(), 0);
            card.AttachDSPInstance(CTapeToneGroup::MakeGenus(card.GetNumChannels()), 0);
            Apply(host, s);
            Apply(card, s);
            auto word = [&](int32_t i_word) {
                int64_t value = 0;
                card.GetDSPMemory()->Read(0, i_word, &value, 1, true);
                return value;
            };
            const SCardModel model{Decode(word(0), c_fraction24),
                                   Decode(word(1), c_fraction24),
                                   Decode(word(2), c_fraction24),
                                   Decode(word(3), c_fraction24.Scaled(0.125).Negated()),
                                   Decode(word(4), c_fraction24.Scaled(0.5).Negated()),
                                   Decode(word(5), c_fraction24.Negated())};
            // Noise at three levels (the last clips), then impulses.
            const std::vector<float> in = NoiseAndImpulses(rate, {0.05, 0.4, 1.2}, rate / 10, false);
            const std::vector<float> expected = model.Run(in);
            std::vector<float> out(in.size());
            std::vector<float> source = in;
            for (size_t at = 0; at < in.size(); at += 256) {
                const int32_t frames = int32_t(std::min<size_t>(256, in.size() - at));
                float* inputs[] = {source.data() + at};
                float* outputs[] = {out.data() + at};
                host.RenderEngine(inputs, outputs, frames);
            }
            double worst = 0;
            size_t where = 0;
            for (size_t n = 0; n < in.size(); ++n)
                if (std::fabs(double(out[n]) - expected[n]) > worst) {
                    worst = std::fabs(double(out[n]) - expected[n]);
                    where = n;
                }
            EXPECT_LT(worst, c_tolerance) << "at sample " << where;
        }
}

} // namespace
