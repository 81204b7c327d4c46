/*
 * Builds settings chunks, reads them back into four playback steps and checks that damaged ones
 * are refused. A second writer, independent of the builder, assembles the expected bytes by hand,
 * so the layout itself is pinned and not just the round trip. The same writer makes chunks the
 * builder is not asked for here, with missing, unknown, repeated or wrongly tagged entries.
 */
#include "PQM/Source/Chunks/KbxSettingsChunk.h"

#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the word in the machine's own byte order, whatever its alignment. The caller must leave
// four bytes after the offset, since nothing is checked here.
uint32_t HostWord(const std::vector<uint8_t>& i_bytes, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_bytes.data() + i_offset, 4);
    return word;
}

// A settings chunk written by hand: the header, the marker and long
// entries whose names take 8 bytes ('l', '_', four letters, NUL, fill).
std::vector<uint8_t> HandWritten(const std::vector<std::pair<std::string, int32_t>>& i_entries, char i_tag = 'l')
{
    // The first 56 bytes only hold the place of the header, which is written last because it needs
    // the final size.
    std::vector<uint8_t> chunk(56, 0);
    for (uint8_t b : {1, 1, 1, 1})
        chunk.push_back(b);
    for (const auto& [name, value] : i_entries) {
        chunk.push_back(uint8_t(i_tag));
        chunk.push_back('_');
        chunk.insert(chunk.end(), name.begin(), name.end());
        chunk.push_back(0);
        chunk.push_back(0);
        // Values go highest byte first, so 1 becomes 0, 0, 0, 1, unlike the header words, which
        // are read in host order.
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(uint8_t(uint32_t(value) >> shift));
    }
    WriteKbxChunkHeader(chunk.data(), c_kbxSettingsChunkType, uint32_t(chunk.size()));
    return chunk;
}

} // namespace

TEST(KbxSettingsChunk, HoldsTheFourPlaybackStepsAsLongs)
{
    const std::vector<uint8_t> chunk = BuildSettingsChunk({0, 1, 0, 1});
    EXPECT_EQ(chunk, HandWritten({{"pmod", 0}, {"xfad", 1}, {"ints", 0}, {"voic", 1}}));
    EXPECT_EQ(chunk.size(), 56u + 4 + 4 * 12);
    EXPECT_EQ(HostWord(chunk, 0), chunk.size());
    EXPECT_EQ(HostWord(chunk, 4), 1u);
    EXPECT_EQ(HostWord(chunk, 20), 0x7363746Cu);
}

TEST(KbxSettingsChunk, AppliesWhatItHoldsAndLeavesTheRest)
{
    // Each starting step is the opposite of the stored one, so a step that was not applied would
    // show.
    KbxPlaybackSteps steps = {1, 0, 1, 0};
    const std::vector<uint8_t> chunk = BuildSettingsChunk({0, 1, 0, 1});
    ASSERT_TRUE(ApplySettingsChunk(chunk.data(), chunk.size(), steps).IsSuccess());
    EXPECT_EQ(steps, (KbxPlaybackSteps{0, 1, 0, 1}));

    // Absent names leave their controls; unknown names are ignored; a
    // stored step outside 0..1 is clamped as the control would.
    const std::vector<uint8_t> partial = HandWritten({{"xfad", 0}, {"zzzz", 9}, {"voic", 7}});
    // Only the second and fourth steps are named: xfad turns 1 into 0, and 7 for voic is clamped
    // to 1.
    steps = {1, 1, 0, 0};
    ASSERT_TRUE(ApplySettingsChunk(partial.data(), partial.size(), steps).IsSuccess());
    EXPECT_EQ(steps, (KbxPlaybackSteps{1, 0, 0, 1}));
}

TEST(KbxSettingsChunk, ComparesTheStepsItHolds)
{
    const std::vector<uint8_t> chunk = BuildSettingsChunk({1, 0, 1, 0});
    EXPECT_TRUE(SettingsChunkMatches(chunk.data(), chunk.size(), {1, 0, 1, 0}));
    EXPECT_FALSE(SettingsChunkMatches(chunk.data(), chunk.size(), {1, 0, 1, 1}));
    const std::vector<uint8_t> partial = HandWritten({{"pmod", 0}});
    EXPECT_TRUE(SettingsChunkMatches(partial.data(), partial.size(), {0, 1, 1, 1}));
    // Forty bytes cannot even hold the 56-byte header, so the answer is no although pmod agrees.
    EXPECT_FALSE(SettingsChunkMatches(partial.data(), 40, {0, 1, 1, 1}));
}

TEST(KbxSettingsChunk, DamagedChunksAreRefusedAndChangeNothing)
{
    // The stored zeros differ from the ones the steps start with below, so even a partly applied
    // chunk would be noticed.
    const std::vector<uint8_t> good = BuildSettingsChunk({0, 0, 0, 0});
    struct SCase {
        const char* what;
        std::vector<uint8_t> chunk;
    };
    std::vector<SCase> cases;
    auto with = [&](const char* i_what, auto i_change) {
        std::vector<uint8_t> chunk = good;
        i_change(chunk);
        cases.push_back({i_what, chunk});
    };
    auto setWord = [](std::vector<uint8_t>& c, size_t at, uint32_t v) { std::memcpy(c.data() + at, &v, 4); };
    with("size below the header", [&](auto& c) { setWord(c, 0, 12); });
    with("size beyond the data", [&](auto& c) { setWord(c, 0, uint32_t(c.size() + 4)); });
    with("another type", [&](auto& c) { setWord(c, 20, 0x736D7073u); });
    with("another version", [&](auto& c) { setWord(c, 4, 0); });
    with("broken marker", [](auto& c) { c[57] = 2; });
    with("unknown entry tag", [](auto& c) { c[60] = 'x'; });
    // The size word is corrected after the cut, so the header agrees with the data and only the
    // last entry is short.
    with("entry cut off", [&](auto& c) { c.resize(c.size() - 2); setWord(c, 0, uint32_t(c.size())); });
    cases.push_back({"a step held as a float", HandWritten({{"pmod", 0}}, 'f')});
    cases.push_back({"a name twice", HandWritten({{"pmod", 0}, {"pmod", 1}})});
    for (const SCase& c : cases) {
        KbxPlaybackSteps steps = {1, 1, 1, 1};
        const CKbxError error = ApplySettingsChunk(c.chunk.data(), c.chunk.size(), steps);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_FALSE(error.m_text.empty()) << c.what;
        EXPECT_EQ(steps, (KbxPlaybackSteps{1, 1, 1, 1})) << c.what;
        EXPECT_FALSE(SettingsChunkMatches(c.chunk.data(), c.chunk.size(), {1, 1, 1, 1})) << c.what;
    }
}
