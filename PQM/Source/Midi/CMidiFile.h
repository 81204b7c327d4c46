#pragma once
// A Standard MIDI File of one track (format 0) holding the exported
// triggers as notes. Built for one export: constructed with its path, given
// the tempo map, filled with note-ons, written once.
//
// The file is written next to its destination under a temporary name and
// renamed over it only when every byte has been written, so a failed export
// never leaves a truncated file behind or destroys the one already there.
#include "Common/XPlatform/CXFile.h"
#include "PQM/Source/Midi/CMidiTempoMap.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct SMidiFileEvent {
    uint32_t m_tick;     // absolute
    int32_t m_length;    // ticks until the note ends; 0 for other events
    uint32_t m_size;     // bytes of m_data that are written
    uint8_t m_data[4];   // status, data bytes
};

class CMidiFile : public CMidiTempoMap, public CXFile {
public:
    static constexpr int32_t c_division = 32767;  // ticks per quarter note
    // The start position of a file that has none of its own: the first
    // delta time then counts from tick 0.
    static constexpr int64_t c_midiMaxPosition = std::numeric_limits<int64_t>::max();

    CMidiFile();
    // Opens for writing when i_mode asks for it (e_write); binary is implied.
    CMidiFile(uint32_t i_sampleRate, const std::string& i_path, uint32_t i_mode);
    CMidiFile(const CMidiFile&) = delete;
    CMidiFile& operator=(const CMidiFile&) = delete;
    // Abandons an unwritten file: the destination is left as it was.
    ~CMidiFile() override;

    // A note-on at the sample's tick lasting 4 / i_divisor quarter notes
    // (divisor 8: half a quarter). A divisor below 1 counts as 1.
    void AddNoteOnAtSample(uint8_t i_note, uint8_t i_velocity, uint32_t i_sample, int32_t i_divisor);
    void AddNoteOn(uint8_t i_note, uint8_t i_velocity, uint32_t i_tick, int32_t i_divisor);

    // Writes the header and the track and puts the file in place. False,
    // with GetError() telling why, when the file did not open or any write
    // failed; nothing is then left at the destination that was not there.
    bool WriteFile();
    const std::string& GetError() const { return m_error; }
    // The path the file is written to.
    const std::string& GetDestination() const { return m_destination; }

    // The track's bytes as WriteFile writes them; the event list stays.
    std::vector<uint8_t> BuildTrack() const;

    const std::vector<SMidiFileEvent>& GetEvents() const { return m_events; }
    int32_t GetDivision() const { return m_division; }

    // Closing before WriteFile abandons the export.
    void Close() override;

private:
    void Abandon();
    bool Fail(const std::string& i_what, int i_errno);

    std::vector<SMidiFileEvent> m_events;
    int32_t m_division;
    // Tick from which the first delta time is measured; c_midiMaxPosition
    // until a start is set.
    int64_t m_startTick;
    std::string m_destination;
    std::string m_tempPath;
    std::string m_error;
};
