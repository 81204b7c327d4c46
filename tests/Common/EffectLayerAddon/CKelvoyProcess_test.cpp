/*
 * Tests how a process saves, restores and compares its settings chunk, and also its product
 * information, idle calls and version page. A chunk is a 56-byte header, a four-byte marker and
 * then named, typed entries in big-endian order. Most tests build one with ChunkDataParser and
 * MakeChunk, hand it to SetChunk or CompareChunk, and then look at the control values, the applied
 * record and what Save returns. A restore is checked as a whole before it sets anything, so a
 * refused chunk must leave values and saved bytes as they were. The fixture runs without a token
 * service, which makes restored values take effect at once.
 */
#include "Common/EffectLayerAddon/CKelvoyProcess.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Common/EffectLayerAddon/KelvoyVersionPage.h"
#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ChunkDataParser.h"
#include "HostLibrary/CPlugInView.h"
#include "HostLibrary/CProcessEditor.h"
#include "LegacyTestEffect.h"
#include "Support/DesktopHost.h"
#include "Support/FakeTokenHost.h"

using legacytest::CTestEffect;
using zovud::FourCC;
using Bytes = std::vector<uint8_t>;

namespace {

// Kept as a named object because MakeChunk copies its four bytes into the header by address.
constexpr uint32_t c_elck = FourCC("elck");

// Asks for the size first and then fetches into a buffer of just that size, as GetChunk refuses
// one that is too small. The 0xEE filling makes bytes that GetChunk leaves unwritten recognisable.
// The expectations are not fatal, so after a failure the caller still gets a buffer.
Bytes Save(CKelvoyProcess& i_process)
{
    uint32_t size = 0;
    EXPECT_EQ(i_process.GetChunkSize(c_elck, &size), 0);
    Bytes chunk(size, 0xEE);
    EXPECT_EQ(i_process.GetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), 0);
    return chunk;
}

// Reads a header word in the machine's own byte order, unlike the entries in the body, which need
// BigEndian. The copy avoids an unaligned read. The caller must keep i_offset + 4 within the
// chunk.
uint32_t Word(const Bytes& i_chunk, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_chunk.data() + i_offset, 4);
    return word;
}

// Builds the number from its most significant byte down: each round shifts the value by 8 and adds
// the next byte, so 00 00 00 02 gives 2. Up to 8 bytes fit the result.
uint64_t BigEndian(const Bytes& i_chunk, size_t i_offset, int i_bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < i_bytes; ++i)
        value = value << 8 | i_chunk[i_offset + size_t(i)];
    return value;
}

