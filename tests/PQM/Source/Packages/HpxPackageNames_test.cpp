/*
 * Checks the helpers that name package entries, write and parse the package comment, and fetch a
 * file's time for a zip entry. The expected digests come from the md5sum command run through a
 * shell, so the name test does not rest on the project's own MD5 code. The time test stamps a
 * scratch file under /tmp with a known local time and reads it back.
 */
#include "PQM/Source/Packages/HpxPackageNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The digest of the text according to the system's md5sum tool.
std::string SystemMD5(const std::string& i_text)
{
    // printf '%s' adds no newline, so the digest covers exactly the bytes of the text. The text
    // must not contain a single quote, which would end the quoting.
    const std::string command = "printf '%s' '" + i_text + "' | md5sum";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::string();
    char line[128] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    // md5sum prints the 32 hex digits first and the input's name after them. An empty result means
    // failure, which the caller's length check catches.
    return got ? std::string(line, 32) : std::string();
}

}  // namespace

TEST(HpxPackageNames, HashedNameIsTheDigestOfThePathAndItsExtension)
{
    const struct {
        const char* m_path;
        const char* m_extension;
    } cases[] = {
        {"/Users/drums/kick.L.wav", ".wav"},
        {"/Users/drums/kick.R.wav", ".wav"},
        {"/a.b/c", ".b/c"},  // the last "." anywhere in the path
        {"/no/extension/here", ""},
        {"snare.aif", ".aif"},
    };
    for (const auto& c : cases) {
        const std::string digest = SystemMD5(c.m_path);
        ASSERT_EQ(digest.size(), 32u);
        EXPECT_EQ(MakeHashedFileName(c.m_path), digest + c.m_extension) << c.m_path;
        // A name passes with a slash in its extension (".b/c") and with no extension at all.
        EXPECT_TRUE(IsHashedFileName(MakeHashedFileName(c.m_path)));
    }
    // An empty path gives an empty name, not the digest of zero bytes.
    EXPECT_EQ(MakeHashedFileName(""), "");
    EXPECT_NE(MakeHashedFileName("/x/kick.L.wav"), MakeHashedFileName("/x/kick.R.wav"));
}

TEST(HpxPackageNames, OnlyNamesOfTheHashedFormAreLookedUp)
{
    EXPECT_FALSE(IsHashedFileName(""));
    EXPECT_FALSE(IsHashedFileName("../evil.wav"));
    EXPECT_FALSE(IsHashedFileName("/etc/passwd"));
    EXPECT_FALSE(IsHashedFileName("Info.hpx"));
    EXPECT_FALSE(IsHashedFileName("D41D8CD98F00B204E9800998ECF8427E.wav"));  // upper case
    // After the 32 digits the name may end or go on with a dot, but not with another character.
    EXPECT_FALSE(IsHashedFileName("d41d8cd98f00b204e9800998ecf8427ex"));
    EXPECT_TRUE(IsHashedFileName("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(HpxPackageNames, CommentIsWrittenInKeyOrderWithoutSeparatorsInItems)
{
    EXPECT_EQ(FormatHpxComment(DefaultHpxCommentItems()), "|tag:test|version:2.0");
    KbxCommentItems items;
    AddHpxCommentItem(items, "zz|top", "a:b|c");
    AddHpxCommentItem(items, "empty", "");
    AddHpxCommentItem(items, "aa", "1");
    // "aa" was added last yet comes first, "zz|top" and "a:b|c" lose their separators, and the
    // item with an empty value is left out.
    EXPECT_EQ(FormatHpxComment(items), "|aa:1|zztop:abc");
    EXPECT_EQ(RemoveCommentSeparators("|a:b|"), "ab");
}

TEST(HpxPackageNames, CommentParsingKeepsWellFormedItemsEarlierFirst)
{
    KbxCommentItems items;
    // "b" has no colon and "c" has two, so both are dropped; the second "a" does not replace the
    // first.
    ParseHpxComment("|a:1|b|c:2:3|a:0", items);
    EXPECT_EQ(items, (KbxCommentItems{{"a", "1"}}));

    // Text before the first bar is skipped, as are items with an empty key or value. "a" from the
    // previous call is gone, because a non-empty comment replaces the items.
    ParseHpxComment("ignored|tag:test|version:2.0|:novalue|nokey:|", items);
    EXPECT_EQ(items, (KbxCommentItems{{"tag", "test"}, {"version", "2.0"}}));

    // An empty comment leaves what was parsed before.
    ParseHpxComment("", items);
    EXPECT_EQ(items.size(), 2u);
    ParseHpxComment("no bars at all", items);
    EXPECT_TRUE(items.empty());
}

TEST(HpxPackageNames, FileTimeIsTheLocalModificationTime)
{
    char path[] = "/tmp/kbxdateXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    struct tm when {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 8;
    // -1 lets mktime work out daylight saving, so hour 5 means local hour 5.
    when.tm_isdst = -1;
    const time_t stamp = mktime(&when);
    // The first entry is the access time, the second the modification time.
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);

    tm_zip date{};
    EXPECT_TRUE(GetFileTimeForZip(path, date));
    // tm_zip takes the full year here, while the month still counts from 0, so 2 is March.
    EXPECT_EQ(date.tm_year, 2021u);
    EXPECT_EQ(date.tm_mon, 2u);
    EXPECT_EQ(date.tm_mday, 4u);
    EXPECT_EQ(date.tm_hour, 5u);
    EXPECT_EQ(date.tm_min, 6u);
    EXPECT_EQ(date.tm_sec, 8u);
    // A trailing "/" is dropped before the file is examined.
    tm_zip again{};
    EXPECT_TRUE(GetFileTimeForZip(std::string(path) + "/", again));
    EXPECT_EQ(again.tm_min, 6u);
    unlink(path);

    // No file, or "-": the earliest date a zip entry can carry.
    for (const char* missing : {"-", "/no/such/file/anywhere"}) {
        tm_zip none{};
        EXPECT_FALSE(GetFileTimeForZip(missing, none));
        EXPECT_EQ(none.tm_year, 1980u);
        EXPECT_EQ(none.tm_mon, 0u);
        EXPECT_EQ(none.tm_mday, 1u);
    }
}
