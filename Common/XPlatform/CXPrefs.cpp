/*
 * Maps product ids to preference domains and reads or writes typed values there. The constructor
 * builds the domain list once; each access first checks the id, then the pointers, and then goes
 * to the preference store. Getters write to the caller's output only after the value has passed
 * every test.
 */
#include "Common/XPlatform/CXPrefs.h"

#include "Common/QPlugIn/QAssert.h"
#include "Platform/PreferenceStore.h"

#include <cstring>

namespace {

constexpr const char* c_domainPrefix = "com.kelvoy.";
// Indexed by EKelvoyPrefsID, so the order must match the enum; a missing word would leave a null
// pointer that the constructor then appends.
constexpr const char* c_productWords[e_kelvoyID_numIDs] = {
    "kelvoytools", "nb7", "reelcore", "pk3", "j4011", "qhz",
    "wq9", "ixornel", "pqm", "kbx", "zebdemos"};

// Negative ids become large ones, so the one check catches both.
unsigned CheckedID(int i_id)
{
    const unsigned i_ID = unsigned(i_id);
    QASSERT(i_ID < e_kelvoyID_numIDs);
    return i_ID;
}

} // namespace

CXPrefs::CXPrefs()
{
    for (const char* word : c_productWords)
        m_domains.push_back(std::string(c_domainPrefix) + word);
}

CXPrefs::~CXPrefs() = default;

const std::string& CXPrefs::Domain(int i_ID) const { return m_domains[CheckedID(i_ID)]; }

bool CXPrefs::GetInt(int i_ID, const char* i_key, int* o_value)
{
    const std::string& domain = m_domains[CheckedID(i_ID)];
    if (!i_key || !o_value)
        return false;
    const auto value = zovud::ReadPreference(domain, i_key);
    // A value stored under another type yields null here and counts as not found; nothing is
    // converted.
    const auto* number = value ? std::get_if<int64_t>(&*value) : nullptr;
    if (!number || *number < INT32_MIN || *number > INT32_MAX)
        return false;
    *o_value = int(*number);
    return true;
}

bool CXPrefs::GetString(int i_ID, const char* i_key, char* o_buffer, int i_bufferSize)
{
    const std::string& domain = m_domains[CheckedID(i_ID)];
    if (!i_key || !o_buffer || i_bufferSize <= 0)
        return false;
    const auto value = zovud::ReadPreference(domain, i_key);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    // The extra 1 is for the NUL: 7 characters need a buffer of 8. Longer text is refused, not
    // cut.
    if (!text || text->size() + 1 > size_t(i_bufferSize))
        return false;
    for (char c : *text)
        if (static_cast<unsigned char>(c) > 127 || c == '\0')
            return false;
    std::memcpy(o_buffer, text->c_str(), text->size() + 1);
    return true;
}

bool CXPrefs::SetInt(int i_ID, const char* i_key, int32_t i_value)
{
    const std::string& domain = m_domains[CheckedID(i_ID)];
    if (!i_key)
        return false;
    return zovud::WritePreference(domain, i_key, int64_t(i_value));
}