double BigEndianDouble(const Bytes& i_chunk, size_t i_offset)
{
    const uint64_t bits = BigEndian(i_chunk, i_offset, 8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

// The inverse of BigEndianDouble, used to plant values in a finished chunk. Byte 0 gets the top
// bits (shift 56) and byte 7 the lowest (shift 0).
void PutBigEndianDouble(Bytes& io_chunk, size_t i_offset, double i_value)
{
    uint64_t bits;
    std::memcpy(&bits, &i_value, 8);
    for (int i = 0; i < 8; ++i)
        io_chunk[i_offset + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
}

// A settings chunk as the host hands it in: header with its size, ID and
// name, then the body the parser writes.
Bytes MakeChunk(const ChunkDataParser& i_body, uint32_t i_version = 1)
{
    // GetChunkSize counts the header too, so this is the whole chunk. The version goes to offset
    // 4, the ID to 20 and the name to 24; the size word at 0 is left to WriteChunk.
    Bytes chunk(i_body.GetChunkSize(), 0);
    std::memcpy(chunk.data() + 4, &i_version, 4);
    std::memcpy(chunk.data() + 20, &c_elck, 4);
    std::memcpy(chunk.data() + 24, "Settings", 8);
    EXPECT_EQ(i_body.WriteChunk(chunk.data(), chunk.size()), 0);
    return chunk;
}

struct KelvoyProcessTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(effect.InitializeEffect(), 0); }
    // Declared before the effect so that it is in place while the effect is built and initialised,
    // and goes after it.
    testsupport::FakeTokenHost noTokens{false};
    CTestEffect effect;
};

TEST(KelvoyProcess, AFreshProcessHasTheSettingsChunkAndNoInformation)
{
    CTestEffect effect;
    ASSERT_TRUE(effect.HasChunkType(c_elck));
    for (const auto& type : effect.GetChunkTypes())
        if (type.id == c_elck) {
            EXPECT_EQ(type.name, "Settings");
        }
    // InitializeEffect has not been called here, and -1 tells that state from a count of defined
    // controls.
    EXPECT_EQ(effect.GetDefinedControlCount(), -1);
    EXPECT_EQ(effect.GetProductName(), nullptr);
    EXPECT_STREQ(effect.GetVersionText(), "");
    // Nothing to save yet: the header alone, only its size field written.
    uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkSize(c_elck, &size), 0);
    EXPECT_EQ(size, 56u);
    Bytes chunk(56, 0xEE);
    EXPECT_EQ(effect.GetChunk(c_elck, chunk.data(), 56), 0);
    EXPECT_EQ(Word(chunk, 0), 56u);
    // The remaining 52 bytes still hold the filling, so a caller cannot rely on GetChunk to clear
    // the header when nothing has been restored before.
    EXPECT_EQ(Bytes(chunk.begin() + 4, chunk.end()), Bytes(52, 0xEE));
}

TEST(KelvoyProcess, ProductInfoKeepsTheNameAndTheVersionUpToItsComma)
{
    CTestEffect effect;
    // Static because the check below compares addresses: the process hands back the very pointer
    // it was given, so the name must outlive its use.
    static const char* const name = "WQ9";
    effect.SetProductInfo(name, "1.0.5,build 7 (beta)");
    EXPECT_EQ(effect.GetProductName(), name);
    EXPECT_STREQ(effect.GetVersionText(), "1.0.5");
    // The temporary string is gone after this statement, so the version text has to be a copy. The
    // copy holds at most 127 characters.
    effect.SetProductInfo(name, std::string(300, '7').c_str());
    EXPECT_EQ(std::string(effect.GetVersionText()), std::string(127, '7'));
    effect.SetProductInfo(name, ",starts with a comma");
    EXPECT_STREQ(effect.GetVersionText(), "");
    effect.SetProductInfo(nullptr, nullptr);
    EXPECT_STREQ(effect.GetVersionText(), "");
}

TEST_F(KelvoyProcessTest, DefineControlsPublishesEveryControlInOrder)
{
    EXPECT_EQ(effect.GetDefinedControlCount(), 3);
    // The order here is also the numbering: gain is control 1, mode 2 and freq 3.
    EXPECT_EQ(effect.GetControlIDs(),
              (std::vector<uint32_t>{legacytest::c_gainID, legacytest::c_modeID, legacytest::c_freqID}));
}

