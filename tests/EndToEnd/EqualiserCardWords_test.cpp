// The equaliser's card instance and its host-CPU instance in the loaded
// bundle, set alike through the host's controls: the card's filter run on
// the words read back through the host simulator must give what the
// host-CPU instance renders, to within what the words' quantisation allows.
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "tests/EndToEnd/SetByText.h"
#include "tests/Effects/Equaliser/NB7CardModel.h"
#include "tests/Support/CardWords.h"
#include "tests/Support/Sensitivity.h"

using namespace nb7_test;
using namespace testsupport;
using zovud::FourCC;

namespace {

struct Setting {
    double bass, mid, treble;
};

void Set(hostsim::Instance& io_instance, const Setting& i_setting)
{
    e2e::SetByText(io_instance, "Bass", i_setting.bass);
    e2e::SetByText(io_instance, "Mid", i_setting.mid);
    e2e::SetByText(io_instance, "Treble", i_setting.treble);
}

} // namespace

// Bound per sample, as derived for the unit test of the same words: the
// first-order effect of one step of each decoded value (carried through the
// filter by Sensitive), doubled for the second-order terms and the double
// rounding, plus half an ulp of the host's single-precision output. Each
// host-CPU instance is new, so its bass gain glides from 0 as the model's.
TEST(EqualiserCardWordsThroughTheHost, TheCardsDecodedFilterRendersAsTheHostCPUInstance)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    ASSERT_NO_THROW(host.Load());
    std::mt19937 random(41);
    std::uniform_real_distribution<float> sample(-0.05f, 0.05f);
    std::vector<float> in(4000);
    for (float& value : in)
        value = sample(random);
    const Setting settings[] = {{-20.0, -20.0, -20.0}, {20.0, 20.0, 20.0}, {0.0, 0.0, 0.0},
                                {-20.0, 20.0, 0.1},    {8.8, -13.4, -20.0}};
    for (const int32_t rate : {44100, 96000, 192000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto card = host.CreateInstance(FourCC("eqMS"));
        hostsim::DSPCard dsp(*card);
        dsp.Place(0);
        for (const Setting& setting : settings) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, bass " << setting.bass << " mid " << setting.mid
                                            << " treble " << setting.treble);
            auto cpu = host.CreateInstance(FourCC("eqAS"));
            Set(*card, setting);
            Set(*cpu, setting);
            hostsim::Channels out;
            ASSERT_EQ(hostsim::RenderSignal(*cpu, {in}, out, 512), 0);
            ASSERT_EQ(out.size(), 1u);

            const std::array<double, 7> values = DecodeChannel(ReadCard(dsp, 2), 0);
            std::array<Sensitive<7>, 7> v;
            for (size_t i = 0; i < 7; ++i)
                v[i] = Sensitive<7>::Input(values[i], i);
            const std::vector<Sensitive<7>> model = CardFilter(v, in, Sensitive<7>(0.0));
            ASSERT_EQ(out[0].size(), model.size());
            double worst = 0.0;
            for (size_t n = 0; n < model.size(); ++n) {
                const double y = model[n].value;
                const double bound = 2.0 * Bound(model[n], c_decodedSteps) + std::fabs(y) * 0x1p-24;
                worst = std::max(worst, std::fabs(double(out[0][n]) - y) / bound);
            }
            EXPECT_LE(worst, 1.0);
        }
    }
}
