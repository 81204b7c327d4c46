// The older effects' process pattern through the loaded bundle, on the legacy
// probe's three types: 'lpR1' (host-CPU, its engine its algorithm), 'lpD1'
// (host-CPU with its own loop and a one-millisecond delay line) and 'lpM1'
// (DSP card). Also the host engine's parts they rely on: idle clients, the
// transport, clip bytes and the clip indicator.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/OfflineHost.h"

using zovud::FourCC;

namespace {

// Drives three test types through a simulated host and compares what they report, such as latency,
// meters, clip flags and status texts, with what they do to audio or card memory. The fixture
// loads the bundle once per test, and each test then creates its own instances, renders constant
// or impulse blocks and reads the results back. The transport test builds its host by hand because
// its status-text recorder goes into the host's services before the bundle loads.
constexpr uint32_t c_probe = FourCC("lpR1");
constexpr uint32_t c_delay = FourCC("lpD1");
constexpr uint32_t c_card = FourCC("lpM1");

struct LegacyPattern : ::testing::Test {
    void SetUp() override
    {
        // Must come before Load: the bundle publishes the probe types only to a host that has
        // asked for them, and every test here creates one.
        host.OfferTestTypes(true);
        ASSERT_NO_THROW(host.Load());
    }
    // One stereo block; answers the left output (the right must match).
    static std::vector<float> Render(hostsim::Instance& io_instance, const std::vector<float>& i_input)
    {
        // Both channels get the same samples, so any difference between the outputs comes from the
        // effect. The checks are EXPECT because an ASSERT returns without a value, which a
        // function returning a vector can't do.
        std::vector<float> right = i_input, outLeft(i_input.size()), outRight(i_input.size());
        EXPECT_EQ(io_instance.Render({i_input.data(), right.data()}, {outLeft.data(), outRight.data()},
                                     int32_t(i_input.size())),
                  0);
        EXPECT_EQ(outLeft, outRight);
        return outLeft;
    }
    // Every test gets a new host, and the instances, being locals of the test body, are destroyed
    // before it.
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

TEST_F(LegacyPattern, AHostCPUInstanceReportsItsLatencyBeforeItsFirstRender)
{
    for (const int32_t rate : {44100, 96000}) {
        // The rate is set before the instance is made, and each rate gets a new instance, so no
        // delay length carries over.
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto instance = host.CreateInstance(c_delay);
        int32_t latency = -1;
        ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
        // Integer division drops the fraction: 44100 gives 44 samples, 96000 gives 96. Both fit
        // well inside the 512-sample impulse block.
        EXPECT_EQ(latency, rate / 1000);
        // Measured: an impulse comes back exactly that many samples later.
        std::vector<float> impulse(512, 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> out = Render(*instance, impulse);
        // Stays -1 if nothing comes back, which no expected latency equals.
        int32_t measured = -1;
        for (size_t n = 0; n < out.size(); ++n)
            if (out[n] != 0.0f && measured < 0)
                measured = int32_t(n);
        EXPECT_EQ(measured, latency) << rate;
    }
}

TEST_F(LegacyPattern, TwoMeterReadsWithoutARenderReturnTheSameHeldPeak)
{
    for (const uint32_t type : {c_probe, c_delay}) {
        auto instance = host.CreateInstance(type);
        ASSERT_EQ(instance->CountMeters(), 1);
        EXPECT_EQ(instance->Meter(0).name, "Out\nO");
        EXPECT_EQ(instance->Meter(0).kind, 1);
        Render(*instance, std::vector<float>(64, -0.5f));
        instance->ReadMeters();
        Render(*instance, std::vector<float>(64, 0.25f));
        const std::vector<int32_t> first = instance->ReadMeters();
        ASSERT_EQ(first.size(), 1u);
        // Only the sign is checked, so a peak held from either block passes; the repeated reads
        // below must then match it exactly.
        EXPECT_GT(first[0], 0);
        EXPECT_EQ(instance->ReadMeters(), first);
        EXPECT_EQ(instance->ReadMeters(), first);
    }
}

TEST_F(LegacyPattern, AClipLightsTheIndicatorUntilTheHostClearsIt)
{
    auto instance = host.CreateInstance(c_probe);
    hostsim::InstanceControls controls(*instance);
    int32_t twice = 0;
    ASSERT_EQ(controls.ValueFromText(1, "2", &twice), 0);
    ASSERT_EQ(controls.SetValue(1, twice), 0);
    // 0.9 times the gain of 2 is 1.8, beyond full scale, so the meter must read the largest
    // int32_t, 2147483647.
    Render(*instance, std::vector<float>(32, 0.9f));
    instance->ReadMeters();
    Render(*instance, std::vector<float>(32, 0.9f));
    EXPECT_EQ(instance->ReadMeters(), std::vector<int32_t>{2147483647});
    hostsim::Instance::MeterClips clips = instance->ReadMeterClips();
    EXPECT_EQ(clips.clips, std::vector<char>{1});
    EXPECT_TRUE(clips.clipFlag);
    instance->ClearClip();
    clips = instance->ReadMeterClips();
    EXPECT_FALSE(clips.clipFlag);
}

TEST(LegacyTransport, EveryInstanceHearsTheTransportAndShowsItInItsStatusLine)
{
    // The probe shows what it heard as its status text.
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::OfflineHost statusLine;
    statusLine.Install(host.Services());
    host.OfferTestTypes(true);
    ASSERT_NO_THROW(host.Load());
    auto shown = [&](const hostsim::Instance& i_instance) {
        return statusLine.StatusTextsOf(i_instance.Handle(), 0);
    };
    using Texts = std::vector<std::string>;
    auto before = host.CreateInstance(c_probe);
    EXPECT_EQ(shown(*before), Texts{});
    host.SetTransportState(true);
    EXPECT_EQ(shown(*before), Texts{"Transport running"});
    // An instance made while the transport runs hears it at once.
    auto during = host.CreateInstance(c_delay);
    EXPECT_EQ(shown(*during), Texts{"Transport running"});
    host.SetTransportState(false);
    // The recorder keeps every text in order, so the earlier one is still listed. The extra
    // parentheses stop the macro from splitting the braces at the comma.
    EXPECT_EQ(shown(*before), (Texts{"Transport running", "Transport stopped"}));
    EXPECT_EQ(shown(*during), (Texts{"Transport running", "Transport stopped"}));
}

TEST_F(LegacyPattern, IdleClientsLiveAsLongAsTheirInstances)
{
    EXPECT_EQ(host.CountIdleClients(), 0);
    auto first = host.CreateInstance(c_probe);
    auto second = host.CreateInstance(c_card);
    EXPECT_EQ(host.CountIdleClients(), 2);
    host.Idle(*first, 3);
    host.IdleClients();
    // Destroying the instance must also withdraw its idle client, or the next IdleClients would
    // call into a dead object.
    first.reset();
    EXPECT_EQ(host.CountIdleClients(), 1);
    host.IdleClients();  // the destroyed instance's client is not called
    second.reset();
    EXPECT_EQ(host.CountIdleClients(), 0);
}

TEST_F(LegacyPattern, TheDSPCardInstanceWritesItsControlsWhenPlacedAndReadsItsPeakWord)
{
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    auto instance = host.CreateInstance(c_card);
    hostsim::InstanceControls controls(*instance);
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(1, "1.5", &value), 0);
    ASSERT_EQ(controls.SetValue(1, value), 0);  // before placing: nothing to write, no failure
    int32_t latency = 0;
    ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
    EXPECT_EQ(latency, 2);
    EXPECT_EQ(instance->ReadMeters(), std::vector<int32_t>{0});

    hostsim::DSPCard card(*instance);
    // The gain set earlier reaches word 0 only now, so the instance has to keep it until it is
    // placed.
    card.Place(1);
    EXPECT_NEAR(double(card.Word(0, 0)), 6291456.0, 1.0);  // 1.5 / 2 x 2^23
    EXPECT_EQ(card.Word(0, 1), 0);
    card.StoreWord(0, 2, 8388607);
    // 8388607 / 2^23 of 2147483647 is just above 2147483391 and is truncated; a plain shift by 8
    // bits would give 2147483392.
    EXPECT_EQ(instance->ReadMeters(), std::vector<int32_t>{2147483391});
    EXPECT_TRUE(instance->ReadMeterClips().clipFlag);
    // Has to clear both the peak word on the card and the instance's clip flag.
    card.ResetMeters();
    EXPECT_EQ(card.Word(0, 2), 0);
    EXPECT_FALSE(instance->ReadMeterClips().clipFlag);
}

} // namespace
