/*
 * Builds a zip package from an information block and a list of samples. WriteHpxArchive opens a
 * temporary archive, writes the information entry, then one entry per sample channel, and finally
 * closes, syncs and renames the file over the target. A channel's bytes are either copied from its
 * file on disk or encoded by libsndfile into memory and then stored. The archive handle holds one
 * open entry at a time, so each entry must be closed before the next is opened. The first failure
 * is kept as the result and stops further entries, but the archive is still closed.
 */
#include "PQM/Source/Packages/HpxPackageWriter.h"

#include "PQM/Source/Packages/SMemorySoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char* c_createFailed = "Sorry, I couldn't create the archive file. Tough luck.";
constexpr size_t c_copyBlock = 65536;
constexpr sf_count_t c_encodeBlock = 1024;

void Alert(const KbxAlertFn& i_alert, const std::string& i_text)
{
    if (i_alert)
        i_alert(i_text);
}

zip_fileinfo MakeEntryInfo(const tm_zip& i_date)
{
    zip_fileinfo info{};
    info.tmz_date = i_date;
    // A dosDate of 0 makes minizip take the date from tmz_date instead.
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    return info;
}

// On success the entry stays open for zipWriteInFileInZip, and the caller must close it with
// zipCloseFileInZip.
bool OpenEntry(zipFile i_archive, const std::string& i_name, const tm_zip& i_date, const char* i_comment)
{
    const zip_fileinfo info = MakeEntryInfo(i_date);
    return zipOpenNewFileInZip(i_archive, i_name.c_str(), &info, nullptr, 0, nullptr, 0, i_comment, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK;
}

std::string ArchiveFailureText(const std::string& i_path)
{
    return "Error: Couldn't archive '" + i_path + "'";
}

// Copies the file's bytes into the open entry; false when the file cannot be
// opened or read, or the archive refuses the bytes. The complaints go to
// standard error: the package itself may be going to standard output.
bool CopyFileIntoEntry(zipFile i_archive, const std::string& i_path)
{
    FILE* file = std::fopen(i_path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<uint8_t> block(c_copyBlock);
    int status = 0;
    size_t got = 0;
    do {
        got = std::fread(block.data(), 1, block.size(), file);
        // A short block is normal only at the end of the file; anywhere else it is a read error. A
        // file of 70000 bytes gives blocks of 65536 and 4464, then an empty read that ends the
        // loop with status 0. An empty file therefore succeeds with an empty entry.
        if (got < block.size() && !std::feof(file)) {
            std::fprintf(stderr, "error in reading %s\n", i_path.c_str());
            status = -1;
        } else {
            status = 0;
        }
        if (got > 0 && status == 0) {
            status = zipWriteInFileInZip(i_archive, block.data(), unsigned(got));
            if (status < 0)
                std::fprintf(stderr, "error in writing %s in the zipfile\n", i_path.c_str());
        }
    } while (got > 0 && status == 0);
    std::fclose(file);
    return status == 0;
}

// A format libsndfile can write at the info's rate and channel count: the
// sample's own, else 32-bit float WAV.
SF_INFO WritableInfo(SF_INFO i_info)
{
    // The info was passed by value, so the sample's own description keeps its frame count and
    // format.
    i_info.frames = 0;
    i_info.sections = 0;
    i_info.seekable = 0;
    if (!sf_format_check(&i_info))
        i_info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    return i_info;
}

// Encodes into a memory file first, because libsndfile may seek back to complete a header while a
// zip entry only takes bytes in sequence.
CKbxError EncodeIntoEntry(zipFile i_archive, const SKbxPackageSample& i_sample, int i_channel)
{
    SMemorySoundFile memory;
    SF_INFO info = WritableInfo(i_sample.m_info[i_channel]);
    SNDFILE* handle = OpenMemorySoundFile(&memory, SFM_WRITE, &info);
    if (!handle)
        return CKbxError::Failure(ArchiveFailureText(i_sample.m_path[i_channel]));
    CKbxError written = WriteSampleAsSoundFile(handle, &info, &i_sample, i_channel);
    // Closing comes before the bytes are used, since sf_close may still write header and buffered
    // data through the callbacks. The null memory file keeps CloseMemorySoundFile from releasing
    // the data needed next.
    CloseMemorySoundFile(handle, nullptr);
    if (written.IsSuccess() &&
        (memory.m_length <= 0 || zipWriteInFileInZip(i_archive, memory.m_data.data(), unsigned(memory.m_length)) != ZIP_OK))
        written = CKbxError::Failure(ArchiveFailureText(i_sample.m_path[i_channel]));
    FreeMemorySoundFile(&memory);
    return written;
}

// Writes one channel's entry; the entry is closed whatever happened.
CKbxError WriteSampleEntry(zipFile i_archive, const SKbxPackageSample& i_sample, int i_channel)
{
    const std::string& path = i_sample.m_path[i_channel];
    tm_zip date{};
    GetFileTimeForZip(path, date);
    // No entry is open when this fails, so there is nothing to close.
    if (!OpenEntry(i_archive, MakeHashedFileName(path), date, path.c_str()))
        return CKbxError::Failure(ArchiveFailureText(path));
    CKbxError result;
    if (i_sample.m_inMemory)
        result = EncodeIntoEntry(i_archive, i_sample, i_channel);
    else if (!CopyFileIntoEntry(i_archive, path))
        result = CKbxError::Failure(ArchiveFailureText(path));
    // The close stands first in the condition so that it runs even after a failure; an earlier
    // error is then kept over this one.
    if (zipCloseFileInZip(i_archive) != ZIP_OK && result.IsSuccess())
        result = CKbxError::Failure(ArchiveFailureText(path));
    return result;
}

// A unique file beside i_path, with the permissions a new file would get.
std::string MakeTemporaryPath(const std::string& i_path)
{
    // Staying in the target's directory keeps the later rename within one file system, where it
    // replaces the target in a single step. mkstemp overwrites the X's in place with the name it
    // chose.
    std::string pattern = i_path + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::string();
    // umask can only be read by setting it, so it is put back at once. mkstemp creates the file
    // with mode 0600; a mask of 022 turns that into 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return pattern;
}

// Flushes what was already handed to the system, so the archive must be closed first to empty its
// own buffers.
bool SyncFile(const std::string& i_path)
{
    const int fd = open(i_path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace

CKbxError WriteSampleAsSoundFile(SNDFILE* i_handle, const SF_INFO* i_info, const SKbxPackageSample* i_sample,
                                 int i_channel)
{
    if (!i_handle || !i_info || !i_sample)
        return CKbxError();
    // With two channel files, channel 1 is read from m_loaded[1] and written alone. With one file
    // the source is 0, and an info of two channels interleaves both loaded channels.
    const int source = (i_sample->HasChannel1Path() && i_channel >= 0 && i_channel < 2) ? i_channel : 0;
    const std::vector<float>* first = i_sample->m_loaded[source];
    const std::vector<float>* second = i_sample->m_loaded[1];
    const bool pair = source == 0 && i_info->channels == 2;
    const int width = pair ? 2 : 1;
    // The first channel sets the length; missing audio counts as 0 frames, so the loop is skipped.
    const sf_count_t frames = first ? sf_count_t(first->size()) : 0;

    std::vector<float> block(size_t(c_encodeBlock * width));
    sf_count_t written = 0;
    while (written < frames) {
        // 2500 frames go out as blocks of 1024, 1024 and 452 when each write takes all it is
        // given.
        const sf_count_t count = std::min(c_encodeBlock, frames - written);
        for (sf_count_t i = 0; i < count; ++i) {
            const size_t frame = size_t(written + i);
            block[size_t(i * width)] = (*first)[frame];
            // A second channel that is missing or shorter is filled with silence, which also keeps
            // the index in range.
            if (pair)
                block[size_t(i * width + 1)] = (second && frame < second->size()) ? (*second)[frame] : 0.0f;
        }
        const sf_count_t done = sf_writef_float(i_handle, block.data(), count);
        if (done <= 0) {
            if (written == 0) {
                char text[512];
                std::snprintf(text, sizeof text, "There was a problem writing the file.\n\n%s", i_sample->m_key.c_str());
                // Never a success code, whatever libsndfile's error number.
                const int error = sf_error(i_handle);
                return CKbxError(text, error != 0 ? error : CKbxError::c_textOnly);
            }
            break;
        }
        // Advances by the frames actually taken, so the next block starts with any that were left
        // over.
        written += done;
    }
    return CKbxError();
}

CKbxError WriteHpxArchive(const std::string& i_path, const uint8_t* i_infoData, size_t i_infoLength,
                          const KbxCommentItems& i_commentItems, const std::vector<SKbxPackageSample>& i_samples,
                          const KbxAlertFn& i_alert)
{
    const std::string temporary = MakeTemporaryPath(i_path);
    zipFile archive = temporary.empty() ? nullptr : zipOpen(temporary.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        // mkstemp has already created the file, so it must be removed even though no archive was
        // opened on it.
        if (!temporary.empty())
            unlink(temporary.c_str());
        Alert(i_alert, c_createFailed);
        return CKbxError::Failure(c_createFailed);
    }

    CKbxError result;
    if (i_infoLength != 0 && i_infoData) {
        tm_zip now{};
        TimeToZipDate(std::time(nullptr), now);
        if (!OpenEntry(archive, c_packageInfoName, now, nullptr))
            result = CKbxError::Failure(ArchiveFailureText(c_packageInfoName));
        else {
            const bool written = zipWriteInFileInZip(archive, i_infoData, unsigned(i_infoLength)) == ZIP_OK;
            // The close is tested first so that the entry is closed even when the write failed.
            if (zipCloseFileInZip(archive) != ZIP_OK || !written)
                result = CKbxError::Failure(ArchiveFailureText(c_packageInfoName));
        }
    }

    // A package missing any of its samples would load as a different set,
    // so the first entry that fails ends the export.
    for (size_t s = 0; s < i_samples.size() && result.IsSuccess(); ++s) {
        const SKbxPackageSample& sample = i_samples[s];
        const int channels = sample.HasChannel1Path() ? 2 : 1;
        for (int channel = 0; channel < channels && result.IsSuccess(); ++channel)
            result = WriteSampleEntry(archive, sample, channel);
    }

    const std::string comment = FormatHpxComment(i_commentItems);
    // Runs after failures too, because zipClose is what releases the archive handle and its file.
    const bool closed = zipClose(archive, comment.c_str()) == ZIP_OK;
    // The order matters: the archive is completed, then flushed to disk, and only then takes the
    // target's name. Each step is skipped if the one before failed, leaving the target untouched.
    if (result.IsSuccess() && !(closed && SyncFile(temporary) && std::rename(temporary.c_str(), i_path.c_str()) == 0))
        result = CKbxError::Failure(c_createFailed);
    if (!result.IsSuccess()) {
        unlink(temporary.c_str());
        Alert(i_alert, result.m_text);
    }
    return result;
}
