#pragma once
// Conversions between paths and file references.
#include "Common/XPlatform/CXRef.h"

#include <cstdint>
#include <string>

enum { c_fileNotFound = -43 };

// A reference to the item the POSIX path names; all zero when there is none.
FSRef PathToFSRef(const std::string& i_path);

// The item's POSIX path: 0, or -43 with an empty path when the reference names
// no existing item.
int32_t FSRefToPath(const FSRef& i_ref, std::string& o_path);
