// The process adapter's state chunks: 'midi' (the product's persistent named
// values) and 'elck' (every framework control), in the chunk body format.
//
// A restored 'elck' chunk sets every control to its stored value, and the
// next save writes the controls' current values; the chunk is never kept and
// handed back unchanged, so a session comes back as it was saved. A chunk is
// checked whole before any value is set (HostLibrary/ChunkChecks.h); a control
// it holds no entry for keeps its value, and the restore notes say so.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/Controls/QPluginControl.h"
#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/ChunkChecks.h"

namespace {

// The text key of a control in the 'elck' chunk, made from its ID. Saving, StoredValue and
// CompareChunk all use it, so a change here would stop older chunks from matching their controls.
std::string KeyOf(const QPluginControl& i_control) { return zovud::FourCCToString(i_control.GetID()); }

// Copies the bytes instead of casting the pointer, so i_at needs no alignment, only four readable
// bytes.
uint32_t ReadWord(const void* i_at)
{
    uint32_t word = 0;
    std::memcpy(&word, i_at, sizeof word);
    return word;
}

} // namespace

// Rebuilds the parser for the 'midi' chunk from the current control values. The maps are keyed by
// framework index, not host number, so no offset is applied. Without a shell the parser is left
// empty rather than holding old entries.
void CQProcessAdapter::FillPersistentParser()
{
    m_chunkParser->Clear();
    if (!m_plugInShell)
        return;
    for (const auto& [index, name] : m_persistentLongs)
        m_chunkParser->AddLong(name, m_plugInShell->GetControlStep(int32_t(index)));
    for (const auto& [index, name] : m_persistentDoubles)
        m_chunkParser->AddDouble(name, m_plugInShell->GetControlValue(int32_t(index)));
}

// The size is found by filling the parser as a save would. GetChunk fills it again, so each call
// works from the values current at that moment.
int32_t CQProcessAdapter::GetChunkSize(uint32_t i_id, uint32_t* o_size)
{
    if (!o_size)
        return HostErr::kBadParam;
    if (i_id == c_persistentChunkID) {
        FillPersistentParser();
        *o_size = m_chunkParser->GetChunkSize();
        return 0;
    }
    // An AudioSuite process does not use the framework's 'elck' format: here, in GetChunk and in
    // SetChunk it falls through to the library. The three conditions must stay alike, or a chunk
    // would be written in one form and read in another.
    if (i_id == c_controlsChunkID && GetProcessKind() != CEffectType::e_kindAudioSuite) {
        FillChunkParser();
        *o_size = GetChunkParser().GetChunkSize();
        return 0;
    }
    return CEffectProcess::GetChunkSize(i_id, o_size);
}

int32_t CQProcessAdapter::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (!o_chunk)
        return HostErr::kBadParam;
    if (i_id == c_persistentChunkID) {
        FillPersistentParser();
        return m_chunkParser->WriteChunk(o_chunk, i_capacity);
    }
    if (i_id == c_controlsChunkID && GetProcessKind() != CEffectType::e_kindAudioSuite) {
        FillChunkParser();
        if (!GetChunkParser().HasEntries()) {
            // Nothing to hold: the header alone.
            if (i_capacity < ChunkDataParser::c_HeaderSize)
                return HostErr::kBadParam;
            // The first word of a chunk is its total size in bytes, so a chunk without entries
            // gives the header size as its length.
            const uint32_t size = ChunkDataParser::c_HeaderSize;
            std::memcpy(o_chunk, &size, sizeof size);
            return 0;
        }
        if (const int32_t status = GetChunkParser().WriteChunk(o_chunk, i_capacity))
            return status;
        // The restored chunk's version word goes on into the next save.
        if (m_keptChunk.size() >= 8)
            std::memcpy(static_cast<uint8_t*>(o_chunk) + 4, m_keptChunk.data() + 4, 4);
        return 0;
    }
    return CEffectProcess::GetChunk(i_id, o_chunk, i_capacity);
}

