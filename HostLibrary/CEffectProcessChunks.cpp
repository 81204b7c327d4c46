// The library effect process's chunk list and its own 'elck' handling.
#include <algorithm>
#include <cstring>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/ChunkChecks.h"
#include "HostLibrary/CPluginControl.h"

namespace {
// Copies the bytes because a chunk pointer need not be aligned for a 32-bit read.
uint32_t ReadWord(const void* i_at)
{
    uint32_t word = 0;
    std::memcpy(&word, i_at, sizeof word);
    return word;
}
} // namespace

void CEffectProcess::AddChunkType(uint32_t i_id, const std::string& i_name, int32_t i_sizeHint)
{
    // Updating in place keeps each ID unique and in its first position.
    for (SChunkType& type : m_chunkTypes)
        if (type.id == i_id) {
            type.name = i_name;
            type.sizeHint = i_sizeHint;
            return;
        }
    m_chunkTypes.push_back({i_id, i_name, i_sizeHint});
}

bool CEffectProcess::HasChunkType(uint32_t i_id) const
{
    return std::any_of(m_chunkTypes.begin(), m_chunkTypes.end(),
                       [&](const SChunkType& i_type) { return i_type.id == i_id; });
}

int32_t CEffectProcess::GetChunkSize(uint32_t i_id, uint32_t* o_size)
{
    if (!o_size)
        return HostErr::kBadParam;
    if (!HasChunkType(i_id))
        return HostErr::kBadParam;
    // Other registered IDs have no body, so their chunk is the bare header, as GetChunk also
    // assumes.
    if (i_id != c_controlsChunkID) {
        *o_size = ChunkDataParser::c_HeaderSize;
        return 0;
    }
    const bool audioSuite = GetProcessKind() == CEffectType::e_kindAudioSuite;
    // An AudioSuite process keeps answering the first size it computed, without refilling the
    // parser; 0 means none was computed yet.
    if (audioSuite && m_cachedControlsChunkSize != 0) {
        *o_size = m_cachedControlsChunkSize;
        return 0;
    }
    FillChunkParser();
    *o_size = m_chunkParser.GetChunkSize();
    if (audioSuite)
        m_cachedControlsChunkSize = *o_size;
    return 0;
}

int32_t CEffectProcess::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (!o_chunk || i_capacity < ChunkDataParser::c_HeaderSize || !HasChunkType(i_id))
        return HostErr::kBadParam;
    if (i_id != c_controlsChunkID) {
        const uint32_t size = ChunkDataParser::c_HeaderSize;
        std::memcpy(o_chunk, &size, sizeof size);
        return 0;
    }
    // Refilled on each save, because SetChunk and CompareChunk load stored chunks into the same
    // parser and may have left their entries there.
    FillChunkParser();
    // A process whose only control is the master bypass ends here, since FillChunkParser leaves
    // that one out.
    if (!m_chunkParser.HasEntries())
        return HostErr::kNothingToSave;
    return m_chunkParser.WriteChunk(o_chunk, i_capacity);
}

// Works in three stages: read the chunk into the parser, check all its values, then apply them
// control by control. Nothing reaches a control until the first two have passed.
int32_t CEffectProcess::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (!i_chunk || !HasChunkType(i_id))
        return HostErr::kBadParam;
    if (i_id != c_controlsChunkID)
        return 0;
    // A damaged chunk is refused before anything changes.
    if (m_chunkParser.ReadStoredChunk(i_chunk, i_available) != 0)
        return RefuseChunk(m_chunkParser.GetReadProblem());
    // Checking inside the loop below would find a bad value for control 5 only after controls 1 to
    // 4 had changed.
    if (const int32_t status = CheckStoredValues())
        return status;
    int16_t count = 0;
    GetNumControls(&count);
    // Values go in as user edits. The status of each is dropped, so one control that refuses its
    // value does not stop the rest.
    for (int32_t number = 1; number <= count; ++number)
        if (number != GetMasterBypassNumber())
            ApplyChunkValues(number, false);
    return 0;
}

