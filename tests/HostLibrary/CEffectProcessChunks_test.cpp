// The library effect process's chunk list and its own 'elck' handling.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/ChunkDataParser.h"
#include "Platform/HostServices.h"

using zovud::FourCC;

namespace {

constexpr uint32_t c_elck = FourCC("elck");

struct Process : CEffectProcessRTAS {
    // AddControl order fixes the numbers the tests use: the gain control becomes number 1 and the
    // mode control number 2. Passing false leaves the process without controls, which is how the
    // empty-state test gets nothing to save.
    explicit Process(bool i_withControls = true)
    {
        if (i_withControls) {
            AddControl(new CPluginControl_Linear(FourCC("gain"), "Gain", -12.0, 12.0, 0.1, 0.0));
            AddControl(new CPluginControl_List(FourCC("mode"), "Mode", {"Soft", "Hard", "Wild"}, 0));
        }
    }
    void RenderAudio(float**, float**, int32_t) override {}
    // Logs each applied control's number in call order, so a test can tell that a restore really
    // applied the controls and not just stored their values.
    void ApplyControlValue(int32_t i_number) override { applied.push_back(i_number); }
    std::vector<int32_t> applied;
};

// Follows the host's order of calls: ask for the size, allocate exactly that many bytes, then have
// the process fill them. The four ID bytes at offset 20 are written here because CompareChunk
// depends on them, and two saves can only be equal byte for byte if both carry the same ID.
std::vector<uint8_t> Save(Process& i_process, uint32_t i_id = c_elck)
{
    uint32_t size = 0;
    EXPECT_EQ(i_process.GetChunkSize(i_id, &size), 0);
    std::vector<uint8_t> chunk(size, 0);
    EXPECT_EQ(i_process.GetChunk(i_id, chunk.data(), size), 0);
    // The chunk's ID is the host's to fill, as the chunk entry does.
    std::memcpy(chunk.data() + 20, &i_id, 4);
    return chunk;
}

// Reads controls 1 and 2 by number, so the process must have been built with its controls.
std::vector<int32_t> Values(Process& i_process)
{
    return {i_process.GetControl(1)->GetValue(), i_process.GetControl(2)->GetValue()};
}

struct Chunks : ::testing::Test {
    // Clears the bundle's host interface before each test, so no host left by another test takes
    // part.
    void SetUp() override { zovud::SetHostInterface(nullptr); }
};

} // namespace

TEST_F(Chunks, EveryProcessHasTheControlsChunkAndAddChunkTypeRenames)
{
    Process process;
    ASSERT_EQ(process.GetChunkTypes().size(), 1u);
    EXPECT_EQ(process.GetChunkTypes()[0].id, c_elck);
    EXPECT_EQ(process.GetChunkTypes()[0].name, "Complete Controls State");
    // Adding an ID that is already listed replaces its name in place. With the new 'midi' type the
    // list therefore has two entries, not three, and 'elck' stays first.
    process.AddChunkType(c_elck, "Settings", 0);
    process.AddChunkType(FourCC("midi"), "persistent controls", -152);
    ASSERT_EQ(process.GetChunkTypes().size(), 2u);
    EXPECT_EQ(process.GetChunkTypes()[0].name, "Settings");
    EXPECT_EQ(process.GetChunkTypes()[1].sizeHint, -152);
    uint32_t size = 0;
    EXPECT_EQ(process.GetChunkSize(FourCC("what"), &size), HostErr::kBadParam);
}

