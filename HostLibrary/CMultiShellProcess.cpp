/*
 * Turns a process's requests into reads and writes of 64-bit entries in the CDSPMemory it owns.
 * AttachDSPInstance creates that memory and DetachDSPInstance drops it; in between, PostDSPRequest
 * checks the arguments, converts the caller's buffer to or from int64_t and calls Read or Write.
 * Connecting runs from ConnectDSPInstance through RequestDSPConnection and PostDSPRequest133 to
 * PostDSPRequest, which keeps the bytes in m_connection. Words stored by the program take a
 * separate path that sets the meter flag.
 */
#include "HostLibrary/CMultiShellProcess.h"

#include <cstring>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CDSPMemory.h"

namespace {

// Requests move few entries; a larger count is a caller's fault.
constexpr int32_t c_maxRequestCount = 1 << 16;

// Null data passes only with a count of 0, so callers must guard their copies for that case.
void CheckCount(int32_t i_count, const void* i_data)
{
    if (i_count < 0 || i_count > c_maxRequestCount || (i_count > 0 && !i_data))
        throw CDAEError(HostErr::kBadParam);
}

} // namespace

CMultiShellProcess::CMultiShellProcess() = default;

CMultiShellProcess::~CMultiShellProcess() = default;

CDSPMemory& CMultiShellProcess::Memory() const
{
    if (!m_memory)
        throw CDAEError(c_noInstanceError);
    return *m_memory;
}

// Index 0 is a placed instance, so compare the result with -1 instead of testing it as a boolean.
int32_t CMultiShellProcess::HasDSPInstance() const
{
    return m_memory ? m_memory->InstanceIndex() : -1;
}

void CMultiShellProcess::WriteDSPWord(int32_t i_block, int32_t i_word, int32_t i_value, int32_t i_count,
                                      int32_t i_flag)
{
    CDSPMemory& memory = Memory();
    CheckCount(i_count, &i_value);
    const std::vector<int64_t> values(static_cast<size_t>(i_count), int64_t(i_value));
    memory.Write(e_requestWriteWord, i_block, i_word, values.data(), i_count, i_flag != 0);
}

void CMultiShellProcess::PostDSPRequest(int32_t i_kind, int32_t i_block, int32_t i_index, void* io_data,
                                        int32_t i_count, int32_t i_flag, int32_t i_chip, int32_t i_instance)
{
    CDSPMemory& memory = Memory();
    if (i_chip != -1 || i_instance != -1)
        throw CDAEError(HostErr::kBadParam);
    CheckCount(i_count, io_data);
    const bool instance = i_flag != 0;
    switch (i_kind) {
    case e_requestWriteLong: {
        std::vector<int64_t> values(static_cast<size_t>(i_count));
        if (i_count > 0)
            std::memcpy(values.data(), io_data, size_t(i_count) * sizeof(int64_t));
        memory.Write(i_kind, i_block, i_index, values.data(), i_count, instance);
        return;
    }
    case e_requestWriteWord: {
        std::vector<int64_t> values(static_cast<size_t>(i_count));
        for (int32_t i = 0; i < i_count; ++i) {
            // The memcpy lets io_data have any alignment, and the assignment keeps the sign:
            // 0xFFFFFFFF is passed on as -1.
            int32_t word;
            std::memcpy(&word, static_cast<const uint8_t*>(io_data) + size_t(i) * sizeof(int32_t), sizeof word);
            values[size_t(i)] = word;
        }
        memory.Write(i_kind, i_block, i_index, values.data(), i_count, instance);
        return;
    }
    case e_requestReadWord: {
        // Reads land in a temporary, so the caller's buffer is untouched if Read throws; each
        // entry is then cut to its low 32 bits.
        std::vector<int64_t> values(static_cast<size_t>(i_count));
        memory.Read(i_block, i_index, values.data(), i_count, instance);
        for (int32_t i = 0; i < i_count; ++i) {
            const int32_t word = int32_t(values[size_t(i)]);
            std::memcpy(static_cast<uint8_t*>(io_data) + size_t(i) * sizeof(int32_t), &word, sizeof word);
        }
        return;
    }
    case e_requestReadLong: {
        std::vector<int64_t> values(static_cast<size_t>(i_count));
        memory.Read(i_block, i_index, values.data(), i_count, instance);
        if (i_count > 0)
            std::memcpy(io_data, values.data(), size_t(i_count) * sizeof(int64_t));
        return;
    }
    case e_requestConnection: {
        // Here i_count is in bytes, and block, index and flag go unused; the new record replaces
        // the old one whole.
        const auto* bytes = static_cast<const uint8_t*>(io_data);
        m_connection.assign(bytes, bytes + i_count);
        return;
    }
    case e_requestExchange: {
        if (i_count != 1)
            throw CDAEError(HostErr::kBadParam);
        // The old word must be read before the write replaces it. io_data changes last, so a throw
        // from either call leaves the caller's word as it was.
        int64_t previous = 0;
        memory.Read(i_block, i_index, &previous, 1, instance);
        int32_t word;
        std::memcpy(&word, io_data, sizeof word);
        const int64_t value = word;
        memory.Write(i_kind, i_block, i_index, &value, 1, instance);
        word = int32_t(previous);
        std::memcpy(io_data, &word, sizeof word);
        return;
    }
    default:
        throw CDAEError(HostErr::kBadParam);
    }
}

