/*
 * Runs a simulated host's critical section services through correct and faulty calls, then reads
 * the tallies. The services are fetched by name from the table and called with that table as
 * context, so installation must come first. Faulty calls are counted and return, which lets one
 * thread go through them all.
 */
#include "HostSim/CriticalSections.h"

#include "HostABI/CriticalSectionServices.h"
#include "HostSim/ServiceTable.h"

#include <gtest/gtest.h>

namespace {
// The table hands back an untyped entry, so the caller must name the function type that matches
// the service.
template <typename Fn>
Fn Service(hostsim::ServiceTable& i_table, const char* i_name)
{
    return reinterpret_cast<Fn>(i_table.Find(i_name));
}
} // namespace

TEST(CriticalSections, CountsFaultsAWorkstationWouldDeadlockOrTripOn)
{
    hostsim::ServiceTable table;
    hostsim::CriticalSections sections;
    sections.Install(table, true);
    void* context = &table;
    const auto make = Service<ZvNewCriticalSectionFn>(table, ZV_SERVICE_NEW_CRITICAL_SECTION);
    const auto enter = Service<ZvEnterCriticalSectionFn>(table, ZV_SERVICE_ENTER_CRITICAL_SECTION);
    const auto leave = Service<ZvLeaveCriticalSectionFn>(table, ZV_SERVICE_LEAVE_CRITICAL_SECTION);
    const auto remove = Service<ZvDeleteCriticalSectionFn>(table, ZV_SERVICE_DELETE_CRITICAL_SECTION);
    const auto wrap = Service<ZvWrapCallbacksFn>(table, ZV_SERVICE_WRAP_CALLBACKS);
    const auto events = Service<ZvHandlePendingEventsFn>(table, ZV_SERVICE_HANDLE_PENDING_EVENTS);
    ASSERT_TRUE(make && enter && leave && remove && wrap && events);
    EXPECT_EQ(wrap(context), 1);

    void* section = make(context);
    ASSERT_NE(section, nullptr);
    enter(context, section);
    // Counted as a re-entry as well as an enter, but it adds no nesting: the first leave frees the
    // section and the second is stray.
    enter(context, section); // not re-entrant
    events(context);         // an event cycle with the section held
    leave(context, section);
    leave(context, section); // not held any more
    int hookRuns = 0;
    // Set after the first event cycle, so of the two cycles only the second runs it.
    sections.SetEventHook([&] { ++hookRuns; });
    events(context);
    remove(context, section);
    remove(context, section); // unknown now: ignored

    const auto& counts = sections.GetCounts();
    EXPECT_EQ(counts.made, 1);
    // Two delete calls but one deletion, since the second no longer finds the section.
    EXPECT_EQ(counts.deleted, 1);
    EXPECT_EQ(counts.enters, 2);
    EXPECT_EQ(counts.reentries, 1);
    EXPECT_EQ(counts.leaves, 2);
    EXPECT_EQ(counts.strayLeaves, 1);
    EXPECT_EQ(counts.eventCycles, 2);
    EXPECT_EQ(counts.cyclesWhileHeld, 1);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(sections.Alive(), 0);

    // Another table's context reaches none of this object's sections.
    hostsim::ServiceTable other;
    EXPECT_EQ(make(&other), nullptr);
}
