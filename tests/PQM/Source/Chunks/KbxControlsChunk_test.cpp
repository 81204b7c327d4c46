/*
 * Exercises saving the control values to a chunk and restoring them, above all the detection
 * settings, which depend on the analysed hits. Building a chunk stores a threshold taken from the
 * trigger list, and applying it turns that threshold back into a control position within the
 * ranges of the list passed in. A test must therefore give the list its settings before it builds
 * the chunk, as the values alone do not decide what is stored. The helpers make such a list and a
 * set of values away from the defaults.
 */
#include "PQM/Source/Chunks/KbxControlsChunk.h"

#include "HostABI/FourCC.h"
#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/Detector/CKbxEventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

SKbxEvent Hit(int64_t i_position, float i_loudness, float i_onset)
{
    SKbxEvent e = MakeEmptyTrigger();
    e.position = i_position;
    e.loudness = i_loudness;
    e.onset = i_onset;
    return e;
}

// A trigger list whose loudness and onset ranges come from real hits.
void Analyse(CKbxEventManager& io_events, float i_quiet, float i_loud)
{
    // The middle hit lies halfway between the others, so i_quiet and i_loud are the ends of the
    // loudness range; i_quiet must be the lower.
    io_events.AddEvents({Hit(100, i_quiet, 0.2f), Hit(5000, (i_quiet + i_loud) / 2, 0.5f), Hit(9000, i_loud, 0.9f)});
}

// Every control away from its default, within its range.
KbxControlValues Moved()
{
    KbxControlValues values{};
    // A continuous control with a default of 1.0 goes to 0.2, one with a default of 0.5 goes to
    // 0.7; a stepped control goes to 0, or to its maximum if 0 is where it starts.
    for (const SKbxControlSpec& spec : KbxControlTable())
        values[size_t(spec.index)] = spec.IsContinuous() ? (spec.defaultValue > 0.5 ? 0.2 : 0.7)
                                                         : (spec.defaultValue > 0 ? 0 : spec.max);
    values[e_kbxMinDetectionLength] = 0.125;
    return values;
}

// A saved entry's value (the detection settings may hold not a number).
double StoredDouble(const std::vector<uint8_t>& i_chunk, const char* i_name)
{
    ChunkDataParser parser;
    EXPECT_EQ(parser.ReadStoredChunk(i_chunk.data(), i_chunk.size(), {"sens", "thrs", "corr"}), 0);
    double value = std::nan("");
    EXPECT_TRUE(parser.FindDouble(i_name, &value)) << i_name;
    return value;
}

} // namespace

TEST(KbxControlsChunk, LoudnessIsSavedAsItsThresholdAndPlacedInTheRangeAtRestore)
{
    CKbxEventManager saving;
    Analyse(saving, -3.0f, -1.0f);
    KbxControlValues values = KbxDefaultControlValues();
    values[e_kbxLoudness] = 0.3;
    // The list takes the setting the other way round from the control: 0.3 on the control is 0.7
    // here, which over a range of -3 to -1 puts the threshold near -1.6.
    saving.SetLoudness(1.0 - 0.3);
    const double t = saving.GetThreshold(CKbxEventManager::e_loudness);
    ASSERT_TRUE(std::isfinite(t));
    const std::vector<uint8_t> chunk = BuildControlsChunk(values, saving);
    EXPECT_DOUBLE_EQ(StoredDouble(chunk, "thrs"), t);

    // Restored over other material, t lands where it lies in that range,
    // clamped into it.
    for (const auto& [quiet, loud] : {std::pair{-3.0f, -1.0f}, {-2.5f, -0.5f}, {-6.0f, -4.0f}, {-1.0f, 0.0f}}) {
        CKbxEventManager restoring;
        Analyse(restoring, quiet, loud);
        const auto ranges = restoring.GetRanges();
        const double lo = ranges.m_loudnessMin;
        const double hi = ranges.m_loudnessMax;
        KbxControlValues restored = KbxDefaultControlValues();
        ASSERT_TRUE(ApplyControlsChunk(chunk.data(), chunk.size(), restoring, restored).IsSuccess());
        // With t near -1.6, the saved range gives 0.3 again. For -2.5 to -0.5, (-1.6 + 2.5) / 2 is
        // 0.45, so the control lands at 0.55. For -6 to -4, t is clamped to the top and gives 0;
        // for -1 to 0 it is clamped to the bottom and gives 1.
        EXPECT_NEAR(restored[e_kbxLoudness], 1.0 - (std::clamp(t, lo, hi) - lo) / (hi - lo), 1e-12) << quiet;
    }
}

