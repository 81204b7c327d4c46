#pragma once
// The settings chunk ('sctl'): the four sample-playback controls ("pmod",
// "xfad", "ints", "voic"), each a long entry holding its step in the typed
// body of the framework's chunks. It travels in sample packages, so reading
// treats it as outside input: the header and the whole body are checked
// before anything is taken from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "PQM/Source/CKbxError.h"

class ChunkDataParser;

// Steps of Playback Mode, Layer Blending, Interval Spacing and Voicing, in
// the chunk's order.
using KbxPlaybackSteps = std::array<int32_t, 4>;
// What a chunk holds for each of them; a control whose name it lacks is
// left alone.
using KbxStoredPlaybackSteps = std::array<std::optional<int32_t>, 4>;

// Empties the parser and adds the four long entries.
void FillSettingsParser(const KbxPlaybackSteps& i_steps, ChunkDataParser& o_parser);
// The whole chunk: size, version 1, type 'sctl', the host's header bytes
// zero, then the body.
std::vector<uint8_t> BuildSettingsChunk(const KbxPlaybackSteps& i_steps);

// Reads a settings chunk with i_available readable bytes. Refused (o_stored
// untouched): a short chunk, a size word below 56 or beyond the bytes given,
// another type or version, a body that breaks the typed format, or one of
// the four names held as another kind of value. A stored step outside its
// control's range is clamped into it, as the control itself would.
CKbxError ParseSettingsChunk(const void* i_chunk, size_t i_available, KbxStoredPlaybackSteps& o_stored);

// The stored steps over the current ones: a whole chunk is parsed before
// io_steps changes, so a refused chunk changes nothing.
CKbxError ApplySettingsChunk(const void* i_chunk, size_t i_available, KbxPlaybackSteps& io_steps);

// Whether every step the chunk holds equals the current one (steps it lacks
// take no part). A chunk that cannot be read does not match.
bool SettingsChunkMatches(const void* i_chunk, size_t i_available, const KbxPlaybackSteps& i_current);
