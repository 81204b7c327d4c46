#pragma once
// The user's and the machine's well-known folders, found the way a Linux
// desktop expects (XDG base and user directories, POSIX temporary folder).
#include <cstdint>
#include <optional>
#include <string>

namespace zovud {

constexpr int32_t c_userDomain = -32763;
constexpr int32_t c_localDomain = -32765;

// The existing folder of the given type ('pref', 'asup', 'logs', 'desk',
// 'temp', 'docs', 'apps') in the given domain, without creating anything;
// nothing when there is no such folder. The path has no trailing '/'.
std::optional<std::string> FindFolder(uint32_t i_folderType, int32_t i_domain);

// $HOME, or the password database's home folder.
std::string HomeFolder();

} // namespace zovud