int32_t CEffectProcess::CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches)
{
    if (!o_matches || !i_chunk)
        return HostErr::kBadParam;
    *o_matches = true;
    // The answer is already set to true here, so a caller must check the status before using it.
    if (i_available < ChunkDataParser::c_HeaderSize)
        return HostErr::kBadParam;
    // Bytes 20 to 23 of the header hold the chunk's ID; the length check above has to come first.
    if (ReadWord(static_cast<const uint8_t*>(i_chunk) + 20) != c_controlsChunkID)
        return 0;
    // This replaces the parser's entries, which afterwards hold the stored values and not the
    // current state.
    if (const int32_t status = m_chunkParser.ReadChunk(i_chunk, i_available))
        return status;
    int16_t count = 0;
    GetNumControls(&count);
    for (int32_t number = 1; number <= count; ++number) {
        const CPluginControl* control = GetControl(number);
        if (number == GetMasterBypassNumber() || !control)
            continue;
        int32_t stored = 0;
        // A control the chunk leaves out does not count as a difference. A stored 5 against a
        // current 7 does, and ends the search.
        if (m_chunkParser.FindLong(zovud::FourCCToString(control->GetID()), &stored) &&
            stored != control->GetValue()) {
            *o_matches = false;
            return 0;
        }
    }
    return 0;
}

void CEffectProcess::FillChunkParser()
{
    // Without this, entries from an earlier fill or a loaded chunk would be saved too.
    m_chunkParser.Clear();
    int16_t count = 0;
    GetNumControls(&count);
    // Entries are keyed by control ID, not by number, so a stored value finds its control even if
    // the numbering changes.
    for (int32_t number = 1; number <= count; ++number)
        if (const CPluginControl* control = GetControl(number); control && number != GetMasterBypassNumber())
            m_chunkParser.AddLong(zovud::FourCCToString(control->GetID()), control->GetValue());
}

// Reads the parser as it stands, so a chunk must have been loaded into it first.
int32_t CEffectProcess::ApplyChunkValues(int32_t i_number, bool i_direct)
{
    if (i_number == GetMasterBypassNumber())
        return 0;
    const CPluginControl* control = GetControl(i_number);
    if (!control)
        return HostErr::kBadParam;
    int32_t stored = 0;
    // A control missing from the chunk keeps its value, and that is not an error.
    if (!m_chunkParser.FindLong(zovud::FourCCToString(control->GetID()), &stored))
        return 0;
    return i_direct ? SetControlValue(i_number, stored) : UserEditControl(i_number, stored);
}

int32_t CEffectProcess::CheckStoredValues()
{
    int16_t count = 0;
    GetNumControls(&count);
    for (int32_t number = 1; number <= count; ++number) {
        const CPluginControl* control = GetControl(number);
        // Skips what SetChunk does not restore, so a bad entry for the master bypass cannot refuse
        // the chunk.
        if (number == GetMasterBypassNumber() || !control)
            continue;
        // The first entry that fails ends the check, and its status becomes SetChunk's answer.
        if (const int32_t status = zovud::FindStoredEntry(*this, m_chunkParser, control->GetID(),
                                                          ChunkDataParser::e_Long))
            return status;
    }
    return 0;
}

int32_t CEffectProcess::RefuseChunk(const std::string& i_reason)
{
    // An empty reason gets a default text, so a non-empty problem tells that a chunk was refused.
    // Returning the status lets callers refuse in one statement.
    m_chunkProblem = i_reason.empty() ? "the chunk was refused" : i_reason;
    return HostErr::kBadParam;
}

void CEffectProcess::NoteChunk(const std::string& i_note)
{
    // Notes add up in order until ClearChunkReport; SetChunk does not clear them itself.
    m_chunkNotes.push_back(i_note);
}

void CEffectProcess::ClearChunkReport()
{
    m_chunkProblem.clear();
    m_chunkNotes.clear();
}
