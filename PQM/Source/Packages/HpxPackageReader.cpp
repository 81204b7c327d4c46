#include "PQM/Source/Packages/HpxPackageReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int c_caseSensitive = 1;

// Reads exactly i_size bytes of the open entry into o_data and checks that
// the entry holds no more than that and that its checksum holds: a declared
// size that lies, in either direction, or damaged data answer false.
bool ReadWholeEntry(unzFile i_archive, uint8_t* o_data, uint64_t i_size)
{
    uint64_t done = 0;
    while (done < i_size) {
        const uint64_t left = i_size - done;
        const unsigned chunk = left > (1u << 30) ? (1u << 30) : unsigned(left);
        const int got = unzReadCurrentFile(i_archive, o_data + done, chunk);
        if (got <= 0)
            return false;
        done += uint64_t(got);
    }
    uint8_t extra = 0;
    if (unzReadCurrentFile(i_archive, &extra, 1) != 0)
        return false;
    // With everything read, closing checks the CRC.
    return unzCloseCurrentFile(i_archive) == UNZ_OK;
}

}  // namespace

HpxPackageReader::~HpxPackageReader() { Close(); }

void HpxPackageReader::Close()
{
    if (m_archive) {
        unzClose(m_archive);
        m_archive = nullptr;
    }
    m_path.clear();
    m_infoData.clear();
    m_commentItems.clear();
}

CKbxError ReadHpxPackageInfo(HpxPackageReader& io_reader, const std::string& i_path)
{
    io_reader.Close();
    io_reader.m_archive = unzOpen64(i_path.c_str());
    if (!io_reader.m_archive)
        return CKbxError::Failure("Sorry, I couldn't open the .hpx file. Tough luck.");
    unzFile archive = io_reader.m_archive;

    // The archive's end record is found without a check that the comment it
    // announces is all there: a package cut inside its comment is cut, and
    // refused as an archive that does not open. The comment (at most 65535
    // bytes, its length being 16 bits) is read whole to tell.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return CKbxError::Failure("Sorry, I couldn't open the .hpx file. Tough luck.");
    std::vector<char> comment(size_t(global.size_comment) + 1, '\0');
    const int commentLength = unzGetGlobalComment(archive, comment.data(), uLong(comment.size()));
    if (commentLength < 0 || uLong(commentLength) != global.size_comment)
        return CKbxError::Failure("Sorry, I couldn't open the .hpx file. Tough luck.");
    const size_t commentText = std::min(size_t(commentLength), HpxPackageReader::c_maxCommentBytes);
    if (commentText > 0)
        ParseHpxComment(std::string(comment.data(), strnlen(comment.data(), commentText)), io_reader.m_commentItems);

    if (unzLocateFile(archive, c_packageInfoName, c_caseSensitive) != UNZ_OK)
        return CKbxError::Failure("The .hpx is missing its data file.");
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return CKbxError::Failure("I couldn't open .hpx package info file.");
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return CKbxError::Failure("This .hpx package is messed up.");
    }
    bool read = false;
    if (info.uncompressed_size <= HpxPackageReader::c_maxInfoBytes) {
        try {
            io_reader.m_infoData.assign(size_t(info.uncompressed_size), 0);
            read = ReadWholeEntry(archive, io_reader.m_infoData.data(), info.uncompressed_size);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!read) {
        io_reader.m_infoData.clear();
        unzCloseCurrentFile(archive);
        return CKbxError::Failure("Couldn't read .hpx chunk info.");
    }
    io_reader.m_path = i_path;
    return CKbxError();
}

const std::vector<uint8_t>* HpxPackageData(const HpxPackageReader& i_reader)
{
    return i_reader.m_infoData.empty() ? nullptr : &i_reader.m_infoData;
}

CKbxError ReadHpxPackageAudioFile(HpxPackageReader& io_reader, SMemorySoundFile& o_file, const std::string& i_entryName)
{
    FreeMemorySoundFile(&o_file);
    o_file.m_comment.clear();
    unzFile archive = io_reader.m_archive;
    // Only names of the form the writer gives are looked up: the name comes
    // from the package's own samples chunk, which is outside input too.
    if (!archive || !IsHashedFileName(i_entryName) ||
        unzLocateFile(archive, i_entryName.c_str(), c_caseSensitive) != UNZ_OK)
        return CKbxError::Failure("Couldn't locate an audio file within .hpx package");
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return CKbxError::Failure("Couldn't open an audio file within .hpx package");
    unz_file_info64 info{};
    char name[512];
    char comment[4096] = {};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, comment, sizeof comment - 1) != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return CKbxError::Failure("Couldn't extract an audio file from the .hpx package");
    }
    o_file.m_comment.assign(comment, strnlen(comment, sizeof comment));
    if (info.uncompressed_size == 0 || info.uncompressed_size > HpxPackageReader::c_maxAudioBytes) {
        unzCloseCurrentFile(archive);
        return CKbxError::Failure("Couldn't allocate audio file buffer.");
    }
    try {
        o_file.m_data.assign(size_t(info.uncompressed_size), 0);
    } catch (const std::bad_alloc&) {
        unzCloseCurrentFile(archive);
        FreeMemorySoundFile(&o_file);
        return CKbxError::Failure("Couldn't allocate audio file buffer.");
    }
    o_file.m_length = int64_t(info.uncompressed_size);
    if (!ReadWholeEntry(archive, o_file.m_data.data(), info.uncompressed_size)) {
        unzCloseCurrentFile(archive);
        FreeMemorySoundFile(&o_file);
        return CKbxError::Failure("Couldn't uncompress the audio file.");
    }
    return CKbxError();
}
