/*
 * Builds the version page's address from the stored setting or the built-in default, adds product
 * and version as a query, and lets one atomic flag decide which call opens it.
 */
#include "Common/EffectLayerAddon/KelvoyVersionPage.h"

#include <atomic>
#include <cstring>

#include "Common/XPlatform/CXPrefs.h"
#include "Common/XPlatform/XDesktop.h"

namespace {

std::atomic<bool> s_versionPageOpened{false};

bool IsWebAddress(const char* i_text)
{
    return std::strncmp(i_text, "https://", 8) == 0 || std::strncmp(i_text, "http://", 7) == 0;
}

} // namespace

std::string KelvoyVersionPageAddress()
{
    char address[1024] = {};
    CXPrefs prefs;
    if (prefs.GetString(e_kelvoyID_tools, c_kelvoyVersionPageKey, address, sizeof address) && IsWebAddress(address))
        return address;
    return c_kelvoyDefaultVersionPage;
}

std::string KelvoyVersionPageURL(const char* i_productName, const char* i_versionText)
{
    const std::string name = i_productName ? i_productName : "";
    const std::string version = std::string(i_versionText ? i_versionText : "") + "I";
    return URLWithQuery(KelvoyVersionPageAddress(), {{"plugin", name}, {"version", version}});
}

bool OpenKelvoyVersionPageOnce(const char* i_productName, const char* i_versionText)
{
    // The exchange sets the flag and reads its old value in one step, so of two threads calling
    // together only one goes on. It is set before OpenURL runs, so a page that fails to open is
    // not tried again.
    if (s_versionPageOpened.exchange(true))
        return false;
    OpenURL(KelvoyVersionPageURL(i_productName, i_versionText).c_str());
    return true;
}

void ResetKelvoyVersionPageForTesting()
{
    s_versionPageOpened.store(false);
}
