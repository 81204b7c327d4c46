// The legacy effect base through the loaded bundle, driven by the test
// product "Legacy Probe" ('lpR1': gain 0..2 and a "Pass"/"Invert"/"Mute"
// list; its output is the input times the gain, negated or muted by the
// mode), which the bundle publishes only to a host that asks for test types.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/ChunkEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "HostSim/TokenServer.h"

using zovud::FourCC;

namespace {

constexpr uint32_t c_probe = FourCC("lpR1");
constexpr uint32_t c_elck = FourCC("elck");
constexpr int32_t c_gain = 1;
constexpr int32_t c_mode = 2;

// One stereo block of a constant input; answers the output sample, which
// every sample of both channels must share.
float Render(hostsim::Instance& io_instance, float i_input)
{
    std::vector<float> left(16, i_input), right(16, i_input), outLeft(16, 99.0f), outRight(16, 99.0f);
    EXPECT_EQ(io_instance.Render({left.data(), right.data()}, {outLeft.data(), outRight.data()}, 16), 0);
    for (size_t n = 0; n < 16; ++n) {
        EXPECT_EQ(outLeft[n], outLeft[0]);
        EXPECT_EQ(outRight[n], outLeft[0]);
    }
    return outLeft[0];
}

int32_t SetText(hostsim::Instance& io_instance, int32_t i_number, const char* i_text)
{
    hostsim::InstanceControls controls(io_instance);
    int32_t value = 0;
    EXPECT_EQ(controls.ValueFromText(i_number, i_text, &value), 0) << i_text;
    return controls.SetValue(i_number, value);
}

hostsim::StateChunk SaveSettings(hostsim::Instance& io_instance)
{
    hostsim::StateChunk chunk;
    EXPECT_EQ(hostsim::SaveChunk(io_instance, c_elck, &chunk), 0);
    return chunk;
}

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

TEST_F(LegacyProbeHost, ControlsArePublishedUnderTheirIDsInOrder)
{
    auto instance = host.CreateInstance(c_probe);
    hostsim::InstanceControls controls(*instance);
    ASSERT_EQ(controls.Count(), 2);
    EXPECT_EQ(controls.ID(c_gain), FourCC("gain"));
    EXPECT_EQ(controls.ID(c_mode), FourCC("mode"));
    EXPECT_EQ(instance->AnnouncedControlIDs(), (std::vector<uint32_t>{FourCC("gain"), FourCC("mode")}));
    EXPECT_EQ(controls.NumSteps(c_mode), 3);
    EXPECT_EQ(controls.FindByName("mode"), c_mode);
}

TEST_F(LegacyProbeHost, AHostSetReachesTheEffectUnderItsOneBasedNumber)
{
    auto instance = host.CreateInstance(c_probe);
    // The engine starts from the controls' defaults (gain 1, "Pass").
    EXPECT_FLOAT_EQ(Render(*instance, 0.5f), 0.5f);

    ASSERT_EQ(SetText(*instance, c_gain, "0.25"), 0);
    EXPECT_NEAR(Render(*instance, 1.0f), 0.25f, 1e-6);
    ASSERT_EQ(SetText(*instance, c_mode, "Invert"), 0);
    EXPECT_NEAR(Render(*instance, 1.0f), -0.25f, 1e-6);
    ASSERT_EQ(SetText(*instance, c_gain, "1.5"), 0);
    EXPECT_NEAR(Render(*instance, 2.0f), -3.0f, 1e-5);
    ASSERT_EQ(SetText(*instance, c_mode, "Mute"), 0);
    EXPECT_EQ(Render(*instance, 1.0f), 0.0f);
    ASSERT_EQ(SetText(*instance, c_mode, "Pass"), 0);
    EXPECT_NEAR(Render(*instance, 1.0f), 1.5f, 1e-6);
    // Numbers without a control change nothing.
    hostsim::InstanceControls controls(*instance);
    controls.SetValue(3, 12345);
    controls.SetValue(0, 12345);
    EXPECT_NEAR(Render(*instance, 1.0f), 1.5f, 1e-6);
    host.Idle(*instance, 3);
}

TEST_F(LegacyProbeHost, SettingsSurviveSaveAndRestoreIntoAFreshInstance)
{
    hostsim::StateChunk saved;
    std::vector<int32_t> values;
    {
        auto instance = host.CreateInstance(c_probe);
        ASSERT_EQ(SetText(*instance, c_gain, "0.62"), 0);
        ASSERT_EQ(SetText(*instance, c_mode, "Invert"), 0);
        saved = SaveSettings(*instance);
        hostsim::InstanceControls controls(*instance);
        values = {controls.Value(c_gain), controls.Value(c_mode)};
        EXPECT_EQ(controls.ValueText(c_mode, values[1]), "Invert");
    }
    ASSERT_GT(saved.bytes.size(), size_t(ZV_CHUNK_HEADER_SIZE));
    uint32_t id = 0;
    std::memcpy(&id, saved.bytes.data() + ZV_CHUNK_ID_OFFSET, 4);
    EXPECT_EQ(id, c_elck);
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.bytes.data() + ZV_CHUNK_NAME_OFFSET), "Settings");

    auto fresh = host.CreateInstance(c_probe);
    EXPECT_FLOAT_EQ(Render(*fresh, 1.0f), 1.0f);
    ASSERT_EQ(hostsim::RestoreChunk(*fresh, saved), 0);
    hostsim::InstanceControls controls(*fresh);
    EXPECT_EQ((std::vector<int32_t>{controls.Value(c_gain), controls.Value(c_mode)}), values);
    EXPECT_NEAR(Render(*fresh, 1.0f), -0.62f, 1e-6);
    EXPECT_EQ(SaveSettings(*fresh).bytes, saved.bytes);
    bool matches = false;
    EXPECT_EQ(hostsim::CompareChunk(*fresh, saved, &matches), 0);
    EXPECT_TRUE(matches);

    // A damaged copy is refused and the restored settings stay.
    hostsim::StateChunk damaged = saved;
    const uint32_t size = uint32_t(damaged.bytes.size()) - 5;
    damaged.bytes.resize(size);
    std::memcpy(damaged.bytes.data(), &size, 4);
    EXPECT_EQ(hostsim::RestoreChunk(*fresh, damaged), -7401);
    EXPECT_NEAR(Render(*fresh, 1.0f), -0.62f, 1e-6);
    EXPECT_EQ(SaveSettings(*fresh).bytes, saved.bytes);
}

