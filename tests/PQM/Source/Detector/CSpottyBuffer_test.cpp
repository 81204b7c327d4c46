// The sparse capture store: segments found by position, only uncovered
// stretches added, everything gone after Clear.
#include "PQM/Source/Detector/CSpottyBuffer.h"

#include <gtest/gtest.h>

namespace {

struct SSpan {
    uint64_t start, end;
    bool operator==(const SSpan&) const = default;
};

std::vector<SSpan> Spans(const CSpottyBuffer<float>& i_buffer)
{
    std::vector<SSpan> spans;
    for (const SSpottySegment<float>& s : i_buffer.GetSegments())
        spans.push_back({s.m_start, s.m_end});
    return spans;
}

TEST(CSpottyBuffer, FindSegmentByPosition)
{
    CSpottyBuffer<float> buffer;
    buffer.AddSegment(100, 200);
    buffer.AddSegment(0, 100);
    EXPECT_EQ(Spans(buffer), (std::vector<SSpan>{{0, 100}, {100, 200}}));
    struct SCase {
        uint64_t position;
        uint64_t start;  // of the segment found; the end tells none
        bool found;
    };
    // Out of order on purpose, so the cache is both hit and missed.
    for (const SCase& c : {SCase{100, 100, true}, SCase{99, 0, true}, SCase{200, 200, false}, SCase{0, 0, true},
                           SCase{150, 100, true}, SCase{5000, 5000, false}}) {
        const SSpottySegment<float> s = buffer.FindSegment(c.position);
        EXPECT_EQ(s.m_data != nullptr, c.found) << c.position;
        EXPECT_EQ(s.m_start, c.start) << c.position;
        if (!c.found) {
            EXPECT_EQ(s.m_end, 0u) << c.position;
        }
    }
}

TEST(CSpottyBuffer, AddSegmentCoversOnlyTheGaps)
{
    CSpottyBuffer<float> buffer;
    buffer.AddSegment(0, 100);
    buffer.SetSample(42, 0.5f);
    buffer.AddSegment(50, 150);
    buffer.AddSegment(0, 100);
    buffer.AddSegment(10, 10);
    buffer.AddSegment(300, 200);
    EXPECT_EQ(Spans(buffer), (std::vector<SSpan>{{0, 100}, {100, 150}}));
    // A range around existing segments fills both sides.
    buffer.AddSegment(160, 170);
    buffer.AddSegment(0, 200);
    EXPECT_EQ(Spans(buffer), (std::vector<SSpan>{{0, 100}, {100, 150}, {150, 160}, {160, 170}, {170, 200}}));
    EXPECT_EQ(buffer.GetSample(42), 0.5f) << "covering again keeps what was captured";
    EXPECT_EQ(buffer.GetSample(120), 0.0f);
}

TEST(CSpottyBuffer, SamplesOutsideEverySegment)
{
    CSpottyBuffer<float> buffer;
    buffer.AddSegment(10, 20);
    buffer.SetSample(5, 1.0f);
    buffer.SetSample(15, 2.0f);
    buffer.SetSample(-1, 3.0f);
    EXPECT_EQ(buffer.GetSample(5), 0.0f);
    EXPECT_EQ(buffer.GetSample(15), 2.0f);
    EXPECT_EQ(buffer.GetSample(-1), 0.0f);
    // A reader that may not move the cache finds the same samples, in the
    // segments, at their edges, in the gap between them and beyond.
    buffer.AddSegment(30, 40);
    buffer.SetSample(30, 4.0f);
    buffer.SetSample(39, 5.0f);
    const CSpottyBuffer<float>& reader = buffer;
    for (const int64_t p : {-1, 0, 9, 10, 15, 19, 20, 25, 29, 30, 39, 40, 1000})
        EXPECT_EQ(reader.GetSample(p), buffer.GetSample(p)) << p;
    EXPECT_EQ(reader.GetSample(39), 5.0f);
    buffer.Clear();
    EXPECT_TRUE(buffer.GetSegments().empty());
    EXPECT_EQ(buffer.FindSegment(15).m_data, nullptr);
    EXPECT_EQ(buffer.GetSample(15), 0.0f);
}

} // namespace
