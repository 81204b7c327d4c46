/*
 * Checks a sound file held in memory that libsndfile reads and writes through callbacks. The first
 * tests call those callbacks directly on ten bytes and look at the position, length and data they
 * leave behind. The next one encodes a float WAV into memory, then opens the same bytes from disk
 * and from memory and compares the samples. The last one gives the decoder bytes that are not a
 * sound file.
 */
#include "PQM/Source/Packages/SMemorySoundFile.h"

#include "tests/PQM/Source/KbxTestAudio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Each byte holds its own offset (modulo 256), so a value read back tells where it came from. The
// length is kept in m_length as well as in the vector's size, and both must be set.
SMemorySoundFile FileOf(int64_t i_length)
{
    SMemorySoundFile file;
    file.m_data.resize(size_t(i_length));
    for (int64_t i = 0; i < i_length; ++i)
        file.m_data[size_t(i)] = uint8_t(i);
    file.m_length = i_length;
    return file;
}

}  // namespace

TEST(SMemorySoundFile, SeeksStayInsideTheData)
{
    // The end position 10 can be reached with SEEK_CUR (5 + 5) and SEEK_END (10 + 0), but SEEK_SET
    // accepts only 0 to 9. An unknown whence such as 7 is refused.
    const struct {
        int64_t m_start;
        sf_count_t m_offset;
        int m_whence;
        sf_count_t m_answer;  // -1 refused
        int64_t m_position;
    } cases[] = {
        {5, 0, SEEK_SET, 0, 0},    {5, 9, SEEK_SET, 9, 9},     {5, 10, SEEK_SET, -1, 5},  // exactly the length
        {5, -1, SEEK_SET, -1, 5},  {5, 5, SEEK_CUR, 10, 10},   {5, 6, SEEK_CUR, -1, 5},
        {5, -5, SEEK_CUR, 0, 0},   {5, -6, SEEK_CUR, -1, 5},   {5, 0, SEEK_END, 10, 10},
        {5, -10, SEEK_END, 0, 0},  {5, 1, SEEK_END, -1, 5},    {5, -11, SEEK_END, -1, 5},
        {5, 0, 7, -1, 5},
    };
    for (const auto& c : cases) {
        SMemorySoundFile file = FileOf(10);
        file.m_position = c.m_start;
        EXPECT_EQ(MemorySoundFileSeek(c.m_offset, c.m_whence, &file), c.m_answer)
            << "offset " << c.m_offset << " whence " << c.m_whence;
        // A refused seek must leave the position where it was.
        EXPECT_EQ(file.m_position, c.m_position);
        EXPECT_EQ(MemorySoundFileTell(&file), c.m_position);
    }
    EXPECT_EQ(MemorySoundFileSeek(0, SEEK_SET, nullptr), -1);
    EXPECT_EQ(MemorySoundFileLength(nullptr), 0);
}

