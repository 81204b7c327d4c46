/*
 * Maps a folder type and a domain to a path on this machine. User folders come from environment
 * variables or the user-dirs.dirs file, with fixed names under the home folder as fallback; the
 * machine's folders are fixed paths. FindFolder answers only with paths that stat reports as
 * folders, and an unknown type or domain gives nothing.
 */
#include "Platform/SpecialFolders.h"

#include "HostABI/FourCC.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zovud {

namespace {

// stat follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::string& i_path)
{
    struct stat info {};
    return !i_path.empty() && ::stat(i_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Stops at one character, so the root folder "/" survives.
std::string Trimmed(std::string i_path)
{
    while (i_path.size() > 1 && i_path.back() == '/')
        i_path.pop_back();
    return i_path;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
std::string BaseFolder(const char* i_variable, const char* i_homeRelative)
{
    const char* value = std::getenv(i_variable);
    if (value && value[0] == '/')
        return Trimmed(value);
    return HomeFolder() + "/" + i_homeRelative;
}

// A user folder from user-dirs.dirs (XDG_DESKTOP_DIR="$HOME/Desktop").
std::optional<std::string> UserDir(const std::string& i_name)
{
    std::ifstream file(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = i_name + "=\"";
    while (std::getline(file, line)) {
        // An empty line fails the prefix test first, so back() is never called on it.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // For example, "$HOME/Desktop" becomes "/home/u/Desktop" when the home folder is
        // "/home/u". Other variables are not expanded, and a value that is not absolute is passed
        // over in favour of a later line.
        if (value.compare(0, 5, "$HOME") == 0)
            value = HomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return Trimmed(value);
    }
    return std::nullopt;
}

std::optional<std::string> UserFolder(const char* i_variable, const char* i_default)
{
    // A configured folder that does not exist is treated like one not configured, and the standard
    // name is tried next.
    if (auto configured = UserDir(i_variable); configured && IsFolder(*configured))
        return configured;
    const std::string standard = HomeFolder() + "/" + i_default;
    if (IsFolder(standard))
        return standard;
    // A desktop without the folder keeps such files in the home folder.
    const std::string home = HomeFolder();
    return IsFolder(home) ? std::optional<std::string>(home) : std::nullopt;
}

std::optional<std::string> Existing(const std::string& i_path)
{
    return IsFolder(i_path) ? std::optional<std::string>(i_path) : std::nullopt;
}

} // namespace

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return Trimmed(home);
    // The entry belongs to the C library and a later lookup may overwrite it; Trimmed returns a
    // string of its own.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return Trimmed(entry->pw_dir);
    return "/";
}

std::optional<std::string> FindFolder(uint32_t i_folderType, int32_t i_domain)
{
    if (i_domain == c_userDomain) {
        switch (i_folderType) {
        case FourCC("pref"): return Existing(BaseFolder("XDG_CONFIG_HOME", ".config"));
        case FourCC("asup"): return Existing(BaseFolder("XDG_DATA_HOME", ".local/share"));
        case FourCC("logs"): return Existing(BaseFolder("XDG_STATE_HOME", ".local/state"));
        case FourCC("desk"): return UserFolder("XDG_DESKTOP_DIR", "Desktop");
        case FourCC("docs"): return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
        case FourCC("temp"): {
            const char* tmp = std::getenv("TMPDIR");
            // A TMPDIR that is relative or names no folder falls through to /tmp.
            if (tmp && tmp[0] == '/' && IsFolder(Trimmed(tmp)))
                return Trimmed(tmp);
            return Existing("/tmp");
        }
        default: return std::nullopt;
        }
    }
    if (i_domain == c_localDomain) {
        switch (i_folderType) {
        case FourCC("asup"): return Existing("/usr/local/share");
        case FourCC("apps"): return Existing("/usr/share/applications");
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace zovud
