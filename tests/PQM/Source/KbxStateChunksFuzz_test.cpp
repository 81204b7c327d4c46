// Seeded mutations of the drum tool's three state chunks: each damaged
// chunk is either read whole or refused, never crashes or reads past its
// bytes (the sanitizer build checks that), and a refused chunk leaves what
// the caller held as it was.
#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Chunks/KbxControlsChunk.h"
#include "PQM/Source/Chunks/KbxSamplesChunk.h"
#include "PQM/Source/Chunks/KbxSettingsChunk.h"
#include "Support/SeededFuzz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int c_rounds = 3000;

// Both outcomes came up in a run of more than a few cases.
void ExpectBothOutcomes(const testsupport::CFuzzRun& i_run, int i_accepted, int i_refused)
{
    i_run.Report(i_accepted, i_refused);
    // A short run may by chance meet only one outcome, so the counts are judged from 100 cases up.
    if (i_run.Ran() >= 100) {
        EXPECT_GT(i_accepted, 0);
        EXPECT_GT(i_refused, 0);
    }
}

// One to four random changes: bytes flipped, set or zeroed, the size word
// rewritten, the chunk cut or lengthened.
std::vector<uint8_t> Mutated(const std::vector<uint8_t>& i_chunk, std::mt19937_64& io_random)
{
    std::vector<uint8_t> chunk = i_chunk;
    // Gives 0 to i_count - 1. i_count must not be 0, as the subtraction would wrap round; hence
    // the checks for an empty chunk below.
    auto pick = [&](size_t i_count) { return std::uniform_int_distribution<size_t>(0, i_count - 1)(io_random); };
    const size_t changes = 1 + pick(4);
    for (size_t n = 0; n < changes; ++n) {
        switch (pick(7)) {
        case 0:
            if (!chunk.empty())
                chunk[pick(chunk.size())] ^= uint8_t(1u << pick(8));
            break;
        case 1:
            if (!chunk.empty())
                chunk[pick(chunk.size())] = uint8_t(pick(256));
            break;
        case 2:
            if (!chunk.empty())
                chunk[pick(chunk.size())] = 0;
            break;
        case 3:
            // An earlier cut may have left fewer than the four bytes that the size word takes.
            if (chunk.size() >= 4) {
                // Besides fixed values and a random one, these are the true size and its two
                // neighbours: 80, 81 and 79 for a chunk of 80 bytes.
                const uint32_t sizes[] = {0, 55, 56, uint32_t(chunk.size()), uint32_t(chunk.size() + 1),
                                          uint32_t(chunk.size() - 1), 0xFFFFFFFFu, uint32_t(pick(1u << 16))};
                std::memcpy(chunk.data(), &sizes[pick(std::size(sizes))], 4);
            }
            break;
        // The new length runs from 0 to the present one, so this can empty the chunk or leave it
        // alone. The + 1 also keeps pick valid when the chunk is already empty.
        case 4: chunk.resize(pick(chunk.size() + 1)); break;
        // Adds 1 to 100 copies of one byte value and leaves the size word as it was.
        case 5: chunk.insert(chunk.end(), 1 + pick(100), uint8_t(pick(256))); break;
        case 6:
            // Keep the size word true to the bytes, so the body is what the
            // reader has to judge.
            if (chunk.size() >= 4) {
                // A later change in the same call can make the size word wrong again.
                const auto size = uint32_t(chunk.size());
                std::memcpy(chunk.data(), &size, 4);
            }
            break;
        }
    }
    return chunk;
}

} // namespace