// With the workstation's automation in the loop, a restore is a set of user
// edits the host plays back on its next idle.
TEST(LegacyProbeAutomation, ARestoreArrivesAsUserEditsOnTheNextIdle)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    tokens.Install(host.Services());
    host.OfferTestTypes(true);
    ASSERT_NO_THROW(host.Load());

    hostsim::StateChunk saved;
    {
        auto instance = host.CreateInstance(c_probe);
        ASSERT_EQ(SetText(*instance, c_gain, "0.4"), 0);
        ASSERT_EQ(SetText(*instance, c_mode, "Invert"), 0);
        saved = SaveSettings(*instance);
    }
    auto fresh = host.CreateInstance(c_probe);
    tokens.ClearEvents();
    ASSERT_EQ(hostsim::RestoreChunk(*fresh, saved), 0);
    std::vector<uint32_t> edited;
    for (const auto& event : tokens.Events())
        if (event.kind == FourCC("SETV") && event.selector == FourCC("CAVL"))
            edited.push_back(event.controlID);
    EXPECT_EQ(edited, (std::vector<uint32_t>{FourCC("gain"), FourCC("mode")}));
    EXPECT_EQ(tokens.TouchCount(fresh->Handle(), FourCC("gain")), 0);  // touched and released
    // Not yet applied: the host sets the values on its idle.
    EXPECT_FLOAT_EQ(Render(*fresh, 1.0f), 1.0f);
    ASSERT_EQ(tokens.Idle(*fresh, 1), 0);
    EXPECT_NEAR(Render(*fresh, 1.0f), -0.4f, 1e-6);
    EXPECT_EQ(SaveSettings(*fresh).bytes, saved.bytes);
}

} // namespace
