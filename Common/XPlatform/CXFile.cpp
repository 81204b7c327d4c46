/*
 * Wraps a stdio stream so that at most one CXFile owns it. The constructor turns flag bits into an
 * fopen mode; copying passes on just the path and reference, while moving also hands over the
 * stream. Reads, writes and seeks test m_handle first, so an object that carries a bare path can
 * be used without crashing.
 */
#include "Common/XPlatform/CXFile.h"

#include <string>
#include <utility>

CXFile::CXFile() = default;

CXFile::CXFile(const std::string& i_path, uint32_t i_flags)
{
    if (i_flags == 0) {
        m_path = i_path;
        return;
    }
    const bool read = (i_flags & e_read) != 0;
    const bool write = (i_flags & e_write) != 0;
    if (!read && !write)
        return;
    // The write bit wins: with both bits the file is made or truncated and
    // opened for writing only.
    const std::string mode = std::string(write ? "w" : "r") + ((i_flags & e_binary) ? "b" : "");
    m_path = i_path;
    // Flags 33 give "rb", 34 give "wb" and 3 gives "w".
    m_handle = std::fopen(i_path.c_str(), mode.c_str());
}

CXFile::CXFile(const CXFile& i_other) : CXRef(i_other) { m_handle = nullptr; }

CXFile& CXFile::operator=(const CXFile& i_other)
{
    if (this != &i_other) {
        // Close must come first, since the base assignment overwrites m_handle and would leak an
        // open stream. Close also empties m_path, which is why self-assignment is skipped.
        Close();
        CXRef::operator=(i_other);
        m_handle = nullptr;
    }
    return *this;
}

// The base copy duplicates the stream pointer, so the source's must be nulled or both destructors
// would close it. The source keeps its path.
CXFile::CXFile(CXFile&& i_other) noexcept : CXRef(i_other) { i_other.m_handle = nullptr; }

CXFile& CXFile::operator=(CXFile&& i_other) noexcept
{
    if (this != &i_other) {
        Close();
        CXRef::operator=(i_other);
        i_other.m_handle = nullptr;
    }
    return *this;
}

CXFile::~CXFile()
{
    if (m_handle)
        std::fclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void CXFile::Close()
{
    if (m_handle)
        std::fclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

bool CXFile::IsOpen() const { return m_handle != nullptr; }

int64_t CXFile::Write(const void* i_buffer, int64_t i_count)
{
    if (!m_handle)
        return c_notOpenForWrite;
    if (i_count <= 0 || !i_buffer)
        return 0;
    return int64_t(std::fwrite(i_buffer, 1, size_t(i_count), m_handle));
}

int64_t CXFile::Read(void* o_buffer, int64_t i_count)
{
    if (!m_handle)
        return c_notOpenForRead;
    if (i_count <= 0 || !o_buffer)
        return 0;
    return int64_t(std::fread(o_buffer, 1, size_t(i_count), m_handle));
}

int64_t CXFile::Seek(int64_t i_offset)
{
    static_assert(sizeof(off_t) == 8, "offsets must be 64-bit");
    if (!m_handle)
        return 0;
    const off_t before = ftello(m_handle);
    if (before < 0)
        return 0;
    if (fseeko(m_handle, off_t(i_offset), SEEK_CUR) == 0)
        return i_offset;
    const off_t after = ftello(m_handle);
    return after < 0 ? 0 : int64_t(after - before);
}
