/*
 * Writes .hpx packages from files on disk and audio in memory, then checks them from two sides:
 * with minizip as an independent reader, and with the package reader itself. Audio entries are
 * looked up by the hashed form of their full path, while the plain path travels as the entry's
 * comment. The fixture gathers alerts beside the returned error, so the two can be compared. Later
 * tests cut, alter or misdeclare a good package and expect either an error text or the exact
 * packaged bytes.
 */
#include "PQM/Source/Packages/HpxPackageReader.h"
#include "PQM/Source/Packages/HpxPackageWriter.h"
#include "PQM/Source/Engine/KbxSampleImport.h"

#include "tests/PQM/Source/KbxTestAudio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

using kbxtest::ReadBytes;
using kbxtest::ScratchFolder;

struct SUnzippedEntry {
    std::string m_name;
    std::string m_comment;
    // minizip counts months from 0 but gives the year in full, so January 2020 is month 0 of year
    // 2020.
    tm_unz m_date{};
    uLong m_method = 0;
    std::vector<uint8_t> m_data;
};

struct SUnzipped {
    // Tells an archive that did not open from one that opened with no entries.
    bool m_opened = false;
    std::string m_comment;
    std::vector<SUnzippedEntry> m_entries;
};

// The package as minizip's own reader sees it, entry by entry.
SUnzipped Unzip(const std::string& i_path)
{
    SUnzipped result;
    unzFile archive = unzOpen(i_path.c_str());
    if (!archive)
        return result;
    result.m_opened = true;
    // A zip comment's length is a 16-bit number, so 65535 bytes and a terminator fit whatever the
    // archive holds. The buffer starts zeroed and one byte is held back from the call, which keeps
    // the text terminated.
    char comment[65536] = {};
    if (unzGetGlobalComment(archive, comment, sizeof comment - 1) >= 0)
        result.m_comment = comment;
    // The end of the list and a read error both stop the loop, so callers check the number of
    // entries as well.
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        SUnzippedEntry entry;
        unz_file_info info{};
        char name[1024] = {};
        char entryComment[8192] = {};
        unzGetCurrentFileInfo(archive, &info, name, sizeof name - 1, nullptr, 0, entryComment, sizeof entryComment - 1);
        entry.m_name = name;
        entry.m_comment = entryComment;
        entry.m_date = info.tmu_date;
        entry.m_method = info.compression_method;
        entry.m_data.resize(info.uncompressed_size);
        if (unzOpenCurrentFile(archive) == UNZ_OK) {
            if (!entry.m_data.empty())
                unzReadCurrentFile(archive, entry.m_data.data(), unsigned(entry.m_data.size()));
            // Closing an entry that was read to its end is where minizip reports a checksum
            // mismatch, so this check covers the data just read.
            EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << name;
        }
        result.m_entries.push_back(entry);
    }
    unzClose(archive);
    return result;
}

// Takes a calendar date as people write it, in local time, and converts it to the offsets of
// struct tm: year 2020 becomes 120 and month 1 becomes 0.
void SetFileTime(const std::string& i_path, int i_year, int i_month, int i_day, int i_hour, int i_minute, int i_second)
{
    struct tm when {};
    when.tm_year = i_year - 1900;
    when.tm_mon = i_month - 1;
    when.tm_mday = i_day;
    when.tm_hour = i_hour;
    when.tm_min = i_minute;
    when.tm_sec = i_second;
    // Lets mktime work out whether daylight saving applies. With 0, the June date could land an
    // hour off in a zone that has summer time.
    when.tm_isdst = -1;
    const time_t stamp = mktime(&when);
    // The first time is for access and the second for modification; both get the same stamp.
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, i_path.c_str(), times, 0), 0);
}

