#pragma once
// The maker's version-check web page, opened at most once per loaded bundle.
//
// The page's address is a setting: the text under "VersionPageURL" in the
// maker's tools preferences (CXPrefs, e_kelvoyID_tools); an http or https
// address stored there replaces the built-in one. The query carries the
// product name under "plugin" and the version text followed by 'I' under
// "version", both escaped, so neither can change the query's shape.
#include <string>

constexpr const char* c_kelvoyDefaultVersionPage = "https://www.kelvoy.com/versioncheck";
constexpr const char* c_kelvoyVersionPageKey = "VersionPageURL";

// The address in use now: the setting when it holds an http(s) address, else
// the built-in one.
std::string KelvoyVersionPageAddress();

// The whole page address with its query (null texts count as empty).
std::string KelvoyVersionPageURL(const char* i_productName, const char* i_versionText);

// Opens the page through the desktop's OpenURL on the first call in the
// bundle's life and answers true; every later call, from any instance, opens
// nothing and answers false.
bool OpenKelvoyVersionPageOnce(const char* i_productName, const char* i_versionText);

// Forgets the first call (for tests that need a fresh bundle's behaviour).
void ResetKelvoyVersionPageForTesting();