TEST_F(KelvoyProcessTest, SavedSettingsHoldEachControlUnderItsID)
{
    effect.SetContinuousControlValue(1, 0.5, false);
    effect.SetDiscreteControlValue(2, 2, false);
    const Bytes chunk = Save(effect);
    // 56 header + marker + 'd_gain' (8 + 8) + 'l_mode' (8 + 4) + 'd_freq' (8 + 8).
    ASSERT_EQ(chunk.size(), 56u + 4 + 16 + 12 + 16);
    // 104 bytes in all, the header included.
    EXPECT_EQ(Word(chunk, 0), chunk.size());
    EXPECT_EQ(BigEndian(chunk, 56, 4), 0x01010101u);
    // The name field is the type letter, an underscore and the name, filled with zeros to a
    // multiple of four. The explicit length 8 keeps those zeros in the expected string.
    EXPECT_EQ(std::string(chunk.begin() + 60, chunk.begin() + 68), std::string("d_gain\0\0", 8));
    // The first entry starts at 60, after header and marker, and its name takes 8 bytes, so the
    // value is at 68. In the same way mode's value is at 76 + 8 = 84 and freq's at 88 + 8 = 96.
    EXPECT_NEAR(BigEndianDouble(chunk, 68), 0.5, 1e-9);
    EXPECT_EQ(std::string(chunk.begin() + 76, chunk.begin() + 84), std::string("l_mode\0\0", 8));
    // The step itself is stored, not the host's 32-bit value for it.
    EXPECT_EQ(BigEndian(chunk, 84, 4), 2u);
    EXPECT_EQ(std::string(chunk.begin() + 88, chunk.begin() + 96), std::string("d_freq\0\0", 8));
    EXPECT_NEAR(BigEndianDouble(chunk, 96), 1000.0, 1e-5);

    // A buffer too small for the chunk is refused and left alone.
    Bytes small(chunk.size() - 1, 0xEE);
    // One byte short is enough to be refused, and nothing may be written before the size is
    // checked.
    EXPECT_EQ(effect.GetChunk(c_elck, small.data(), uint32_t(small.size())), HostErr::kBadParam);
    EXPECT_EQ(small, Bytes(chunk.size() - 1, 0xEE));
}

TEST_F(KelvoyProcessTest, SettingsSurviveSaveAndRestoreIntoAFreshInstance)
{
    effect.SetContinuousControlValue(1, 1.37, false);
    effect.SetDiscreteControlValue(2, 0, false);
    effect.SetContinuousControlValue(3, 440.0, false);
    const Bytes saved = Save(effect);

    CTestEffect fresh;
    ASSERT_EQ(fresh.InitializeEffect(), 0);
    ASSERT_EQ(fresh.SetChunk(c_elck, saved.data(), uint32_t(saved.size())), 0);
    // Compared as host values and exactly: the saved doubles must convert back to the same 32-bit
    // values.
    EXPECT_EQ(fresh.HostValues(), effect.HostValues());
    // Every control reached the effect, in order, with its restored value.
    ASSERT_EQ(fresh.applied.size(), 3u);
    EXPECT_EQ(fresh.applied[0].number, 1);
    EXPECT_NEAR(fresh.applied[0].continuous, 1.37, 1e-6);
    EXPECT_EQ(fresh.applied[1], (CTestEffect::SApplied{2, 0.0, 0}));
    EXPECT_EQ(fresh.applied[2].number, 3);
    EXPECT_NEAR(fresh.applied[2].continuous, 440.0, 1e-5);
    EXPECT_EQ(fresh.changed.size(), 3u);
    // The next save writes what was restored, byte for byte.
    EXPECT_EQ(Save(fresh), saved);
}

TEST_F(KelvoyProcessTest, WithTheTokenServiceTheRestoreIsPostedAsUserEdits)
{
    // Takes over from the fixture's host without tokens, so the edits made by the restore are
    // collected in posted.
    testsupport::FakeTokenHost host;
    ChunkDataParser body;
    body.AddDouble("gain", 0.75);
    body.AddLong("mode", 2);
    body.AddDouble("freq", 2000.0);
    const Bytes chunk = MakeChunk(body);
    ASSERT_EQ(effect.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), 0);
    std::vector<std::pair<uint32_t, int32_t>> edits;
    // An edit also posts a touch and a release. Keeping just the value tokens leaves one pair for
    // each control, in control order.
    for (const auto& posted : host.posted)
        if (const auto token = SControlToken::Decode(posted.bytes.data(), int32_t(posted.bytes.size()));
            token && token->kind == SControlToken::c_userEdit && token->selector == SControlToken::c_value)
            edits.emplace_back(token->controlID, token->value);
    const auto* gain = static_cast<const CPluginControl_Continuous*>(effect.GetControl(1));
    const auto* mode = static_cast<const CPluginControl_Discrete*>(effect.GetControl(2));
    const auto* freq = static_cast<const CPluginControl_Continuous*>(effect.GetControl(3));
    EXPECT_EQ(edits, (std::vector<std::pair<uint32_t, int32_t>>{{legacytest::c_gainID, gain->ContinuousToLong(0.75)},
                                                                {legacytest::c_modeID, mode->DiscreteToLong(2)},
                                                                {legacytest::c_freqID, freq->ContinuousToLong(2000.0)}}));
}