// A package of a stereo pair of files, a mono file and a converted stereo
// sample held in memory, with a fake information entry.
class HpxPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Root().empty());
        m_left = m_folder.Path("kick.L.wav");
        m_right = m_folder.Path("kick.R.wav");
        m_mono = m_folder.Path("snare.wav");
        ASSERT_TRUE(kbxtest::WriteSineWav(m_left, 44100, 1, 0.05, {200.0}, 0.8));
        ASSERT_TRUE(kbxtest::WriteSineWav(m_right, 44100, 1, 0.05, {300.0}, 0.7));
        ASSERT_TRUE(kbxtest::WriteSineWav(m_mono, 48000, 1, 0.04, {500.0}, 0.6));
        // Stamping comes after the files are written, since writing would reset the modification
        // time. The seconds are all even because zip dates count in steps of two seconds: 7 could
        // not come back as 7.
        SetFileTime(m_left, 2020, 1, 2, 3, 4, 6);
        SetFileTime(m_right, 2021, 6, 7, 8, 9, 10);
        SetFileTime(m_mono, 2019, 12, 31, 23, 58, 58);

        // One sample made of two mono files under a shared key. It becomes two entries in the
        // package, one for each path.
        SKbxPackageSample pair;
        pair.m_path[0] = m_left;
        pair.m_path[1] = m_right;
        pair.m_key = "kick.(L/R).wav";
        SKbxPackageSample mono;
        mono.m_path[0] = m_mono;
        mono.m_key = "snare.wav";

        m_memoryLeft = std::vector<float>(kbxtest::MakeSines(48000, 1, 3000, {700.0}, 0.5));
        m_memoryRight = std::vector<float>(kbxtest::MakeSines(48000, 1, 3000, {900.0}, 0.4));
        SKbxPackageSample memory;
        memory.m_path[0] = "/elsewhere/tom.aif";  // from an earlier package: no file of its own
        memory.m_key = "tom.aif";
        memory.m_inMemory = true;
        // The sample points at the fixture's own vectors, so these must stay alive and unchanged
        // for as long as m_samples is used.
        memory.m_loaded[0] = &m_memoryLeft;
        memory.m_loaded[1] = &m_memoryRight;
        memory.m_info[0].samplerate = 48000;
        // The two loaded vectors hold one channel each, 3000 values long; the entry written from
        // them is a single stereo file.
        memory.m_info[0].channels = 2;
        memory.m_info[0].format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        memory.m_info[0].frames = 3000;

        m_samples = {pair, mono, memory};
        // The cast wraps at 256, so index 37 gives 259 and is stored as 3. The data starts with a
        // zero byte, which would expose any handling of it as text.
        for (int i = 0; i < 300; ++i)
            m_info.push_back(uint8_t(i * 7));
        m_package = m_folder.Path("clod.hpx");
    }

    // Alerts are appended to m_alerts and not cleared here, so a test that writes more than once
    // clears them itself before comparing.
    CKbxError Write(const std::string& i_path)
    {
        return WriteHpxArchive(i_path, m_info.data(), m_info.size(), DefaultHpxCommentItems(), m_samples,
                               [this](const std::string& i_text) { m_alerts.push_back(i_text); });
    }

    ScratchFolder m_folder;
    std::string m_left, m_right, m_mono, m_package;
    std::vector<float> m_memoryLeft, m_memoryRight;
    std::vector<SKbxPackageSample> m_samples;
    std::vector<uint8_t> m_info;
    std::vector<std::string> m_alerts;
};

}  // namespace

