// The drum tool process's state chunks: the complete controls ('elck') with
// the detection settings as thresholds, the sample-playback settings
// ('sctl') and the loaded samples ('smps'), and the connector's access to
// them.
#include <cstring>

#include "Common/QPlugIn/CQPlugInShell.h"
#include "HostLibrary/CDAEError.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/Chunks/KbxControlsChunk.h"
#include "PQM/Source/Chunks/KbxSettingsChunk.h"

// Moves the tool's state in and out of byte chunks, picking the format by type id. The samples and
// settings chunks are built, parsed and compared here; for the controls chunk the detection
// settings are converted between positions and thresholds, and the base class does the rest. Other
// types go to the base class as they came, as does a restore whose plug-in object or event manager
// is absent. The connector's calls run through the same size, get and compare methods as the
// host's. A caller asks for the size first and then hands over a buffer of at least that size.
std::array<int32_t, 4> CKBXAudioSuite::PlaybackSteps()
{
    std::array<int32_t, 4> steps{};
    CQPlugInShell* shell = GetPlugInShell();
    for (size_t k = 0; k < steps.size(); ++k)
        steps[k] = shell ? shell->GetControlStep(c_kbxSettingsControls[k]) : 0;
    return steps;
}

// An empty entry leaves its control at the present step, so a chunk that stores only some of the
// four steps changes only those. Without a shell nothing is set.
void CKBXAudioSuite::ApplyPlaybackSteps(const std::array<std::optional<int32_t>, 4>& i_steps)
{
    CQPlugInShell* shell = GetPlugInShell();
    for (size_t k = 0; shell && k < i_steps.size(); ++k)
        if (i_steps[k])
            shell->SetControlStep(c_kbxSettingsControls[k], *i_steps[k]);
}

std::vector<SKbxLoadedSample> CKBXAudioSuite::LoadedSamples() const
{
    const CKBX* plugIn = Context().plugIn;
    return plugIn ? plugIn->ListLoadedSamples() : std::vector<SKbxLoadedSample>{};
}

void CKBXAudioSuite::FillChunkParser()
{
    // The base call must come first: it puts the control values into the parser, and the
    // conversion then works on those entries. Without an event manager they stay as the base class
    // wrote them.
    CKBXAS::FillChunkParser();
    if (CKbxEventManager* events = Context().eventManager)
        ControlsToThresholds(GetChunkParser(), *events);
}

int32_t CKBXAudioSuite::GetChunkSize(uint32_t i_id, uint32_t* o_size)
{
    if (!o_size)
        return HostErr::kBadParam;
    if (i_id == c_kbxSamplesChunkType) {
        std::vector<uint8_t> chunk;
        // The size is found by building the whole chunk, so it holds only while the loaded samples
        // stay the same. A failed build leaves o_size untouched.
        if (CKbxError error = BuildSamplesChunk(LoadedSamples(), chunk); !error.IsSuccess())
            return RefuseChunk(error.m_text);
        *o_size = uint32_t(chunk.size());
        return 0;
    }
    if (i_id == c_kbxSettingsChunkType) {
        *o_size = uint32_t(BuildSettingsChunk(PlaybackSteps()).size());
        return 0;
    }
    return CKBXAS::GetChunkSize(i_id, o_size);
}

int32_t CKBXAudioSuite::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (!o_chunk)
        return HostErr::kBadParam;
    if (i_id == c_kbxSamplesChunkType) {
        if (CKbxError error = WriteSamplesChunk(LoadedSamples(), o_chunk, i_capacity); !error.IsSuccess())
            return RefuseChunk(error.m_text);
        return 0;
    }
    if (i_id == c_kbxSettingsChunkType) {
        const std::vector<uint8_t> chunk = BuildSettingsChunk(PlaybackSteps());
        if (i_capacity < chunk.size())
            return HostErr::kBadParam;
        // The host's own header bytes stay as it gave them.
        auto* bytes = static_cast<uint8_t*>(o_chunk);
        std::memcpy(bytes + c_kbxChunkHeaderSize, chunk.data() + c_kbxChunkHeaderSize,
                    chunk.size() - c_kbxChunkHeaderSize);
        // The header is written after the size check, so a buffer that is too small is refused
        // before any of its bytes change.
        WriteKbxChunkHeader(bytes, c_kbxSettingsChunkType, uint32_t(chunk.size()));
        return 0;
    }
    return CKBXAS::GetChunk(i_id, o_chunk, i_capacity);
}

