/*
 * Checks the MIDI file writer at three levels: the exact bytes of the track, the file as a
 * separate reader parses it, and the state of the folder around it. Notes are collected by tick or
 * by sample, BuildTrack turns the list into track bytes without using it up, and WriteFile puts
 * header and track on disk. Notes added here get a length of 16383 ticks, a note ends with a
 * note-on of velocity 0, and a quarter is 32767 ticks; the expected ticks below build on these
 * figures.
 */
#include "PQM/Source/Midi/CMidiFile.h"

#include "tests/PQM/Source/KbxSmfReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using kbxtest::CSmfReader;
using kbxtest::SParsedFile;
using kbxtest::SParsedNote;
using kbxtest::TickToSeconds;

// Stream-buffer iterators hand over the raw bytes; formatted reading would skip those that look
// like white space.
std::vector<uint8_t> ReadAll(const std::string& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CMidiFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/midifileXXXXXX";
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const char* i_name) const { return m_dir + "/" + i_name; }
    // Counts the folder's direct entries without going into subfolders, so a leftover temporary
    // file shows up as one too many.
    size_t FilesInDir() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()));
    }

    std::string m_dir;
};

// Lets a byte list stand inside EXPECT_EQ: the call's parentheses keep its commas from splitting
// the macro's arguments.
std::vector<uint8_t> Track(std::initializer_list<uint8_t> i_bytes) { return std::vector<uint8_t>(i_bytes); }

}  // namespace

TEST_F(CMidiFileTest, SingleNoteTrackBytes)
{
    CMidiFile file(44100, PathOf("one.mid"), CXFile::e_write);
    file.AddNoteOn(36, 100, 0, 8);
    // Four bytes of start, five of end and four of end-of-track make the 13 in the chunk length
    // below. FF 7F is 127 x 128 + 127 = 16383, the note's length.
    EXPECT_EQ(file.BuildTrack(),
        Track({0x00, 0x90, 36, 100, 0xFF, 0x7F, 0x90, 36, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
    ASSERT_TRUE(file.WriteFile()) << file.GetError();

    const std::vector<uint8_t> bytes = ReadAll(PathOf("one.mid"));
    const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x7F, 0xFF,
        'M', 'T', 'r', 'k', 0, 0, 0, 13};
    // 14 bytes of file header and 8 of track header come before the track.
    ASSERT_EQ(bytes.size(), 22u + 13u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22), header);
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left
}

TEST_F(CMidiFileTest, EmptyListWritesOnlyTheEndOfTrack)
{
    CMidiFile file(44100, PathOf("empty.mid"), CXFile::e_write);
    ASSERT_TRUE(file.WriteFile()) << file.GetError();
    const SParsedFile parsed = CSmfReader(ReadAll(PathOf("empty.mid"))).Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // A delta of 0 and the three bytes FF 2F 00.
    EXPECT_EQ(parsed.trackLength, 4u);
    EXPECT_TRUE(parsed.notes.empty());
    EXPECT_EQ(parsed.endTick, 0u);
}

TEST_F(CMidiFileTest, DeltaTimesAreVariableLengthQuantities)
{
    struct {
        uint32_t tick;
        std::vector<uint8_t> delta;
    } const cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x81, 0x00}}, {16383, {0xFF, 0x7F}}, {16384, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    // Seven bits go into each byte, highest group first, with the top bit set on every byte but
    // the last: 128 is 1 x 128 + 0, so 81 00. 0x0FFFFFFF is the most that four bytes can hold.
    for (const auto& c : cases) {
        CMidiFile file;
        file.AddNoteOn(60, 1, c.tick, 8);
        const std::vector<uint8_t> track = file.BuildTrack();
        ASSERT_GT(track.size(), c.delta.size());
        EXPECT_EQ(std::vector<uint8_t>(track.begin(), track.begin() + c.delta.size()), c.delta) << c.tick;
        // The status byte follows at once, so the delta was not longer than expected.
        EXPECT_EQ(track[c.delta.size()], 0x90) << c.tick;
    }
}

