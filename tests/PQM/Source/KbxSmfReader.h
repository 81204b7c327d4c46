/*
 * Turns the bytes of a one-track MIDI file into notes and tempo changes at absolute ticks, and
 * converts ticks to seconds. Parse walks the bytes once; its read helpers all go through Byte and
 * share m_at and m_bad. A read past the end yields zero and sets m_bad, which Parse tests later.
 * Check ok before using the result, because a failed parse still returns what it had read so far.
 */
#pragma once
// Reading MIDI files back in the drum tool's tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kbxtest {

// A reader of just the parts of the Standard MIDI File format the writer
// uses, written from the format's description and strict about it: chunk
// lengths must match, delta times are variable-length quantities of at most
// four bytes, every track ends with its end-of-track event and no running
// status is expected.
struct SParsedNote {
    uint64_t tick;
    int channel;
    int key;
    int velocity;  // 0: the note ends
};
struct SParsedTempo {
    uint64_t tick;
    uint32_t microsecondsPerQuarter;
};
struct SParsedFile {
    bool ok = false;
    std::string error;
    int format = -1;
    int tracks = -1;
    int division = -1;
    uint32_t trackLength = 0;
    std::vector<SParsedNote> notes;
    std::vector<SParsedTempo> tempos;
    uint64_t endTick = 0;
};

class CSmfReader {
public:
    explicit CSmfReader(std::vector<uint8_t> i_bytes) : m_bytes(std::move(i_bytes)) {}

    // Good for one call per reader, since m_at is not set back to the start.
    SParsedFile Parse()
    {
        SParsedFile f;
        if (!Tag("MThd") || Be(4) != 6)
            return Fail(f, "bad header chunk");
        f.format = int(Be(2));
        f.tracks = int(Be(2));
        f.division = int(Be(2));
        if (!Tag("MTrk"))
            return Fail(f, "no track chunk");
        f.trackLength = Be(4);
        const size_t end = m_at + f.trackLength;
        // The track must end exactly at the last byte, so a second track chunk or trailing bytes
        // are refused.
        if (m_bad || end != m_bytes.size())
            return Fail(f, "track length does not match the file");
        uint64_t tick = 0;
        bool ended = false;
        while (m_at < end && !m_bad) {
            if (ended)
                return Fail(f, "events after end of track");
            uint32_t delta = 0;
            if (!VarLen(delta))
                return Fail(f, "bad delta time");
            tick += delta;
            const uint8_t status = Byte();
            if (status == 0xFF) {
                const uint8_t type = Byte();
                uint32_t length = 0;
                if (!VarLen(length))
                    return Fail(f, "bad meta length");
                std::vector<uint8_t> data;
                // Byte gives zeros past the end, so data has length entries even in a cut file and
                // the indexing below stays in range; m_bad then fails the parse.
                for (uint32_t i = 0; i < length; ++i)
                    data.push_back(Byte());
                if (type == 0x51) {
                    if (length != 3)
                        return Fail(f, "bad tempo event");
                    // Highest byte first: 07 A1 20 gives 500000.
                    f.tempos.push_back({tick, uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2]});
                } else if (type == 0x2F) {
                    if (length != 0)
                        return Fail(f, "bad end of track");
                    ended = true;
                    f.endTick = tick;
                }
            } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
                const int key = Byte();
                const int velocity = Byte();
                if (key > 127 || velocity > 127)
                    return Fail(f, "data byte with bit 7 set");
                // Both ways of ending a note come out as velocity 0: status 0x83 gives channel 3
                // and velocity 0 whatever its last byte holds.
                f.notes.push_back({tick, status & 0x0F, key, (status & 0xF0) == 0x80 ? 0 : velocity});
            } else {
                return Fail(f, "unexpected status byte");
            }
        }
        if (m_bad || !ended)
            return Fail(f, "track ends without its end-of-track event");
        f.ok = true;
        return f;
    }

private:
    SParsedFile& Fail(SParsedFile& f, const char* i_why)
    {
        f.error = i_why;
        return f;
    }
    uint8_t Byte()
    {
        if (m_at >= m_bytes.size()) {
            m_bad = true;
            return 0;
        }
        return m_bytes[m_at++];
    }
    uint32_t Be(int i_count)
    {
        uint32_t v = 0;
        for (int i = 0; i < i_count; ++i)
            v = v << 8 | Byte();
        return v;
    }
    bool Tag(const char* i_tag)
    {
        for (int i = 0; i < 4; ++i)
            if (Byte() != uint8_t(i_tag[i]))
                return false;
        return true;
    }
    bool VarLen(uint32_t& o_value)
    {
        o_value = 0;
        // Seven bits per byte, highest first, with bit 7 set on all but the last: 81 48 gives 1 *
        // 128 + 72 = 200.
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            o_value = o_value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return !m_bad;
        }
        return false;
    }

    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_bad = false;
};

// Seconds at a tick, from the tempo events of the file (120 bpm until the
// first one).
inline double TickToSeconds(const SParsedFile& i_file, uint64_t i_tick)
{
    double seconds = 0.0;
    uint64_t at = 0;
    double q = 500000.0;
    for (const SParsedTempo& t : i_file.tempos) {
        // Needs tempos in tick order, as Parse stores them. With division 480, 500000 from tick 0
        // and 250000 from tick 960, tick 1440 is 1.0 + 0.25 = 1.25 s.
        if (t.tick >= i_tick)
            break;
        seconds += double(t.tick - at) * q / i_file.division / 1e6;
        at = t.tick;
        q = t.microsecondsPerQuarter;
    }
    return seconds + double(i_tick - at) * q / i_file.division / 1e6;
}

} // namespace kbxtest
