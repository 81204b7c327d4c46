#pragma once
#include <string>

// For each character of i_chars in order, replaces every occurrence in
// io_text by a blank (i_toBlank) or erases it.
void StringReplaceChars(std::string& io_text, const char* i_chars, bool i_toBlank);
