/*
 * Turns control values into a stored chunk and back, with a ChunkDataParser between the two forms.
 * Saving fills the parser, swaps the detection positions for thresholds and writes it. Restoring
 * reads into a fresh parser, swaps the thresholds back to positions, checks the kinds and only
 * then hands over the result. The event manager supplies thresholds and ranges, so one chunk can
 * restore to different positions once the ranges have changed.
 */
#include "PQM/Source/Chunks/KbxControlsChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "HostABI/FourCC.h"
#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/Detector/CKbxEventManager.h"

namespace {

std::string KeyOf(int32_t i_index) { return zovud::FourCCToString(KbxControlSpec(i_index).id); }

} // namespace

KbxControlValues KbxDefaultControlValues()
{
    KbxControlValues values{};
    for (const SKbxControlSpec& spec : KbxControlTable())
        values[size_t(spec.index)] = spec.defaultValue;
    return values;
}

void ControlsToThresholds(ChunkDataParser& io_parser, CKbxEventManager& i_events)
{
    for (size_t k = 0; k < c_kbxThresholdControls.size(); ++k) {
        const std::string key = KeyOf(c_kbxThresholdControls[k]);
        // Asks only whether the double entry exists, so a missing one is not added.
        if (!io_parser.FindDouble(key, nullptr))
            continue;
        // k is both the place in c_kbxThresholdControls and the feature number, so the order of
        // that array matters.
        const double threshold = i_events.GetThreshold(int32_t(k));
        io_parser.SetDouble(key, std::isfinite(threshold) ? threshold : c_kbxNoThreshold);
    }
}

void ThresholdsToControls(ChunkDataParser& io_parser, CKbxEventManager& i_events)
{
    for (size_t k = 0; k < c_kbxThresholdControls.size(); ++k) {
        const SKbxControlSpec& spec = KbxControlSpec(c_kbxThresholdControls[k]);
        const std::string key = KeyOf(spec.index);
        double threshold = 0.0;
        if (!io_parser.FindDouble(key, &threshold))
            continue;
        // NaN compares equal to nothing, so it needs its own test; -1 sends both no-threshold
        // forms to the default below.
        const double y = std::isnan(threshold) || threshold == c_kbxOldNoThreshold
                             ? -1.0
                             : i_events.NormalizeThreshold(int32_t(k), threshold);
        // y runs opposite to the control: 0.25 gives position 0.75, while 1.5 is first cut to 1
        // and gives 0.
        io_parser.SetDouble(key, std::isfinite(y) && y >= 0.0 ? 1.0 - std::min(y, 1.0) : spec.defaultValue);
    }
}

void FillControlsParser(const KbxControlValues& i_values, ChunkDataParser& o_parser)
{
    o_parser.Clear();
    for (const SKbxControlSpec& spec : KbxControlTable()) {
        const double value = i_values[size_t(spec.index)];
        // Steps are held as doubles; the cast to a long entry drops any fraction, so 2.7 would be
        // stored as 2.
        if (spec.IsContinuous())
            o_parser.AddDouble(KeyOf(spec.index), value);
        else
            o_parser.AddLong(KeyOf(spec.index), int32_t(value));
    }
}

std::vector<uint8_t> BuildControlsChunk(const KbxControlValues& i_values, CKbxEventManager& i_events)
{
    ChunkDataParser parser;
    // Filling comes first, since ControlsToThresholds changes only entries that already exist.
    FillControlsParser(i_values, parser);
    ControlsToThresholds(parser, i_events);
    std::vector<uint8_t> chunk(parser.GetChunkSize(), 0);
    parser.WriteChunk(chunk.data(), chunk.size());
    return chunk;
}

CKbxError ReadControlsChunk(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                            ChunkDataParser& io_parser)
{
    std::vector<std::string> thresholds;
    for (const int32_t index : c_kbxThresholdControls)
        thresholds.push_back(KeyOf(index));
    ChunkDataParser parser;
    if (parser.ReadStoredChunk(i_chunk, i_available, thresholds) != 0)
        return CKbxError::Failure(std::string("The controls chunk is damaged: ") + parser.GetReadProblem() + ".");
    // A threshold entry of the wrong kind is passed over here and then refused by the loop below.
    ThresholdsToControls(parser, i_events);
    for (const SKbxControlSpec& spec : KbxControlTable()) {
        const ChunkDataParser::Entry* entry = parser.FindEntry(KeyOf(spec.index));
        if (!entry)
            continue;
        const auto kind = spec.IsContinuous() ? ChunkDataParser::e_Double : ChunkDataParser::e_Long;
        if (entry->Type() != kind)
            return CKbxError::Failure("The controls chunk holds \"" + std::string(spec.name) +
                                      "\" as the wrong kind of value.");
    }
    io_parser = std::move(parser);
    return CKbxError();
}

CKbxError ControlsChunkInPositions(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                                   std::vector<uint8_t>& o_chunk)
{
    ChunkDataParser parser;
    if (CKbxError error = ReadControlsChunk(i_chunk, i_available, i_events, parser); !error.IsSuccess())
        return error;
    std::vector<uint8_t> chunk(parser.GetChunkSize(), 0);
    // Copied before WriteChunk, which then puts the new size word over the old one.
    std::memcpy(chunk.data(), i_chunk, ChunkDataParser::c_HeaderSize);
    parser.WriteChunk(chunk.data(), chunk.size());
    o_chunk = std::move(chunk);
    return CKbxError();
}

KbxControlValues StoredControlValues(const ChunkDataParser& i_parser, const KbxControlValues& i_current)
{
    KbxControlValues values = i_current;
    for (const SKbxControlSpec& spec : KbxControlTable()) {
        double& value = values[size_t(spec.index)];
        if (spec.IsContinuous()) {
            double stored = 0.0;
            // std::clamp lets NaN through, so the thresholds must already be positions, as
            // ReadControlsChunk leaves them. In a range of 0 to 1, a stored 1.3 becomes 1.
            if (i_parser.FindDouble(KeyOf(spec.index), &stored))
                value = std::clamp(stored, spec.min, spec.max);
        } else {
            int32_t stored = 0;
            if (i_parser.FindLong(KeyOf(spec.index), &stored))
                value = std::clamp(double(stored), spec.min, spec.max);
        }
    }
    return values;
}

CKbxError ApplyControlsChunk(const void* i_chunk, size_t i_available, CKbxEventManager& i_events,
                             KbxControlValues& io_values)
{
    ChunkDataParser parser;
    if (CKbxError error = ReadControlsChunk(i_chunk, i_available, i_events, parser); !error.IsSuccess())
        return error;
    // The present values go in as the fallback, so a control that the chunk lacks keeps its
    // setting.
    io_values = StoredControlValues(parser, io_values);
    return CKbxError();
}