TEST_F(HpxPackageTest, WrittenPackageIsWhatMinizipReads)
{
    const time_t before = std::time(nullptr);
    ASSERT_EQ(Write(m_package).m_code, 0);
    EXPECT_TRUE(m_alerts.empty());

    const SUnzipped zip = Unzip(m_package);
    ASSERT_TRUE(zip.m_opened);
    EXPECT_EQ(zip.m_comment, "|tag:test|version:2.0");
    // One information entry, two for the pair, one for the mono file and one for the sample in
    // memory.
    ASSERT_EQ(zip.m_entries.size(), 5u);

    const SUnzippedEntry& info = zip.m_entries[0];
    EXPECT_EQ(info.m_name, "Info.hpx");
    EXPECT_EQ(info.m_comment, "");
    EXPECT_EQ(info.m_data, m_info);
    struct tm now {};
    // The information entry has no source file to take a date from and carries the time of
    // writing. Zip dates are local time, hence localtime_r.
    localtime_r(&before, &now);
    EXPECT_EQ(int(info.m_date.tm_year), now.tm_year + 1900);
    EXPECT_EQ(int(info.m_date.tm_mday), now.tm_mday);

    const struct {
        std::string m_path;
        int m_year, m_month, m_day, m_hour, m_minute, m_second;
    } disk[] = {{m_left, 2020, 1, 2, 3, 4, 6}, {m_right, 2021, 6, 7, 8, 9, 10}, {m_mono, 2019, 12, 31, 23, 58, 58}};
    // The files follow the information entry in the order of m_samples, left before right, so row
    // i is entry i + 1.
    for (size_t i = 0; i < 3; ++i) {
        const SUnzippedEntry& entry = zip.m_entries[i + 1];
        SCOPED_TRACE(disk[i].m_path);
        EXPECT_EQ(entry.m_name, MakeHashedFileName(disk[i].m_path));
        EXPECT_EQ(entry.m_comment, disk[i].m_path);
        EXPECT_EQ(entry.m_method, uLong(Z_DEFLATED));
        EXPECT_EQ(entry.m_data, ReadBytes(disk[i].m_path));  // copied unchanged
        EXPECT_EQ(int(entry.m_date.tm_year), disk[i].m_year);
        EXPECT_EQ(int(entry.m_date.tm_mon), disk[i].m_month - 1);
        EXPECT_EQ(int(entry.m_date.tm_mday), disk[i].m_day);
        EXPECT_EQ(int(entry.m_date.tm_hour), disk[i].m_hour);
        EXPECT_EQ(int(entry.m_date.tm_min), disk[i].m_minute);
        EXPECT_EQ(int(entry.m_date.tm_sec), disk[i].m_second);
    }

    // The sample held in memory was encoded as a stereo WAV of its audio;
    // libsndfile reads the entry's bytes from a plain file.
    const SUnzippedEntry& tom = zip.m_entries[4];
    EXPECT_EQ(tom.m_name, MakeHashedFileName("/elsewhere/tom.aif"));
    EXPECT_EQ(tom.m_comment, "/elsewhere/tom.aif");
    // There is no file whose time could be used, and 1980 is the earliest year a zip date can
    // express.
    EXPECT_EQ(tom.m_date.tm_year, 1980u);
    kbxtest::WriteBytes(m_folder.Path("tom.out"), tom.m_data);
    SF_INFO sfInfo{};
    SNDFILE* file = sf_open(m_folder.Path("tom.out").c_str(), SFM_READ, &sfInfo);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(sfInfo.channels, 2);
    EXPECT_EQ(sfInfo.samplerate, 48000);
    ASSERT_EQ(sfInfo.frames, 3000);
    std::vector<float> frames(6000);
    EXPECT_EQ(sf_readf_float(file, frames.data(), 3000), 3000);
    sf_close(file);
    // Frames are interleaved, left at even and right at odd indexes. Exact equality can be asked
    // for because the sample is stored as floating point; 16-bit storage would round the values.
    for (size_t n = 0; n < 3000; ++n) {
        ASSERT_EQ(frames[2 * n], m_memoryLeft[n]);
        ASSERT_EQ(frames[2 * n + 1], m_memoryRight[n]);
    }
}

