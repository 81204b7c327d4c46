#pragma once
// Plain text on the host's clipboard.
#include <string>

// Replaces the clipboard's contents with the text; nothing changes when the
// clipboard cannot be opened.
void ClipboardPutText(const std::string& i_text);

// At most 254 bytes of the clipboard's text, cut at the first NUL; false (out
// unchanged) when the clipboard holds no text.
bool ClipboardGetText(std::string& o_text);
