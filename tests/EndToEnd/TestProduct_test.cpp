// A framework product's instances through the loaded bundle: the test
// product, which only a host that asks for test types sees.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"

using zovud::FourCC;

namespace {

constexpr uint32_t c_mono = FourCC("zvM1");
constexpr uint32_t c_stereo = FourCC("zvS1");
constexpr uint32_t c_offline = FourCC("zvA1");

struct TestTypesHost : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        ASSERT_NO_THROW(host.Load());
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

} // namespace

TEST(TestTypes, OnlyAHostThatAsksSeesThem)
{
    // One bundle image holds one group: the two hosts load it in turn.
    std::vector<uint32_t> published;
    {
        hostsim::Host plain{ZOVUD_BUNDLE_DIR};
        plain.OfferTestTypes(false);
        plain.Load();
        EXPECT_EQ(plain.Types().size(), 16u);
        EXPECT_EQ(plain.FindType(c_stereo), nullptr);
        EXPECT_THROW(plain.CreateInstance(c_stereo), hostsim::HostError);
        for (const hostsim::TypeInfo& type : plain.Types())
            published.push_back(type.typeID);
    }
    hostsim::Host asking{ZOVUD_BUNDLE_DIR};
    asking.OfferTestTypes(true);
    asking.Load();
    // The test product's three types and the legacy probe's three.
    ASSERT_EQ(asking.Types().size(), 22u);
    // After every published type, so the published indices stay put.
    for (size_t i = 0; i < published.size(); ++i)
        EXPECT_EQ(asking.Types()[i].typeID, published[i]) << i;
    const hostsim::TypeInfo* stereo = asking.FindType(c_stereo);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->typeName, "Kelvoy Test");
    EXPECT_EQ(stereo->manufacturerID, FourCC("KLVY"));
    EXPECT_EQ(stereo->inputChannels, 2);
    EXPECT_TRUE(stereo->hasFactory);
    EXPECT_EQ(asking.FindType(c_offline)->kind, 1);
}

TEST_F(TestTypesHost, StereoInstanceAnnouncesItsControlsAndMeters)
{
    auto instance = host.CreateInstance(c_stereo);
    EXPECT_EQ(instance->NumInputs(), 2);
    EXPECT_EQ(instance->NumOutputs(), 2);
    EXPECT_EQ(instance->CountControls(), 2);
    EXPECT_EQ(instance->AnnouncedControlIDs(), (std::vector<uint32_t>{FourCC("Gain"), FourCC("Mode")}));
    EXPECT_EQ(instance->ControlID(1), FourCC("Gain"));
    EXPECT_EQ(instance->ControlID(2), FourCC("Mode"));
    EXPECT_EQ(instance->ControlID(3), FourCC("NONE"));

    ASSERT_EQ(instance->CountMeters(), 2);
    EXPECT_EQ(instance->Meter(0).name, "Left\nL");
    EXPECT_EQ(instance->Meter(1).name, "Right\nR");
    EXPECT_EQ(instance->Meter(1).kind, 1);
    EXPECT_EQ(instance->Meter(1).flag, 0);
    EXPECT_THROW(instance->Meter(2), hostsim::HostError);

    // One more host control once the master bypass is set.
    EXPECT_TRUE(instance->SetMasterBypass(3));
    EXPECT_EQ(instance->CountControls(), 3);
    EXPECT_EQ(instance->ControlID(3), FourCC("MBps"));
    EXPECT_EQ(instance->AnnouncedControlIDs().back(), FourCC("MBps"));
}

TEST_F(TestTypesHost, RenderedAudioReachesTheHostsMeters)
{
    auto instance = host.CreateInstance(c_stereo);
    EXPECT_EQ(instance->ReadMeters(), (std::vector<int32_t>{0, 0}));
    std::vector<float> left(256), right(256, 0.0f), outLeft(256), outRight(256);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = 0.5f * float(std::sin(0.05 * double(i)));
    for (int block = 0; block < 8; ++block)
        ASSERT_EQ(instance->Render({left.data(), right.data()}, {outLeft.data(), outRight.data()}, 256), 0);
    EXPECT_EQ(outLeft, left);
    host.Idle(*instance);
    const std::vector<int32_t> meters = instance->ReadMeters();
    ASSERT_EQ(meters.size(), 2u);
    // The held peak of the left channel is about half of full scale.
    EXPECT_NEAR(double(meters[0]) / 2147483647.0, 0.5, 0.05);
    EXPECT_EQ(meters[1], 0);
}

