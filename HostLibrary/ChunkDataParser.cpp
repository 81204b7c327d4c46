/*
 * Holds typed, named values in order and converts them to and from the body of a state chunk. The
 * Add methods funnel into Add, which keeps m_dataSize equal to the bytes WriteChunk will produce;
 * the typed lookups funnel into Search, which shares one remembered position. Both kinds of
 * reading go through Read, which parses into local variables and replaces the members only after
 * the last check. WriteChunk needs a buffer of at least GetChunkSize bytes, and the caller fills
 * in the header words other than the size.
 */
#include "HostLibrary/ChunkDataParser.h"

#include "HostLibrary/CDAEError.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

namespace {

// Must equal the initial value of m_lastHit in the class, as both mean that no search has hit yet.
constexpr size_t kNoHit = static_cast<size_t>(-1);

// The largest body whose chunk size still fits the 32-bit size word.
constexpr size_t kMaxDataSize = std::numeric_limits<uint32_t>::max() - ChunkDataParser::c_HeaderSize;

char TagOf(ChunkDataParser::EntryType i_type)
{
    switch (i_type) {
    case ChunkDataParser::e_Double: return 'd';
    case ChunkDataParser::e_Float: return 'f';
    case ChunkDataParser::e_Long: return 'l';
    case ChunkDataParser::e_Short: return 's';
    }
    return '?';
}

// The inverse of TagOf; a new entry type needs a case in both, or written chunks could not be read
// back. On an unknown tag o_type is left alone.
bool TypeOfTag(uint8_t i_tag, ChunkDataParser::EntryType* o_type)
{
    switch (i_tag) {
    case 'd': *o_type = ChunkDataParser::e_Double; return true;
    case 'f': *o_type = ChunkDataParser::e_Float; return true;
    case 'l': *o_type = ChunkDataParser::e_Long; return true;
    case 's': *o_type = ChunkDataParser::e_Short; return true;
    }
    return false;
}

size_t ValueSize(ChunkDataParser::EntryType i_type)
{
    // A short also takes 4 bytes, which keeps the next entry on a 4-byte boundary.
    return i_type == ChunkDataParser::e_Double ? 8 : 4;
}

// Tag, '_', name and NUL, rounded up to a multiple of 4.
size_t NameFieldSize(size_t i_nameLength)
{
    // One 3 counts the tag, '_' and NUL, the other rounds up. A 4-letter name needs 7 bytes and
    // gives (4 + 6) & ~3 = 8; a 5-letter name needs exactly 8 and also gives 8.
    return (i_nameLength + 3 + 3) & ~static_cast<size_t>(3);
}

size_t EntrySize(size_t i_nameLength, ChunkDataParser::EntryType i_type)
{
    return NameFieldSize(i_nameLength) + ValueSize(i_type);
}

void PutBE(uint8_t* o_bytes, uint64_t i_value, size_t i_count)
{
    // The first byte takes the highest of the i_count bytes: with i_count 4, 0x01020304 is shifted
    // by 24, 16, 8 and 0 and stored as 01 02 03 04. Shifting makes the result independent of the
    // processor's byte order.
    for (size_t i = 0; i < i_count; ++i)
        o_bytes[i] = static_cast<uint8_t>(i_value >> (8 * (i_count - 1 - i)));
}

uint64_t GetBE(const uint8_t* i_bytes, size_t i_count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < i_count; ++i)
        value = (value << 8) | i_bytes[i];
    return value;
}

} // namespace

void ChunkDataParser::Clear()
{
    m_entries.clear();
    // An empty store still counts 4 bytes, because WriteChunk writes the marker even without
    // entries.
    m_dataSize = 4;
    m_version = 0;
    m_lastHit = kNoHit;
}

bool ChunkDataParser::Add(std::string_view i_name, Entry&& i_entry)
{
    if (i_name.size() > c_MaxNameLength || i_name.find('\0') != std::string_view::npos)
        return false;
    const size_t size = EntrySize(i_name.size(), i_entry.m_type);
    // Subtracting on the limit's side avoids overflow in the sum. An entry takes at most 260 + 8 =
    // 268 bytes, so the subtraction cannot go below zero.
    if (m_dataSize > kMaxDataSize - size)
        return false;
    // The checks come before any change, so a refused entry leaves the list and its size as they
    // were. Names are not checked for duplicates here, although ReadStoredChunk refuses a chunk
    // that holds one twice.
    i_entry.m_name.assign(i_name);
    m_entries.push_back(std::move(i_entry));
    m_dataSize += size;
    return true;
}

