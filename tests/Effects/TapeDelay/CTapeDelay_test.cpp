// The tape delay's controls: note values and tempo, the mapping curves, the
// MIDI clock, the session tempo, typed delay text and the settings chunk.
#include "Effects/TapeDelay/CTapeDelay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Effects/TapeDelay/CChunkDataParser.h"
#include "Effects/TapeDelay/TapeDelayMapping.h"
#include "tests/Effects/TapeDelay/TapeDelayFixture.h"

namespace {

using namespace tapedelay;
using tapedelaytest::Card;
using tapedelaytest::HostCPU;

enum : int32_t {
    c_time = CTapeDelay::e_time,
    c_bpm = CTapeDelay::e_bpm,
    c_mode = CTapeDelay::e_mode,
    c_note = CTapeDelay::e_noteValue,
    c_dot = CTapeDelay::e_dotTriplet,
    c_lock = CTapeDelay::e_tempoLock
};

TEST(TapeDelayControls, NoteValuesAtATempoGiveTheirDelayClampedToTheRange)
{
    struct Case {
        double bpm;
        int32_t note, dot;
        double delay;
    };
    const Case cases[] = {
        {120.0, e_noteQuarter, e_dotted, 0.75},
        {120.0, e_noteQuarter, e_triplet, 1.0 / 3.0},
        {500.0, e_note32nd, e_straight, 0.015},
        {5.0, e_noteWhole, e_straight, 2.0},  // 48 s, clamped
        {100.0, e_noteHalf, e_straight, 1.2},
        {300.0, e_note32nd, e_triplet, 0.005 + 0.0},  // 0.0167 x 2/3 = 0.011
    };
    for (const Case& c : cases) {
        HostCPU host;
        host.Set(c_note, c.note);
        host.Set(c_dot, c.dot);
        host.Set(c_bpm, c.bpm);
        const double expected = std::fmin(2.0, std::fmax(0.005, 60.0 / c.bpm * NoteMultiplier(c.note) * DotFactor(c.dot)));
        EXPECT_NEAR(host.process->GetDelay(), expected, 1e-9) << c.bpm << " " << c.note << " " << c.dot;
        if (c.delay > 0.005) {
            EXPECT_NEAR(host.process->GetDelay(), c.delay, 1e-9);
        }
    }
}

TEST(TapeDelayControls, LeavingAndReturningToFreeConvertsBetweenTimeAndTempo)
{
    HostCPU host;
    host.Set(c_time, 0.5);
    host.Set(c_note, e_noteQuarter);
    EXPECT_NEAR(host.Value(c_bpm), 120.0, 0.05);
    EXPECT_NEAR(host.process->GetDelay(), 0.5, 1e-9);
    host.Set(c_bpm, 100.0);
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
    host.Set(c_note, e_noteFree);
    // Free again: the time is the last note value at the tempo.
    EXPECT_NEAR(host.Value(c_time), 0.6, 0.001);
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
    // While free the tempo does not move the delay.
    host.Set(c_bpm, 60.0);
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
}

TEST(TapeDelayMapping, FeedbackAndBlendFollowTheirCurves)
{
    EXPECT_EQ(FeedbackOf(1.0, e_modeVintage).amount, 0.0);
    EXPECT_EQ(FeedbackOf(1.0, e_modeRetro).amount, 0.0);
    EXPECT_NEAR(FeedbackOf(9.0, e_modeVintage).amount, 0.68, 1e-12);
    EXPECT_NEAR(FeedbackOf(9.0, e_modeModern).amount, 0.68, 1e-12);
    EXPECT_NEAR(FeedbackOf(9.0, e_modeRetro).amount, 1.15, 1e-12);
    EXPECT_EQ(FeedbackOf(9.0, e_modeRetro).send, 0.85);
    EXPECT_EQ(FeedbackOf(9.0, e_modeModern).send, 1.0);
    // Halfway: 10^(-2.4/4) x 0.5^0.3 x 0.68.
    EXPECT_NEAR(FeedbackOf(5.0, e_modeVintage).amount, std::pow(10.0, -0.6) * std::pow(0.5, 0.3) * 0.68, 1e-12);

    const double floor = std::pow(10.0, -2.6);
    EXPECT_NEAR(BlendOf(1.0).wet, floor, 1e-12);
    EXPECT_EQ(BlendOf(1.0).dry, 1.0);
    EXPECT_EQ(BlendOf(9.0).wet, 1.0);
    EXPECT_NEAR(BlendOf(9.0).dry, floor, 1e-12);
    EXPECT_NEAR(BlendOf(5.0).wet, std::pow(10.0, -2.6 * std::pow(0.5, 2.5)), 1e-12);
    EXPECT_NEAR(BlendOf(5.0).dry, BlendOf(5.0).wet, 1e-15);
    // Input -12 .. +12 dB, output -12 .. +15 dB.
    EXPECT_NEAR(20.0 * std::log10(InputGainOf(1.0)), -12.0, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(InputGainOf(9.0)), 12.0, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(OutputGainOf(9.0)), 15.0, 1e-9);
}

// Timing clocks at 120 BPM at 44.1 kHz, as a clock on the sample grid sends
// them: clock n at floor(n x 918.75).
std::vector<ZvMidiEvent> ClockAt(double i_bpm, int32_t i_rate, int32_t i_count)
{
    std::vector<ZvMidiEvent> events = {{0, 1, 0xFA, 0}};
    const double interval = i_rate * 60.0 / (24.0 * i_bpm);
    for (int32_t n = 0; n < i_count; ++n)
        events.push_back({int32_t(std::floor(n * interval)), 1, 0xF8, 0});
    return events;
}

TEST(TapeDelayMidiClock, TheClockTempoIsTheAverageOfTheLast24Intervals)
{
    HostCPU host;
    ASSERT_TRUE(host.process->HasMIDIClient());
    for (const ZvMidiEvent& event : ClockAt(120.0, 44100, 60))
        host.process->HandleMIDIEvent(event);
    EXPECT_EQ(host.process->GetClockIntervals().Count(), 24);
    EXPECT_NEAR(host.process->GetClockTempo(), 120.0, 0.01);

    // One long interval among 23 short ones counts as a 24th.
    CClockIntervals ring;
    ring.Add(2000);
    for (int32_t i = 0; i < 23; ++i)
        ring.Add(1000);
    EXPECT_DOUBLE_EQ(ring.Average(), (2000.0 + 23 * 1000.0) / 24.0);
    ring.Add(1000);  // the long one leaves the ring
    EXPECT_DOUBLE_EQ(ring.Average(), 1000.0);
}

TEST(TapeDelayMidiClock, TheLockedDelayFollowsTheClockAndSharedTimeStampsAreHarmless)
{
    HostCPU host;
    host.Set(c_lock, 1);  // selects the last note value (8th)
    ASSERT_TRUE(host.process->IsTempoLocked());
    for (const ZvMidiEvent& event : ClockAt(150.0, 44100, 48))
        host.process->HandleMIDIEvent(event);
    EXPECT_NEAR(host.process->GetHostTempo(), 150.0, 1e-9);
    EXPECT_NEAR(host.process->GetDelay(), 0.2, 1e-9);

    // Start empties the ring; two clocks on one stamp store no interval and
    // never divide by zero.
    host.process->HandleMIDIEvent({5000, 1, 0xFA, 0});
    host.process->HandleMIDIEvent({5000, 1, 0xF8, 0});
    host.process->HandleMIDIEvent({5000, 1, 0xF8, 0});
    EXPECT_EQ(host.process->GetClockIntervals().Count(), 0);
    EXPECT_EQ(host.process->GetClockTempo(), 0.0);
    EXPECT_NEAR(host.process->GetHostTempo(), 150.0, 1e-9);
    EXPECT_TRUE(std::isfinite(host.process->GetDelay()));
    // Stop and other messages change nothing.
    host.process->HandleMIDIEvent({6000, 1, 0xFC, 0});
    host.process->HandleMIDIEvent({6000, 1, 0x90 | (60 << 8), 0});
    EXPECT_NEAR(host.process->GetDelay(), 0.2, 1e-9);
}

TEST(TapeDelaySessionTempo, TheLockFollowsTheSessionTempoAndReleasingItKeepsTheDelay)
{
    HostCPU host;
    host.midi.tempo = 100.0;
    host.Set(c_note, e_noteQuarter);
    host.Idle();
    EXPECT_NEAR(host.process->GetDelay(), 0.5, 1e-9);  // not locked: the BPM control's 120
    host.Set(c_lock, 1);
    // At once, not at the next idle: a lock set before the audio holds from
    // its first sample.
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
    host.Idle();
    EXPECT_NEAR(host.process->GetHostTempo(), 100.0, 1e-12);
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
    // A tempo the host is still changing is not read.
    host.midi.tempoUnsettled = true;
    host.midi.tempo = 90.0;
    host.Idle();
    EXPECT_NEAR(host.process->GetDelay(), 0.6, 1e-9);
    host.midi.tempoUnsettled = false;
    host.Idle();
    EXPECT_NEAR(host.process->GetDelay(), 60.0 / 90.0, 1e-9);
    // Unlocking writes the tempo into the BPM control and the delay into 'time'.
    host.Set(c_lock, 0);
    EXPECT_FALSE(host.process->IsTempoLocked());
    EXPECT_NEAR(host.Value(c_bpm), 90.0, 0.05);
    EXPECT_NEAR(host.Value(c_time), 60.0 / 90.0, 0.001);
}

// The record mute lasts c_muteTicks + 1 idle ticks while no audio runs, and
// as many ticks' worth of samples (1/60 s each) once audio runs, however the
// host's blocks and idle ticks fall among them.
TEST(TapeDelayRecordMute, LiftsAfterItsTicksBeforeAudioAndOnItsSampleOnceAudioRuns)
{
    constexpr int32_t c_rate = 48000;
    HostCPU host(c_rate);
    host.Idle(int32_t(CTapeDelay::c_muteTicks));
    EXPECT_TRUE(host.process->IsRecordMuted());
    host.Idle();
    EXPECT_FALSE(host.process->IsRecordMuted());

    const int32_t samples = int32_t(CTapeDelay::c_muteTicks + 1) * (c_rate / 60);
    std::vector<float> in(4096, 0.0f), out(4096);
    float* inP[1] = {in.data()};
    float* outP[1] = {out.data()};
    for (const auto& [block, mode] : {std::pair{1, e_modeModern}, std::pair{700, e_modeVintage},
                                      std::pair{4096, e_modeModern}}) {
        host.Set(c_mode, mode);  // a mode change mutes the record
        ASSERT_TRUE(host.process->IsRecordMuted());
        host.Idle(3);  // ticks before the audio count
        int32_t left = samples - 3 * (c_rate / 60);
        while (left > 0) {
            const int32_t frames = std::min(block, left - 1 > 0 ? left - 1 : 1);
            host.process->Process(inP, outP, frames, 1);
            left -= frames;
            // However many ticks the host runs after a block.
            host.Idle(left > 0 ? 5 : 0);
            if (left > 0) {
                ASSERT_TRUE(host.process->Engine().IsRecordMuted()) << block << " " << left;
            }
        }
        EXPECT_FALSE(host.process->Engine().IsRecordMuted()) << block;
        host.Idle();
        EXPECT_FALSE(host.process->IsRecordMuted()) << block;
    }
}

TEST(TapeDelaySessionTempo, WithoutDirectMidiThereIsNoLockControl)
{
    HostCPU host(44100, false);
    EXPECT_FALSE(host.process->HasMIDIClient());
    EXPECT_EQ(host.process->GetControlCount(), 10);
    HostCPU with;
    ASSERT_EQ(with.process->GetControlCount(), 11);
    for (int32_t n = 1; n <= 11; ++n)
        EXPECT_FALSE(with.process->GetControl(n)->IsAutomatable()) << n;
    // The tap still sets the tempo (and a note value).
    host.process->TapTempo(90.0);
    EXPECT_NEAR(host.Value(c_bpm), 90.0, 0.05);
    EXPECT_EQ(host.Value(c_note), e_note8th);
    EXPECT_NEAR(host.process->GetDelay(), 60.0 / 90.0 * 0.5, 1e-9);
}

TEST(TapeDelayTypedText, DelayTextIsReadAsMillisecondsOrSecondsWhateverItsLength)
{
    HostCPU host;
    auto typed = [&](const std::string& i_text) {
        int32_t value = 0;
        EXPECT_EQ(host.process->GetControlValueFromString(c_time, &value, i_text.c_str()), 0);
        return static_cast<const CPluginControl_Continuous*>(host.process->GetControl(c_time))->LongToContinuous(value);
    };
    EXPECT_NEAR(typed("250"), 0.25, 1e-6);
    EXPECT_NEAR(typed("1.5"), 1.5, 1e-6);
    // Far longer than the text buffer: read as far as it holds, no overflow.
    EXPECT_NEAR(typed("1" + std::string(400, '0')), 2.0, 1e-6);
    EXPECT_NEAR(typed("0.75" + std::string(400, '0')), 0.75, 1e-6);
    EXPECT_NEAR(typed(std::string(300, '9') + "e-300"), 2.0, 1e-6);
}

// The instance's settings chunk as saved.
std::vector<uint8_t> SavedChunk(CTapeDelay& io_process)
{
    uint32_t size = 0;
    EXPECT_EQ(io_process.GetChunkSize(CKelvoyProcess::c_settingsChunkID, &size), 0);
    std::vector<uint8_t> chunk(size);
    EXPECT_EQ(io_process.GetChunk(CKelvoyProcess::c_settingsChunkID, chunk.data(), size), 0);
    return chunk;
}

// The chunk as the first version wrote it: version word 1, "mode" as given.
std::vector<uint8_t> FirstVersion(std::vector<uint8_t> i_chunk, int32_t i_mode)
{
    CChunkDataParser parser;
    EXPECT_EQ(parser.ReadChunk(i_chunk.data(), i_chunk.size()), 0);
    EXPECT_TRUE(parser.SetLongByName("mode", i_mode));
    EXPECT_EQ(parser.WriteChunk(i_chunk.data(), i_chunk.size()), 0);
    const uint32_t version = 1;
    std::memcpy(i_chunk.data() + 4, &version, 4);
    return i_chunk;
}

TEST(TapeDelaySettings, FirstVersionChunksAreUpgradedAndTheRestPassUnchanged)
{
    HostCPU source;
    const std::vector<uint8_t> saved = SavedChunk(*source.process);
    for (const auto& [stored, restored] : {std::pair{1, e_modeModern}, std::pair{0, e_modeVintage}}) {
        HostCPU host;
        const std::vector<uint8_t> old = FirstVersion(saved, stored);
        EXPECT_TRUE(host.process->AcceptsChunkVersion(CKelvoyProcess::c_settingsChunkID, 1));
        ASSERT_EQ(host.process->SetChunk(CKelvoyProcess::c_settingsChunkID, old.data(), uint32_t(old.size())), 0);
        EXPECT_EQ(host.Value(c_mode), restored);
    }
    // Only version 1 of the settings is upgraded.
    std::vector<uint8_t> buffer(520);
    EXPECT_FALSE(CTapeDelay::MigrateChunk(buffer.data(), 520, saved.data(), uint32_t(saved.size())));
    std::vector<uint8_t> later = FirstVersion(saved, 1);
    later[4] = 3;
    EXPECT_FALSE(CTapeDelay::MigrateChunk(buffer.data(), 520, later.data(), uint32_t(later.size())));
    // A damaged one is not upgraded either.
    std::vector<uint8_t> damaged = FirstVersion(saved, 1);
    EXPECT_FALSE(CTapeDelay::MigrateChunk(buffer.data(), 520, damaged.data(), 60));
}

TEST(TapeDelaySettings, SavingWhileLockedStoresTheTempoFollowed)
{
    HostCPU host;
    host.midi.tempo = 97.3;
    host.Set(c_lock, 1);
    host.Idle();
    ASSERT_NEAR(host.process->GetHostTempo(), 97.3, 1e-12);
    EXPECT_NEAR(host.Value(c_bpm), 60.0, 0.05);  // the control shows the tempo of the 8th at 0.5 s
    const std::vector<uint8_t> chunk = SavedChunk(*host.process);
    CChunkDataParser parser;
    ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0);
    double bpm = 0.0;
    ASSERT_TRUE(parser.FindDouble(".bpm", &bpm));
    EXPECT_NEAR(bpm, 97.3, 1e-6);
}

TEST(TapeDelaySettings, RestoringANoteValueKeepsTheSavedTimeAndTempo)
{
    HostCPU source;
    source.Set(c_time, 0.3);
    source.Set(c_note, e_noteQuarter);  // tempo 200 from 0.3 s
    source.Set(c_bpm, 90.0);
    const std::vector<uint8_t> saved = SavedChunk(*source.process);
    HostCPU host;
    ASSERT_EQ(host.process->SetChunk(CKelvoyProcess::c_settingsChunkID, saved.data(), uint32_t(saved.size())), 0);
    EXPECT_NEAR(host.Value(c_time), 0.3, 0.001);
    EXPECT_NEAR(host.Value(c_bpm), 90.0, 0.05);
    EXPECT_EQ(host.Value(c_note), e_noteQuarter);
    EXPECT_NEAR(host.process->GetDelay(), 60.0 / 90.0, 1e-6);
}

} // namespace
