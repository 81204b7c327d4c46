/*
 * Checks how sample positions become MIDI ticks under one tempo and across tempo changes, how the
 * list of changes is read and copied, and how note numbers become names. The conversion goes from
 * samples to whole microseconds and from there to ticks, using the rate given at construction and
 * the tempo set beforehand.
 */
#include "PQM/Source/Midi/CMidiTempoMap.h"

#include "PQM/Source/Midi/MidiNoteNames.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CMidiTempoMap, DefaultTempoIsTwoQuartersPerSecond)
{
    CMidiTempoMap map(44100);
    EXPECT_EQ(map.GetTempo(), 120.0);
    EXPECT_EQ(map.SampleToTicks(44100, 32767), 65534);
    EXPECT_EQ(map.SampleToTicks(0, 32767), 0);
    // Half a microsecond rounds up: one sample at 2 MHz is 0.5 us.
    CMidiTempoMap fast(2000000);
    // At 120 bpm a quarter is 500000 us, so with this division one tick is one microsecond.
    EXPECT_EQ(fast.SampleToTicks(1, 500000), 1);
    // No rate or no division: nothing to measure with.
    EXPECT_EQ(CMidiTempoMap(0).SampleToTicks(44100, 32767), 0);
    EXPECT_EQ(map.SampleToTicks(44100, 0), 0);
}

TEST(CMidiTempoMap, TicksFollowTheTempoAndItsChanges)
{
    const int32_t division = 32767;
    CMidiTempoMap map(48000);
    map.SetTempo(90.0);
    map.SetTempo(0.0);            // ignored
    map.SetTempo(std::nan(""));   // ignored
    EXPECT_EQ(map.GetTempo(), 90.0);
    const double q1 = std::trunc(6e7 / 90.0);  // microseconds per quarter
    const uint32_t segmentTicks = 2 * division;
    map.AddTempoEntry(segmentTicks, 400000);
    const double segmentSeconds = segmentTicks * q1 / division / 1e6;

    // The first stretch lasts 2 x 666666 us = 1.333332 s, just short of sample 64000, so 63999
    // lies before the change and 64000 after it.
    for (uint32_t sample : {1u, 4800u, 48000u, 63999u, 64000u, 64001u, 96000u, 480000u}) {
        const double seconds = double(sample) / 48000.0;
        const double expected = seconds < segmentSeconds
            ? seconds * 1e6 / q1 * division
            : segmentTicks + (seconds - segmentSeconds) * 1e6 / 400000.0 * division;
        EXPECT_NEAR(double(map.SampleToTicks(sample, division)), expected, 1.0) << sample;
    }
}

TEST(CMidiTempoMap, EntriesAndAssignment)
{
    CMidiTempoMap a(44100);
    a.AddTempoEntry(10, 20);
    a.AddTempoEntry(30, 40);
    SMidiTempoEntry e{7, 7};
    EXPECT_FALSE(a.GetEntry(-1, e));
    EXPECT_FALSE(a.GetEntry(2, e));
    // A failed lookup leaves the caller's entry alone.
    EXPECT_EQ(e.m_lengthTicks, 7u);
    ASSERT_TRUE(a.GetEntry(1, e));
    EXPECT_EQ(e.m_lengthTicks, 30u);
    EXPECT_EQ(e.m_microsecondsPerQuarter, 40u);

    CMidiTempoMap b(96000);
    b.SetTempo(60.0);
    b = a;  // the entries only
    EXPECT_EQ(b.GetEntryCount(), 2);
    EXPECT_EQ(b.GetRate(), 96000u);
    EXPECT_EQ(b.GetTempo(), 60.0);
    // Clearing the target before copying would lose both entries here.
    CMidiTempoMap& self = b;
    b = self;
    EXPECT_EQ(b.GetEntryCount(), 2);
    b.Clear();
    EXPECT_EQ(b.GetEntryCount(), 0);
}

TEST(MidiNoteNames, OctaveOffsetTwoRunsFromCMinus2ToG8)
{
    const std::vector<std::string> names = MakeMidiNoteNames(2);
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[0], "C-2");
    EXPECT_EQ(names[1], "C#-2");
    // 36 / 12 = 3, less the offset 2, gives octave 1. 127 is 10 x 12 + 7, so G in octave 10 - 2 =
    // 8.
    EXPECT_EQ(names[36], "C1");
    EXPECT_EQ(names[61], "C#3");
    EXPECT_EQ(names[127], "G8");
    EXPECT_EQ(MakeMidiNoteNames(0)[60], "C5");
}