TEST_F(KelvoyProcessTest, ARestoreKeepsWhatItDoesNotKnowAndNeedsEveryControl)
{
    effect.SetContinuousControlValue(3, 5000.0, false);
    effect.SetDiscreteControlValue(2, 0, false);
    const std::vector<int32_t> values = effect.HostValues();
    // A chunk that holds a control as the other kind is refused whole.
    ChunkDataParser lacking;
    lacking.AddDouble("gain", 1.5);
    lacking.AddDouble("freq", 300.0);
    // Has the same valid gain and freq entries as the partial chunk below; the one difference is a
    // mode stored as a double.
    ChunkDataParser wrongKind = lacking;
    wrongKind.AddDouble("mode", 2.0);
    const Bytes mistyped = MakeChunk(wrongKind);
    EXPECT_EQ(effect.SetChunk(c_elck, mistyped.data(), uint32_t(mistyped.size())), HostErr::kBadParam);
    // Gain comes before mode in the chunk and is valid, yet it must not be set: the check of all
    // entries comes before the first change.
    EXPECT_EQ(effect.HostValues(), values);
    EXPECT_NE(effect.GetChunkProblem().find("'mode'"), std::string::npos) << effect.GetChunkProblem();
    // One that lacks a control (another version's) leaves that control as
    // it is, says so, and sets the others.
    effect.ClearChunkReport();
    const Bytes partial = MakeChunk(lacking);
    ASSERT_EQ(effect.SetChunk(c_elck, partial.data(), uint32_t(partial.size())), 0);
    EXPECT_EQ(effect.GetDiscreteControlValue(2), 0);
    EXPECT_NEAR(effect.GetContinuousControlValue(1), 1.5, 1e-6);
    EXPECT_NEAR(effect.GetContinuousControlValue(3), 300.0, 1e-5);
    // A missing control is a note and not a problem, which is why SetChunk answered 0.
    EXPECT_EQ(effect.GetChunkNotes(), std::vector<std::string>{"control 'mode' is not in the chunk and keeps its value"});

    ChunkDataParser body;
    body.AddLong("zzzz", 77);          // no control of this effect
    body.AddDouble("gain", 1.5);
    body.AddFloat("note", 0.25f);
    body.AddLong("mode", 2);
    body.AddDouble("freq", 300.0);
    // Version 7 differs from MakeChunk's default of 1, so the header check at the end can tell a
    // kept header from a newly made one.
    const Bytes chunk = MakeChunk(body, 7);
    ASSERT_EQ(effect.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), 0);
    EXPECT_NEAR(effect.GetContinuousControlValue(1), 1.5, 1e-6);
    EXPECT_EQ(effect.GetDiscreteControlValue(2), 2);
    EXPECT_NEAR(effect.GetContinuousControlValue(3), 300.0, 1e-5);

    // The next save: unknown entries in place, the controls' values current,
    // the restored header kept.
    effect.SetContinuousControlValue(1, 0.5, false);
    const Bytes saved = Save(effect);
    ChunkDataParser read;
    ASSERT_EQ(read.ReadChunk(saved.data(), saved.size()), 0);
    std::vector<std::string> names;
    // The entry's type serves as an index into the letters, so this depends on the type values
    // running 0 to 3 in the order double, float, long, short.
    for (size_t i = 0; i < read.GetNumEntries(); ++i)
        names.push_back(std::string(1, "dfls"[read.GetEntry(i).Type()]) + "_" + read.GetEntry(i).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"l_zzzz", "d_gain", "f_note", "l_mode", "d_freq"}));
    double gain = 0.0;
    EXPECT_TRUE(read.FindDouble("gain", &gain));
    EXPECT_NEAR(gain, 0.5, 1e-6);
    EXPECT_EQ(Word(saved, 4), 7u);
    // The size word is left out of the comparison because each save writes it anew. The other 52
    // header bytes must come back as they were restored.
    EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 56), Bytes(chunk.begin() + 4, chunk.begin() + 56));
}

