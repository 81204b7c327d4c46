/*
 * Checks the wrapper that lets the library nest calls into a host critical section the host itself
 * sees entered only once. The fixture installs a simulated host, whose counters show what reached
 * it, while Depth shows the wrapper's own nesting. Yielding, running without a host, and a process
 * group's choice to wrap its calls are covered too.
 */
#include "HostLibrary/CHostCriticalSection.h"

#include "HostABI/CriticalSectionServices.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostSim/CriticalSections.h"
#include "HostSim/ServiceTable.h"
#include "Platform/HostServices.h"

#include <gtest/gtest.h>

namespace {
// The simulated host's sections installed as the bundle's host for a test.
struct SectionHost : ::testing::Test {
    hostsim::ServiceTable services;
    hostsim::CriticalSections sections;
    ZvHostInterface host{};

    // May run more than once in a test, as the group test does. The services must be installed in
    // the table before Interface is taken from it, and i_wrap is the host's wish to have calls
    // wrapped.
    void Install(bool i_wrap)
    {
        sections.Install(services, i_wrap);
        host = services.Interface();
        zovud::SetHostInterface(&host);
    }
    // The bundle was given the address of a member, so it is withdrawn before the fixture is gone
    // and the next test starts without a host.
    ~SectionHost() override { zovud::SetHostInterface(nullptr); }
};
} // namespace

TEST_F(SectionHost, NestedEntersTakeTheHostSectionOnce)
{
    Install(true);
    {
        // The inner block ends the section's life before the counters are read, so that its
        // deletion is counted as well.
        CHostCriticalSection section;
        ASSERT_TRUE(section.IsValid());
        EXPECT_EQ(sections.Alive(), 1);
        section.Enter();
        section.Enter();
        section.Enter();
        EXPECT_EQ(section.Depth(), 3);
        EXPECT_EQ(sections.Held(), 1);
        section.Leave();
        section.Leave();
        EXPECT_EQ(sections.Held(), 1) << "released before the last leave";
        section.Leave();
        EXPECT_EQ(sections.Held(), 0);
        section.Leave(); // one leave too many is ignored
        EXPECT_EQ(section.Depth(), 0);
    }
    const auto& counts = sections.GetCounts();
    EXPECT_EQ(counts.enters, 1);
    // Three enters and four leaves of the wrapper came to one of each at the host. The extra leave
    // was stopped in the wrapper, so strayLeaves stays 0.
    EXPECT_EQ(counts.leaves, 1);
    EXPECT_EQ(counts.reentries, 0);
    EXPECT_EQ(counts.strayLeaves, 0);
    EXPECT_EQ(counts.deleted, 1);
    EXPECT_EQ(sections.Alive(), 0);
}

TEST_F(SectionHost, YieldReleasesEveryLevelAroundTheEventCycleAndRestoresThem)
{
    Install(true);
    CHostCriticalSection section;
    // Starts at -1, a value that neither count can have, so a hook that never ran would fail the
    // checks for 0.
    int heldDuringCycle = -1;
    int depthDuringCycle = -1;
    sections.SetEventHook([&] {
        heldDuringCycle = sections.Held();
        depthDuringCycle = section.Depth();
        // A host call that arrives during the cycle may take the section.
        CHostCriticalSectionScope scope(&section);
    });
    section.Enter();
    section.Enter();
    // Two levels are held here. The yield has to give up both before the cycle, or the hook's
    // scope would re-enter a held section, and then take both back.
    section.YieldToHost();
    EXPECT_EQ(heldDuringCycle, 0);
    EXPECT_EQ(depthDuringCycle, 0);
    EXPECT_EQ(section.Depth(), 2);
    // Depth is back at 2, but the host's section is again taken only once.
    EXPECT_EQ(sections.Held(), 1);
    section.Leave();
    section.Leave();
    EXPECT_EQ(sections.GetCounts().eventCycles, 1);
    EXPECT_EQ(sections.GetCounts().cyclesWhileHeld, 0);
    EXPECT_EQ(sections.GetCounts().reentries, 0);

    // Holding nothing, a yield only runs the host's cycle.
    section.YieldToHost();
    EXPECT_EQ(sections.GetCounts().eventCycles, 2);
    EXPECT_EQ(section.Depth(), 0);
}

TEST(CHostCriticalSection, WithoutTheHostsServicesNothingHappens)
{
    zovud::SetHostInterface(nullptr);
    CHostCriticalSection section;
    EXPECT_FALSE(section.IsValid());
    section.Enter();
    // With no host section behind it, Enter does not even count, so the later Leave has nothing to
    // undo.
    EXPECT_EQ(section.Depth(), 0);
    section.YieldToHost();
    section.Leave();
}

TEST_F(SectionHost, TheGroupWrapsCallsOnlyWhenTheHostAsks)
{
    for (const bool wrap : {false, true}) {
        Install(wrap);
        CProcessGroup group;
        ASSERT_EQ(group.Initialize(), 0);
        ASSERT_NE(group.GetHostCriticalSection(), nullptr);
        // The group has a host section in both rounds; only the section used around calls depends
        // on what the host asked for.
        EXPECT_EQ(group.GetCallSection() != nullptr, wrap);
    }
    zovud::SetHostInterface(nullptr);
    CProcessGroup bare;
    ASSERT_EQ(bare.Initialize(), 0);
    EXPECT_EQ(bare.GetHostCriticalSection(), nullptr);
    EXPECT_EQ(bare.GetCallSection(), nullptr);
    bare.YieldToHost(); // no host: nothing to do, nothing to crash
}