// For 'elck' the order is parse, check every entry, keep the bytes, then set the controls. Each
// step that can refuse comes before the first change, so a refused chunk leaves both the controls
// and m_keptChunk as they were.
int32_t CQProcessAdapter::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (!i_chunk)
        return HostErr::kBadParam;
    if (i_id == c_persistentChunkID) {
        // A damaged chunk is refused before anything changes.
        if (m_chunkParser->ReadStoredChunk(i_chunk, i_available) != 0)
            return RefuseChunk(m_chunkParser->GetReadProblem());
        // With no shell there is nothing to set, and a chunk that reads well is still accepted.
        if (!m_plugInShell)
            return 0;
        // Both go through the host as user edits.
        for (const auto& [index, name] : m_persistentLongs) {
            int32_t step = 0;
            // A name the chunk does not hold leaves its control at the present value.
            if (m_chunkParser->FindLong(name, &step))
                m_plugInShell->SetControlStep(int32_t(index), step);
        }
        for (const auto& [index, name] : m_persistentDoubles) {
            double value = 0.0;
            if (m_chunkParser->FindDouble(name, &value))
                m_plugInShell->SetControlValue(int32_t(index), value);
        }
        return 0;
    }
    if (i_id == c_controlsChunkID && GetProcessKind() != CEffectType::e_kindAudioSuite) {
        ChunkDataParser& parser = GetChunkParser();
        if (parser.ReadStoredChunk(i_chunk, i_available) != 0)
            return RefuseChunk(parser.GetReadProblem());
        std::vector<std::pair<int32_t, int32_t>> values;
        // All values are collected before any is set. Were they set while being read, a refusal at
        // the fifth control would leave the first four already changed.
        if (const int32_t status = StoredValues(&values))
            return status;
        const auto* bytes = static_cast<const uint8_t*>(i_chunk);
        // The length comes from the chunk's own first word, not from i_available, which may be
        // larger. This is done only after ReadStoredChunk has accepted the bytes. GetChunk later
        // takes bytes 4 to 7 of this copy.
        m_keptChunk.assign(bytes, bytes + ReadWord(bytes));
        // The values go out as user edits in rising host-number order. They sit in a local list,
        // so nothing an edit does to the shared parser can alter those still to come.
        for (const auto& [number, value] : values)
            UserEditControl(number, value);
        return 0;
    }
    return CEffectProcess::SetChunk(i_id, i_chunk, i_available);
}

void CQProcessAdapter::FillChunkParser()
{
    if (!m_plugInShell)
        return;
    ChunkDataParser& parser = GetChunkParser();
    parser.Clear();
    // Every control but the master bypass, announced or not: a chunk that
    // left the announced ones out would restore without them.
    const int32_t count = NumHostControls();
    for (int32_t number = 1; number <= count; ++number) {
        // The master bypass is not part of the saved state; StoredValues skips it too, so a
        // restore does not look for it.
        if (IsMasterBypassNumber(number))
            continue;
        const int32_t index = IndexOfNumber(number);
        // The host count can include the bypass, which the shell's own count leaves out. With 5
        // shell controls, numbers 1 to 5 give indices 0 to 4 and pass; number 6 gives index 5 and
        // is skipped.
        if (index < 0 || index >= m_plugInShell->GetNumControls())
            continue;
        // Controls are stored in their own units, not as normalized host values, so each reader
        // has to convert with ValueToNormalized.
        if (const QPluginControl_Continuous* continuous = m_plugInShell->GetContinuousControl(index))
            parser.AddDouble(KeyOf(*continuous), continuous->GetValue());
        else if (const QPluginControl_Discrete* discrete = m_plugInShell->GetDiscreteControl(index))
            parser.AddLong(KeyOf(*discrete), discrete->GetValue());
    }
}

// Looks up one control in whatever the library's parser holds now, so a chunk must have been read
// into it first. On false, o_value is untouched.
bool CQProcessAdapter::StoredValue(int32_t i_number, int32_t* o_value)
{
    const int32_t index = IndexOfNumber(i_number);
    if (!m_plugInShell || index < 0 || index >= m_plugInShell->GetNumControls())
        return false;
    ChunkDataParser& parser = GetChunkParser();
    if (const QPluginControl_Continuous* continuous = m_plugInShell->GetContinuousControl(index)) {
        double stored = 0.0;
        if (!parser.FindDouble(KeyOf(*continuous), &stored))
            return false;
        *o_value = continuous->ValueToNormalized(stored);
        return true;
    }
    if (const QPluginControl_Discrete* discrete = m_plugInShell->GetDiscreteControl(index)) {
        int32_t stored = 0;
        if (!parser.FindLong(KeyOf(*discrete), &stored))
            return false;
        *o_value = discrete->ValueToNormalized(stored);
        return true;
    }
    return false;
}