int32_t CKBXAudioSuite::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (!i_chunk)
        return HostErr::kBadParam;
    CKBX* plugIn = Context().plugIn;
    CKbxEventManager* events = Context().eventManager;
    if (i_id == c_kbxSamplesChunkType && plugIn) {
        // A damaged body keeps the entries before the damage, and says so.
        KbxSamplesChunkMap map;
        std::string damage;
        // Two outcomes are kept apart: an error refuses the chunk before the plug-in's map is
        // touched, while a damage text is only noted and the entries that were read still replace
        // the map.
        if (CKbxError error = ParseSamplesChunk(i_chunk, i_available, map, &damage); !error.IsSuccess())
            return RefuseChunk(error.m_text);
        if (!damage.empty())
            NoteChunk(damage);
        plugIn->SetSamplesChunkMap(map);
        return 0;
    }
    if (i_id == c_kbxSettingsChunkType) {
        KbxStoredPlaybackSteps stored;
        if (CKbxError error = ParseSettingsChunk(i_chunk, i_available, stored); !error.IsSuccess())
            return RefuseChunk(error.m_text);
        ApplyPlaybackSteps(stored);
        return 0;
    }
    if (i_id == c_controlsChunkID && events) {
        // The thresholds become positions in the range analysed now; the
        // library's restore then sets every control from the positions.
        std::vector<uint8_t> positions;
        if (CKbxError error = ControlsChunkInPositions(i_chunk, i_available, *events, positions);
            !error.IsSuccess())
            return RefuseChunk(error.m_text);
        // The converted copy is passed on with its own size, since i_available describes the
        // caller's chunk. The restored flag is raised only when the base class answers 0, so a
        // refused restore does not look like new settings.
        const int32_t status = CKBXAS::SetChunk(i_id, positions.data(), uint32_t(positions.size()));
        if (status == 0)
            m_settingsRestored = true;
        return status;
    }
    return CKBXAS::SetChunk(i_id, i_chunk, i_available);
}

// A missing plug-in object or a map that cannot be made counts as "no match", still with status 0,
// so the caller must read o_matches and not the status.
int32_t CKBXAudioSuite::CompareSamples(bool* o_matches)
{
    *o_matches = false;
    const CKBX* plugIn = Context().plugIn;
    if (!plugIn)
        return 0;
    KbxSamplesChunkMap current;
    if (MakeSamplesChunkMap(LoadedSamples(), current).IsSuccess())
        *o_matches = current == plugIn->GetSamplesChunkMap();
    return 0;
}

int32_t CKBXAudioSuite::CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches)
{
    if (!o_matches || !i_chunk)
        return HostErr::kBadParam;
    // The type word lies at byte 20, so a chunk shorter than a header must be turned away before
    // it is read.
    if (i_available < c_kbxChunkHeaderSize)
        return CKBXAS::CompareChunk(i_chunk, i_available, o_matches);
    const uint32_t type = KbxChunkWord(i_chunk, 20);
    // The current samples are compared with the plug-in object's map, not
    // with the chunk handed in.
    if (type == c_kbxSamplesChunkType)
        return CompareSamples(o_matches);
    if (type == c_kbxSettingsChunkType) {
        *o_matches = SettingsChunkMatches(i_chunk, i_available, PlaybackSteps());
        return 0;
    }
    CKbxEventManager* events = Context().eventManager;
    if (type == c_controlsChunkID && events) {
        std::vector<uint8_t> positions;
        // Thresholds that cannot be turned into positions are reported as a difference, not as an
        // error. The comparison is made in positions, so its result depends on the range analysed
        // at the time.
        if (!ControlsChunkInPositions(i_chunk, i_available, *events, positions).IsSuccess()) {
            *o_matches = false;
            return 0;
        }
        return CKBXAS::CompareChunk(positions.data(), uint32_t(positions.size()), o_matches);
    }
    return CKBXAS::CompareChunk(i_chunk, i_available, o_matches);
}

// ---- The connector's chunk operations ----

int32_t CKBXAudioSuite::GetSettingsChunkSize(uint32_t i_type, int64_t* o_size)
{
    // A local takes the size because GetChunkSize refuses a null pointer, while callers here may
    // pass one to learn the status alone. On failure they get a size of 0.
    uint32_t size = 0;
    const int32_t status = GetChunkSize(i_type, &size);
    if (o_size)
        *o_size = status == 0 ? int64_t(size) : 0;
    return status;
}

// The buffer holds the size GetSettingsChunkSize answered for the type.
int32_t CKBXAudioSuite::GetSettingsChunk(uint32_t i_type, void* o_buffer, bool i_toPlugIn)
{
    uint32_t size = 0;
    // The size is worked out again to give GetChunk its limit, as the caller passes no capacity.
    if (const int32_t status = GetChunkSize(i_type, &size))
        return status;
    if (const int32_t status = GetChunk(i_type, o_buffer, size))
        return status;
    CKBX* plugIn = Context().plugIn;
    // Reading the finished chunk back gives the plug-in object a map of the samples as they are
    // now, the map that CompareSamples later holds the loaded samples against.
    if (i_toPlugIn && i_type == c_kbxSamplesChunkType && plugIn) {
        KbxSamplesChunkMap map;
        if (CKbxError error = ParseSamplesChunk(o_buffer, size, map); !error.IsSuccess())
            return RefuseChunk(error.m_text);
        plugIn->SetSamplesChunkMap(map);
    }
    return 0;
}

// The chunk is whole by its own size word (the caller's own buffer).
int32_t CKBXAudioSuite::CompareSettingsChunk(uint32_t, const void* i_chunk, bool* o_equal)
{
    if (!i_chunk || !o_equal)
        return HostErr::kBadParam;
    return CompareChunk(i_chunk, KbxChunkWord(i_chunk, 0), o_equal);
}