TEST_F(CMidiFileTest, EitherConstructorCountsTheFirstDeltaFromTickZero)
{
    // Both start without a position of their own; a note at tick 300 must
    // not be pulled to the start of the track.
    CMidiFile plain;
    CMidiFile opened(44100, PathOf("late.mid"), CXFile::e_write);
    for (CMidiFile* file : {&plain, &opened}) {
        file->AddNoteOn(60, 1, 300, 8);
        const std::vector<uint8_t> track = file->BuildTrack();
        ASSERT_GE(track.size(), 3u);
        // 300 = 2 x 128 + 44, so 82 2C.
        EXPECT_EQ(std::vector<uint8_t>(track.begin(), track.begin() + 3), Track({0x82, 0x2C, 0x90}));
    }
}

TEST_F(CMidiFileTest, NoteEndsBeforeTheNextOfTheSameKey)
{
    CMidiFile file(44100, PathOf("close.mid"), CXFile::e_write);
    file.AddNoteOn(38, 90, 5000, 8);
    file.AddNoteOn(38, 80, 6000, 8);
    // Added last though it starts before the note at 6000, so the writer has to put the events in
    // tick order itself.
    file.AddNoteOn(40, 70, 5500, 8);  // another key does not shorten it
    ASSERT_TRUE(file.WriteFile()) << file.GetError();
    EXPECT_EQ(file.GetEvents().size(), 3u);  // the list stays as it was
    // Notes are shortened only on their way into the track.
    EXPECT_EQ(file.GetEvents()[0].m_length, 16383);

    const SParsedFile parsed = CSmfReader(ReadAll(PathOf("close.mid"))).Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::vector<uint64_t> ends38, ends40;
    for (const SParsedNote& n : parsed.notes)
        if (n.velocity == 0)
            (n.key == 38 ? ends38 : ends40).push_back(n.tick);
    // Left at its full length the first note would end at 21383, after the second has started; it
    // is cut to one tick before 6000.
    EXPECT_EQ(ends38, (std::vector<uint64_t>{5999, 6000 + 16383}));
    EXPECT_EQ(ends40, (std::vector<uint64_t>{5500 + 16383}));
    EXPECT_EQ(parsed.endTick, 6000u + 16383u);
}

TEST_F(CMidiFileTest, NotesOnOneTickNeverEndBeforeTheyStart)
{
    // At high sample rates two positions can land on one tick.
    CMidiFile file;
    file.AddNoteOn(36, 100, 0, 8);
    // Ending one tick before the next note would put the first end of this pair at -1, which wraps
    // round in unsigned ticks.
    file.AddNoteOn(36, 100, 0, 8);
    file.AddNoteOn(36, 100, 1, 8);
    // The reader takes whole files, so the headers are put around the track by hand. The chunk
    // length goes in with its highest byte first.
    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x7F, 0xFF, 'M', 'T', 'r', 'k'};
    const std::vector<uint8_t> track = file.BuildTrack();
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(track.size() >> shift));
    bytes.insert(bytes.end(), track.begin(), track.end());
    const SParsedFile parsed = CSmfReader(bytes).Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    int sounding = 0;
    for (const SParsedNote& n : parsed.notes) {
        sounding += n.velocity ? 1 : -1;
        EXPECT_GE(sounding, 0) << "a note ended before any started, at tick " << n.tick;
    }
    EXPECT_EQ(sounding, 0);
    // The last note ends at 1 + 16383 = 16384; a wrapped length would lie far beyond this limit.
    EXPECT_LT(parsed.endTick, 100000u);
}

