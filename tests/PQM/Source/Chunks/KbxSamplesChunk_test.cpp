/*
 * Pins down the bytes of the samples chunk and the rules for reading it back. A chunk is a 56-byte
 * header followed by entries, each a NUL-terminated path and an 84-byte record, and parsing turns
 * them into a map keyed by path. Most tests build a good chunk from a small kit, then compare it
 * or damage chosen bytes and parse the result. Header words are in host order and record words are
 * big-endian, so each kind has its own reader here. Outputs are filled before a call that must be
 * refused, to show that it leaves them alone.
 */
#include "PQM/Source/Chunks/KbxSamplesChunk.h"

#include "PQM/Source/Packages/HpxPackageNames.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t HostWord(const std::vector<uint8_t>& i_bytes, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_bytes.data() + i_offset, 4);
    return word;
}

uint32_t BigEndianWord(const std::vector<uint8_t>& i_bytes, size_t i_offset)
{
    // Put together byte by byte, so the result does not depend on the host's byte order. Each byte
    // is widened first, so the shift by 24 cannot reach a sign bit.
    return uint32_t(i_bytes[i_offset]) << 24 | uint32_t(i_bytes[i_offset + 1]) << 16 |
           uint32_t(i_bytes[i_offset + 2]) << 8 | uint32_t(i_bytes[i_offset + 3]);
}

void SetHostWord(std::vector<uint8_t>& io_bytes, size_t i_offset, uint32_t i_value)
{
    std::memcpy(io_bytes.data() + i_offset, &i_value, 4);
}

// Tests pick these by index and rely on their order: the stereo sample is last, so the right snare
// path is the chunk's last entry. The fields are set, layer, offset, left path and right path; an
// empty right path means mono.
const std::vector<SKbxLoadedSample> c_kit = {
    {0, 0, 12, "/kits/kick hard.wav", ""},
    {0, 1, -3, "/kits/kick soft.aif", ""},
    {2, 0, 40, "/kits/snare L.wav", "/kits/snare R.wav"},
};

std::vector<uint8_t> Built(const std::vector<SKbxLoadedSample>& i_samples)
{
    std::vector<uint8_t> chunk;
    EXPECT_TRUE(BuildSamplesChunk(i_samples, chunk).IsSuccess());
    return chunk;
}

KbxSamplesChunkMap Parsed(const std::vector<uint8_t>& i_chunk)
{
    KbxSamplesChunkMap map;
    const CKbxError error = ParseSamplesChunk(i_chunk.data(), i_chunk.size(), map);
    EXPECT_TRUE(error.IsSuccess()) << error.m_text;
    return map;
}

// A map that a refused chunk must leave as it is.
KbxSamplesChunkMap Held()
{
    SKbxSampleRecord record;
    record.name = "held";
    return {{"/held.wav", record}};
}

} // namespace

TEST(KbxSamplesChunk, NoSamplesIsTheBareHeader)
{
    const std::vector<uint8_t> chunk = Built({});
    ASSERT_EQ(chunk.size(), 56u);
    EXPECT_EQ(HostWord(chunk, 0), 56u);
    EXPECT_EQ(HostWord(chunk, 4), 1u);
    EXPECT_EQ(HostWord(chunk, 20), 0x736D7073u);
    KbxSamplesChunkMap map = Held();
    ASSERT_TRUE(ParseSamplesChunk(chunk.data(), chunk.size(), map).IsSuccess());
    EXPECT_TRUE(map.empty());
}

TEST(KbxSamplesChunk, EntryBytesAreThePathThenTheBigEndianRecord)
{
    const std::string path = "/kits/snare L.wav";
    const std::vector<uint8_t> chunk = Built({{3, 2, -5, path, ""}});
    // The 17-byte path gives 56 + 17 + 1 + 84 = 158 bytes, with the record starting at 74.
    ASSERT_EQ(chunk.size(), 56 + path.size() + 1 + 84);
    EXPECT_EQ(HostWord(chunk, 0), chunk.size());
    // The string is read up to the first NUL, so this also checks that one ends the path.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data() + 56)), path);
    const size_t record = 56 + path.size() + 1;
    EXPECT_EQ(BigEndianWord(chunk, record), 1u);
    EXPECT_EQ(BigEndianWord(chunk, record + 4), 0x3F800000u);  // 1.0f
    EXPECT_EQ(BigEndianWord(chunk, record + 8), uint32_t(-5));
    EXPECT_EQ(BigEndianWord(chunk, record + 12), 3u);
    EXPECT_EQ(BigEndianWord(chunk, record + 16), 2u);
    const std::string name = MakeHashedFileName(path);
    ASSERT_EQ(name.size(), 36u);  // 32 hex digits and ".wav"
    EXPECT_EQ(std::memcmp(chunk.data() + record + 20, name.data(), name.size()), 0);
    // The name field runs from 20 to 84 in the record, so the 28 bytes after the 36-byte name must
    // be zero.
    for (size_t i = record + 20 + name.size(); i < record + 84; ++i)
        EXPECT_EQ(chunk[i], 0) << i;
}

