// The legacy effect base through the loaded bundle, driven by the test
// product "Legacy Probe" ('lpR1': gain 0..2 and a "Pass"/"Invert"/"Mute"
// list; its output is the input times the gain, negated or muted by the
// mode), which the bundle publishes only to a host that asks for test types.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/ChunkEntries.h"
#include "HostABI/ControlEntries.h"
#include "HostABI/FourCC.h"
#include "HostABI/ProcessEntries.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedBundle.h"

using zovud::FourCC;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint32_t c_probe = FourCC("lpR1");
constexpr uint32_t c_elck = FourCC("elck");

// The host's calls on one instance that the simulator does not wrap yet.
struct ProbeCalls {
    explicit ProbeCalls(hostsim::Instance& i_instance) : instance(i_instance) {}

    int32_t ValueFromText(int32_t i_number, const char* i_text)
    {
        int32_t value = 0;
        EXPECT_EQ(Entry<ZvGetControlValueFromTextFn>(ZV_ENTRY_GET_CONTROL_VALUE_FROM_TEXT)(instance.Handle(), i_number,
                                                                                           i_text, &value),
                  0)
            << i_text;
        return value;
    }
    int32_t Set(int32_t i_number, int32_t i_value)
    {
        return Entry<ZvSetControlValueFn>(ZV_ENTRY_SET_CONTROL_VALUE)(instance.Handle(), i_number, i_value);
    }
    int32_t SetText(int32_t i_number, const char* i_text) { return Set(i_number, ValueFromText(i_number, i_text)); }
    int32_t Value(int32_t i_number)
    {
        int32_t value = 0;
        EXPECT_EQ(Entry<ZvGetControlValueFn>(ZV_ENTRY_GET_CONTROL_VALUE)(instance.Handle(), i_number, &value), 0);
        return value;
    }
    std::string Text(int32_t i_number)
    {
        char text[64] = {};
        EXPECT_EQ(Entry<ZvGetControlValueTextFn>(ZV_ENTRY_GET_CONTROL_VALUE_TEXT)(instance.Handle(), i_number,
                                                                                  Value(i_number), 31, text,
                                                                                  int32_t(sizeof text)),
                  0);
        return text;
    }
    Bytes Save()
    {
        uint32_t size = 0;
        EXPECT_EQ(Entry<ZvGetChunkSizeFn>(ZV_ENTRY_GET_CHUNK_SIZE)(instance.Handle(), c_elck, &size), 0);
        Bytes chunk(size);
        uint32_t written = 0;
        EXPECT_EQ(Entry<ZvGetChunkFn>(ZV_ENTRY_GET_CHUNK)(instance.Handle(), c_elck, chunk.data(), size, &written), 0);
        EXPECT_EQ(written, size);
        return chunk;
    }
    int32_t Restore(const Bytes& i_chunk)
    {
        return Entry<ZvSetChunkFn>(ZV_ENTRY_SET_CHUNK)(instance.Handle(), c_elck, i_chunk.data(),
                                                       uint32_t(i_chunk.size()));
    }
    int32_t Idle(uint32_t i_tick)
    {
        return Entry<ZvIdleProcessFn>(ZV_ENTRY_IDLE_PROCESS)(instance.Handle(), i_tick);
    }
    // One stereo block of a constant input; answers channel 0's first sample.
    float Render(float i_input)
    {
        std::vector<float> left(16, i_input), right(16, i_input), outLeft(16, 99.0f), outRight(16, 99.0f);
        EXPECT_EQ(instance.Render({left.data(), right.data()}, {outLeft.data(), outRight.data()}, 16), 0);
        for (size_t n = 0; n < 16; ++n) {
            EXPECT_EQ(outLeft[n], outLeft[0]);
            EXPECT_EQ(outRight[n], outLeft[0]);
        }
        return outLeft[0];
    }

    template <typename Fn>
    Fn Entry(const char* i_name)
    {
        return instance.Bundle().Require<Fn>(i_name);
    }
    hostsim::Instance& instance;
};

struct LegacyProbeHost : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

