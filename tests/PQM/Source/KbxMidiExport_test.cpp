// The drum tool's MIDI export as the window asks for it ("ExportMIDI"),
// read back by a Standard MIDI File reader written here from the file
// format itself: chunks, variable-length delta times, running status, channel
// messages of every kind, meta and system-exclusive events.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "HostABI/FourCC.h"
#include "HostSim/InstanceControls.h"
#include "Support/DrumToolHost.h"
#include "tests/PQM/Source/KbxTestAudio.h"

using kbxtest::DrumTool;
using Message = EpMessage<4096>;

namespace {

struct SSmfNote {
    uint32_t tick = 0;
    int channel = 0;
    int note = 0;
    int velocity = 0;
    uint32_t length = 0;
};

struct SSmf {
    std::string error;  // empty when the file read cleanly
    int format = -1;
    int tracks = -1;
    int division = 0;
    std::vector<SSmfNote> notes;  // in the order they start
    bool endsWithEndOfTrack = false;
    uint32_t endTick = 0;
};

class CSmfReader {
public:
    explicit CSmfReader(const std::vector<uint8_t>& i_bytes) : m_bytes(i_bytes) {}

    SSmf Read()
    {
        SSmf smf;
        if (!Tag("MThd") || Word(4) != 6)
            return Fail(smf, "no header chunk");
        smf.format = int(Word(2));
        smf.tracks = int(Word(2));
        smf.division = int(Word(2));
        for (int t = 0; t < smf.tracks && m_error.empty(); ++t)
            ReadTrack(smf);
        if (!m_error.empty())
            return Fail(smf, m_error);
        if (m_at != m_bytes.size())
            return Fail(smf, "bytes after the last track");
        return smf;
    }

private:
    SSmf& Fail(SSmf& io_smf, const std::string& i_why)
    {
        io_smf.error = i_why;
        return io_smf;
    }
    uint32_t Byte()
    {
        if (m_at >= m_limit) {
            m_error = "read past the end of the chunk";
            return 0;
        }
        return m_bytes[m_at++];
    }
    uint32_t Word(int i_size)
    {
        uint32_t value = 0;
        for (int i = 0; i < i_size; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    bool Tag(const char* i_tag)
    {
        for (int i = 0; i < 4; ++i)
            if (Byte() != uint8_t(i_tag[i]))
                return false;
        return true;
    }
    // A variable-length quantity: at most four bytes in a Standard MIDI File.
    uint32_t Quantity()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t b = Byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return value;
        }
        m_error = "a variable-length quantity longer than four bytes";
        return value;
    }
    void ReadTrack(SSmf& io_smf)
    {
        if (!Tag("MTrk")) {
            m_error = "no track chunk";
            return;
        }
        const uint32_t length = Word(4);
        const size_t end = m_at + length;
        if (end > m_bytes.size()) {
            m_error = "track longer than the file";
            return;
        }
        m_limit = end;
        uint32_t tick = 0;
        uint32_t running = 0;
        std::map<int, size_t> open;  // channel x 128 + note -> index in notes
        bool ended = false;
        while (m_at < end && m_error.empty()) {
            if (ended) {
                m_error = "events after the end of the track";
                return;
            }
            tick += Quantity();
            uint32_t status = Byte();
            if (status < 0x80) {
                if (running == 0) {
                    m_error = "data byte without a status";
                    return;
                }
                --m_at;  // running status: this byte is the first data byte
                status = running;
            }
            if (status == 0xFF) {
                const uint32_t type = Byte();
                const uint32_t size = Quantity();
                m_at += size;
                if (type == 0x2F) {
                    ended = size == 0;
                    io_smf.endTick = tick;
                }
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                m_at += Quantity();
                continue;
            }
            running = status;
            const uint32_t kind = status & 0xF0;
            const int channel = int(status & 0x0F);
            const uint32_t first = Byte();
            const uint32_t second = (kind == 0xC0 || kind == 0xD0) ? 0 : Byte();
            const int key = channel * 128 + int(first);
            if (kind == 0x90 && second > 0) {
                open[key] = io_smf.notes.size();
                io_smf.notes.push_back(SSmfNote{tick, channel, int(first), int(second), 0});
            } else if (kind == 0x80 || kind == 0x90) {
                auto note = open.find(key);
                if (note == open.end()) {
                    m_error = "a note ends that never started";
                    return;
                }
                io_smf.notes[note->second].length = tick - io_smf.notes[note->second].tick;
                open.erase(note);
            }
        }
        if (m_at != end)
            m_error = "an event runs past the end of its track";
        if (!open.empty())
            m_error = "notes left sounding at the end of the track";
        io_smf.endsWithEndOfTrack = ended;
        m_limit = m_bytes.size();
    }

    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
    size_t m_limit = m_bytes.size();
    std::string m_error;
};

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

    const SSmf smf = CSmfReader(kbxtest::ReadBytes(path)).Read();
    ASSERT_EQ(smf.error, "");
    EXPECT_EQ(smf.format, 0);
    EXPECT_EQ(smf.tracks, 1);
    EXPECT_EQ(smf.division, 32767);
    EXPECT_TRUE(smf.endsWithEndOfTrack);
    ASSERT_EQ(smf.notes.size(), 4u);
    // Without tempo events a file plays at 120 beats per minute: a second is
    // two quarters. A note lasts an eighth, or ends a tick before the next
    // hit of its key.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double seconds = double(included[i].position) / 44100.0;
        EXPECT_NEAR(double(smf.notes[i].tick), seconds * 2.0 * 32767.0, 1.0);
        EXPECT_EQ(smf.notes[i].note, 40);
        EXPECT_EQ(smf.notes[i].channel, 0);
        EXPECT_EQ(smf.notes[i].velocity, included[i].velocity >> 8);
        EXPECT_GT(smf.notes[i].velocity, 0);
        const uint32_t eighth = 32767 * 4 / 8;
        const uint32_t gap = i + 1 < 4 ? smf.notes[i + 1].tick - smf.notes[i].tick : eighth + 1;
        EXPECT_EQ(smf.notes[i].length, gap < eighth ? gap - 1 : eighth);
    }
    EXPECT_LT(smf.notes[0].length, 32767u * 4 / 8) << "the first hit is shortened by the second";
    EXPECT_EQ(smf.endTick, smf.notes[3].tick + smf.notes[3].length);
}