bool ChunkDataParser::AddDouble(std::string_view i_name, double i_value)
{
    Entry entry;
    entry.m_type = e_Double;
    entry.doubleValue = i_value;
    return Add(i_name, std::move(entry));
}

bool ChunkDataParser::AddFloat(std::string_view i_name, float i_value)
{
    Entry entry;
    entry.m_type = e_Float;
    entry.floatValue = i_value;
    return Add(i_name, std::move(entry));
}

bool ChunkDataParser::AddLong(std::string_view i_name, int32_t i_value)
{
    Entry entry;
    entry.m_type = e_Long;
    entry.intValue = i_value;
    return Add(i_name, std::move(entry));
}

bool ChunkDataParser::AddShort(std::string_view i_name, int16_t i_value)
{
    Entry entry;
    entry.m_type = e_Short;
    // Widening to 64 bits keeps the sign, so -2 stays -2 and goes out as FF FE.
    entry.intValue = i_value;
    return Add(i_name, std::move(entry));
}

const ChunkDataParser::Entry* ChunkDataParser::Search(std::string_view i_name, bool i_anyType,
                                                      EntryType i_type) const
{
    const size_t count = m_entries.size();
    if (count == 0)
        return nullptr;
    // With 3 entries and the last hit at 1, the search tries 2, 0, 1. Reading in written order
    // therefore hits at the first step, and repeated lookups of a duplicated name move on to the
    // next one. A position that no longer fits the list restarts at 0.
    const size_t start = (m_lastHit == kNoHit || m_lastHit >= count) ? 0 : (m_lastHit + 1) % count;
    for (size_t step = 0; step < count; ++step) {
        const size_t index = (start + step) % count;
        const Entry& entry = m_entries[index];
        if ((i_anyType || entry.m_type == i_type) && entry.m_name == i_name) {
            // This writes a mutable member from const lookups, so even threads that only look up
            // values in one parser need a common lock. A miss leaves the position unchanged.
            m_lastHit = index;
            return &entry;
        }
    }
    return nullptr;
}

bool ChunkDataParser::FindDouble(std::string_view i_name, double* o_value) const
{
    const Entry* entry = Search(i_name, false, e_Double);
    if (entry && o_value)
        *o_value = entry->doubleValue;
    return entry != nullptr;
}

bool ChunkDataParser::FindFloat(std::string_view i_name, float* o_value) const
{
    const Entry* entry = Search(i_name, false, e_Float);
    if (entry && o_value)
        *o_value = entry->floatValue;
    return entry != nullptr;
}

bool ChunkDataParser::FindLong(std::string_view i_name, int32_t* o_value) const
{
    const Entry* entry = Search(i_name, false, e_Long);
    // Keeps the low 32 bits, the same ones WriteChunk stores, in case a caller has put a wider
    // number in intValue through FindEntry.
    if (entry && o_value)
        *o_value = static_cast<int32_t>(static_cast<uint32_t>(entry->intValue));
    return entry != nullptr;
}

bool ChunkDataParser::FindShort(std::string_view i_name, int16_t* o_value) const
{
    const Entry* entry = Search(i_name, false, e_Short);
    if (entry && o_value)
        *o_value = static_cast<int16_t>(static_cast<uint16_t>(entry->intValue));
    return entry != nullptr;
}

ChunkDataParser::Entry* ChunkDataParser::FindEntry(std::string_view i_name)
{
    // The type argument is ignored because any type matches. Casting const away is sound since
    // this overload runs on a non-const parser, which owns the entry. The pointer holds only until
    // the entries are changed by an Add, a Clear or a successful read.
    return const_cast<Entry*>(Search(i_name, true, e_Long));
}

const ChunkDataParser::Entry* ChunkDataParser::FindEntry(std::string_view i_name) const
{
    return Search(i_name, true, e_Long);
}

bool ChunkDataParser::SetDouble(std::string_view i_name, double i_value)
{
    Entry* entry = const_cast<Entry*>(Search(i_name, false, e_Double));
    if (!entry)
        return false;
    // The value keeps its type and width, so m_dataSize needs no update.
    entry->doubleValue = i_value;
    return true;
}

int32_t ChunkDataParser::ReadChunk(const void* i_chunk, size_t i_available)
{
    return Read(i_chunk, i_available, false);
}

int32_t ChunkDataParser::ReadStoredChunk(const void* i_chunk, size_t i_available)
{
    return Read(i_chunk, i_available, true);
}

int32_t ChunkDataParser::ReadStoredChunk(const void* i_chunk, size_t i_available,
                                         const std::vector<std::string>& i_mayBeNaN)
{
    return Read(i_chunk, i_available, true, &i_mayBeNaN);
}