TEST_F(Chunks, ControlsChunkHoldsEachControlAndRestores)
{
    Process process;
    process.SetControlValue(1, 1000);
    // The list has only three entries, so the later checks compare with what the process stored
    // instead of expecting INT32_MAX back.
    process.SetControlValue(2, INT32_MAX);
    const std::vector<uint8_t> chunk = Save(process);
    // Two 'l' entries: 8 + 4 bytes each after the marker.
    EXPECT_EQ(chunk.size(), 56u + 4u + 2u * 12u);
    ChunkDataParser parser;
    ASSERT_EQ(parser.ReadChunk(chunk.data(), chunk.size()), 0);
    int32_t gain = 0;
    ASSERT_TRUE(parser.FindLong("gain", &gain));
    EXPECT_EQ(gain, 1000);

    Process fresh;
    // Drops whatever construction logged, so that the log holds only what SetChunk applies.
    fresh.applied.clear();
    ASSERT_EQ(fresh.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), 0);
    EXPECT_EQ(Values(fresh), Values(process));
    EXPECT_EQ(fresh.applied, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Save(fresh), chunk);
    // A chunk of another ID matches whatever it holds.
    std::vector<uint8_t> other = chunk;
    const uint32_t otherID = FourCC("midi");
    std::memcpy(other.data() + 20, &otherID, 4);

    bool matches = false;
    ASSERT_EQ(fresh.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
    EXPECT_TRUE(matches);
    // One step away from the saved 1000 is enough to make the comparison fail.
    fresh.SetControlValue(1, 999);
    ASSERT_EQ(fresh.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
    EXPECT_FALSE(matches);
    // The gain still differs from the saved one here, so the match can only come from the foreign
    // ID.
    ASSERT_EQ(fresh.CompareChunk(other.data(), uint32_t(other.size()), &matches), 0);
    EXPECT_TRUE(matches);
}

TEST_F(Chunks, MasterBypassIsNotSavedAndEmptyStateIsNothingToSave)
{
    Process process;
    process.SetMasterBypassControl(2);
    // Only the gain is left to save once control 2 is the master bypass: 56 + 4 + 12 = 72 bytes.
    EXPECT_EQ(Save(process).size(), 56u + 4u + 12u);

    Process empty(false);
    uint32_t size = 0;
    EXPECT_EQ(empty.GetChunkSize(c_elck, &size), 0);
    // The size request still succeeds without controls and gives the 56 bytes plus the 4-byte
    // marker; only GetChunk reports that there is nothing to save.
    EXPECT_EQ(size, 60u);
    std::vector<uint8_t> chunk(size);
    EXPECT_EQ(empty.GetChunk(c_elck, chunk.data(), size), HostErr::kNothingToSave);
}

TEST_F(Chunks, DamagedChunksAreRefusedAndChangeNothing)
{
    Process process;
    process.SetControlValue(1, 4242);
    const std::vector<uint8_t> good = Save(process);
    Process target;
    // Gives the target a state unlike the one in the good chunk, so a partly applied chunk would
    // show in the values.
    target.SetControlValue(2, -77);
    const std::vector<int32_t> before = Values(target);
    target.applied.clear();

    // The fixed seed repeats the same damage on every run, so a reported round number can be
    // reproduced.
    std::mt19937 random(20261219);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        switch (round % 4) {
        case 0:  // truncated
            bad.resize(random() % good.size());
            break;
        case 1: {  // a size word that lies
            // The range 0 to 999 includes the true size, so a round may leave the chunk intact.
            // That is why acceptance is not counted as a failure.
            const uint32_t size = uint32_t(random() % 1000);
            if (bad.size() >= 4)
                std::memcpy(bad.data(), &size, 4);
            break;
        }
        case 2:  // random bytes in the body
            for (int i = 0; i < 4; ++i)
                bad[56 + random() % (bad.size() - 56)] = uint8_t(random());
            break;
        default:  // random bytes throughout, random length
            bad.assign(random() % 200, 0);
            for (uint8_t& byte : bad)
                byte = uint8_t(random());
            break;
        }
        const std::vector<int32_t> prior = Values(target);
        const int32_t status = target.SetChunk(c_elck, bad.data(), uint32_t(bad.size()));
        // Damage inside a control's value can still form a readable chunk, so only refused chunks
        // must leave the values as they were.
        if (status != 0) {
            ++refused;
            EXPECT_EQ(Values(target), prior) << "round " << round;
        }
        // Restore the starting point for the next round.
        for (int32_t number = 1; number <= 2; ++number)
            target.GetControl(number)->StoreValue(before[size_t(number - 1)]);
    }
    // Each kind of damage gets 750 of the 3000 rounds, so passing 1000 takes refusals from at
    // least two kinds.
    EXPECT_GT(refused, 1000);
}