TEST(KbxStateChunksFuzz, SamplesChunkParsesWholeOrChangesNothing)
{
    std::vector<uint8_t> seed;
    ASSERT_TRUE(BuildSamplesChunk({{0, 0, 5, "/k/kick.wav", ""}, {3, 1, -7, "/k/snare L.aif", "/k/snare R.aif"}},
                                  seed)
                    .IsSuccess());
    // The map starts with an entry, so a refused parse that cleared it would show as well as one
    // that added to it.
    SKbxSampleRecord heldRecord;
    heldRecord.name = "held";
    const KbxSamplesChunkMap held = {{"/held.wav", heldRecord}};
    const testsupport::CFuzzRun run("samples chunk", 3401, c_rounds);
    int accepted = 0, refused = 0;
    for (int round = run.First(); round < run.Cases(); ++round) {
        SCOPED_TRACE(run.Replay(round));
        std::mt19937_64 random = run.Generator(round);
        const std::vector<uint8_t> chunk = Mutated(seed, random);
        // A fresh copy each round, so that what an accepted chunk put in the map does not carry
        // over to the next.
        KbxSamplesChunkMap map = held;
        if (ParseSamplesChunk(chunk.data(), chunk.size(), map).IsSuccess()) {
            ++accepted;
            // A damaged chunk can be accepted with other values than the seed's, so the limits are
            // checked and not equality with the seed.
            for (const auto& [path, record] : map) {
                EXPECT_LE(path.size(), c_kbxMaxSamplePathLength);
                EXPECT_LT(record.set, 6u);
                EXPECT_LE(record.name.size(), 63u);
            }
        } else {
            EXPECT_EQ(map, held);
            ++refused;
        }
    }
    ExpectBothOutcomes(run, accepted, refused);
}

TEST(KbxStateChunksFuzz, SettingsChunkAppliesWholeOrChangesNothing)
{
    // Each step here is the opposite of the one steps starts with below, so even one step taken
    // from a refused chunk would show.
    const std::vector<uint8_t> seed = BuildSettingsChunk({0, 1, 0, 1});
    const testsupport::CFuzzRun run("settings chunk", 3402, c_rounds);
    int accepted = 0, refused = 0;
    for (int round = run.First(); round < run.Cases(); ++round) {
        SCOPED_TRACE(run.Replay(round));
        std::mt19937_64 random = run.Generator(round);
        const std::vector<uint8_t> chunk = Mutated(seed, random);
        // Set anew each round, because an accepted chunk may have changed it.
        KbxPlaybackSteps steps = {1, 0, 1, 0};
        if (ApplySettingsChunk(chunk.data(), chunk.size(), steps).IsSuccess()) {
            ++accepted;
            for (int32_t step : steps)
                EXPECT_TRUE(step == 0 || step == 1);
        } else {
            EXPECT_EQ(steps, (KbxPlaybackSteps{1, 0, 1, 0}));
            ++refused;
        }
    }
    ExpectBothOutcomes(run, accepted, refused);
}

TEST(KbxStateChunksFuzz, ControlsChunkAppliesWholeOrChangesNothing)
{
    // One manager serves all rounds: it supplies the events for the seed and is then handed to
    // every ApplyControlsChunk call, whereas values starts afresh each time.
    CKbxEventManager events;
    SKbxEvent quiet = MakeEmptyTrigger();
    quiet.position = 10;
    quiet.loudness = -2.0f;
    quiet.onset = 0.3f;
    // Copied after quiet is filled in, so the two triggers differ just in position, loudness and
    // onset.
    SKbxEvent loud = quiet;
    loud.position = 900;
    loud.loudness = -0.5f;
    loud.onset = 0.8f;
    events.AddEvents({quiet, loud});
    KbxControlValues start = KbxDefaultControlValues();
    start[e_kbxPad] = 2;
    start[e_kbxWetDry] = 0.4;
    const std::vector<uint8_t> seed = BuildControlsChunk(start, events);
    const testsupport::CFuzzRun run("controls chunk", 3403, c_rounds);
    int accepted = 0, refused = 0;
    for (int round = run.First(); round < run.Cases(); ++round) {
        SCOPED_TRACE(run.Replay(round));
        std::mt19937_64 random = run.Generator(round);
        const std::vector<uint8_t> chunk = Mutated(seed, random);
        // Starts from the defaults and not from start, which gives the refused case below a known
        // state to compare with.
        KbxControlValues values = KbxDefaultControlValues();
        if (ApplyControlsChunk(chunk.data(), chunk.size(), events, values).IsSuccess()) {
            ++accepted;
            for (const SKbxControlSpec& spec : KbxControlTable()) {
                // The table's order need not match the order of the values, since spec.index picks
                // the slot.
                const double value = values[size_t(spec.index)];
                // Both ends of the range are allowed. Damaged bytes can form a NaN or an infinity,
                // and isfinite rules these out whatever the limits are.
                EXPECT_TRUE(std::isfinite(value) && value >= spec.min && value <= spec.max)
                    << spec.name;
            }
        } else {
            EXPECT_EQ(values, KbxDefaultControlValues());
            ++refused;
        }
    }
    ExpectBothOutcomes(run, accepted, refused);
}
