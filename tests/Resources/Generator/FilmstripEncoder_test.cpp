/*
 * Encodes strips of tiny 2 by 1 pixel frames and takes the bytes apart without the views' loader,
 * so the format is checked on its own. A strip is a 16 byte header of four big-endian words
 * (width, height, record count, flags), the raw key frame, and then records of a four byte length
 * and a zlib stream. The input frames differ in colour by a fixed rule, which lets a test tell
 * from a record's red byte which frame it shows and which it was taken from. Input that cannot be
 * encoded must come back as an error in the result.
 */
#include "Resources/Generator/FilmstripEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace zovud;

namespace {

uint32_t BigEndian(const std::vector<uint8_t>& i_bytes, size_t i_at)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would shift into the sign bit.
    return (uint32_t(i_bytes[i_at]) << 24) | (uint32_t(i_bytes[i_at + 1]) << 16) |
           (uint32_t(i_bytes[i_at + 2]) << 8) | uint32_t(i_bytes[i_at + 3]);
}

// The records of an encoded strip, each inflated by zlib itself.
std::vector<std::vector<uint8_t>> Records(const std::vector<uint8_t>& i_bytes, size_t i_frameBytes)
{
    std::vector<std::vector<uint8_t>> records;
    size_t at = 16 + i_frameBytes;
    const uint32_t count = BigEndian(i_bytes, 8);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = BigEndian(i_bytes, at);
        // One byte more than a frame needs, so a record that inflates one byte too long shows up
        // as a wrong length below.
        std::vector<uint8_t> plain(i_frameBytes + 1);
        // Holds the buffer's capacity going in and the inflated length coming out.
        uLongf plainLength = uLongf(plain.size());
        EXPECT_EQ(uncompress(plain.data(), &plainLength, &i_bytes[at + 4], length), Z_OK);
        EXPECT_EQ(plainLength, i_frameBytes);
        plain.resize(plainLength);
        records.push_back(plain);
        at += 4 + length;
    }
    // The records must end exactly at the end of the file, with no bytes left over.
    EXPECT_EQ(at, i_bytes.size());
    return records;
}

// One pixel frames of one colour each: frame f has red 100 + f, green
// 50 + 2f, blue 200 - 3f, and an alpha that must not matter.
std::vector<std::vector<uint32_t>> Frames(int i_count)
{
    std::vector<std::vector<uint32_t>> frames;
    for (int f = 0; f < i_count; ++f) {
        const uint32_t r = 100 + f, g = 50 + 2 * f, b = 200 - 3 * f;
        // Two pixels of the same colour but different alpha. If alpha leaked into the encoding,
        // the two would no longer give equal record bytes.
        frames.push_back({uint32_t(f * 17) << 24 | r << 16 | g << 8 | b, 0xFF000000u | r << 16 | g << 8 | b});
    }
    return frames;
}

// Must follow the same rule as the red in Frames.
uint8_t Red(int f) { return uint8_t(100 + f); }

} // namespace

TEST(FilmstripEncoder, HeaderAndKeyFrame)
{
    FilmstripOptions options;
    options.pairedPressedFrames = true;
    options.deltaGroups = true;
    const auto strip = EncodeFilmstrip(2, 1, Frames(3), options);
    ASSERT_TRUE(strip.ok()) << strip.error;
    EXPECT_EQ(BigEndian(strip.bytes, 0), 2u);
    EXPECT_EQ(BigEndian(strip.bytes, 4), 1u);
    EXPECT_EQ(BigEndian(strip.bytes, 8), 2u); // frame 0 is the key frame
    // 16 for paired pressed frames plus 2 for delta groups.
    EXPECT_EQ(BigEndian(strip.bytes, 12), 18u);
    // Two pixels of three bytes, in the order red, green, blue and not compressed.
    const std::vector<uint8_t> key(strip.bytes.begin() + 16, strip.bytes.begin() + 22);
    EXPECT_EQ(key, (std::vector<uint8_t>{100, 50, 200, 100, 50, 200}));
}

TEST(FilmstripEncoder, RecordsFollowTheFrameNumbering)
{
    struct Case {
        bool useKey;
        bool delta;
        int frames;
        // For each record, the frame it shows and the frame it is taken
        // from (-1 for the key frame).
        std::vector<std::pair<int, int>> records;
    };
    // With delta groups, frames 1, 4, 7 and so on are taken from the key frame, and the frames on
    // either side from them. Frame 3 is thus taken from frame 4, whose record comes later in the
    // file.
    const Case cases[] = {
        {true, false, 4, {{1, -1}, {2, -1}, {3, -1}}},
        {false, false, 3, {{0, -1}, {1, -1}, {2, -1}}},
        {true, true, 6, {{1, -1}, {2, 1}, {3, 4}, {4, -1}, {5, 4}}},
        {false, true, 5, {{0, 1}, {1, -1}, {2, 1}, {3, 4}, {4, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, use key " + std::to_string(c.useKey));
        FilmstripOptions options;
        options.useKeyAsFirstFrame = c.useKey;
        options.deltaGroups = c.delta;
        const auto strip = EncodeFilmstrip(2, 1, Frames(c.frames), options);
        ASSERT_TRUE(strip.ok()) << strip.error;
        EXPECT_EQ(BigEndian(strip.bytes, 12), c.delta ? 2u : 0u);
        const auto records = Records(strip.bytes, 6);
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const auto [shows, from] = c.records[i];
            // Red of the frame it comes from, minus the record, is the red shown.
            const uint8_t base = from < 0 ? Red(0) : Red(from);
            // Differences wrap at 256. Frame 2 taken from frame 1 stores 101 - 102 = 255, and 101
            // - 255 wraps back to 102.
            EXPECT_EQ(uint8_t(base - records[i][0]), Red(shows)) << "record " << i;
            EXPECT_EQ(records[i][0], records[i][3]) << "record " << i;
        }
    }
}

TEST(FilmstripEncoder, DeltaGroupsNeedAReferenceForTheLastFrame)
{
    struct Case {
        size_t frames;
        bool useKey;
        bool fits;
    };
    // A last frame whose number divides by 3 would need the frame after it: 4 frames end at frame
    // 3, which needs frame 4, and 64 end at frame 63. A single frame fits only when it is the key
    // frame itself.
    const Case cases[] = {{1, true, true}, {1, false, false}, {2, true, true}, {3, true, true},
                          {4, true, false}, {4, false, false}, {5, false, true}, {64, true, false},
                          {65, true, true}, {0, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DeltaGroupsCanHold(c.frames, c.useKey), c.fits) << c.frames << " " << c.useKey;

    FilmstripOptions options;
    options.deltaGroups = true;
    // The encoder refuses four frames and does not fall back to a strip without groups.
    const auto refused = EncodeFilmstrip(2, 1, Frames(4), options);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.bytes.empty());
}

TEST(FilmstripEncoder, BadInputIsRefused)
{
    FilmstripOptions options;
    EXPECT_FALSE(EncodeFilmstrip(2, 1, {}, options).ok());
    auto frames = Frames(2);
    frames[1].pop_back();
    const auto mismatch = EncodeFilmstrip(2, 1, frames, options);
    EXPECT_FALSE(mismatch.ok());
    // The message has to name the frame whose pixel count is wrong, counted from 0.
    EXPECT_NE(mismatch.error.find("frame 1"), std::string::npos);
    // 0x40000000 x 4 is 2^32, which wraps to 0 in 32 bits and would then match the empty frame
    // passed here.
    EXPECT_FALSE(EncodeFilmstrip(0x40000000u, 4, {{}}, options).ok());
}