TEST(KbxSamplesChunk, StereoGivesTwoEntriesMonoOne)
{
    const KbxSamplesChunkMap map = Parsed(Built(c_kit));
    ASSERT_EQ(map.size(), 4u);
    const SKbxSampleRecord& left = map.at("/kits/snare L.wav");
    const SKbxSampleRecord& right = map.at("/kits/snare R.wav");
    EXPECT_EQ(left.offset, 40);
    EXPECT_EQ(right.offset, 40);
    EXPECT_EQ(left.set, 2u);
    EXPECT_EQ(right.set, 2u);
    EXPECT_EQ(right.name, MakeHashedFileName("/kits/snare R.wav"));
    EXPECT_EQ(map.at("/kits/kick soft.aif").layer, 1u);
    EXPECT_EQ(map.at("/kits/kick soft.aif").offset, -3);

    // The left channel's entry comes first in the body.
    const std::vector<uint8_t> stereo = Built({c_kit[2]});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stereo.data() + 56)), "/kits/snare L.wav");
}

TEST(KbxSamplesChunk, MapsCompareByContentNotLoadOrder)
{
    std::vector<SKbxLoadedSample> reordered = {c_kit[2], c_kit[0], c_kit[1]};
    KbxSamplesChunkMap current;
    ASSERT_TRUE(MakeSamplesChunkMap(reordered, current).IsSuccess());
    EXPECT_EQ(current, Parsed(Built(c_kit)));

    // Index 1 is now the hard kick. Its offset goes from 12 to 13, and that one difference must
    // make the maps unequal.
    reordered[1].offset += 1;
    ASSERT_TRUE(MakeSamplesChunkMap(reordered, current).IsSuccess());
    EXPECT_NE(current, Parsed(Built(c_kit)));
}

TEST(KbxSamplesChunk, StrayTailBytesParseTheCompleteEntries)
{
    const std::vector<uint8_t> whole = Built(c_kit);
    const KbxSamplesChunkMap expected = Parsed(whole);
    // Odd counts add 0x41 bytes, a path with no NUL; even counts add zeros, an empty path with too
    // little behind it. With 84 zeros the first ends the path and 83 remain, one short of a
    // record. One more would complete an entry, so the loop stops at 84.
    for (size_t stray = 1; stray <= 84; ++stray) {
        std::vector<uint8_t> chunk = whole;
        chunk.insert(chunk.end(), stray, uint8_t(stray % 2 ? 0x41 : 0));
        SetHostWord(chunk, 0, uint32_t(chunk.size()));
        EXPECT_EQ(Parsed(chunk), expected) << stray;
    }
    // A last entry cut short leaves the ones before it.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 10);
    // The last record keeps 74 of its 84 bytes. The size word is lowered to match, or the chunk
    // would be refused for a size beyond the data.
    SetHostWord(cut, 0, uint32_t(cut.size()));
    const KbxSamplesChunkMap partial = Parsed(cut);
    EXPECT_EQ(partial.size(), expected.size() - 1);
    EXPECT_EQ(partial.count("/kits/snare R.wav"), 0u);
}

