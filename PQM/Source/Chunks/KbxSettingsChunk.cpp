/*
 * Converts the four playback steps to and from a stored chunk, with slot k of the arrays standing
 * for control k of c_kbxSettingsControls in both directions. BuildSettingsChunk fills a parser and
 * has it write the bytes. ApplySettingsChunk and SettingsChunkMatches both read through
 * ParseSettingsChunk, so they refuse the same chunks. Entries are looked up by name, so their
 * order in a chunk does not matter to a reader.
 */
#include "PQM/Source/Chunks/KbxSettingsChunk.h"

#include <algorithm>

#include "HostABI/FourCC.h"
#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/KbxControlTable.h"

void FillSettingsParser(const KbxPlaybackSteps& i_steps, ChunkDataParser& o_parser)
{
    o_parser.Clear();
    // The table's size bounds the loop, so it must not exceed the four slots of the step arrays.
    for (size_t k = 0; k < c_kbxSettingsControls.size(); ++k)
        o_parser.AddLong(zovud::FourCCToString(KbxControlSpec(c_kbxSettingsControls[k]).id), i_steps[k]);
}

std::vector<uint8_t> BuildSettingsChunk(const KbxPlaybackSteps& i_steps)
{
    ChunkDataParser parser;
    FillSettingsParser(i_steps, parser);
    std::vector<uint8_t> chunk(parser.GetChunkSize(), 0);
    parser.WriteChunk(chunk.data(), chunk.size());
    // The header goes in last, so its bytes stand whatever WriteChunk left there.
    WriteKbxChunkHeader(chunk.data(), c_kbxSettingsChunkType, uint32_t(chunk.size()));
    return chunk;
}

CKbxError ParseSettingsChunk(const void* i_chunk, size_t i_available, KbxStoredPlaybackSteps& o_stored)
{
    size_t size = 0;
    if (CKbxError error = CheckKbxChunkHeader(i_chunk, i_available, c_kbxSettingsChunkType, &size);
        !error.IsSuccess())
        return error;
    ChunkDataParser parser;
    // The body is read within the size the header check returned, not i_available, so bytes after
    // the chunk are ignored.
    if (parser.ReadStoredChunk(i_chunk, size) != 0)
        return CKbxError::Failure(std::string("The settings chunk is damaged: ") + parser.GetReadProblem() + ".");
    // Gathered in a local because a wrong kind may turn up after earlier controls were accepted.
    KbxStoredPlaybackSteps stored;
    for (size_t k = 0; k < c_kbxSettingsControls.size(); ++k) {
        const SKbxControlSpec& spec = KbxControlSpec(c_kbxSettingsControls[k]);
        const ChunkDataParser::Entry* entry = parser.FindEntry(zovud::FourCCToString(spec.id));
        if (!entry)
            continue;
        if (entry->Type() != ChunkDataParser::e_Long)
            return CKbxError::Failure("The settings chunk holds \"" + entry->Name() +
                                      "\" as the wrong kind of value.");
        // Clamped in 64 bits before narrowing, so that 4294967297 ends at spec.max instead of
        // wrapping to 1.
        stored[k] = int32_t(std::clamp<int64_t>(entry->intValue, int64_t(spec.min), int64_t(spec.max)));
    }
    o_stored = stored;
    return CKbxError();
}

CKbxError ApplySettingsChunk(const void* i_chunk, size_t i_available, KbxPlaybackSteps& io_steps)
{
    KbxStoredPlaybackSteps stored;
    if (CKbxError error = ParseSettingsChunk(i_chunk, i_available, stored); !error.IsSuccess())
        return error;
    for (size_t k = 0; k < stored.size(); ++k)
        if (stored[k])
            io_steps[k] = *stored[k];
    return CKbxError();
}

bool SettingsChunkMatches(const void* i_chunk, size_t i_available, const KbxPlaybackSteps& i_current)
{
    KbxStoredPlaybackSteps stored;
    if (!ParseSettingsChunk(i_chunk, i_available, stored).IsSuccess())
        return false;
    // The comparison sees clamped steps, and a readable chunk with none of the names matches.
    for (size_t k = 0; k < stored.size(); ++k)
        if (stored[k] && *stored[k] != i_current[k])
            return false;
    return true;
}
