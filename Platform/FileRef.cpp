/*
 * Packs a small body into the opaque bytes of a reference: a magic word, an index into a shared
 * path table, and the item's device and inode. MakeFileRef enters the path in the table;
 * FileRefPath looks it up again and checks that the same item still stands there. Entries are
 * never removed, so an index stays valid as long as the table lives, but means nothing in another
 * process.
 */
#include "Platform/FileRef.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace zovud {

namespace {

constexpr uint32_t c_magic = 0x7a667266;  // 'zfrf'

struct RefBody {
    uint32_t magic;
    uint32_t pathIndex;
    uint64_t device;
    uint64_t inode;
};
// Both directions copy sizeof(RefBody) bytes, so a larger body would overrun the reference.
static_assert(sizeof(RefBody) <= sizeof(FileRef));

// Paths found so far, each once: a reference carries only its index.
struct PathTable {
    std::mutex lock;
    std::vector<std::string> paths;
    std::unordered_map<std::string, uint32_t> indices;
};

PathTable& Table()
{
    static PathTable s_table;
    return s_table;
}

} // namespace

bool MakeFileRef(const std::string& i_path, FileRef& o_ref)
{
    // Clears the bytes past the body too, and leaves a null reference on every failure below.
    std::memset(&o_ref, 0, sizeof o_ref);
    if (i_path.empty())
        return false;
    char* resolved = ::realpath(i_path.c_str(), nullptr);
    if (!resolved)
        return false;
    std::string path(resolved);
    std::free(resolved);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;

    RefBody body{c_magic, 0, uint64_t(info.st_dev), uint64_t(info.st_ino)};
    {
        auto& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.indices.find(path);
        if (found == table.indices.end()) {
            // The index is the size before push_back: the first path gets 0, the second 1. Both
            // containers must grow together under the lock.
            found = table.indices.emplace(path, uint32_t(table.paths.size())).first;
            table.paths.push_back(path);
        }
        body.pathIndex = found->second;
    }
    std::memcpy(o_ref.bytes, &body, sizeof body);
    return true;
}

bool FileRefPath(const FileRef& i_ref, std::string& o_path)
{
    o_path.clear();
    RefBody body{};
    std::memcpy(&body, i_ref.bytes, sizeof body);
    // An all-zero reference stops here, since its magic is 0.
    if (body.magic != c_magic)
        return false;
    std::string path;
    {
        auto& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        if (body.pathIndex >= table.paths.size())
            return false;
        path = table.paths[body.pathIndex];
    }
    // The reference is to the item, not the name: a different item now
    // standing at the path is not the one referred to.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || uint64_t(info.st_dev) != body.device ||
        uint64_t(info.st_ino) != body.inode)
        return false;
    o_path = std::move(path);
    return true;
}

bool IsNullFileRef(const FileRef& i_ref)
{
    for (uint8_t byte : i_ref.bytes)
        if (byte != 0)
            return false;
    return true;
}

} // namespace zovud