namespace {

bool AllZero(const uint8_t* i_bytes, size_t i_count)
{
    for (size_t i = 0; i < i_count; ++i)
        if (i_bytes[i] != 0)
            return false;
    return true;
}

} // namespace

int32_t ChunkDataParser::Read(const void* i_chunk, size_t i_available, bool i_strict,
                              const std::vector<std::string>* i_mayBeNaN)
{
    // The reason points to a string literal, so it needs no freeing and stays valid after the
    // parser is gone. Clearing it first keeps an earlier refusal from showing after a success.
    m_readProblem = "";
    if (!i_chunk) {
        m_readProblem = "no chunk given";
        return HostErr::kBadParam;
    }
    if (i_available < c_HeaderSize) {
        m_readProblem = "chunk shorter than its 56-byte header";
        return HostErr::kBadParam;
    }
    const auto* bytes = static_cast<const uint8_t*>(i_chunk);
    uint32_t size = 0;
    uint32_t version = 0;
    std::memcpy(&size, bytes, sizeof size);
    std::memcpy(&version, bytes + 4, sizeof version);
    // Without this check the subtraction that gives bodySize would wrap round to a huge length.
    if (size < c_HeaderSize) {
        m_readProblem = "chunk size word smaller than the header";
        return HostErr::kBadParam;
    }
    if (size > i_available) {
        m_readProblem = "chunk size word larger than the bytes given";
        return HostErr::kBadParam;
    }

    // A plain read accepts spare bytes after the chunk, while a strict one wants the sizes equal.
    if (i_strict && size != i_available) {
        m_readProblem = "chunk size word does not match the bytes given";
        return HostErr::kBadParam;
    }

    const uint8_t* body = bytes + c_HeaderSize;
    const size_t bodySize = size - c_HeaderSize;
    // Entries are collected here and not in m_entries, so a refusal halfway through the body loses
    // nothing the parser held.
    std::vector<Entry> entries;
    std::unordered_set<std::string> names;
    size_t dataSize = 4;
    // An empty body passes even in strict mode. The length test stands before GetBE so that a body
    // of 1 to 3 bytes is refused without being read past its end.
    if (i_strict && bodySize > 0 && (bodySize < 4 || GetBE(body, 4) != c_Marker)) {
        m_readProblem = "chunk body does not start with the marker";
        return HostErr::kBadParam;
    }

    // A short body, or one without the marker, holds no entries.
    if (bodySize > 4 && GetBE(body, 4) == c_Marker) {
        size_t pos = 4;
        // Each pass consumes one whole entry. Name fields and values are multiples of 4 bytes
        // long, so pos stays on a 4-byte boundary counted from the body's start.
        while (pos < bodySize) {
            Entry entry;
            if (!TypeOfTag(body[pos], &entry.m_type)) {
                m_readProblem = "chunk entry with an unknown type tag";
                return HostErr::kBadParam;
            }
            // The name follows the tag and '_', and ends at a NUL within 255 bytes.
            const size_t nameStart = pos + 2;
            // Passing this also proves that body[pos + 1], the '_' checked further down, lies
            // inside the body.
            if (nameStart >= bodySize) {
                m_readProblem = "chunk entry cut off before its name";
                return HostErr::kBadParam;
            }
            // Looks at no more than 256 bytes, the longest name plus its NUL, and never beyond the
            // body.
            const size_t searchLength = std::min(bodySize - nameStart, c_MaxNameLength + 1);
            const void* nul = std::memchr(body + nameStart, 0, searchLength);
            if (!nul) {
                // A full window of 256 bytes without a NUL means the name is too long; a smaller
                // window means the body ended first.
                m_readProblem = searchLength > c_MaxNameLength ? "chunk entry name longer than 255 bytes"
                                                               : "chunk entry name cut off";
                return HostErr::kBadParam;
            }
            const size_t nameLength = static_cast<const uint8_t*>(nul) - (body + nameStart);
            const size_t valuePos = pos + NameFieldSize(nameLength);
            const size_t valueSize = ValueSize(entry.m_type);
            // valuePos is compared first so that the subtraction cannot wrap. Rounding up the name
            // field can carry it past the end even when the NUL was found inside.
            if (valuePos > bodySize || bodySize - valuePos < valueSize) {
                m_readProblem = "chunk entry value cut off";
                return HostErr::kBadParam;
            }
            // The first byte after the NUL. For a 4-letter name at pos 4 the name starts at 6, the
            // NUL is at 10, fillStart is 11 and valuePos is 12, which leaves one fill byte that
            // must be zero.
            const size_t fillStart = nameStart + nameLength + 1;
            if (i_strict && (body[pos + 1] != '_' || !AllZero(body + fillStart, valuePos - fillStart) ||
                             (entry.m_type == e_Short && !AllZero(body + valuePos + 2, 2)))) {
                m_readProblem = "chunk entry with stray bytes around its name or value";
                return HostErr::kBadParam;
            }
            entry.m_name.assign(reinterpret_cast<const char*>(body + nameStart), nameLength);
            const uint8_t* value = body + valuePos;
            switch (entry.m_type) {
            // bit_cast takes over the stored bit pattern unchanged, with no numeric conversion.
            case e_Double: entry.doubleValue = std::bit_cast<double>(GetBE(value, 8)); break;
            case e_Float:
                entry.floatValue = std::bit_cast<float>(static_cast<uint32_t>(GetBE(value, 4)));
                break;
            case e_Long:
                entry.intValue = static_cast<int32_t>(static_cast<uint32_t>(GetBE(value, 4)));
                break;
            case e_Short:
                // Going through int16_t extends the sign: the bytes FF FE become -2, not 65534.
                entry.intValue = static_cast<int16_t>(static_cast<uint16_t>(GetBE(value, 2)));
                break;
            }
            if (i_strict) {
                // The exception covers only a NaN in a double whose name is listed. Infinities and
                // float entries still have to pass the finite test below.
                const bool unknown = entry.m_type == e_Double && std::isnan(entry.doubleValue) && i_mayBeNaN &&
                                     std::find(i_mayBeNaN->begin(), i_mayBeNaN->end(), entry.m_name) !=
                                         i_mayBeNaN->end();
                const bool finite = entry.m_type == e_Double  ? std::isfinite(entry.doubleValue) || unknown
                                    : entry.m_type == e_Float ? std::isfinite(entry.floatValue)
                                                              : true;
                if (!finite) {
                    m_readProblem = "chunk entry value is not a finite number";
                    return HostErr::kBadParam;
                }
                // insert reports false for a name already seen. Names are compared without regard
                // to type, so a double and a long of one name also clash.
                if (!names.insert(entry.m_name).second) {
                    m_readProblem = "chunk holds an entry name twice";
                    return HostErr::kBadParam;
                }
            }
            entries.push_back(std::move(entry));
            // Adds the name field and value just consumed, giving the same count Add would have
            // kept for this entry.
            dataSize += valuePos + valueSize - pos;
            pos = valuePos + valueSize;
        }
    }

    // Reached only when the whole chunk has passed. The last hit is reset along with the list
    // because it was an index into the old entries.
    m_entries = std::move(entries);
    m_dataSize = dataSize;
    m_version = version;
    m_lastHit = kNoHit;
    return 0;
}

