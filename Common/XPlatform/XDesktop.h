#pragma once
// Showing a file on the desktop and opening web pages.
#include <string>
#include <utility>
#include <vector>

// Shows the folder holding the item; nothing when the path names no item.
void RevealInFinder(const char* i_path);

// Opens the address with the desktop's default handler (normally a web
// browser). Blanks and other bytes a URL may not hold are escaped; nothing
// happens when the text is no URL.
void OpenURL(const char* i_text);

// The address followed by "?" and the query, each key and value escaped so
// that what they hold cannot change the query's shape.
std::string URLWithQuery(const std::string& i_address,
                         const std::vector<std::pair<std::string, std::string>>& i_query);
