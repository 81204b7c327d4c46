#pragma once
// Something on disk: the stream of an open file, the path it was given and
// the reference of a folder that was found.
#include "Platform/FileRef.h"

#include <cstdio>
#include <string>

typedef zovud::FileRef FSRef;

class CXRef {
public:
    CXRef() : m_handle(nullptr), m_path(), m_ref() {}
    CXRef(const CXRef&) = default;
    CXRef& operator=(const CXRef&) = default;

    // The path a file was given (a chosen file's path); empty otherwise.
    const std::string& GetPath() const { return m_path; }
    const FSRef& GetRef() const { return m_ref; }

protected:
    FILE* m_handle;  // the open stream of a CXFile; null when none
    std::string m_path;
    FSRef m_ref;     // the folder a CXDirectory found; all zero when none
};
