/*
 * Lets libsndfile read and write a byte vector as if it were a file. OpenMemorySoundFile hands the
 * callbacks the memory file as user data, and they share its length and position: reads and writes
 * advance the position, and writes past the end grow the data. The memory file must stay in place
 * until the handle is closed, because libsndfile holds a pointer to it.
 */
#include "PQM/Source/Packages/SMemorySoundFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

SMemorySoundFile* AsFile(void* i_file) { return static_cast<SMemorySoundFile*>(i_file); }

}  // namespace

sf_count_t MemorySoundFileLength(void* i_file)
{
    SMemorySoundFile* file = AsFile(i_file);
    return file ? file->m_length : 0;
}

sf_count_t MemorySoundFileSeek(sf_count_t i_offset, int i_whence, void* i_file)
{
    SMemorySoundFile* file = AsFile(i_file);
    if (!file)
        return -1;
    const int64_t length = file->m_length;
    switch (i_whence) {
    case SEEK_SET:
        if (i_offset < 0 || i_offset >= length)
            return -1;
        file->m_position = i_offset;
        break;
    case SEEK_CUR:
        // With length 100 and position 90, an offset of 10 reaches the end and is accepted, while
        // 11 is refused.
        if (i_offset > length - file->m_position || file->m_position + i_offset < 0)
            return -1;
        file->m_position += i_offset;
        break;
    case SEEK_END:
        if (i_offset > 0 || length + i_offset < 0)
            return -1;
        file->m_position = length + i_offset;
        break;
    default:
        return -1;
    }
    // libsndfile compares a seek's answer with the position it asked for, so
    // success answers the new position.
    return file->m_position;
}

sf_count_t MemorySoundFileRead(void* o_buffer, sf_count_t i_count, void* i_file)
{
    SMemorySoundFile* file = AsFile(i_file);
    if (!file || !o_buffer || i_count <= 0)
        return 0;
    const int64_t available = file->m_length - file->m_position;
    if (available <= 0)
        return 0;
    // A request for 20 bytes at position 90 of 100 gives 10; the next one gives 0.
    const int64_t count = i_count <= available ? i_count : available;
    std::memcpy(o_buffer, file->m_data.data() + file->m_position, size_t(count));
    file->m_position += count;
    return count;
}

sf_count_t MemorySoundFileWrite(const void* i_buffer, sf_count_t i_count, void* i_file)
{
    SMemorySoundFile* file = AsFile(i_file);
    if (!file || !i_buffer || i_count <= 0)
        return 0;
    // Rewriting earlier bytes, such as a header after seeking back, leaves the length alone.
    if (file->m_position + i_count > file->m_length) {
        try {
            file->m_data.resize(size_t(file->m_position + i_count));
            // Set only after the resize succeeded, so a throw leaves length and data in agreement.
            file->m_length = file->m_position + i_count;
        } catch (const std::bad_alloc&) {
            // The old data stays; only what fits before the end is written.
        } catch (const std::length_error&) {
        }
    }
    const int64_t room = file->m_length - file->m_position;
    if (room <= 0 || file->m_data.empty())
        return 0;
    const int64_t count = i_count <= room ? i_count : room;
    std::memcpy(file->m_data.data() + file->m_position, i_buffer, size_t(count));
    file->m_position += count;
    return count;
}

sf_count_t MemorySoundFileTell(void* i_file)
{
    SMemorySoundFile* file = AsFile(i_file);
    return file ? file->m_position : -1;
}

SNDFILE* OpenMemorySoundFile(SMemorySoundFile* io_file, int i_mode, SF_INFO* io_info)
{
    if (!io_file || !io_info)
        return nullptr;
    // libsndfile expects a zero format when reading and fills in the info itself.
    if (i_mode == SFM_READ)
        *io_info = SF_INFO{};
    // Only the position is reset; data and length stay, since reading needs them.
    io_file->m_position = 0;
    // libsndfile keeps its own copy of the table.
    SF_VIRTUAL_IO callbacks = {MemorySoundFileLength, MemorySoundFileSeek, MemorySoundFileRead,
                                      MemorySoundFileWrite, MemorySoundFileTell};
    return sf_open_virtual(&callbacks, i_mode, io_info, io_file);
}

int CloseMemorySoundFile(SNDFILE* i_handle, SMemorySoundFile* io_file)
{
    // The handle goes first, because sf_close may still call back into the memory file.
    const int result = i_handle ? sf_close(i_handle) : 0;
    if (io_file)
        FreeMemorySoundFile(io_file);
    return result;
}

void FreeMemorySoundFile(SMemorySoundFile* io_file)
{
    if (!io_file)
        return;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity. The entry comment is not touched here, so ReadHpxPackageAudioFile clears it
    // separately.
    std::vector<uint8_t>().swap(io_file->m_data);
    io_file->m_length = 0;
    io_file->m_position = 0;
}
