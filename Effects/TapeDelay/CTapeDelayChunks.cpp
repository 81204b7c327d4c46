// The tape delay's settings: saved at version 2 with the tempo the lock
// follows; the first version's chunks are upgraded on restore (its "mode" 1
// was Modern). Chunks this bundle wrote at the library's version 0 before it
// wrote 2 hold the same settings and are taken as they are.
#include <cstring>
#include <vector>

#include "Effects/TapeDelay/CChunkDataParser.h"
#include "Effects/TapeDelay/CTapeDelay.h"
#include "HostLibrary/CPluginControl_Continuous.h"

namespace {

constexpr uint32_t c_versionWord = 1;  // header words: size, version, ...
constexpr uint32_t c_firstVersion = 1;
constexpr uint32_t c_currentVersion = 2;
constexpr uint32_t c_upgradedLimit = 455;
constexpr uint32_t c_upgradeBuffer = 520;

uint32_t HeaderWord(const void* i_chunk, uint32_t i_index)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(i_chunk) + 4 * i_index, sizeof word);
    return word;
}

} // namespace

bool CTapeDelay::MigrateChunk(uint8_t* o_buffer, uint32_t i_capacity, const void* i_chunk, uint32_t i_available)
{
    if (!i_chunk || i_available < ChunkDataParser::c_HeaderSize || i_capacity < c_upgradedLimit)
        return false;
    // The library has checked the rest of the header (its ID among it).
    if (HeaderWord(i_chunk, c_versionWord) != c_firstVersion)
        return false;
    CChunkDataParser parser;
    if (parser.ReadChunk(i_chunk, i_available) != 0)
        return false;
    if (const ChunkDataParser::Entry* mode = parser.FindEntry("mode");
        mode && mode->Type() == ChunkDataParser::e_Long && mode->intValue == 1)
        parser.SetLongByName("mode", 2);
    if (parser.GetChunkSize() > c_upgradedLimit)
        return false;
    std::memcpy(o_buffer, i_chunk, ChunkDataParser::c_HeaderSize);
    std::memcpy(o_buffer + 4 * c_versionWord, &c_currentVersion, sizeof c_currentVersion);
    return parser.WriteChunk(o_buffer, i_capacity) == 0;
}

bool CTapeDelay::AcceptsChunkVersion(uint32_t i_id, uint32_t i_version) const
{
    return i_id == c_settingsChunkID && (i_version == c_firstVersion || i_version == c_currentVersion);
}

int32_t CTapeDelay::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (i_id != c_settingsChunkID)
        return CLegacyEffect::SetChunk(i_id, i_chunk, i_available);
    uint8_t upgraded[c_upgradeBuffer] = {};
    const bool migrated = MigrateChunk(upgraded, sizeof upgraded, i_chunk, i_available);
    const void* chunk = migrated ? upgraded : i_chunk;
    const uint32_t size = migrated ? HeaderWord(upgraded, 0) : i_available;
    // The saved time and tempo both hold: a note value restored is not
    // turned into a tempo again, or the other way round.
    m_convertNoteChanges = false;
    const int32_t status = CLegacyEffect::SetChunk(i_id, chunk, size);
    if (status == 0 && GetControl(e_noteValue))
        SetDiscreteControlValue(e_noteValue, GetDiscreteControlValue(e_noteValue), false);
    m_convertNoteChanges = true;
    return status;
}

int32_t CTapeDelay::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (i_id == c_settingsChunkID && m_tempoLock)
        if (CPluginControl_Continuous* bpm = FindContinuousControl(e_bpm))
            bpm->StoreValue(bpm->ContinuousToLong(m_hostTempo));
    const int32_t status = CLegacyEffect::GetChunk(i_id, o_chunk, i_capacity);
    if (status == 0 && i_id == c_settingsChunkID && o_chunk && i_capacity >= ChunkDataParser::c_HeaderSize)
        std::memcpy(static_cast<uint8_t*>(o_chunk) + 4 * c_versionWord, &c_currentVersion, sizeof c_currentVersion);
    return status;
}

int32_t CTapeDelay::CompareChunk(const void*, uint32_t, bool* o_matches)
{
    if (o_matches)
        *o_matches = true;
    return 0;
}