// One walk serves both the restore and the check: with a null o_values it only looks up entries
// and notes clamped ones. On a refusal the list may be partly filled, so callers must not use it.
int32_t CQProcessAdapter::StoredValues(std::vector<std::pair<int32_t, int32_t>>* o_values)
{
    const int32_t count = NumHostControls();
    if (!m_plugInShell)
        return 0;
    const ChunkDataParser& parser = GetChunkParser();
    for (int32_t number = 1; number <= count; ++number) {
        const int32_t index = IndexOfNumber(number);
        if (IsMasterBypassNumber(number) || index < 0 || index >= m_plugInShell->GetNumControls())
            continue;
        const ChunkDataParser::Entry* entry = nullptr;
        int32_t value = 0;
        if (const QPluginControl_Continuous* continuous = m_plugInShell->GetContinuousControl(index)) {
            if (const int32_t status =
                    zovud::FindStoredEntry(*this, parser, continuous->GetID(), ChunkDataParser::e_Double, &entry))
                return status;
            // A zero status with a null entry means the chunk has nothing for this control. It is
            // left out of the list and so keeps its value.
            if (!entry)
                continue;
            // The note needs the stored value in the control's own units, the same units as its
            // minimum and maximum, so it is made before the conversion.
            zovud::NoteIfClamped(*this, continuous->GetID(), entry->doubleValue, continuous->GetMin(),
                                 continuous->GetMax());
            value = continuous->ValueToNormalized(entry->doubleValue);
        } else if (const QPluginControl_Discrete* discrete = m_plugInShell->GetDiscreteControl(index)) {
            if (const int32_t status =
                    zovud::FindStoredEntry(*this, parser, discrete->GetID(), ChunkDataParser::e_Long, &entry))
                return status;
            if (!entry)
                continue;
            zovud::NoteIfClamped(*this, discrete->GetID(), double(entry->intValue), double(discrete->GetMin()),
                                 double(discrete->GetMax()));
            value = discrete->ValueToNormalized(int32_t(entry->intValue));
        } else {
            continue;
        }
        if (o_values)
            o_values->emplace_back(number, value);
    }
    return 0;
}

int32_t CQProcessAdapter::CheckStoredValues()
{
    return StoredValues(nullptr);
}

// The master bypass and a control without a stored value answer 0 and change nothing; a number
// outside the shell's controls, or a control that is neither continuous nor discrete, is a bad
// parameter.
int32_t CQProcessAdapter::ApplyChunkValues(int32_t i_number, bool i_direct)
{
    if (!m_plugInShell || IsMasterBypassNumber(i_number))
        return 0;
    const int32_t index = IndexOfNumber(i_number);
    if (index < 0 || index >= m_plugInShell->GetNumControls())
        return HostErr::kBadParam;
    if (!m_plugInShell->GetContinuousControl(index) && !m_plugInShell->GetDiscreteControl(index))
        return HostErr::kBadParam;
    int32_t value = 0;
    if (!StoredValue(i_number, &value))
        return 0;
    // Direct sets the value and pushes it at once; otherwise it goes out as a user edit.
    return i_direct ? SetControlValue(i_number, value) : UserEditControl(i_number, value);
}

// The answer starts as a match and turns false at the first control that differs. A chunk with
// another ID, or a control with no entry, therefore counts as no difference.
int32_t CQProcessAdapter::CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches)
{
    if (!o_matches || !i_chunk)
        return HostErr::kBadParam;
    *o_matches = true;
    // The ID word is read from byte 20 below, so the header must be known to be present first.
    if (i_available < ChunkDataParser::c_HeaderSize)
        return HostErr::kBadParam;
    if (ReadWord(static_cast<const uint8_t*>(i_chunk) + 20) != c_controlsChunkID)
        return 0;
    ChunkDataParser& parser = GetChunkParser();
    // This replaces the contents of the library's parser. Saving is not affected, since
    // FillChunkParser clears and refills it.
    if (const int32_t status = parser.ReadChunk(i_chunk, i_available))
        return status;
    const int32_t count = NumHostControls();
    if (count <= 0 || !m_plugInShell)
        return 0;
    for (int32_t number = 1; number <= count; ++number) {
        const int32_t index = IndexOfNumber(number);
        if (IsMasterBypassNumber(number) || index < 0 || index >= m_plugInShell->GetNumControls())
            continue;
        if (const QPluginControl_Continuous* continuous = m_plugInShell->GetContinuousControl(index)) {
            double stored = 0.0;
            if (!parser.FindDouble(KeyOf(*continuous), &stored))
                continue;
            // Equal when they show the same text at the display precision.
            char storedText[256] = {};
            char currentText[256] = {};
            // Both values take the same road to text. On a control shown to one decimal, a stored
            // 3.12 and a current 3.14 both read 3.1 and match. The limit of 255 leaves the last
            // byte of each zeroed buffer as a terminator.
            continuous->GetValueString(storedText, 255, continuous->ValueToNormalized(stored));
            continuous->GetValueString(currentText, 255, continuous->GetNormalized());
            if (std::strcmp(storedText, currentText) != 0) {
                *o_matches = false;
                return 0;
            }
        } else if (const QPluginControl_Discrete* discrete = m_plugInShell->GetDiscreteControl(index)) {
            int32_t stored = 0;
            if (!parser.FindLong(KeyOf(*discrete), &stored))
                continue;
            // Steps are compared as host values, so a stored step that converts to the same host
            // value as the current one is a match.
            if (discrete->ValueToNormalized(stored) != discrete->ValueToNormalized(discrete->GetValue())) {
                *o_matches = false;
                return 0;
            }
        }
    }
    return 0;
}
