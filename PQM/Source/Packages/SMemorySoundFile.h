#pragma once
// A growable file held in memory, through which packaged audio is decoded and
// encoded by libsndfile's virtual I/O without temporary files.
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

struct SMemorySoundFile {
    int64_t m_length = 0;         // bytes of data that exist
    int64_t m_position = 0;       // current read/write position
    std::vector<uint8_t> m_data;  // at least m_length bytes
    std::string m_comment;        // the entry comment when filled from a package
};

// libsndfile's virtual I/O over a memory file (the user data). Every callback
// answers its failure value for a missing memory file.
sf_count_t MemorySoundFileLength(void* i_file);
// Answers the new position, or -1 for a refused seek, which leaves the
// position unchanged. SEEK_SET is accepted for 0 <= offset < length, SEEK_CUR
// while the target stays within 0..length, SEEK_END for offsets -length..0.
sf_count_t MemorySoundFileSeek(sf_count_t i_offset, int i_whence, void* i_file);
sf_count_t MemorySoundFileRead(void* o_buffer, sf_count_t i_count, void* i_file);
sf_count_t MemorySoundFileWrite(const void* i_buffer, sf_count_t i_count, void* i_file);
sf_count_t MemorySoundFileTell(void* i_file);

// A libsndfile handle over the memory file, or null when either pointer is
// missing or libsndfile refuses the data. Reading (SFM_READ) clears the info
// first and starts at position 0; writing (SFM_WRITE) encodes in the format of
// the given info.
SNDFILE* OpenMemorySoundFile(SMemorySoundFile* io_file, int i_mode, SF_INFO* io_info);
// Closes the handle when there is one (its sf_close result, else 0) and
// releases the memory file's data when a memory file is given.
int CloseMemorySoundFile(SNDFILE* i_handle, SMemorySoundFile* io_file);
void FreeMemorySoundFile(SMemorySoundFile* io_file);