TEST_F(KelvoyProcessTest, AValueOutsideItsRangeIsClampedAndNoted)
{
    ChunkDataParser body;
    body.AddDouble("gain", 1.0e6);
    body.AddLong("mode", 2);
    body.AddDouble("freq", 300.0);
    const Bytes chunk = MakeChunk(body);
    ASSERT_EQ(effect.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), 0);
    const auto* gain = static_cast<const CPluginControl_Continuous*>(effect.GetControl(1));
    EXPECT_NEAR(effect.GetContinuousControlValue(1), gain->GetMax(), 1e-6);
    // Mode and freq are within their ranges, so the clamped gain is the one thing to note.
    ASSERT_EQ(effect.GetChunkNotes().size(), 1u);
    EXPECT_NE(effect.GetChunkNotes()[0].find("'gain' value 1000000 clamped"), std::string::npos)
        << effect.GetChunkNotes()[0];
}

TEST(KelvoyProcess, AChunkForAnEffectWithoutControlsComesBackVerbatim)
{
    CTestEffect bare;  // never initialised: no controls
    // Filled with random bytes first, so header bytes that WriteChunk does not set hold arbitrary
    // values, which must come back as well.
    Bytes chunk(200);
    std::mt19937 random(5);
    for (auto& byte : chunk)
        byte = uint8_t(random());
    // A well-formed body of unknown entries filling the 200 bytes.
    ChunkDataParser body;
    body.AddLong("a", 1);
    body.AddDouble("bb", 2.5);
    body.AddLong("ccccc", 3);
    // Each short adds 8 bytes, so the loop can end at exactly 200. The letter follows the entry
    // count, which keeps the names distinct: with three entries present the first short is 'g'
    // with value 3, the next 'h' with 4. A repeated name would make the chunk one that is refused.
    while (body.GetChunkSize() + 8 <= 200)
        body.AddShort(std::string(1, char('d' + body.GetNumEntries())), int16_t(body.GetNumEntries()));
    ASSERT_EQ(body.GetChunkSize(), 200u);
    ASSERT_EQ(body.WriteChunk(chunk.data(), chunk.size()), 0);
    ASSERT_EQ(bare.SetChunk(c_elck, chunk.data(), 200), 0);
    uint32_t size = 0;
    EXPECT_EQ(bare.GetChunkSize(c_elck, &size), 0);
    EXPECT_EQ(size, 200u);
    EXPECT_EQ(Save(bare), chunk);
}

