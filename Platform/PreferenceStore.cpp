/*
 * Keeps typed values in one text file per domain. Both public calls check the names first, then
 * take one lock and read the whole file into a map; nothing is cached between calls. A read looks
 * its key up there, while a write changes one entry and saves the full map again. Saving goes
 * through a temporary file that replaces the old one by rename.
 */
#include "Platform/PreferenceStore.h"

#include "Platform/SpecialFolders.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace zovud {

namespace {

constexpr const char* c_header = "# Kelvoy Zovud preferences 1";

// One lock serves every domain. It orders the threads of this process only; another process is not
// held back by it. Being a local static, it is constructed on first use.
std::mutex& StoreLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Domains become file names and keys stand at the start of a line: both are
// printable ASCII without the characters the format or a path would read.
bool IsPlainDomain(const std::string& i_domain)
{
    // Refusing a leading dot rules out "." and ".." as well as hidden files. The loop below
    // refuses '/', so the name cannot leave the folder.
    if (i_domain.empty() || i_domain[0] == '.')
        return false;
    for (char c : i_domain)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

// Keys are written without escaping, so a tab, newline or backslash in one would break its line.
// Spaces are allowed.
bool IsPlainKey(const std::string& i_key)
{
    if (i_key.empty())
        return false;
    for (char c : i_key)
        if (c < 0x20 || c > 0x7e || c == '\t' || c == '\\')
            return false;
    return true;
}

// Keeps each value on a single line, as a raw newline would end the entry early. The backslash
// itself is doubled so that Unescape can tell it from an escape.
std::string Escape(const std::string& i_text)
{
    std::string out;
    for (char c : i_text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The reverse of Escape. A backslash at the end or before an unknown letter yields nothing, and
// Load then skips that line.
std::optional<std::string> Unescape(const std::string& i_text)
{
    std::string out;
    for (size_t i = 0; i < i_text.size(); ++i) {
        if (i_text[i] != '\\') {
            out += i_text[i];
            continue;
        }
        if (++i == i_text.size())
            return std::nullopt;
        switch (i_text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::string DomainFile(const std::string& i_domain)
{
    return PreferencesFolder() + "/" + i_domain + ".prefs";
}

using Values = std::map<std::string, PreferenceValue>;

// Lines "key<TAB>int<TAB>123" and "key<TAB>string<TAB>escaped text"; lines
// that do not read so are skipped.
Values Load(const std::string& i_file)
{
    Values values;
    FILE* file = std::fopen(i_file.c_str(), "rb");
    if (!file)
        return values;
    std::string content;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, count);
    std::fclose(file);

    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        const size_t tab1 = line.find('\t');
        // A missing first tab carries over as npos, so the one test below covers both. The header
        // line has no tabs and drops out here too.
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const std::string key = line.substr(0, tab1);
        const std::string kind = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string text = line.substr(tab2 + 1);
        if (!IsPlainKey(key))
            continue;
        if (kind == "int") {
            int64_t number = 0;
            // The number must use up the whole text: "12x" is refused although its start parses,
            // and so is a value outside 64 bits.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error == std::errc() && end == text.data() + text.size() && !text.empty())
                values[key] = number;
        } else if (kind == "string") {
            if (auto unescaped = Unescape(text))
                values[key] = *unescaped;
        }
    }
    return values;
}

// Creates each parent in turn, since mkdir makes one level only. For "/home/u/.config" the steps
// are "/home", "/home/u" and then the full path, when find returns npos and ends the loop.
bool MakeFolders(const std::string& i_path)
{
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = i_path.find('/', slash + 1);
        const std::string part = i_path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a plain file of that name, so the final path is checked to be a
    // folder.
    struct stat info {};
    return ::stat(i_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A single write may take only part of the bytes or be interrupted by a signal, so it repeats
// until all are written.
bool WriteAll(int i_fd, const std::string& i_text)
{
    size_t done = 0;
    while (done < i_text.size()) {
        const ssize_t written = ::write(i_fd, i_text.data() + done, i_text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

bool Save(const std::string& i_folder, const std::string& i_file, const Values& i_values)
{
    std::string text = std::string(c_header) + "\n";
    for (const auto& [key, value] : i_values) {
        if (const auto* number = std::get_if<int64_t>(&value))
            text += key + "\tint\t" + std::to_string(*number) + "\n";
        else
            text += key + "\tstring\t" + Escape(std::get<std::string>(value)) + "\n";
    }
    // The temporary file lies beside the target because rename cannot cross file systems. mkstemp
    // replaces the X characters in the string itself, which later calls then use as the name.
    std::string temp = i_file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The content is flushed before the rename; otherwise a crash could leave the new name on a
    // file whose data never reached the disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), i_file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(i_folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place here, so a failure to open or flush the folder does not
    // change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

std::string PreferencesFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as it would depend on the current directory.
    const std::string base =
        (config && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
    return base + "/kelvoy-zovud";
}

std::optional<PreferenceValue> ReadPreference(const std::string& i_domain, const std::string& i_key)
{
    if (!IsPlainDomain(i_domain) || !IsPlainKey(i_key))
        return std::nullopt;
    std::lock_guard<std::mutex> guard(StoreLock());
    const Values values = Load(DomainFile(i_domain));
    const auto found = values.find(i_key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

bool WritePreference(const std::string& i_domain, const std::string& i_key,
                     const PreferenceValue& i_value)
{
    if (!IsPlainDomain(i_domain) || !IsPlainKey(i_key))
        return false;
    // Held from load to save, so that two threads writing different keys cannot undo each other's
    // change.
    std::lock_guard<std::mutex> guard(StoreLock());
    const std::string folder = PreferencesFolder();
    if (!MakeFolders(folder))
        return false;
    const std::string file = DomainFile(i_domain);
    Values values = Load(file);
    values[i_key] = i_value;
    return Save(folder, file, values);
}

} // namespace zovud