TEST(KbxSamplesChunk, DamagedChunksAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> whole = Built(c_kit);
    // The first path has 19 bytes, so its record starts at 56 + 19 + 1 = 76.
    const size_t firstRecord = 56 + c_kit[0].leftPath.size() + 1;
    struct SCase {
        const char* what;
        std::vector<uint8_t> chunk;
    };
    std::vector<SCase> cases;
    auto with = [&](const char* i_what, auto i_change) {
        std::vector<uint8_t> chunk = whole;
        i_change(chunk);
        cases.push_back({i_what, chunk});
    };
    with("size below the header", [](auto& c) { SetHostWord(c, 0, 55); });
    with("size zero", [](auto& c) { SetHostWord(c, 0, 0); });
    with("size beyond the data", [](auto& c) { SetHostWord(c, 0, uint32_t(c.size() + 1)); });
    with("another type", [](auto& c) { SetHostWord(c, 20, 0x7363746Cu); });
    with("another version", [](auto& c) { SetHostWord(c, 4, 2); });
    // The set is the big-endian word at 12 in the record, so the byte at 15 is its lowest.
    with("set outside 0..5", [&](auto& c) { c[firstRecord + 15] = 6; });
    // Fills the whole 64-byte name field, leaving no place for an ending NUL.
    with("name without its NUL", [&](auto& c) { std::memset(c.data() + firstRecord + 20, 'a', 64); });
    with("shorter than the header", [](auto& c) { c.resize(40); });
    {
        // The header is valid and the body has no NUL. A short tail like that is passed over as
        // stray bytes, but 5000 bytes are more than a path may have, so this is refused.
        std::vector<uint8_t> chunk(56 + 5000, 'x');
        WriteKbxChunkHeader(chunk.data(), c_kbxSamplesChunkType, uint32_t(chunk.size()));
        cases.push_back({"path longer than 4095 bytes", chunk});
    }
    for (const SCase& c : cases) {
        KbxSamplesChunkMap map = Held();
        const CKbxError error = ParseSamplesChunk(c.chunk.data(), c.chunk.size(), map);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_FALSE(error.m_text.empty()) << c.what;
        EXPECT_EQ(map, Held()) << c.what;
    }
    KbxSamplesChunkMap map = Held();
    EXPECT_FALSE(ParseSamplesChunk(nullptr, 100, map).IsSuccess());
    EXPECT_EQ(map, Held());
}

TEST(KbxSamplesChunk, OverlongPathsAndNamesAreRefusedNotCut)
{
    const std::string longest = "/" + std::string(4090, 'p') + ".wav";  // 4095 bytes
    ASSERT_EQ(longest.size(), 4095u);
    const KbxSamplesChunkMap map = Parsed(Built({{1, 0, 0, longest, ""}}));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, longest);

    struct SCase {
        const char* what;
        SKbxLoadedSample sample;
    };
    // The package name is 32 hex digits plus the path from its last dot. In the third case that
    // tail is ".b/" and 40 letters, 43 bytes, which makes 75, over the limit of 63. The path
    // holding a NUL is given its length, 8, because the string would otherwise end at the NUL.
    const SCase refused[] = {
        {"path of 4096 bytes", {0, 0, 0, longest + "x", ""}},
        {"right path of 4096 bytes", {0, 0, 0, "/l.wav", longest + "x"}},
        // The package name keeps everything from the path's last dot.
        {"package name over 63 bytes", {0, 0, 0, "/a.b/" + std::string(40, 'n'), ""}},
        {"path holding a NUL", {0, 0, 0, std::string("/a\0b.wav", 8), ""}},
        {"empty path", {0, 0, 0, "", ""}},
        {"set 6", {6, 0, 0, "/a.wav", ""}},
    };
    for (const SCase& c : refused) {
        std::vector<uint8_t> chunk = {1, 2, 3};
        // A good sample goes first, so the refusal is caused by the second one and must still
        // leave the output bytes as they were.
        const CKbxError error = BuildSamplesChunk({c_kit[0], c.sample}, chunk);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_FALSE(error.m_text.empty()) << c.what;
        EXPECT_EQ(chunk, (std::vector<uint8_t>{1, 2, 3})) << c.what;
    }
}

TEST(KbxSamplesChunk, WritingIntoAHostBufferKeepsTheHostsHeaderBytes)
{
    const std::vector<uint8_t> built = Built(c_kit);
    // 0xEE marks bytes that were not written: those at 8 to 11 and at 55 must survive, while the
    // header words that parsing checks are filled in.
    std::vector<uint8_t> buffer(built.size(), 0xEE);
    ASSERT_TRUE(WriteSamplesChunk(c_kit, buffer.data(), buffer.size()).IsSuccess());
    EXPECT_EQ(HostWord(buffer, 8), 0xEEEEEEEEu);
    EXPECT_EQ(buffer[55], 0xEE);
    EXPECT_TRUE(std::equal(built.begin() + 56, built.end(), buffer.begin() + 56));
    EXPECT_EQ(Parsed(buffer), Parsed(built));

    // With one byte too few, the call must fail before it writes anything, not stop at the end of
    // the buffer.
    std::vector<uint8_t> small(built.size() - 1, 0xEE);
    EXPECT_FALSE(WriteSamplesChunk(c_kit, small.data(), small.size()).IsSuccess());
    EXPECT_EQ(small, std::vector<uint8_t>(built.size() - 1, 0xEE));
}

