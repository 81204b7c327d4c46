#pragma once
// Typed key/value store behind the state chunks the host saves in a session.
//
// A chunk is the host's 56-byte header followed by a body. The header words are
// in this processor's byte order; the parser writes only the size word
// (header + body) and keeps the version word it reads. The body is the marker
// 0x01010101 followed by entries, each on a 4-byte boundary:
//
//   tag ('d', 'f', 'l' or 's'), '_', name bytes, NUL, zeros to a multiple of 4,
//   value, most significant byte first: 8 bytes for 'd', 4 for 'f' and 'l',
//   and for 's' the 16-bit value in the first 2 of 4 bytes.
//
// Chunks arrive from session files, so reading treats them as untrusted: every
// length is checked against the bytes actually handed in, and a damaged chunk
// is refused with a host error, leaving the parser's content as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ChunkDataParser {
public:
    // Entry type codes; the long's code (2) is relied on by callers.
    enum EntryType : int32_t {
        e_Double = 0, // 'd'
        e_Float = 1,  // 'f'
        e_Long = 2,   // 'l'
        e_Short = 3,  // 's'
    };

    // One entry. Name and type are fixed once the entry exists (they decide
    // its size in the body); the value may be changed through FindEntry.
    class Entry {
    public:
        const std::string& Name() const { return m_name; }
        EntryType Type() const { return m_type; }

        double doubleValue = 0.0; // 'd'
        float floatValue = 0.0f;  // 'f'
        int64_t intValue = 0;     // 'l' and 's', sign-extended; written as 32 or 16 bits

    private:
        friend class ChunkDataParser;
        std::string m_name;
        EntryType m_type = e_Long;
    };

    static constexpr uint32_t c_HeaderSize = 56;
    static constexpr uint32_t c_Marker = 0x01010101u;
    static constexpr size_t c_MaxNameLength = 255;

    ChunkDataParser() = default;
    virtual ~ChunkDataParser() = default;

    // Removes every entry and forgets the last search hit and the version.
    void Clear();

    // Appends an entry. False (and nothing added) for a name the reader could
    // not read back: longer than 255 bytes or holding a NUL, or when the chunk
    // would no longer fit a 32-bit size word.
    bool AddDouble(std::string_view i_name, double i_value);
    bool AddFloat(std::string_view i_name, float i_value);
    bool AddLong(std::string_view i_name, int32_t i_value);
    bool AddShort(std::string_view i_name, int16_t i_value);

    // Lookups match the whole name exactly and only an entry of the asked type.
    // A search starts after the previous hit and wraps around, so reading the
    // entries in the order they were written visits each once. On a miss the
    // output is left alone.
    bool FindDouble(std::string_view i_name, double* o_value) const;
    bool FindFloat(std::string_view i_name, float* o_value) const;
    bool FindLong(std::string_view i_name, int32_t* o_value) const;
    bool FindShort(std::string_view i_name, int16_t* o_value) const;

    // The entry of that name, of any type (same search order), or null.
    Entry* FindEntry(std::string_view i_name);
    const Entry* FindEntry(std::string_view i_name) const;

    // Replaces the value of an existing double entry; false when there is none.
    bool SetDouble(std::string_view i_name, double i_value);

    size_t GetNumEntries() const { return m_entries.size(); }
    const Entry& GetEntry(size_t i_index) const { return m_entries.at(i_index); }
    bool HasEntries() const { return !m_entries.empty(); }

    // Body size: 4 for the marker plus the entries.
    uint32_t GetDataSize() const { return static_cast<uint32_t>(m_dataSize); }
    // Body size + the 56-byte header.
    uint32_t GetChunkSize() const { return GetDataSize() + c_HeaderSize; }

    // Version word of the last chunk read (0 after Clear or before any read).
    uint32_t GetVersion() const { return m_version; }

    // Reads a whole chunk of which i_available bytes are readable at i_chunk.
    // Answers 0 with the chunk's entries replacing the parser's; a body whose
    // first 4 bytes are not the marker, or of fewer than 5 bytes, reads as
    // empty. A chunk shorter than its header, a size word below 56 or beyond
    // the bytes given, or a body whose entries do not parse is refused with
    // HostErr::kBadParam and the parser keeps its previous content.
    int32_t ReadChunk(const void* i_chunk, size_t i_available);

    // ReadChunk for a chunk restored from a session, held to the body format
    // exactly: the size word equals i_available; the body is empty or starts
    // with the marker; every entry has its '_', zero fill bytes and (for 's')
    // zero padding; no name appears twice; every 'd' and 'f' value is finite.
    // Anything else is refused with HostErr::kBadParam, the reason in
    // GetReadProblem and the parser's content as it was.
    int32_t ReadStoredChunk(const void* i_chunk, size_t i_available);
    // The same, but a 'd' entry named in i_mayBeNaN may hold not-a-number
    // (a value the chunk says is unknown); infinities are still refused.
    int32_t ReadStoredChunk(const void* i_chunk, size_t i_available, const std::vector<std::string>& i_mayBeNaN);

    // Why the last ReadChunk or ReadStoredChunk refused its chunk ("" when
    // it did not).
    const char* GetReadProblem() const { return m_readProblem; }

    // Writes the size word, then the zeroed body with the marker and the
    // entries, into a chunk buffer of i_capacity bytes; header bytes 4..55 are
    // left as they are. Answers 0, or HostErr::kBadParam without writing
    // anything when the chunk does not fit.
    int32_t WriteChunk(void* o_chunk, size_t i_capacity) const;

private:
    int32_t Read(const void* i_chunk, size_t i_available, bool i_strict,
                 const std::vector<std::string>* i_mayBeNaN = nullptr);
    bool Add(std::string_view i_name, Entry&& i_entry);
    const Entry* Search(std::string_view i_name, bool i_anyType, EntryType i_type) const;

    std::vector<Entry> m_entries;
    size_t m_dataSize = 4;
    uint32_t m_version = 0;
    mutable size_t m_lastHit = static_cast<size_t>(-1);
    const char* m_readProblem = "";
};
