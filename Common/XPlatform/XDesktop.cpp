/*
 * Hands paths and addresses to the desktop, dropping null input and text from which no URL can be
 * made.
 */
#include "Common/XPlatform/XDesktop.h"

#include "Platform/DesktopOpener.h"
#include "Platform/UrlText.h"

void RevealInFinder(const char* i_path)
{
    if (i_path && *i_path)
        zovud::desktop::RevealPath(i_path);
}

void OpenURL(const char* i_text)
{
    if (!i_text)
        return;
    if (const auto url = zovud::desktop::MakeURL(i_text))
        zovud::desktop::OpenURLText(*url);
}

std::string URLWithQuery(const std::string& i_address,
                         const std::vector<std::pair<std::string, std::string>>& i_query)
{
    if (i_query.empty())
        return i_address;
    // An address that already has a query is continued: "p?a=1" gets "&", plain "p" gets "?".
    const char separator = i_address.find('?') == std::string::npos ? '?' : '&';
    return i_address + separator + zovud::desktop::MakeQuery(i_query);
}
