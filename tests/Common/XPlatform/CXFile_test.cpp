/*
 * Exercises CXFile on real files in temporary folders: opening by flag bits, reading, writing,
 * relative seeks, closing, copying and moving. Writers mostly live in an inner block, so that
 * their buffered bytes are on disk before Contents or stat looks at the file. Without a stream,
 * Write and Read answer with the codes -999 and -998; with a stream opened for the other direction
 * they answer 0.
 */
#include "Common/XPlatform/CXFile.h"

#include "Support/DesktopHost.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

using zovud::test::TempFolder;

// Returns the file's bytes unchanged, embedded NULs included. A file that does not open gives an
// empty string, the same as an empty file.
std::string Contents(const std::string& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is closed at the end of the
// statement and the text is on disk when Put returns.
void Put(const std::string& i_path, const std::string& i_text)
{
    std::ofstream(i_path, std::ios::binary) << i_text;
}

TEST(CXFile, WritesAndReadsBack)
{
    TempFolder folder;
    const std::string path = folder.File("data.bin");
    {
        CXFile file(path, CXFile::e_write | CXFile::e_binary);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetPath(), path);
        // The 11 bytes are 5 + a NUL + 5. The count is passed explicitly here and to std::string
        // below, because measuring the literal as a C string would stop at 5.
        EXPECT_EQ(file.Write("hello\0world", 11), 11);
    }  // the destructor closes and flushes
    EXPECT_EQ(Contents(path), std::string("hello\0world", 11));

    CXFile file(path, CXFile::e_read | CXFile::e_binary);
    ASSERT_TRUE(file.IsOpen());
    char buffer[32] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 11);  // short count at the end
    EXPECT_EQ(std::string(buffer, 11), std::string("hello\0world", 11));
    EXPECT_EQ(file.Read(buffer, 4), 0);
}

TEST(CXFile, UnopenedFileKeepsPathAndRefusesIO)
{
    CXFile chosen("/some/chosen/file.wav", 0);
    EXPECT_FALSE(chosen.IsOpen());
    EXPECT_EQ(chosen.GetPath(), "/some/chosen/file.wav");
    char byte = 0;
    EXPECT_EQ(chosen.Write(&byte, 1), -999);
    EXPECT_EQ(chosen.Read(&byte, 1), -998);
    // Seek has no code of its own for a missing stream; it reports 0, as it does for a seek that
    // failed.
    EXPECT_EQ(chosen.Seek(10), 0);

    // A direction bit is needed to open anything. Here the path is dropped as well, unlike with
    // flags 0 above or with the failed open below, which both keep it.
    CXFile noBits("/tmp/whatever", CXFile::e_binary);  // neither read nor write
    EXPECT_FALSE(noBits.IsOpen());
    EXPECT_EQ(noBits.GetPath(), "");

    TempFolder folder;
    CXFile missing(folder.File("missing"), CXFile::e_read);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetPath(), folder.File("missing"));
}

TEST(CXFile, OpenModesByFlags)
{
    TempFolder folder;
    const std::string path = folder.File("f.txt");

    Put(path, "original");
    {
        CXFile writeOnly(path, CXFile::e_write);  // write truncates
        ASSERT_TRUE(writeOnly.IsOpen());
        char byte;
        EXPECT_EQ(writeOnly.Read(&byte, 1), 0);  // not readable
    }
    EXPECT_EQ(Contents(path), "");

    // With both bits the write bit wins: the file is truncated and the
    // stream only writes.
    Put(path, "original");
    {
        CXFile both(path, CXFile::e_read | CXFile::e_write);
        ASSERT_TRUE(both.IsOpen());
        char byte;
        EXPECT_EQ(both.Read(&byte, 1), 0);
        EXPECT_EQ(both.Write("XY", 2), 2);
    }
    EXPECT_EQ(Contents(path), "XY");

    const std::string fresh = folder.File("fresh.txt");
    {
        CXFile both(fresh, CXFile::e_read | CXFile::e_write | CXFile::e_binary);
        ASSERT_TRUE(both.IsOpen());  // made when missing
        EXPECT_EQ(both.Write("new", 3), 3);
    }
    EXPECT_EQ(Contents(fresh), "new");

    Put(path, "original");
    CXFile readOnly(path, CXFile::e_read);
    ASSERT_TRUE(readOnly.IsOpen());
    EXPECT_EQ(readOnly.Write("zz", 2), 0);  // a read stream writes nothing
}

TEST(CXFile, CloseTwiceIsHarmlessAndEmptiesThePath)
{
    TempFolder folder;
    CXFile file(folder.File("c"), CXFile::e_write);
    ASSERT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPath(), "");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Write("x", 1), -999);
}

TEST(CXFile, CopiesNeverShareTheStream)
{
    TempFolder folder;
    CXFile file(folder.File("c"), CXFile::e_write);
    // A copy takes the path but not the stream. The original stays open, which the move below
    // relies on.
    std::vector<CXFile> copies(3, file);
    for (const auto& copy : copies) {
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.GetPath(), folder.File("c"));
    }
    // A move hands over the stream itself and leaves the source closed, so one object at a time
    // owns it and closes it.
    CXFile moved(std::move(file));
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(moved.Write("m", 1), 1);
}

// Offsets past 4 GiB must reach the full position, not its low 32 bits.
TEST(CXFile, SeeksPastFourGiBInASparseFile)
{
    TempFolder folder;
    const std::string path = folder.File("sparse.bin");
    // The sum is 4,418,424,085. A position cut to 32 bits would show up in the value Seek returns
    // and in the file size below.
    const int64_t far = (int64_t(1) << 32) + 123456789;  // low 32 bits: 123456789
    {
        CXFile file(path, CXFile::e_write | CXFile::e_binary);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Seek(far), far);
        EXPECT_EQ(file.Write("Z", 1), 1);
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // One byte at offset far makes the file far + 1 bytes long; the gap before it reads as zeros.
    EXPECT_EQ(int64_t(info.st_size), far + 1);

    CXFile file(path, CXFile::e_read | CXFile::e_binary);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Seek(far - 2), far - 2);
    char tail[4] = {'?', '?', '?', '?'};
    // Four bytes are asked for from far - 2, but only three are left: two zeros of the gap and the
    // Z.
    EXPECT_EQ(file.Read(tail, 4), 3);
    EXPECT_EQ(std::string(tail, 3), std::string("\0\0Z", 3));
    // Back by more than the whole file: the seek fails and says it moved 0.
    EXPECT_EQ(file.Seek(-(far + 100)), 0);
    // Seek counts from the current position and returns the distance moved, not the new offset.
    // The failed seek left the position at the end, far + 1, so -3 leads to far - 2, a zero of the
    // gap. Reading works again although the earlier short read had hit the end of the file.
    EXPECT_EQ(file.Seek(-3), -3);
    EXPECT_EQ(file.Read(tail, 1), 1);
    EXPECT_EQ(tail[0], '\0');
}

} // namespace
