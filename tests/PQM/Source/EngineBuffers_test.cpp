// The drum engine's sparse capture buffer, growable array and host lock.
#include <gtest/gtest.h>

#include "HostSim/CriticalSections.h"
#include "HostSim/ServiceTable.h"
#include "PQM/Source/CCriticalSection.h"
#include "Common/QGfx/CGrowBuffer.h"
#include "PQM/Source/Detector/CSpottyBuffer.h"
#include "Platform/HostServices.h"

namespace {

using Buffer = CSpottyBuffer<float>;

// Reduces the segments to start and end pairs in the order GetSegments gives them, so a comparison
// checks order and splits as well as coverage.
std::vector<std::pair<uint64_t, uint64_t>> Spans(const Buffer& i_buffer)
{
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (const auto& segment : i_buffer.GetSegments())
        spans.emplace_back(segment.m_start, segment.m_end);
    return spans;
}

TEST(CSpottyBuffer, FindsEachPositionInTheSegmentThatHoldsIt)
{
    Buffer buffer;
    buffer.AddSegment(100, 200);
    // The lower range goes in second, so the lookups below cannot lean on the order of adding.
    buffer.AddSegment(0, 100);
    const struct {
        uint64_t position;
        uint64_t start;
        // Ends are exclusive: 100 falls in 100..200 and not in 0..100, while 200 falls in neither.
        // A miss gives back the asked position as m_start, with m_end 0 and null data.
        bool found;
    } cases[] = {{100, 100, true}, {99, 0, true}, {0, 0, true}, {199, 100, true}, {200, 200, false}, {5000, 5000, false}};
    for (const auto& row : cases) {
        const Buffer::SSegment segment = buffer.FindSegment(row.position);
        EXPECT_EQ(segment.m_data != nullptr, row.found) << row.position;
        EXPECT_EQ(segment.m_start, row.start) << row.position;
        if (!row.found) {
            EXPECT_EQ(segment.m_end, 0u);
        }
    }
    // Values written through one lookup are read back through another.
    buffer.FindSegment(150).m_data[50] = 0.5f;
    // A lookup in the other segment comes between the write and the read, so the value must have
    // stayed in the segment. Data is indexed from m_start, which makes position 150 index 50.
    buffer.FindSegment(20);
    EXPECT_EQ(buffer.FindSegment(150).m_data[50], 0.5f);
}

TEST(CSpottyBuffer, AddsOnlyTheUncoveredParts)
{
    const struct {
        uint64_t start, end;
        std::vector<std::pair<uint64_t, uint64_t>> after;
    } cases[] = {
        {50, 150, {{0, 100}, {100, 150}}},
        {0, 100, {{0, 100}}},
        {10, 10, {{0, 100}}},
        {20, 30, {{0, 100}}},
        {200, 300, {{0, 100}, {200, 300}}},
    };
    for (const auto& row : cases) {
        Buffer buffer;
        buffer.AddSegment(0, 100);
        buffer.AddSegment(row.start, row.end);
        EXPECT_EQ(Spans(buffer), row.after) << row.start << ".." << row.end;
    }
    // One range over two islands fills just the three gaps, and touching segments stay separate
    // instead of being merged.
    Buffer buffer;
    buffer.AddSegment(100, 200);
    buffer.AddSegment(300, 400);
    buffer.AddSegment(0, 500);
    EXPECT_EQ(Spans(buffer), (std::vector<std::pair<uint64_t, uint64_t>>{
                                 {0, 100}, {100, 200}, {200, 300}, {300, 400}, {400, 500}}));
}

TEST(CSpottyBuffer, ClearLeavesNoSegment)
{
    Buffer buffer;
    buffer.AddSegment(0, 100);
    ASSERT_NE(buffer.FindSegment(10).m_data, nullptr);
    buffer.Clear();
    EXPECT_EQ(buffer.FindSegment(10).m_data, nullptr) << "nor a cached one";
    EXPECT_TRUE(buffer.GetSegments().empty());
}

TEST(CGrowBuffer, GrowsKeepingItsValuesAndNeverShrinks)
{
    CGrowBuffer<double> buffer;
    buffer.Grow(3);
    buffer[0] = 1.0;
    buffer[2] = 3.0;
    // Index 1 was not written and 3 to 5 are new; all four must read as zero.
    buffer.Grow(6);
    EXPECT_EQ(buffer.Size(), 6u);
    EXPECT_EQ(std::vector<double>(buffer.Data(), buffer.Data() + 6), (std::vector<double>{1, 0, 3, 0, 0, 0}));
    buffer.Grow(2);
    EXPECT_EQ(buffer.Size(), 6u);
}

TEST(CCriticalSection, NestsAndIsFreeOnlyAfterTheLastLeave)
{
    hostsim::ServiceTable services;
    hostsim::CriticalSections sections;
    sections.Install(services, false);
    const ZvHostInterface host = services.Interface();
    zovud::SetHostInterface(&host);
    {
        // Built after the host interface is set, since a section built without one has no handle,
        // as shown at the end. The scope destroys it while the interface is still in place, so
        // Alive can then be 0.
        CCriticalSection section;
        ASSERT_TRUE(section.HasHandle());
        section.Enter();
        section.Enter();
        section.Leave();
        EXPECT_EQ(sections.Held(), 1);
        section.Leave();
        EXPECT_EQ(sections.Held(), 0);
        EXPECT_EQ(sections.GetCounts().reentries, 0);
    }
    EXPECT_EQ(sections.Alive(), 0);
    zovud::SetHostInterface(nullptr);
    CCriticalSection none;
    EXPECT_FALSE(none.HasHandle());
    // With no handle the pair must still be callable and simply return.
    none.Enter();
    none.Leave();
}

} // namespace