TEST(KbxSamplesChunk, ALaterEntryForThePathReplacesTheEarlier)
{
    // Both samples have the same path, which is the map's key, so the second record's set and
    // offset are the ones left.
    const std::vector<SKbxLoadedSample> twice = {{0, 0, 1, "/a.wav", ""}, {4, 3, 2, "/a.wav", ""}};
    const KbxSamplesChunkMap map = Parsed(Built(twice));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("/a.wav").set, 4u);
    EXPECT_EQ(map.at("/a.wav").offset, 2);
}

// Read for a restore (asked for the damage), a body damaged at an entry
// keeps the entries before it and says what was damaged; a bad header is
// still refused and changes nothing.
TEST(KbxSamplesChunk, ADamagedBodyKeepsTheEntriesBeforeTheDamage)
{
    const std::vector<uint8_t> whole = Built(c_kit);
    const KbxSamplesChunkMap all = Parsed(whole);
    ASSERT_EQ(all.size(), 4u);
    // The entries in chunk order: the two kicks, then the snare's left and right.
    const std::vector<std::string> order = {"/kits/kick hard.wav", "/kits/kick soft.aif", "/kits/snare L.wav",
                                            "/kits/snare R.wav"};
    std::vector<size_t> recordAt;
    size_t at = 56;
    // Walks the entry sizes to find where each record starts: 76, 180, 282 and 384.
    for (const std::string& path : order) {
        at += path.size() + 1;
        recordAt.push_back(at);
        at += 84;
    }
    const struct {
        const char* what;
        size_t entry;  // the damaged entry
        bool nameField;
        const char* says;
    } cases[] = {
        {"set outside 0..5 in the third entry", 2, false, "names a set that does not exist"},
        {"name without its NUL in the second entry", 1, true, "package entry name longer than"},
        {"set outside 0..5 in the first entry", 0, false, "names a set that does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> chunk = whole;
        if (c.nameField)
            std::memset(chunk.data() + recordAt[c.entry] + 20, 'a', 64);
        else
            chunk[recordAt[c.entry] + 15] = 6;
        // Refused whole when the damage is not asked for (a package's chunk).
        KbxSamplesChunkMap strict = Held();
        EXPECT_FALSE(ParseSamplesChunk(chunk.data(), chunk.size(), strict).IsSuccess());
        EXPECT_EQ(strict, Held());

        KbxSamplesChunkMap map = Held();
        std::string damage;
        ASSERT_TRUE(ParseSamplesChunk(chunk.data(), chunk.size(), map, &damage).IsSuccess());
        EXPECT_NE(damage.find(c.says), std::string::npos) << damage;
        // The index counts from zero, so it is also the number of entries kept. The message has
        // its own wording for exactly one, and says 0 entries when the first is damaged.
        const std::string kept = c.entry == 1 ? "The 1 entry before it is kept."
                                              : "The " + std::to_string(c.entry) + " entries before it are kept.";
        EXPECT_NE(damage.find(kept), std::string::npos) << damage;
        // The kept entries replace what the map held: with the first entry damaged, the map ends
        // up empty and the held path is gone.
        KbxSamplesChunkMap expected;
        for (size_t k = 0; k < c.entry; ++k)
            expected[order[k]] = all.at(order[k]);
        EXPECT_EQ(map, expected);
    }
    // A whole body says nothing; a bad header is refused either way.
    KbxSamplesChunkMap map;
    // Filled beforehand to show that a good parse clears the text and does not merely leave it
    // alone.
    std::string damage = "stale";
    ASSERT_TRUE(ParseSamplesChunk(whole.data(), whole.size(), map, &damage).IsSuccess());
    EXPECT_EQ(damage, "");
    std::vector<uint8_t> otherVersion = whole;
    SetHostWord(otherVersion, 4, 2);
    // The parse above has filled the map, so it is set again before checking that a refusal
    // changes nothing.
    map = Held();
    EXPECT_FALSE(ParseSamplesChunk(otherVersion.data(), otherVersion.size(), map, &damage).IsSuccess());
    EXPECT_EQ(map, Held());
}