TEST_F(TestTypesHost, MonoInstanceHasOneMeterForItsOneChannel)
{
    auto instance = host.CreateInstance(c_mono);
    ASSERT_EQ(instance->NumInputs(), 1);
    ASSERT_EQ(instance->CountMeters(), 1);
    EXPECT_EQ(instance->Meter(0).name, "Out");
    EXPECT_EQ(instance->Meter(0).kind, 1);
    EXPECT_THROW(instance->Meter(1), hostsim::HostError);

    std::vector<float> in(256), out(256);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.25f * float(std::sin(0.05 * double(i)));
    for (int block = 0; block < 8; ++block)
        ASSERT_EQ(instance->Render({in.data()}, {out.data()}, 256), 0);
    EXPECT_EQ(out, in);
    host.Idle(*instance);
    const std::vector<int32_t> meters = instance->ReadMeters();
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_NEAR(double(meters[0]) / 2147483647.0, 0.25, 0.03);
}

TEST_F(TestTypesHost, AThousandInstancesEachSeeTheRateTheirGroupWasGiven)
{
    // Run under the sanitizer build, this also shows that nothing leaks.
    const int32_t rates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    const uint32_t types[] = {c_mono, c_stereo, c_offline};
    for (int i = 0; i < 1000; ++i) {
        const int32_t rate = rates[i % 6];
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto instance = host.CreateInstance(types[i % 3]);
        ASSERT_NO_THROW(host.Idle(*instance, 3));
        // A later change of the group's rate does not reach a built instance.
        ASSERT_EQ(host.SetSampleRate(rate == 44100 ? 48000 : 44100), 0);
        ASSERT_EQ(instance->SampleRate(), rate) << "instance " << i;
    }
}

TEST(TestTypesSections, EveryCallRunsInTheGroupSectionAndYieldsReleaseIt)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.OfferTestTypes(true);
    hostsim::CriticalSections& sections = host.UseCriticalSections(true);
    host.Load();
    EXPECT_EQ(sections.Alive(), 1);
    // The type queries of loading ran in the section too, and left it free.
    EXPECT_GT(sections.GetCounts().enters, 0);
    EXPECT_EQ(sections.Held(), 0);
    {
        auto first = host.CreateInstance(c_stereo);
        auto second = host.CreateInstance(c_mono);
        EXPECT_EQ(sections.Held(), 0);
        // The test product yields on every idle tick. While the host runs its
        // events the group's section is free, so the host may call in again
        // (here: idle the other instance) without finding it taken.
        int heldInCycles = 0;
        bool nested = false;
        sections.SetEventHook([&] {
            heldInCycles += sections.Held();
            if (!nested) {
                nested = true;
                host.Idle(*second);
                nested = false;
            }
        });
        host.Idle(*first, 5);
        sections.SetEventHook(nullptr);
        EXPECT_EQ(heldInCycles, 0);
        EXPECT_EQ(sections.GetCounts().eventCycles, 10);
        EXPECT_EQ(sections.GetCounts().cyclesWhileHeld, 0);
        EXPECT_EQ(sections.Held(), 0);
        // Rendering takes no lock.
        const int32_t entersBeforeRender = sections.GetCounts().enters;
        std::vector<float> in(64, 0.25f), out(64);
        ASSERT_EQ(first->Render({in.data(), in.data()}, {out.data(), out.data()}, 64), 0);
        EXPECT_EQ(sections.GetCounts().enters, entersBeforeRender);
    }
    host.Unload();
    const auto& counts = sections.GetCounts();
    EXPECT_EQ(counts.enters, counts.leaves);
    EXPECT_EQ(counts.reentries, 0);
    EXPECT_EQ(counts.strayLeaves, 0);
    EXPECT_EQ(sections.Alive(), 0) << "the group deletes its section when it goes";
}

TEST(TestTypesSections, WithoutWrappingNoCallTakesTheSection)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.OfferTestTypes(true);
    hostsim::CriticalSections& sections = host.UseCriticalSections(false);
    host.Load();
    auto instance = host.CreateInstance(c_stereo);
    host.Idle(*instance, 2);
    EXPECT_EQ(sections.GetCounts().made, 1);
    EXPECT_EQ(sections.GetCounts().enters, 0);
    EXPECT_EQ(sections.GetCounts().eventCycles, 2);
}