TEST_F(HpxPackageTest, ReaderGivesBackTheInformationCommentAndEveryFile)
{
    ASSERT_EQ(Write(m_package).m_code, 0);
    HpxPackageReader reader;
    // This call comes first because it ties the reader to the package; the audio reads below pass
    // only the reader and an entry name.
    const CKbxError result = ReadHpxPackageInfo(reader, m_package);
    ASSERT_EQ(result.m_code, 0) << result.m_text;
    EXPECT_EQ(reader.m_path, m_package);
    ASSERT_NE(HpxPackageData(reader), nullptr);
    EXPECT_EQ(*HpxPackageData(reader), m_info);
    // The archive comment "|tag:test|version:2.0" comes back split at the bars and colons into two
    // pairs.
    EXPECT_EQ(reader.m_commentItems, (KbxCommentItems{{"tag", "test"}, {"version", "2.0"}}));

    for (const std::string& path : {m_left, m_right, m_mono}) {
        SMemorySoundFile memory;
        const CKbxError entry = ReadHpxPackageAudioFile(reader, memory, MakeHashedFileName(path));
        ASSERT_EQ(entry.m_code, 0) << entry.m_text;
        EXPECT_EQ(memory.m_comment, path);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_EQ(memory.m_length, int64_t(bytes.size()));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.m_data.begin()));
    }

    // The packaged sample decodes from memory, without conversion at its own
    // rate.
    SMemorySoundFile memory;
    ASSERT_EQ(ReadHpxPackageAudioFile(reader, memory, MakeHashedFileName("/elsewhere/tom.aif")).m_code, 0);
    SKbxImportedAudio audio;
    bool opened = false;
    // The 48000 passed here equals the rate of the packaged sample, which is why the channels can
    // be compared for exact equality below.
    const CKbxError loaded = ReadSampleMemoryFile(memory, "/elsewhere/tom.aif", 48000, audio, nullptr, opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(loaded.m_code, 0);
    EXPECT_TRUE(audio.m_inMemory);
    EXPECT_EQ(audio.m_channel[0], m_memoryLeft);
    EXPECT_EQ(audio.m_channel[1], m_memoryRight);
    EXPECT_TRUE(memory.m_data.empty());  // closed and released

    EXPECT_EQ(ReadHpxPackageAudioFile(reader, memory, MakeHashedFileName("/not/packaged.wav")).m_text,
              "Couldn't locate an audio file within .hpx package");
    // Names are case-sensitive.
    std::string upper = MakeHashedFileName(m_left);
    upper[upper.size() - 1] = 'V';
    EXPECT_EQ(ReadHpxPackageAudioFile(reader, memory, upper).m_code, CKbxError::c_textOnly);
}

TEST_F(HpxPackageTest, PackageWithoutInformationOrWithMissingFiles)
{
    // Null data of length 0 leaves the information entry out altogether, so the package that
    // succeeds below has four entries instead of five.
    const auto write = [this] {
        return WriteHpxArchive(m_package, nullptr, 0, DefaultHpxCommentItems(), m_samples,
                               [this](const std::string& i_text) { m_alerts.push_back(i_text); });
    };
    // A sample whose file has gone would load as a different set: the
    // package is not written.
    const std::string gone = m_folder.Path("gone.wav");
    // Replaces the mono sample, which comes after the pair. The failure therefore strikes behind
    // two files that can be archived, and still no package may appear at the target path.
    m_samples[1].m_path[0] = gone;
    const CKbxError failed = write();
    EXPECT_EQ(failed.m_code, CKbxError::c_textOnly);
    EXPECT_EQ(failed.m_text, "Error: Couldn't archive '" + gone + "'");
    EXPECT_EQ(m_alerts, std::vector<std::string>{failed.m_text});
    EXPECT_FALSE(std::filesystem::exists(m_package));

    m_samples[1].m_path[0] = m_mono;
    m_alerts.clear();
    EXPECT_EQ(write().m_code, 0);
    EXPECT_TRUE(m_alerts.empty());
    const SUnzipped zip = Unzip(m_package);
    ASSERT_EQ(zip.m_entries.size(), 4u);
    EXPECT_EQ(zip.m_entries[0].m_name, MakeHashedFileName(m_left));
    HpxPackageReader reader;
    // The archive itself opens, so its comment items are available and audio entries can still be
    // read after this error.
    EXPECT_EQ(ReadHpxPackageInfo(reader, m_package).m_text, "The .hpx is missing its data file.");
    EXPECT_EQ(reader.m_commentItems.size(), 2u);
    SMemorySoundFile memory;
    EXPECT_EQ(ReadHpxPackageAudioFile(reader, memory, MakeHashedFileName(m_left)).m_code, 0);
    EXPECT_EQ(memory.m_data, kbxtest::ReadBytes(m_left));
}