TEST_F(CMidiFileTest, NotesLandAtTheirSampleTimesThroughTheTempoMap)
{
    const uint32_t rate = 48000;
    CMidiFile file(rate, PathOf("tempo.mid"), CXFile::e_write);
    file.SetTempo(90.0);
    // An entry holds the length of the stretch before its change, not a position: 2 quarters, then
    // 4 more, so the second change comes at quarter 6.
    file.AddTempoEntry(2 * 32767, 400000);   // two quarters at 90, then 150 bpm
    file.AddTempoEntry(4 * 32767, 1000000);  // four quarters at 150, then 60 bpm
    // The changes fall at about 1.33 s and 2.93 s, near samples 64000 and 140800, so there are
    // notes in all three stretches and one right at the first change.
    const std::vector<uint32_t> samples = {0, 1000, 48000, 64000, 96000, 200000, 480000};
    for (uint32_t s : samples)
        file.AddNoteOnAtSample(36, 127, s, 8);
    ASSERT_TRUE(file.WriteFile()) << file.GetError();

    const SParsedFile parsed = CSmfReader(ReadAll(PathOf("tempo.mid"))).Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.format, 0);
    EXPECT_EQ(parsed.tracks, 1);
    EXPECT_EQ(parsed.division, 32767);
    ASSERT_EQ(parsed.tempos.size(), 3u);
    EXPECT_EQ(parsed.tempos[0].tick, 0u);
    // 60000000 / 90 = 666666.67, cut to whole microseconds.
    EXPECT_EQ(parsed.tempos[0].microsecondsPerQuarter, 666666u);
    EXPECT_EQ(parsed.tempos[1].tick, 2u * 32767u);
    EXPECT_EQ(parsed.tempos[2].tick, 6u * 32767u);

    std::vector<uint64_t> starts;
    for (const SParsedNote& n : parsed.notes)
        if (n.velocity != 0)
            starts.push_back(n.tick);
    ASSERT_EQ(starts.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(int64_t(starts[i]), file.SampleToTicks(samples[i], 32767)) << samples[i];
        // Read back through the file's own tempo events, each note sounds
        // at its sample's time to within a tick.
        const double seconds = double(samples[i]) / rate;
        // A tick is longest at 60 bpm, 1 / 32767 s; the extra microsecond leaves room for times
        // rounded to whole microseconds.
        EXPECT_NEAR(TickToSeconds(parsed, starts[i]), seconds, 1.0 / 32767 * 1.0 + 1e-6) << samples[i];
    }
}

TEST_F(CMidiFileTest, HourLongGapsStayWithinFourByteDeltas)
{
    CMidiFile file(44100, PathOf("gap.mid"), CXFile::e_write);
    // 536871910 ticks fit in 32 bits but not in one delta, which ends at 268435455. At least three
    // deltas are needed, and whatever carries the extra ones must not read back as notes.
    const uint32_t far = 0x0FFFFFFFu * 2 + 1000;
    file.AddNoteOn(36, 100, far, 8);
    ASSERT_TRUE(file.WriteFile()) << file.GetError();
    const SParsedFile parsed = CSmfReader(ReadAll(PathOf("gap.mid"))).Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.notes.size(), 2u);
    EXPECT_EQ(parsed.notes[0].tick, far);
    EXPECT_EQ(parsed.notes[1].tick, uint64_t(far) + 16383);
}

TEST_F(CMidiFileTest, FailuresSayWhyAndLeaveTheDestinationAlone)
{
    {
        // The constructor doesn't throw for a folder that isn't there; the failure shows in IsOpen
        // and again in WriteFile.
        CMidiFile file(44100, PathOf("missing/folder/x.mid"), CXFile::e_write);
        EXPECT_FALSE(file.IsOpen());
        file.AddNoteOn(36, 100, 0, 8);
        EXPECT_FALSE(file.WriteFile());
        EXPECT_NE(file.GetError().find("missing/folder/x.mid"), std::string::npos) << file.GetError();
    }
    {
        CMidiFile file;
        EXPECT_FALSE(file.WriteFile());
        EXPECT_FALSE(file.GetError().empty());
    }
    // An export abandoned before writing keeps the old file as it was.
    const std::string path = PathOf("kept.mid");
    {
        std::ofstream(path) << "old";
    }
    {
        // The block ends this object's life without a WriteFile. Opening alone has not touched the
        // old content, and the destructor leaves no second file behind.
        CMidiFile file(44100, path, CXFile::e_write);
        ASSERT_TRUE(file.IsOpen());
        file.AddNoteOn(36, 100, 0, 8);
    }
    EXPECT_EQ(ReadAll(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FilesInDir(), 1u);
    // A finished one replaces it, and a second write has nothing to write.
    CMidiFile file(44100, path, CXFile::e_write);
    ASSERT_TRUE(file.WriteFile()) << file.GetError();
    EXPECT_TRUE(CSmfReader(ReadAll(path)).Parse().ok);
    EXPECT_FALSE(file.WriteFile());
    EXPECT_EQ(FilesInDir(), 1u);
}