TEST(KbxControlsChunk, InPositionsTheChunkKeepsItsHeaderForTheFrameworksRestore)
{
    CKbxEventManager events;
    Analyse(events, -3.0f, -1.0f);
    KbxControlValues values = Moved();
    events.SetLoudness(1.0 - values[e_kbxLoudness]);
    std::vector<uint8_t> stored = BuildControlsChunk(values, events);
    // Bytes 0 to 3 hold the size and must stay valid. The rest of the header gets a different
    // value in each byte, so a byte that is lost or moved shows up.
    for (size_t i = 4; i < 56; ++i)
        stored[i] = uint8_t(i);
    std::vector<uint8_t> positions;
    ASSERT_TRUE(ControlsChunkInPositions(stored.data(), stored.size(), events, positions).IsSuccess());
    ASSERT_EQ(positions.size(), stored.size());
    EXPECT_TRUE(std::equal(stored.begin() + 4, stored.begin() + 56, positions.begin() + 4));
    // The thrs entry now holds the control position, no longer the threshold. It was worked out
    // through the list's ranges, hence the tolerance, while wtdr is carried over exactly.
    EXPECT_NEAR(StoredDouble(positions, "thrs"), values[e_kbxLoudness], 1e-6);
    EXPECT_EQ(StoredDouble(positions, "wtdr"), values[e_kbxWetDry]);

    std::vector<uint8_t> untouched = {9};
    // The size word still names the full length, so the data is now one byte short of it.
    stored.resize(stored.size() - 1);
    EXPECT_FALSE(ControlsChunkInPositions(stored.data(), stored.size(), events, untouched).IsSuccess());
    EXPECT_EQ(untouched, std::vector<uint8_t>{9});
}

TEST(KbxControlsChunk, AllControlsRoundTripOverTheSameMaterial)
{
    CKbxEventManager events;
    Analyse(events, -3.0f, -1.0f);
    const KbxControlValues values = Moved();
    // The same list serves the build and the restore: with its ranges unchanged, each threshold
    // leads back to the position it came from.
    events.SetSensitivity(1.0 - values[e_kbxSensitivity]);
    events.SetLoudness(1.0 - values[e_kbxLoudness]);
    const std::vector<uint8_t> chunk = BuildControlsChunk(values, events);

    KbxControlValues restored = KbxDefaultControlValues();
    ASSERT_TRUE(ApplyControlsChunk(chunk.data(), chunk.size(), events, restored).IsSuccess());
    for (const SKbxControlSpec& spec : KbxControlTable()) {
        // Filtering has no threshold before a drum is learnt: it comes back
        // at its default.
        const double expected = spec.index == e_kbxFiltering ? spec.defaultValue : values[size_t(spec.index)];
        // The trigger list keeps its ranges as floats.
        EXPECT_NEAR(restored[size_t(spec.index)], expected, 1e-6) << spec.name;
    }
}

