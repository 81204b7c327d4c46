#pragma once
// The drum tool's complete-controls chunk ('elck'): the framework's chunk of
// every control's value (continuous controls as double entries, the others
// as long entries holding their step, each named by the control's
// four-character ID), except that the three detection settings
// ("Sensitivity", "Loudness", "Filtering") are saved as the trigger list's
// absolute thresholds. On restore each threshold is placed in the range of
// the material analysed at that time, so a setting keeps its meaning when
// the session is reopened over other audio.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "PQM/Source/CKbxError.h"
#include "PQM/Source/KbxControlTable.h"

class CKbxEventManager;
class ChunkDataParser;

// Each control's current value: the value of a continuous control, the step
// of the others, by control index.
using KbxControlValues = std::array<double, e_kbxControlCount>;

// The table's defaults (with the default preferences).
KbxControlValues KbxDefaultControlValues();

// The three controls saved as thresholds, by the trigger list's feature
// number (0 onset, 1 loudness, 2 similarity).
inline constexpr std::array<int32_t, 3> c_kbxThresholdControls = {e_kbxSensitivity, e_kbxLoudness,
                                                                  e_kbxFiltering};

// What a detection setting without a threshold (nothing analysed yet) is
// saved as: not a number. Earlier sessions saved the lowest double instead;
// both read back as "no threshold".
inline constexpr double c_kbxNoThreshold = std::numeric_limits<double>::quiet_NaN();
inline constexpr double c_kbxOldNoThreshold = std::numeric_limits<double>::lowest();

// On a filled parser, before it is written: each detection setting's double
// entry becomes the trigger list's threshold, or c_kbxNoThreshold.
void ControlsToThresholds(ChunkDataParser& io_parser, CKbxEventManager& i_events);

// On a parser that read a chunk, before its values are applied or compared:
// each detection setting's threshold t becomes the control position
// 1 - y, y being t placed in the current range of its feature (clamped into
// it). When no range is set (y negative), y is not a number (an empty
// range) or t is no threshold, the entry holds the control's default.
// Missing entries and entries of another kind are left alone.
void ThresholdsToControls(ChunkDataParser& io_parser, CKbxEventManager& i_events);

// Empties the parser and adds every control's entry from the values.
void FillControlsParser(const KbxControlValues& i_values, ChunkDataParser& o_parser);

// The whole chunk for the values: filled, thresholds in, written (size word
// and body; the host's header bytes zero).
std::vector<uint8_t> BuildControlsChunk(const KbxControlValues& i_values, CKbxEventManager& i_events);

// Reads a stored chunk of i_available bytes strictly (the framework's body
// rules; only the three thresholds may be not a number), turns the
// thresholds back into positions, and checks that every control's entry is
// of its kind. A control without an entry is left out of the values (the
// restore notes say so). Only a chunk that passes replaces io_parser's
// content; a refused one leaves it as it was.
CKbxError ReadControlsChunk(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                            ChunkDataParser& io_parser);

// The stored chunk with its thresholds turned into control positions
// (ReadControlsChunk, then written with the chunk's own header bytes): the
// framework's own restore and compare can take it as it is. o_chunk changes
// only on success.
CKbxError ControlsChunkInPositions(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                                   std::vector<uint8_t>& o_chunk);

// The values a read parser holds (discrete steps clamped into their ranges,
// continuous values into theirs); controls without an entry keep i_current.
KbxControlValues StoredControlValues(const ChunkDataParser& i_parser, const KbxControlValues& i_current);

// ReadControlsChunk, then the values: io_values changes only when the whole
// chunk was accepted.
CKbxError ApplyControlsChunk(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                             KbxControlValues& io_values);