TEST_F(KelvoyProcessTest, DamagedChunksAreRefusedAndChangeNothing)
{
    effect.SetContinuousControlValue(1, 0.3, false);
    const Bytes before = Save(effect);
    const std::vector<int32_t> values = effect.HostValues();
    // Setting the gain above was recorded, and the loop below expects the record to stay empty.
    effect.applied.clear();

    ChunkDataParser body;
    body.AddDouble("gain", 1.9);
    body.AddLong("mode", 0);
    body.AddDouble("freq", 300.0);
    const Bytes good = MakeChunk(body);

    std::vector<std::pair<std::string, Bytes>> bad;
    bad.emplace_back("shorter than the header", Bytes(good.begin(), good.begin() + 40));
    Bytes tooBig = good;
    // The chunk has 104 bytes and its size word now claims 105.
    const uint32_t huge = uint32_t(good.size()) + 1;
    std::memcpy(tooBig.data(), &huge, 4);
    bad.emplace_back("size beyond the bytes", tooBig);
    Bytes tooSmall = good;
    const uint32_t small = 20;
    std::memcpy(tooSmall.data(), &small, 4);
    bad.emplace_back("size below the header", tooSmall);
    Bytes cutEntry = good;
    // 104 - 3 = 101, which leaves five of the eight bytes of freq's value, as that value starts at
    // 96.
    const uint32_t cut = uint32_t(good.size()) - 3;  // the last value cut short
    std::memcpy(cutEntry.data(), &cut, 4);
    bad.emplace_back("entry cut short", cutEntry);
    // The size word must be the bytes handed in, neither more nor fewer.
    Bytes longer = good;
    // The vector grows to 120 bytes while the size word still says 104.
    longer.resize(good.size() + 16, 0xAB);
    bad.emplace_back("bytes after the size word's end", longer);
    Bytes noMarker = good;
    // Offset 56 is the first byte of the marker, which should read 01 01 01 01.
    noMarker[56] = 0x02;
    bad.emplace_back("no marker", noMarker);
    ChunkDataParser twice = body;
    twice.AddDouble("gain", 0.1);
    bad.emplace_back("a name twice", MakeChunk(twice));
    ChunkDataParser nanBody;
    nanBody.AddDouble("gain", 1.0);
    nanBody.AddLong("mode", 0);
    nanBody.AddDouble("freq", 300.0);
    Bytes nan = MakeChunk(nanBody);
    // Gain is the first entry, so its value lies at 68. Both this chunk and the infinite one are
    // well formed apart from that number.
    PutBigEndianDouble(nan, 68, std::numeric_limits<double>::quiet_NaN());
    bad.emplace_back("not a number", nan);
    Bytes inf = nan;
    PutBigEndianDouble(inf, 68, -std::numeric_limits<double>::infinity());
    bad.emplace_back("infinite", inf);

    // The effect is shared by all cases, so each one also shows that the refusals before it left
    // nothing behind. Comparing the save covers the kept entries and header, which the control
    // values alone would not show.
    for (const auto& [what, chunk] : bad) {
        EXPECT_EQ(effect.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size())), HostErr::kBadParam) << what;
        EXPECT_EQ(effect.HostValues(), values) << what;
        EXPECT_TRUE(effect.applied.empty()) << what;
        EXPECT_EQ(Save(effect), before) << what;
    }
    EXPECT_EQ(effect.SetChunk(c_elck, nullptr, 100), HostErr::kBadParam);
    // The undamaged chunk is accepted by the same effect, so the refusals above come from the
    // damage.
    EXPECT_EQ(effect.SetChunk(c_elck, good.data(), uint32_t(good.size())), 0);
    EXPECT_NEAR(effect.GetContinuousControlValue(1), 1.9, 1e-6);
}

TEST_F(KelvoyProcessTest, RandomBytesNeverCrashAndNeverChangeAControlWhenRefused)
{
    ChunkDataParser body;
    body.AddDouble("gain", 0.6);
    body.AddLong("mode", 2);
    body.AddDouble("freq", 300.0);
    const Bytes good = MakeChunk(body);
    // The fixed seed gives the same chunks on each run, so a round number in a failure message is
    // enough to find the chunk again.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        Bytes chunk = good;
        const int flips = 1 + int(random() % 6);
        for (int f = 0; f < flips; ++f)
            chunk[random() % chunk.size()] = uint8_t(random());
        // The new length runs from 0 to 7 bytes more than the old one, 0 to 111 for this chunk.
        // Bytes that are added are zero.
        chunk.resize(random() % (chunk.size() + 8));
        // Taken anew in each round, because a damaged chunk that still passes the checks is
        // accepted and may change the controls.
        const std::vector<int32_t> values = effect.HostValues();
        const int32_t status = effect.SetChunk(c_elck, chunk.data(), uint32_t(chunk.size()));
        if (status != 0) {
            ASSERT_EQ(status, HostErr::kBadParam);
            ASSERT_EQ(effect.HostValues(), values) << "round " << round;
        }
        // Run after accepted and refused chunks alike: whatever the restore kept, asking for the
        // size and fetching the chunk must still succeed.
        Save(effect);
    }
}

