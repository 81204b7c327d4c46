/*
 * Round-trips generated bytes through the Deflate helper and CZLib::Inflate, then feeds the same
 * object truncated, damaged and null input. Inflate must return true only for a complete stream
 * that fits the output. One CZLib serves all the calls of a test, so state left by an earlier call
 * would show up in a later one.
 */
#include "Common/QGfxViews/CZLib.h"

#include <vector>

#include <gtest/gtest.h>

#include "Common/QGfxViews/FilmstripBytes.h"

using filmstrip_test::Deflate;

namespace {

std::vector<uint8_t> Text(size_t i_size)
{
    std::vector<uint8_t> plain;
    for (size_t i = 0; i < i_size; ++i)
        plain.push_back(uint8_t((i * 31) ^ (i >> 3)));
    return plain;
}

} // namespace

TEST(CZLib, InflatesOneCompleteStreamAndCanBeReused)
{
    CZLib zlib;
    for (size_t size : {0u, 1u, 300u, 5000u}) {
        const auto plain = Text(size);
        const auto packed = Deflate(plain);
        std::vector<uint8_t> out(size + 16, 0xCC);
        // Starts at a wrong value so that the empty stream passes only if Inflate really writes 0.
        uint32_t produced = 99;
        ASSERT_TRUE(zlib.Inflate(out.data(), uint32_t(out.size()), packed.data(), uint32_t(packed.size()), &produced))
            << size;
        EXPECT_EQ(produced, size);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
        // The first byte past the payload must keep its fill value, which shows that Inflate wrote
        // no further than it reported.
        EXPECT_EQ(out[size], 0xCC);
    }
}

TEST(CZLib, IncompleteOrDamagedStreamsFail)
{
    const auto plain = Text(2000);
    const auto packed = Deflate(plain);
    std::vector<uint8_t> out(4000);
    CZLib zlib;

    uint32_t produced = 0;
    // Output one byte too small.
    EXPECT_FALSE(zlib.Inflate(out.data(), 1999, packed.data(), uint32_t(packed.size()), &produced));
    EXPECT_EQ(produced, 1999u);
    // Input cut before the trailer, and cut in the middle.
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, packed.data(), uint32_t(packed.size() - 2)));
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, packed.data(), uint32_t(packed.size() / 2)));
    // A flipped checksum byte and a flipped body byte.
    auto bad = packed;
    // The last byte belongs to the Adler-32 trailer, so the data itself still decodes and only the
    // checksum comparison can fail.
    bad.back() ^= 1;
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, bad.data(), uint32_t(bad.size())));
    bad = packed;
    // Byte 0 is the zlib header, whose low four bits name the method; inverting them turns 8
    // (deflate) into 7.
    bad[0] ^= 0xFF;
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, bad.data(), uint32_t(bad.size())));
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, packed.data(), 0));
    EXPECT_FALSE(zlib.Inflate(nullptr, 4000, packed.data(), uint32_t(packed.size())));
    EXPECT_FALSE(zlib.Inflate(out.data(), 4000, nullptr, 10));

    // A failure leaves the stream ready for the next record.
    ASSERT_TRUE(zlib.Inflate(out.data(), 4000, packed.data(), uint32_t(packed.size()), &produced));
    EXPECT_EQ(produced, 2000u);
}
