/*
 * Turns paths into entry names and file times into zip dates, and converts the global comment
 * between text and items. The writer names entries here and the reader tests a name's form here
 * before looking it up, so both sides must keep to one form. Items lose their separators when
 * added, which is what lets the formatted text be split again on parsing.
 */
#include "PQM/Source/Packages/HpxPackageNames.h"

#include "PQM/Source/Packages/KbxMD5.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

std::string MakeHashedFileName(const std::string& i_path)
{
    if (i_path.empty())
        return std::string();
    std::string name = KbxMD5Hex(i_path.data(), i_path.size());
    const size_t dot = i_path.rfind('.');
    // For "kits/kick.wav" the result is 32 digits plus ".wav", 36 characters in all.
    if (dot != std::string::npos)
        name += i_path.substr(dot);
    return name;
}

bool IsHashedFileName(const std::string& i_name)
{
    if (i_name.size() < 32)
        return false;
    for (size_t i = 0; i < 32; ++i) {
        const char c = i_name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return i_name.size() == 32 || i_name[32] == '.';
}

void TimeToZipDate(time_t i_time, tm_zip& o_date)
{
    struct tm local {};
    // tm_year counts from 1900, so 80 means 1980; a tm_year of 124 is stored below as 2024.
    if (!localtime_r(&i_time, &local) || local.tm_year < 80) {
        // Zip (DOS) dates cannot hold a year before 1980.
        o_date = tm_zip{};
        o_date.tm_mday = 1;
        o_date.tm_year = 1980;
        return;
    }
    o_date.tm_sec = unsigned(local.tm_sec);
    o_date.tm_min = unsigned(local.tm_min);
    o_date.tm_hour = unsigned(local.tm_hour);
    o_date.tm_mday = unsigned(local.tm_mday);
    o_date.tm_mon = unsigned(local.tm_mon);
    o_date.tm_year = unsigned(local.tm_year + 1900);
}

bool GetFileTimeForZip(const std::string& i_path, tm_zip& o_date)
{
    time_t when = 0;
    bool found = false;
    if (i_path != "-") {
        char name[256];
        std::strncpy(name, i_path.c_str(), sizeof name - 1);
        // strncpy adds no terminator when the path has 255 characters or more.
        name[sizeof name - 1] = '\0';
        const size_t length = std::strlen(name);
        if (length > 0 && name[length - 1] == '/')
            name[length - 1] = '\0';
        struct stat status {};
        if (stat(name, &status) == 0) {
            when = status.st_mtime;
            found = true;
        }
    }
    // After a failure the time is still 0, locally in 1969 or 1970, so the date comes out as
    // 1980-01-01.
    TimeToZipDate(when, o_date);
    return found;
}

std::string RemoveCommentSeparators(const std::string& i_text)
{
    std::string text;
    text.reserve(i_text.size());
    for (char c : i_text) {
        if (c != '|' && c != ':')
            text += c;
    }
    return text;
}

void AddHpxCommentItem(KbxCommentItems& io_items, const std::string& i_key, const std::string& i_value)
{
    const std::string value = RemoveCommentSeparators(i_value);
    if (!value.empty())
        io_items[RemoveCommentSeparators(i_key)] = value;
}

KbxCommentItems DefaultHpxCommentItems()
{
    KbxCommentItems items;
    AddHpxCommentItem(items, "tag", "test");
    AddHpxCommentItem(items, "version", "2.0");
    return items;
}

// Nothing is stripped here: items must already be free of separators, as AddHpxCommentItem leaves
// them.
std::string FormatHpxComment(const KbxCommentItems& i_items)
{
    std::string text;
    for (const auto& [key, value] : i_items) {
        text += '|';
        text += key;
        text += ':';
        text += value;
    }
    return text;
}

void ParseHpxComment(const std::string& i_text, KbxCommentItems& io_items)
{
    if (i_text.empty())
        return;
    io_items.clear();
    std::string text = i_text;
    // Going backwards lets earlier pieces overwrite later ones. In "|a:1|a:2" the bar at 4 gives
    // a=2 and the text shrinks to "|a:1"; the bar at 0 then sets a=1 and empties the text, ending
    // the loop.
    for (size_t bar = text.rfind('|'); bar != std::string::npos; bar = text.rfind('|')) {
        const std::string item = text.substr(bar + 1);
        text.resize(bar);
        const size_t colon = item.find(':');
        if (colon == std::string::npos || item.find(':', colon + 1) != std::string::npos)
            continue;
        const std::string key = item.substr(0, colon);
        const std::string value = item.substr(colon + 1);
        if (!key.empty() && !value.empty())
            io_items[key] = value;
    }
}
