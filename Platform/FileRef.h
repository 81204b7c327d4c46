#pragma once
// A reference to an item on disk, 80 bytes like the file references the
// system keeps in its file objects: it names the item by identity (device and
// inode) and remembers where it was found. All zero is no reference.
#include <cstdint>
#include <string>

namespace zovud {

struct FileRef {
    uint8_t bytes[80];
};

// A reference to the existing item the path names (made absolute, links
// resolved); false and an all-zero reference when there is none.
bool MakeFileRef(const std::string& i_path, FileRef& o_ref);

// The item's absolute path, when the reference is valid and the item is still
// there; false and an empty path otherwise.
bool FileRefPath(const FileRef& i_ref, std::string& o_path);

bool IsNullFileRef(const FileRef& i_ref);

} // namespace zovud
