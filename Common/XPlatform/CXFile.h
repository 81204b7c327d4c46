#pragma once
// A stdio file with its path. File dialogs hand back chosen files as unopened
// CXFile objects that only carry their paths.
#include "Common/XPlatform/CXRef.h"

#include <cstdint>

class CXFile : public CXRef {
public:
    enum { e_read = 1, e_write = 2, e_binary = 32 };
    enum { c_notOpenForWrite = -999, c_notOpenForRead = -998 };

    CXFile();
    // Flags 0 store the path without opening. The write bit creates or
    // truncates and opens for writing, whether or not the read bit is set;
    // read alone opens an existing file. Flags with neither bit open nothing
    // and store no path. A failed open keeps the path with nothing open.
    CXFile(const std::string& i_path, uint32_t i_flags);
    // A copy names the same file but never shares the open stream.
    CXFile(const CXFile& i_other);
    CXFile& operator=(const CXFile& i_other);
    CXFile(CXFile&& i_other) noexcept;
    CXFile& operator=(CXFile&& i_other) noexcept;
    virtual ~CXFile();

    virtual void Close();
    virtual bool IsOpen() const;
    // Bytes written or read (short counts on failure); -999 / -998 when not
    // open.
    virtual int64_t Write(const void* i_buffer, int64_t i_count);
    virtual int64_t Read(void* o_buffer, int64_t i_count);
    // Moves by i_offset from the current position: the offset when it got
    // there, otherwise the distance actually moved; 0 when not open.
    virtual int64_t Seek(int64_t i_offset);
};