void CMultiShellProcess::PostDSPRequest130(int32_t i_block, int32_t i_word, int32_t* o_words, int32_t i_count,
                                           int32_t i_flag)
{
    PostDSPRequest(e_requestReadWord, i_block, i_word, o_words, i_count, i_flag);
}

void CMultiShellProcess::PostDSPRequest133(const int32_t* i_words)
{
    // The connection request only reads the record.
    PostDSPRequest(e_requestConnection, 0, 0, const_cast<int32_t*>(i_words),
                   int32_t(c_connectionWords * sizeof(int32_t)), 1);
}

int32_t CMultiShellProcess::RequestDSPConnection(const int32_t* i_hostRecord)
{
    if (!i_hostRecord)
        throw CDAEError(HostErr::kBadParam);
    // Index 23 is the highest read, hence the 24-word minimum that ConnectDSPInstance checks. The
    // product is unsigned so that overflow wraps instead of being undefined; a word 17 of 3 and a
    // count of 2 give 6.
    const int32_t words[c_connectionWords] = {
        i_hostRecord[23], i_hostRecord[22], int32_t(uint32_t(i_hostRecord[17]) * uint32_t(GetDSPConnectionCount())),
        i_hostRecord[0],  i_hostRecord[1],  i_hostRecord[2],
        i_hostRecord[3],  i_hostRecord[4]};
    PostDSPRequest133(words);
    return 0;
}

int32_t CMultiShellProcess::GetDSPBlockAddress(int32_t i_block, int32_t i_flag) const
{
    return Memory().BlockAddress(i_block, i_flag != 0);
}

int32_t CMultiShellProcess::ResetMeters()
{
    m_metersUpdated = false;
    return 0;
}

void CMultiShellProcess::AttachDSPInstance(const CGenusAdapter& i_genus, int32_t i_instanceIndex)
{
    if (i_instanceIndex < 0)
        throw CDAEError(HostErr::kBadParam);
    // The new memory is built before the old one is released, so a throwing constructor leaves the
    // earlier instance in place. It must be set before InitializeDSP, whose overrides may post
    // requests.
    m_memory = std::make_unique<CDSPMemory>(i_genus, i_instanceIndex);
    m_connection.clear();
    m_metersUpdated = false;
    try {
        const int32_t status = InitializeDSP();
        if (status != 0)
            throw CDAEError(status);
    } catch (...) {
        // Reached by a thrown error and by a nonzero status alike; the replaced instance does not
        // come back.
        m_memory.reset();
        throw;
    }
}

void CMultiShellProcess::DetachDSPInstance()
{
    m_memory.reset();
    m_connection.clear();
}

void CMultiShellProcess::ConnectDSPInstance(const int32_t* i_hostRecord, int32_t i_words)
{
    // Called for its throw alone: without an instance the error is -1 even when the record is bad
    // too.
    Memory();
    if (!i_hostRecord || i_words < c_hostConnectionWords)
        throw CDAEError(HostErr::kBadParam);
    const int32_t status = RequestDSPConnection(i_hostRecord);
    if (status != 0)
        throw CDAEError(status);
}

void CMultiShellProcess::StoreDSPWordFromProgram(int32_t i_block, int32_t i_word, int64_t i_value, int32_t i_flag)
{
    Memory().Store(i_block, i_word, i_value, i_flag != 0);
    // Set after Store, so a store that throws leaves the flag alone.
    m_metersUpdated = true;
}