int32_t ChunkDataParser::WriteChunk(void* o_chunk, size_t i_capacity) const
{
    const uint32_t chunkSize = GetChunkSize();
    // Capacity is tested before the first write, so a refusal leaves the buffer untouched.
    if (!o_chunk || i_capacity < chunkSize)
        return HostErr::kBadParam;
    auto* bytes = static_cast<uint8_t*>(o_chunk);
    // The size word is in the processor's byte order, as Read expects, unlike the body, which goes
    // out most significant byte first.
    std::memcpy(bytes, &chunkSize, sizeof chunkSize);

    uint8_t* body = bytes + c_HeaderSize;
    // Zeroing the body supplies each name's NUL, the fill bytes and the last 2 bytes of a short,
    // none of which the loop writes. A strict read depends on them being zero.
    std::memset(body, 0, m_dataSize);
    PutBE(body, c_Marker, 4);
    size_t pos = 4;
    for (const Entry& entry : m_entries) {
        body[pos] = static_cast<uint8_t>(TagOf(entry.m_type));
        body[pos + 1] = '_';
        std::memcpy(body + pos + 2, entry.m_name.data(), entry.m_name.size());
        // Moves to the value by the same rounding that Add used for m_dataSize, so the loop ends
        // exactly at the end of the body.
        pos += NameFieldSize(entry.m_name.size());
        switch (entry.m_type) {
        case e_Double: PutBE(body + pos, std::bit_cast<uint64_t>(entry.doubleValue), 8); break;
        case e_Float: PutBE(body + pos, std::bit_cast<uint32_t>(entry.floatValue), 4); break;
        case e_Long: PutBE(body + pos, static_cast<uint32_t>(entry.intValue), 4); break;
        // The cast keeps the low 16 bits, so a value set beyond the short's range is cut: 65537 is
        // written as 1.
        case e_Short: PutBE(body + pos, static_cast<uint16_t>(entry.intValue), 2); break;
        }
        pos += ValueSize(entry.m_type);
    }
    return 0;
}