TEST_F(HpxPackageTest, FailedWriteLeavesTheEarlierPackageAndNoStrayFiles)
{
    ASSERT_EQ(Write(m_package).m_code, 0);
    const std::vector<uint8_t> good = ReadBytes(m_package);
    // Counts files and folders directly inside the scratch folder, so a temporary file left behind
    // by a write would raise the number.
    const auto countFiles = [this] {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Root()))
            count += entry.is_regular_file() || entry.is_directory() ? 1 : 0;
        return count;
    };
    const size_t files = countFiles();

    // A folder in the way of the rename, and a folder that does not exist.
    std::filesystem::create_directory(m_folder.Path("taken.hpx"));
    // In the first case the target name is already a directory, in the second the parent folder is
    // absent. Both must end in the same text, returned and alerted once.
    for (const std::string& target : {m_folder.Path("taken.hpx"), m_folder.Path("missing/clod.hpx")}) {
        m_alerts.clear();
        const CKbxError result = Write(target);
        EXPECT_EQ(result.m_code, CKbxError::c_textOnly);
        EXPECT_EQ(result.m_text, "Sorry, I couldn't create the archive file. Tough luck.");
        EXPECT_EQ(m_alerts, std::vector<std::string>{result.m_text});
    }
    EXPECT_EQ(countFiles(), files + 1);  // only the folder made above
    EXPECT_EQ(ReadBytes(m_package), good);

    // Writing over a package replaces it whole.
    m_samples.pop_back();
    // The sample in memory was the last one, so dropping it takes the package from five entries to
    // four. An entry surviving from the earlier package would show in the count.
    ASSERT_EQ(Write(m_package).m_code, 0);
    EXPECT_EQ(Unzip(m_package).m_entries.size(), 4u);
    // The package was replaced under its own name, so the count must not have moved.
    EXPECT_EQ(countFiles(), files + 1);
}