TEST(KbxControlsChunk, SavedOrRestoredBeforeAnyAnalysisTheDetectionSettingsTakeTheirDefaults)
{
    CKbxEventManager nothing;
    const KbxControlValues values = Moved();
    // The moved detection values are lost here, since a list without hits has no thresholds to
    // save.
    const std::vector<uint8_t> chunk = BuildControlsChunk(values, nothing);
    // No threshold is saved as not a number, which only the three
    // detection entries may hold; the chunk keeps its size once material is
    // analysed (the host asks for the size only once).
    ChunkDataParser parser;
    ASSERT_NE(parser.ReadStoredChunk(chunk.data(), chunk.size()), 0) << "not a number elsewhere is refused";
    const std::vector<std::string> detection = {"sens", "thrs", "corr"};
    ASSERT_EQ(parser.ReadStoredChunk(chunk.data(), chunk.size(), detection), 0);
    EXPECT_EQ(parser.GetNumEntries(), size_t(e_kbxControlCount));
    for (const std::string& name : detection) {
        double stored = 0.0;
        ASSERT_TRUE(parser.FindDouble(name, &stored)) << name;
        EXPECT_TRUE(std::isnan(stored)) << name;
    }

    CKbxEventManager analysed;
    Analyse(analysed, -3.0f, -1.0f);
    CKbxEventManager* restoreLists[] = {&nothing, &analysed};
    for (CKbxEventManager* events : restoreLists) {
        // Starts from the moved values, so a 1.0 in a detection control can only have been put
        // there by the restore.
        KbxControlValues restored = values;
        ASSERT_TRUE(ApplyControlsChunk(chunk.data(), chunk.size(), *events, restored).IsSuccess());
        for (int32_t index : c_kbxThresholdControls)
            EXPECT_EQ(restored[size_t(index)], 1.0);
        EXPECT_EQ(restored[e_kbxVoicing], values[e_kbxVoicing]);
    }

    // A chunk with thresholds restored before any analysis: defaults too.
    CKbxEventManager saving;
    Analyse(saving, -3.0f, -1.0f);
    saving.SetLoudness(0.5);
    const std::vector<uint8_t> withThresholds = BuildControlsChunk(values, saving);
    EXPECT_EQ(withThresholds.size(), chunk.size());
    EXPECT_TRUE(std::isfinite(StoredDouble(withThresholds, "thrs")));
    KbxControlValues restored = values;
    ASSERT_TRUE(ApplyControlsChunk(withThresholds.data(), withThresholds.size(), nothing, restored).IsSuccess());
    EXPECT_EQ(restored[e_kbxLoudness], 1.0);

    // Sessions saved before kept the lowest double for "no threshold": it
    // still reads as none, and an infinity is still refused.
    for (const double stored : {std::numeric_limits<double>::lowest(), -std::numeric_limits<double>::infinity()}) {
        ChunkDataParser older;
        // The parser is filled and then altered directly, because BuildControlsChunk would take
        // thrs from a trigger list.
        FillControlsParser(values, older);
        older.SetDouble("thrs", stored);
        std::vector<uint8_t> bytes(older.GetChunkSize(), 0);
        ASSERT_EQ(older.WriteChunk(bytes.data(), bytes.size()), 0);
        KbxControlValues back = values;
        const bool taken = ApplyControlsChunk(bytes.data(), bytes.size(), analysed, back).IsSuccess();
        // The lowest double is finite, so the chunk is taken and loudness goes to 1.0. The
        // infinity gets the whole chunk refused, and loudness stays at its moved value.
        EXPECT_EQ(taken, std::isfinite(stored)) << stored;
        EXPECT_EQ(back[e_kbxLoudness], taken ? 1.0 : values[e_kbxLoudness]) << stored;
    }
}