TEST_F(KelvoyProcessTest, OtherChunkTypesGoToTheLibrary)
{
    uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkSize(FourCC("zzzz"), &size), HostErr::kBadParam);
    Bytes chunk(64, 0);
    EXPECT_EQ(effect.GetChunk(FourCC("zzzz"), chunk.data(), 64), HostErr::kBadParam);
    EXPECT_EQ(effect.SetChunk(FourCC("zzzz"), chunk.data(), 64), HostErr::kBadParam);
    // Once the type is registered the same size request succeeds and answers the bare header.
    effect.AddChunkType(FourCC("midi"), "other", 0);
    EXPECT_EQ(effect.GetChunkSize(FourCC("midi"), &size), 0);
    EXPECT_EQ(size, 56u);
    EXPECT_TRUE(effect.applied.empty());
}

TEST_F(KelvoyProcessTest, CompareMatchesAtTheDisplayPrecision)
{
    effect.SetContinuousControlValue(1, 1.0, false);
    struct SCase {
        double gain;
        int32_t mode;
        bool matches;
    };
    // The current state is gain 1.0 and mode 1. A gain off by 0.004 matches and one off by 0.006
    // does not. Mode 9 compares as the last step, 2, and so differs from 1. A gain that is not a
    // number is a mismatch, not an error.
    for (const SCase& c : {SCase{1.0, 1, true}, SCase{1.004, 1, true}, SCase{1.006, 1, false}, SCase{1.0, 2, false},
                           SCase{1.0, 9, false}, SCase{std::nan(""), 1, false}}) {
        // Freq is left out, so the cases that match also show that a control missing from the
        // chunk does not count as a difference.
        ChunkDataParser body;
        body.AddDouble("gain", c.gain);
        body.AddLong("mode", c.mode);
        const Bytes chunk = MakeChunk(body);
        // Starts as the opposite of the expected answer, so a call that does not write its result
        // fails the check.
        bool matches = !c.matches;
        EXPECT_EQ(effect.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
        EXPECT_EQ(matches, c.matches) << c.gain << " " << c.mode;
    }
    // A step beyond the list compares as the last step; a chunk of another ID matches.
    effect.SetDiscreteControlValue(2, 2, false);
    ChunkDataParser beyond;
    beyond.AddLong("mode", 9);
    Bytes chunk = MakeChunk(beyond);
    bool matches = false;
    EXPECT_EQ(effect.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
    EXPECT_TRUE(matches);
    // Longs are big-endian and mode is the last entry, so the final byte holds the 9. Clearing it
    // makes the value 0, which differs from the current step 2.
    chunk[chunk.size() - 1] = 0;  // mode 0
    EXPECT_EQ(effect.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
    EXPECT_FALSE(matches);
    const uint32_t other = FourCC("midi");
    // Offset 20 holds the ID. The body still says mode 0, so the match that follows comes from the
    // ID alone.
    std::memcpy(chunk.data() + 20, &other, 4);
    EXPECT_EQ(effect.CompareChunk(chunk.data(), uint32_t(chunk.size()), &matches), 0);
    EXPECT_TRUE(matches);
    // 30 bytes cannot hold the 56-byte header, and that is an error rather than an answer.
    EXPECT_EQ(effect.CompareChunk(chunk.data(), 30, &matches), HostErr::kBadParam);
}

TEST_F(KelvoyProcessTest, IdleRunsTheLibrarysIdleFirst)
{
    effect.CallIdle(41);
    effect.CallIdle(42);
    EXPECT_EQ(effect.GetIdleCount(), 2u);
    EXPECT_EQ(effect.GetLastIdleTick(), 42u);
    EXPECT_EQ(effect.idleTicks, (std::vector<uint32_t>{41, 42}));
}

TEST(KelvoyProcess, IdleRunsTheOpenEditorViewsIdleAfterTheLibrarys)
{
    // An older effect with an editor: the process idle also runs the view's
    // idle, with a null event, once a view is open and never after it closed.
    // The library's idle of the same tick has run by then (what it delivered
    // reaches the views in this idle, not the next): the view sees the
    // library's idle count already including its own tick.
    struct CIdleView : CPlugInView {
        CIdleView(std::vector<uint32_t>& o_ticks, std::vector<uint32_t>& o_counts, CProcess& i_process)
            : ticks(o_ticks), counts(o_counts), process(i_process)
        {
        }
        // Records the tick together with the process's idle count at that moment, which reveals
        // whether the library's idle had already run.
        void Idle(const ZvEventRecord& i_event) override
        {
            EXPECT_EQ(i_event.what, ZV_EVENT_NULL);
            ticks.push_back(i_event.when);
            counts.push_back(process.GetIdleCount());
        }
        // References into the effect, so what was recorded can still be read after the view is
        // closed. The view must not outlive the effect.
        std::vector<uint32_t>& ticks;
        std::vector<uint32_t>& counts;
        CProcess& process;
    };
    struct CEditorEffect : CTestEffect {
        CPlugInView* CreateView() override { return new CIdleView(viewTicks, libraryIdlesSeen, *this); }
        std::vector<uint32_t> viewTicks;
        std::vector<uint32_t> libraryIdlesSeen;
    };
    testsupport::FakeTokenHost noTokens{false};
    CEditorEffect effect;
    ASSERT_EQ(effect.InitializeEffect(), 0);
    // No view is open yet: this tick raises the library's count to 1 but must not appear in
    // viewTicks.
    effect.CallIdle(5);
    ASSERT_NE(effect.OpenEditorView(&effect), nullptr);
    effect.CallIdle(6);
    effect.CallIdle(7);
    effect.CloseEditorView();
    effect.CallIdle(8);
    EXPECT_EQ(effect.viewTicks, (std::vector<uint32_t>{6, 7}));
    // Tick 6 is the second idle and tick 7 the third. If the view ran before the library, the
    // counts would be 1 and 2.
    EXPECT_EQ(effect.libraryIdlesSeen, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(effect.idleTicks, (std::vector<uint32_t>{5, 6, 7, 8}));
}

TEST(KelvoyProcess, OnlyTheFirstVersionPageOfTheProgramOpens)
{
    zovud::test::TempFolder config;
    // Points the configuration at the temporary folder, so the test neither reads nor changes the
    // user's own. It is declared after the folder and therefore destroyed before it.
    zovud::test::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
    zovud::test::DesktopHost host;
    // Whether a page was opened is remembered for the whole program and not per effect, so it has
    // to be cleared before the test and again at its end for those that follow.
    ResetKelvoyVersionPageForTesting();
    CTestEffect first, second;
    first.SetProductInfo("QHZ", "2.1.0,x");
    first.OpenVersionPage(first.GetProductName(), first.GetVersionText());
    first.OpenVersionPage(first.GetProductName(), first.GetVersionText());
    // Another effect with another product name is still held back, as the limit is shared.
    second.OpenVersionPage("J4011", "1.0");
    EXPECT_EQ(host.Sim().openedURLs,
              std::vector<std::string>{std::string(c_kelvoyDefaultVersionPage) + "?plugin=QHZ&version=2.1.0I"});
    ResetKelvoyVersionPageForTesting();
}

} // namespace