namespace {

// Writes an archive of the named entries with minizip directly.
void WriteZip(const std::string& i_path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& i_entries,
              const char* i_comment = nullptr)
{
    // Creating truncates any file already at the path. Entry names are stored as given, without
    // hashing, which lets a test plant whatever name it needs.
    zipFile zip = zipOpen(i_path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : i_entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        if (!data.empty())
            zipWriteInFileInZip(zip, data.data(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, i_comment);
}

// Writes the lowest byte first, as zip headers do: 6000 is 0x1770 and is stored as 70 17 00 00.
// The caller must leave room for four bytes at i_at.
void Put32(std::vector<uint8_t>& io_bytes, size_t i_at, uint32_t i_value)
{
    for (int i = 0; i < 4; ++i)
        io_bytes[i_at + size_t(i)] = uint8_t(i_value >> (8 * i));
}

// The inverse of Put32: it starts at the highest byte, so each shift makes room for the next lower
// one.
uint32_t Get32(const std::vector<uint8_t>& i_bytes, size_t i_at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | i_bytes[i_at + size_t(i)];
    return value;
}

// Rewrites the uncompressed size that the local and central headers declare
// for every entry.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> i_bytes, uint32_t i_size)
{
    // Tries each byte offset instead of walking the headers. Adding 30 on the left keeps the test
    // right for inputs shorter than that, where a subtraction from the unsigned size would wrap,
    // and it keeps the writes at 22 and 24 inside the data.
    for (size_t at = 0; at + 30 < i_bytes.size(); ++at) {
        const uint32_t signature = Get32(i_bytes, at);
        // The uncompressed size sits 22 bytes into a local header and 24 into a central one. Both
        // copies are changed, so the headers agree with each other and only the entry's data
        // contradicts them.
        if (signature == 0x04034b50)
            Put32(i_bytes, at + 22, i_size);
        else if (signature == 0x02014b50)
            Put32(i_bytes, at + 24, i_size);
    }
    return i_bytes;
}

}  // namespace

TEST(HpxPackageReading, HostileArchivesAreRefusedWithTheirTexts)
{
    ScratchFolder folder;
    const std::vector<uint8_t> payload(5000, 0x5A);
    const std::string name = MakeHashedFileName("/x/kick.wav");

    // Not a zip at all, or no file.
    kbxtest::WriteBytes(folder.Path("junk.hpx"), std::vector<uint8_t>(1000, 0x42));
    HpxPackageReader reader;
    EXPECT_EQ(ReadHpxPackageInfo(reader, folder.Path("junk.hpx")).m_text,
              "Sorry, I couldn't open the .hpx file. Tough luck.");
    EXPECT_EQ(ReadHpxPackageInfo(reader, folder.Path("none.hpx")).m_code, CKbxError::c_textOnly);
    SMemorySoundFile memory;
    // A reader whose package failed to open must still answer an audio request with an error text.
    EXPECT_EQ(ReadHpxPackageAudioFile(reader, memory, name).m_text, "Couldn't locate an audio file within .hpx package");

    // A lower-case information entry is not the information entry.
    WriteZip(folder.Path("lower.hpx"), {{"info.hpx", payload}});
    EXPECT_EQ(ReadHpxPackageInfo(reader, folder.Path("lower.hpx")).m_text, "The .hpx is missing its data file.");

    // Entries named to climb out of a folder or to name an absolute path are
    // never looked up, and reading never creates a file.
    WriteZip(folder.Path("climb.hpx"), {{"Info.hpx", payload}, {"../../evil.wav", payload}, {"/tmp/evil.wav", payload}});
    ASSERT_EQ(ReadHpxPackageInfo(reader, folder.Path("climb.hpx")).m_code, 0);
    // Both names really are in the archive, so the refusal comes from the name and not from a
    // missing entry.
    for (const char* hostile : {"../../evil.wav", "/tmp/evil.wav"}) {
        EXPECT_EQ(ReadHpxPackageAudioFile(reader, memory, hostile).m_text,
                  "Couldn't locate an audio file within .hpx package");
        EXPECT_TRUE(memory.m_data.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("../../evil.wav")));

    // Declared sizes that lie: larger, smaller, and larger than anything a
    // package holds.
    WriteZip(folder.Path("good.hpx"), {{"Info.hpx", payload}, {name, payload}});
    const std::vector<uint8_t> good = ReadBytes(folder.Path("good.hpx"));
    // The true size is 5000. The first row promises more than the data yields and the second less;
    // the third asks for almost 4 GiB and must fail at the buffer, before any unpacking.
    const struct {
        uint32_t m_size;
        const char* m_info;
        const char* m_audio;
    } lies[] = {
        {6000, "Couldn't read .hpx chunk info.", "Couldn't uncompress the audio file."},
        {4000, "Couldn't read .hpx chunk info.", "Couldn't uncompress the audio file."},
        {0xFFFFFFF0u, "Couldn't read .hpx chunk info.", "Couldn't allocate audio file buffer."},
    };
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.m_size);
        kbxtest::WriteBytes(folder.Path("lie.hpx"), WithDeclaredSize(good, lie.m_size));
        // A fresh reader for each row, so the null check below cannot be confused by an earlier
        // result. The audio request is made even though the information was refused, because the
        // archive did open.
        HpxPackageReader liar;
        EXPECT_EQ(ReadHpxPackageInfo(liar, folder.Path("lie.hpx")).m_text, lie.m_info);
        EXPECT_EQ(HpxPackageData(liar), nullptr);
        EXPECT_EQ(ReadHpxPackageAudioFile(liar, memory, name).m_text, lie.m_audio);
        EXPECT_TRUE(memory.m_data.empty());
        EXPECT_EQ(memory.m_length, 0);
    }
}

