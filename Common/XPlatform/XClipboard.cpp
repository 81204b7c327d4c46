/*
 * Passes text to the host's clipboard and reads a bounded amount back.
 */
#include "Common/XPlatform/XClipboard.h"

#include "Platform/HostDesktop.h"

namespace {
constexpr uint32_t c_maxClipboardText = 254;
}

void ClipboardPutText(const std::string& i_text) { zovud::desktop::PutClipboardText(i_text); }

bool ClipboardGetText(std::string& o_text)
{
    auto text = zovud::desktop::GetClipboardText(c_maxClipboardText);
    if (!text)
        return false;
    // Bytes "ab", NUL, "cd" come back as "ab"; o_text is assigned only after this cut.
    const size_t nul = text->find('\0');
    if (nul != std::string::npos)
        text->resize(nul);
    o_text = std::move(*text);
    return true;
}