// A chunk from an older or newer version lacks entries: those controls keep
// their values, the others take theirs.
TEST(KbxControlsChunk, AControlWithoutAnEntryKeepsItsValue)
{
    CKbxEventManager events;
    const KbxControlValues values = Moved();
    for (const int32_t left : {int32_t(e_kbxVoicing), int32_t(e_kbxWetDry), int32_t(e_kbxLoudness)}) {
        SCOPED_TRACE(KbxControlSpec(left).name);
        ChunkDataParser parser;
        FillControlsParser(values, parser);
        ChunkDataParser without;
        // Entries are copied one at a time under their own type, leaving out the chosen one, so
        // the chunk is well-formed and simply has one entry fewer.
        for (size_t i = 0; i < parser.GetNumEntries(); ++i) {
            const ChunkDataParser::Entry& e = parser.GetEntry(i);
            if (e.Name() == zovud::FourCCToString(KbxControlSpec(left).id))
                continue;
            if (e.Type() == ChunkDataParser::e_Double)
                without.AddDouble(e.Name(), e.doubleValue);
            else
                without.AddLong(e.Name(), int32_t(e.intValue));
        }
        std::vector<uint8_t> chunk(without.GetChunkSize(), 0);
        ASSERT_EQ(without.WriteChunk(chunk.data(), chunk.size()), 0);
        // Because this starts from the defaults, a control that keeps its value shows its default,
        // and one that takes its entry shows the moved value.
        KbxControlValues restored = KbxDefaultControlValues();
        ASSERT_TRUE(ApplyControlsChunk(chunk.data(), chunk.size(), events, restored).IsSuccess());
        for (const SKbxControlSpec& spec : KbxControlTable()) {
            const bool detection = std::find(c_kbxThresholdControls.begin(), c_kbxThresholdControls.end(),
                                             spec.index) != c_kbxThresholdControls.end();
            // Nothing analysed: the detection settings held come back at
            // their defaults.
            const double expected = spec.index == left || detection ? KbxDefaultControlValues()[size_t(spec.index)]
                                                                    : values[size_t(spec.index)];
            EXPECT_EQ(restored[size_t(spec.index)], expected) << spec.name;
        }
    }
}

TEST(KbxControlsChunk, MistypedOrDamagedChunksAreRefusedAndChangeNothing)
{
    CKbxEventManager events;
    const KbxControlValues values = Moved();
    struct SCase {
        const char* what;
        std::vector<uint8_t> chunk;
    };
    std::vector<SCase> cases;
    // Rebuilds the chunk entry by entry. With i_asDouble set, a whole-number target is added as a
    // double of 0.0 while the others keep their type and value, so the chunk is still well-formed
    // and the target's type is what is wrong with it.
    auto without = [&](const char* i_what, int32_t i_index, bool i_asDouble) {
        ChunkDataParser parser;
        FillControlsParser(values, parser);
        ChunkDataParser changed;
        for (size_t i = 0; i < parser.GetNumEntries(); ++i) {
            const ChunkDataParser::Entry& e = parser.GetEntry(i);
            const bool target = e.Name() == zovud::FourCCToString(KbxControlSpec(i_index).id);
            if (target && !i_asDouble)
                continue;
            if (e.Type() == ChunkDataParser::e_Double || target)
                changed.AddDouble(e.Name(), e.Type() == ChunkDataParser::e_Double ? e.doubleValue : 0.0);
            else
                changed.AddLong(e.Name(), int32_t(e.intValue));
        }
        std::vector<uint8_t> chunk(changed.GetChunkSize(), 0);
        changed.WriteChunk(chunk.data(), chunk.size());
        cases.push_back({i_what, chunk});
    };
    without("Pad as a double", e_kbxPad, true);
    {
        std::vector<uint8_t> chunk = BuildControlsChunk(values, events);
        const uint32_t wrongSize = uint32_t(chunk.size() + 8);
        // Only the size word changes, to 8 more bytes than the vector holds.
        std::memcpy(chunk.data(), &wrongSize, 4);
        cases.push_back({"size beyond the data", chunk});
    }
    for (const SCase& c : cases) {
        // The chunk's values differ from these defaults, so even one control applied before the
        // refusal would break the equality below.
        KbxControlValues restored = KbxDefaultControlValues();
        const CKbxError error = ApplyControlsChunk(c.chunk.data(), c.chunk.size(), events, restored);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_FALSE(error.m_text.empty()) << c.what;
        EXPECT_EQ(restored, KbxDefaultControlValues()) << c.what;

        // The parser holds an entry of its own beforehand: a refused read must neither clear it
        // nor add to it.
        ChunkDataParser held;
        held.AddLong("keep", 7);
        EXPECT_FALSE(ReadControlsChunk(c.chunk.data(), c.chunk.size(), events, held).IsSuccess());
        ASSERT_EQ(held.GetNumEntries(), 1u);
        EXPECT_EQ(held.GetEntry(0).Name(), "keep");
    }
}
