#pragma once
// Names, dates and the global comment of sample packages (zip archives with
// the extension "hpx").
#include <zip.h>

#include <map>
#include <string>

using KbxCommentItems = std::map<std::string, std::string>;

// The name of a package's information entry.
inline constexpr const char* c_packageInfoName = "Info.hpx";

// The entry name of a channel file: the MD5 of the path's bytes as 32
// lowercase hex digits, then the path's extension (from its last "." anywhere
// in the path, dot included; none without a "."). An empty path gives "".
std::string MakeHashedFileName(const std::string& i_path);
// True when the name has the form MakeHashedFileName gives a non-empty path.
bool IsHashedFileName(const std::string& i_name);

// Fills the zip date with the local modification time of the file (a trailing
// "/" removed; the path cut at 255 characters) and answers true; "-" and
// files that cannot be examined get the local time of time value 0 and false.
// Zip dates start in 1980: earlier times are given as 1980-01-01 00:00:00.
bool GetFileTimeForZip(const std::string& i_path, tm_zip& o_date);
// The local time of a time value as a zip date (clamped to 1980 as above).
void TimeToZipDate(time_t i_time, tm_zip& o_date);

// The text without "|" and ":".
std::string RemoveCommentSeparators(const std::string& i_text);
// Adds key and value with their separators removed; an empty value adds
// nothing.
void AddHpxCommentItem(KbxCommentItems& io_items, const std::string& i_key, const std::string& i_value);
// The items every package is written with: tag "test", version "2.0".
KbxCommentItems DefaultHpxCommentItems();
// "|key:value" for each item in key order.
std::string FormatHpxComment(const KbxCommentItems& i_items);
// Parses a global comment: the text is cut at its "|"s from the end; each
// piece with exactly one ":" and a non-empty key and value is an item (an
// earlier piece wins over a later one with the same key); other pieces and
// whatever precedes the first "|" are skipped. An empty text leaves the items
// as they were.
void ParseHpxComment(const std::string& i_text, KbxCommentItems& io_items);