// Every truncation and many single-byte corruptions of a real package are
// either refused with a text or give back exactly the packaged bytes.
TEST_F(HpxPackageTest, DamagedPackagesNeverYieldWrongData)
{
    ASSERT_EQ(Write(m_package).m_code, 0);
    const std::vector<uint8_t> good = ReadBytes(m_package);
    const std::vector<std::string> paths = {m_left, m_right, m_mono};
    std::vector<std::vector<uint8_t>> originals;
    for (const std::string& path : paths)
        originals.push_back(ReadBytes(path));

    const std::string damaged = m_folder.Path("damaged.hpx");
    // Damage may miss an entry altogether, so success is allowed as long as the bytes are right.
    // What fails the test is altered data returned as good, or an error without a text.
    const auto check = [&](const std::vector<uint8_t>& i_bytes) {
        kbxtest::WriteBytes(damaged, i_bytes);
        HpxPackageReader reader;
        const CKbxError info = ReadHpxPackageInfo(reader, damaged);
        if (info.m_code == 0)
            EXPECT_EQ(*HpxPackageData(reader), m_info);
        else
            EXPECT_FALSE(info.m_text.empty());
        // Each file is asked for even when the information entry was refused, since damage to one
        // entry need not touch the others.
        for (size_t i = 0; i < paths.size(); ++i) {
            SMemorySoundFile memory;
            const CKbxError entry = ReadHpxPackageAudioFile(reader, memory, MakeHashedFileName(paths[i]));
            if (entry.m_code == 0) {
                // The length is asserted first because std::equal is given no end for
                // memory.m_data. A mismatch leaves the lambda here, before the comparison.
                ASSERT_EQ(memory.m_length, int64_t(originals[i].size()));
                EXPECT_TRUE(std::equal(originals[i].begin(), originals[i].end(), memory.m_data.begin()));
            } else {
                EXPECT_FALSE(entry.m_text.empty());
                EXPECT_TRUE(memory.m_data.empty());
            }
        }
    };

    // Cuts at 0, 97, 194 and so on, starting from an empty file and stopping short of the full
    // length.
    for (size_t length = 0; length < good.size(); length += 97) {
        SCOPED_TRACE(length);
        check(std::vector<uint8_t>(good.begin(), good.begin() + long(length)));
    }
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated from the
    // traced offset.
    uint32_t seed = 12345;
    for (int round = 0; round < 150; ++round) {
        seed = seed * 1103515245u + 12345u;
        std::vector<uint8_t> bytes = good;
        // The low bits of such a generator repeat after short cycles, so they are shifted out
        // before the offset is taken.
        const size_t at = (seed >> 8) % bytes.size();
        // The mask lies between 1 and 255: a top byte of 255 gives 255 % 255 + 1 = 1. It cannot be
        // 0, which would leave the package undamaged.
        bytes[at] ^= uint8_t(1 + (seed >> 24) % 255);
        SCOPED_TRACE(at);
        check(bytes);
    }
}

// An archive cut inside its comment still shows its end record, and minizip
// opens it: every such cut (of the comment's last byte up to all of it) is
// refused as an archive that does not open, and no comment item is taken
// from it.
TEST_F(HpxPackageTest, PackageCutInsideItsCommentIsRefused)
{
    ASSERT_EQ(Write(m_package).m_code, 0);
    const std::vector<uint8_t> good = ReadBytes(m_package);
    // The comment is the last thing in a zip file, so removing up to this many bytes from the end
    // touches nothing else. For "|tag:test|version:2.0" that makes 21 cuts.
    const size_t commentBytes = Unzip(m_package).m_comment.size();
    ASSERT_GT(commentBytes, 0u);
    {
        // Shows that the uncut package does yield comment items, so their absence below is due to
        // the cut.
        HpxPackageReader whole;
        ASSERT_EQ(ReadHpxPackageInfo(whole, m_package).m_code, 0);
        EXPECT_FALSE(whole.m_commentItems.empty());
    }
    const std::string cut = m_folder.Path("cut.hpx");
    for (size_t missing = 1; missing <= commentBytes; ++missing) {
        SCOPED_TRACE(missing);
        kbxtest::WriteBytes(cut, std::vector<uint8_t>(good.begin(), good.end() - long(missing)));
        // A new reader for each cut, so that empty items and null data cannot be left over from
        // another round.
        HpxPackageReader reader;
        EXPECT_EQ(ReadHpxPackageInfo(reader, cut).m_text, "Sorry, I couldn't open the .hpx file. Tough luck.");
        EXPECT_TRUE(reader.m_commentItems.empty());
        EXPECT_EQ(HpxPackageData(reader), nullptr);
    }
}