TEST(SMemorySoundFile, ReadsStopAtTheEndAndWritesGrowTheFile)
{
    SMemorySoundFile file = FileOf(10);
    file.m_position = 7;
    uint8_t buffer[16] = {};
    // From position 7 of 10 only bytes 7, 8 and 9 remain, so asking for 16 gives a short count of
    // 3.
    EXPECT_EQ(MemorySoundFileRead(buffer, 16, &file), 3);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(file.m_position, 10);
    EXPECT_EQ(MemorySoundFileRead(buffer, 16, &file), 0);
    EXPECT_EQ(MemorySoundFileRead(buffer, 0, &file), 0);
    EXPECT_EQ(MemorySoundFileRead(buffer, -4, &file), 0);

    const uint8_t more[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    file.m_position = 8;
    // Starting at 8, two bytes overwrite offsets 8 and 9 and two are appended, so the length
    // becomes 8 + 4 = 12.
    EXPECT_EQ(MemorySoundFileWrite(more, 4, &file), 4);
    EXPECT_EQ(file.m_length, 12);
    EXPECT_EQ(MemorySoundFileLength(&file), 12);
    EXPECT_EQ(file.m_data[7], 7);
    EXPECT_EQ(file.m_data[8], 0xA0);
    EXPECT_EQ(file.m_data[11], 0xA3);
    EXPECT_EQ(file.m_position, 12);
    // Inside the data a write overwrites without growing.
    file.m_position = 0;
    EXPECT_EQ(MemorySoundFileWrite(more, 2, &file), 2);
    EXPECT_EQ(file.m_length, 12);
    EXPECT_EQ(file.m_data[1], 0xA1);
    EXPECT_EQ(MemorySoundFileWrite(more, 2, nullptr), 0);
}

// Audio encoded into memory comes back sample for sample, and libsndfile's
// own seeking works over the callbacks.
TEST(SMemorySoundFile, EncodesAndDecodesThroughLibsndfile)
{
    const std::vector<float> audio = kbxtest::MakeSines(48000, 2, 5000, {440.0, 660.0}, 0.5);
    SMemorySoundFile file;
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* writer = OpenMemorySoundFile(&file, SFM_WRITE, &info);
    ASSERT_NE(writer, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(writer, audio.data(), 5000), 5000);
    // Closing completes the WAV header, so it has to come before the bytes are used. With a null
    // second argument the data stays in the file object for the reads below.
    EXPECT_EQ(CloseMemorySoundFile(writer, nullptr), 0);
    // 5000 frames of two 4-byte floats make 40000 bytes; the header comes on top.
    ASSERT_GT(file.m_length, 5000 * 8);

    // The bytes form a real WAV file: libsndfile reads them from disk too.
    kbxtest::ScratchFolder folder;
    // Only the first m_length bytes belong to the file, whatever the vector's size.
    kbxtest::WriteBytes(folder.Path("m.wav"), std::vector<uint8_t>(file.m_data.begin(), file.m_data.begin() + file.m_length));
    SF_INFO diskInfo{};
    SNDFILE* disk = sf_open(folder.Path("m.wav").c_str(), SFM_READ, &diskInfo);
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(diskInfo.frames, 5000);
    sf_close(disk);

    SF_INFO readInfo;
    readInfo.channels = 99;  // cleared before reading
    SNDFILE* reader = OpenMemorySoundFile(&file, SFM_READ, &readInfo);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(readInfo.frames, 5000);
    EXPECT_EQ(readInfo.channels, 2);
    EXPECT_EQ(readInfo.samplerate, 48000);
    std::vector<float> back(audio.size());
    EXPECT_EQ(sf_readf_float(reader, back.data(), 5000), 5000);
    // Exact equality holds because the samples are stored as floats, with no conversion to
    // integers.
    EXPECT_EQ(back, audio);
    EXPECT_EQ(sf_seek(reader, 1234, SEEK_SET), 1234);
    float frame[2];
    EXPECT_EQ(sf_readf_float(reader, frame, 1), 1);
    // Seeking counts frames while the audio is interleaved, so frame 1234 starts at sample 2 *
    // 1234 = 2468.
    EXPECT_EQ(frame[0], audio[2468]);
    EXPECT_EQ(frame[1], audio[2469]);
    // Passing the file object this time also empties it, unlike the close after writing.
    EXPECT_EQ(CloseMemorySoundFile(reader, &file), 0);
    EXPECT_TRUE(file.m_data.empty());
    EXPECT_EQ(file.m_length, 0);

    EXPECT_EQ(OpenMemorySoundFile(nullptr, SFM_READ, &readInfo), nullptr);
    EXPECT_EQ(OpenMemorySoundFile(&file, SFM_READ, nullptr), nullptr);
    EXPECT_EQ(CloseMemorySoundFile(nullptr, nullptr), 0);
}

TEST(SMemorySoundFile, GarbageIsRefusedByTheDecoder)
{
    // The bytes count from 0 to 255 and start over, which matches no sound file header.
    SMemorySoundFile file = FileOf(300);
    SF_INFO info{};
    EXPECT_EQ(OpenMemorySoundFile(&file, SFM_READ, &info), nullptr);
    SMemorySoundFile empty;
    EXPECT_EQ(OpenMemorySoundFile(&empty, SFM_READ, &info), nullptr);
}