TEST(LegacyProbe, IsPublishedOnlyToAHostThatAsksForTestTypes)
{
    {
        hostsim::Host plain{ZOVUD_BUNDLE_DIR};
        plain.OfferTestTypes(false);
        plain.Load();
        EXPECT_EQ(plain.FindType(c_probe), nullptr);
        EXPECT_EQ(plain.Types().size(), 16u);
    }
    hostsim::Host testing{ZOVUD_BUNDLE_DIR};
    testing.OfferTestTypes(true);
    testing.Load();
    const hostsim::TypeInfo* probe = testing.FindType(c_probe);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->typeName, "Legacy Probe");
    EXPECT_EQ(probe->manufacturerID, FourCC("KLVY"));
    EXPECT_EQ(probe->inputChannels, 2);
    EXPECT_EQ(testing.Types().back().typeID, c_probe);  // after every published type
}

TEST_F(LegacyProbeHost, AHostSetReachesTheEffectUnderItsOneBasedNumber)
{
    auto instance = host.CreateInstance(c_probe);
    ProbeCalls probe(*instance);
    // The engine starts from the controls' defaults (gain 1, "Pass").
    EXPECT_FLOAT_EQ(probe.Render(0.5f), 0.5f);

    ASSERT_EQ(probe.SetText(1, "0.25"), 0);
    EXPECT_NEAR(probe.Render(1.0f), 0.25f, 1e-6);
    ASSERT_EQ(probe.SetText(2, "Invert"), 0);
    EXPECT_NEAR(probe.Render(1.0f), -0.25f, 1e-6);
    ASSERT_EQ(probe.SetText(1, "1.5"), 0);
    EXPECT_NEAR(probe.Render(2.0f), -3.0f, 1e-5);
    ASSERT_EQ(probe.SetText(2, "Mute"), 0);
    EXPECT_EQ(probe.Render(1.0f), 0.0f);
    ASSERT_EQ(probe.SetText(2, "Pass"), 0);
    EXPECT_NEAR(probe.Render(1.0f), 1.5f, 1e-6);
    // A number without a control changes nothing.
    probe.Set(3, 12345);
    probe.Set(0, 12345);
    EXPECT_NEAR(probe.Render(1.0f), 1.5f, 1e-6);
    EXPECT_EQ(probe.Idle(1), 0);
}

TEST_F(LegacyProbeHost, SettingsSurviveSaveAndRestoreIntoAFreshInstance)
{
    Bytes saved;
    std::vector<int32_t> values;
    {
        auto instance = host.CreateInstance(c_probe);
        ProbeCalls probe(*instance);
        ASSERT_EQ(probe.SetText(1, "0.62"), 0);
        ASSERT_EQ(probe.SetText(2, "Invert"), 0);
        saved = probe.Save();
        values = {probe.Value(1), probe.Value(2)};
        EXPECT_EQ(probe.Text(1), "0.6");  // one decimal shown
        EXPECT_EQ(probe.Text(2), "Invert");
    }
    ASSERT_GT(saved.size(), 56u);
    uint32_t id = 0;
    std::memcpy(&id, saved.data() + ZV_CHUNK_ID_OFFSET, 4);
    EXPECT_EQ(id, c_elck);
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.data() + ZV_CHUNK_NAME_OFFSET), "Settings");

    auto fresh = host.CreateInstance(c_probe);
    ProbeCalls probe(*fresh);
    EXPECT_FLOAT_EQ(probe.Render(1.0f), 1.0f);
    ASSERT_EQ(probe.Restore(saved), 0);
    EXPECT_EQ((std::vector<int32_t>{probe.Value(1), probe.Value(2)}), values);
    EXPECT_NEAR(probe.Render(1.0f), -0.62f, 1e-6);
    EXPECT_EQ(probe.Save(), saved);

    // A damaged copy is refused and the restored settings stay.
    Bytes damaged = saved;
    damaged.resize(saved.size() - 5);
    const uint32_t size = uint32_t(damaged.size());
    std::memcpy(damaged.data(), &size, 4);
    EXPECT_EQ(probe.Restore(damaged), -7401);
    EXPECT_NEAR(probe.Render(1.0f), -0.62f, 1e-6);
    EXPECT_EQ(probe.Save(), saved);
}

} // namespace
