// The drum tool's MIDI export as the window asks for it ("ExportMIDI"),
// read back by a Standard MIDI File reader written from the file format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "HostABI/FourCC.h"
#include "HostSim/InstanceControls.h"
#include "Support/DrumToolHost.h"
#include "tests/PQM/Source/KbxSmfReader.h"
#include "tests/PQM/Source/KbxTestAudio.h"

using kbxtest::DrumTool;
using Message = EpMessage<4096>;

namespace {

using kbxtest::CSmfReader;
using kbxtest::SParsedFile;
using kbxtest::SParsedNote;

// A sounding note: where it starts, its key and velocity, its length up to
// the event that ends it.
struct SSoundingNote {
    uint64_t tick = 0;
    int channel = 0;
    int key = 0;
    int velocity = 0;
    uint64_t length = 0;
};

// Pairs each note start with the next end of its channel and key.
std::vector<SSoundingNote> Sounding(const std::vector<SParsedNote>& i_events)
{
    std::vector<SSoundingNote> notes;
    for (size_t i = 0; i < i_events.size(); ++i) {
        if (i_events[i].velocity == 0)
            continue;
        SSoundingNote note{i_events[i].tick, i_events[i].channel, i_events[i].key, i_events[i].velocity, 0};
        for (size_t j = i + 1; j < i_events.size(); ++j) {
            if (i_events[j].velocity == 0 && i_events[j].channel == note.channel && i_events[j].key == note.key) {
                note.length = i_events[j].tick - note.tick;
                break;
            }
        }
        notes.push_back(note);
    }
    return notes;
}

class DrumMidiExport : public kbxtest::DrumToolHost {};

} // namespace

TEST_F(DrumMidiExport, ExportedFileIsReadByAStandardMidiFileReader)
{
    DrumTool tool = Make();
    CKbxEventManager& triggers = tool.PlugIn().GetEventManager();
    // Two hits closer than a note's length, two apart, at different levels.
    const int64_t positions[] = {22050, 30000, 88200, 132300};
    const float loudness[] = {-1.0f, -2.0f, -0.5f, -1.5f};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(triggers.AddEvent(positions[i], loudness[i]));
    const std::vector<SKbxEvent> included = triggers.GetEventsInRange(ZebDataBounds{0, 200000});
    ASSERT_EQ(included.size(), 4u);

    // The "MIDI Note" control chooses the note.
    hostsim::InstanceControls controls(*tool.instance);
    const int32_t note = controls.FindByID(zovud::FourCC("midi"));
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(note, "E1", &value), 0);
    ASSERT_EQ(controls.SetValue(note, value), 0);

    kbxtest::ScratchFolder folder;
    const std::string path = folder.Path("HPX.mid");
    Message request;
    request.SetName("ExportMIDI");
    request.AddString("path", path);
    tool.Window().GetHeardMessages().clear();
    tool.process->DeliverMessageToPlugIn(request);
    ASSERT_FALSE(tool.Window().GetHeardMessages().empty());
    EXPECT_TRUE(tool.Window().GetHeardMessages().back().IsNamed("Exported"));

    const SParsedFile smf = CSmfReader(kbxtest::ReadBytes(path)).Parse();
    ASSERT_TRUE(smf.ok) << smf.error;
    EXPECT_EQ(smf.format, 0);
    EXPECT_EQ(smf.tracks, 1);
    EXPECT_EQ(smf.division, 32767);
    EXPECT_TRUE(smf.tempos.empty());
    const std::vector<SSoundingNote> notes = Sounding(smf.notes);
    ASSERT_EQ(notes.size(), 4u);
    // Without tempo events a file plays at 120 beats per minute: a second is
    // two quarters. A note lasts an eighth, or ends a tick before the next
    // hit of its key.
    const uint64_t eighth = 32767 * 4 / 8;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double seconds = double(included[i].position) / 44100.0;
        EXPECT_NEAR(double(notes[i].tick), seconds * 2.0 * 32767.0, 1.0);
        EXPECT_EQ(notes[i].key, 40);
        EXPECT_EQ(notes[i].channel, 0);
        EXPECT_EQ(notes[i].velocity, included[i].velocity >> 8);
        EXPECT_GT(notes[i].velocity, 0);
        const uint64_t gap = i + 1 < 4 ? notes[i + 1].tick - notes[i].tick : eighth + 1;
        EXPECT_EQ(notes[i].length, gap < eighth ? gap - 1 : eighth);
    }
    EXPECT_LT(notes[0].length, eighth) << "the first hit is shortened by the second";
    // The track ends (FF 2F 00) with its last note.
    EXPECT_EQ(smf.endTick, notes[3].tick + notes[3].length);
}

// "SELECTION" exports only the triggers inside the host's selection, at
// their places on the session's time axis.
TEST_F(DrumMidiExport, SelectionAlignmentKeepsTheSelectedTriggers)
{
    DrumTool tool = Make();
    tool.session->SetTrack(kbxtest::FlatTrack(200000, 0.0f));
    ASSERT_EQ(tool.session->Select(40000, 100000), 0);
    tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    RunToEnd(tool);
    ASSERT_EQ(tool.process->GetBounds().m_start, 40000);
    ASSERT_EQ(tool.process->GetBounds().m_end, 100000);
    CKbxEventManager& triggers = tool.PlugIn().GetEventManager();
    for (const int64_t position : {22050, 50000, 90000, 132300})
        ASSERT_TRUE(triggers.AddEvent(position, -1.0f));

    hostsim::InstanceControls controls(*tool.instance);
    const int32_t alignment = controls.FindByID(zovud::FourCC("alin"));
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(alignment, "SELECTION", &value), 0);
    ASSERT_EQ(controls.SetValue(alignment, value), 0);
    ASSERT_EQ(tool.PlugIn().GetMidiAlignment(), 1u);

    kbxtest::ScratchFolder folder;
    Message request;
    request.SetName("ExportMIDI");
    request.AddString("path", folder.Path("HPX.mid"));
    tool.process->DeliverMessageToPlugIn(request);
    const SParsedFile smf = CSmfReader(kbxtest::ReadBytes(folder.Path("HPX.mid"))).Parse();
    ASSERT_TRUE(smf.ok) << smf.error;
    const std::vector<SSoundingNote> notes = Sounding(smf.notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(double(notes[0].tick), 50000.0 / 44100.0 * 2.0 * 32767.0, 1.0);
    EXPECT_NEAR(double(notes[1].tick), 90000.0 / 44100.0 * 2.0 * 32767.0, 1.0);
    EXPECT_EQ(notes[0].key, 36) << "C1 unless the MIDI Note control says otherwise";
}
