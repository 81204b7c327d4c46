/*
 * Names a directory by file reference, lists its entries and finds the system's special folders.
 * Only construction from a path opens a directory stream, which NextEntry reads and the destructor
 * closes. The other constructors leave the stream null, and GetPath works from the reference
 * alone. SpecialFolder turns a kind into a folder type and domain, looks that up and wraps the
 * resulting reference.
 */
#include "Common/XPlatform/CXDirectory.h"

#include "Common/XPlatform/XPaths.h"
#include "HostABI/FourCC.h"
#include "Platform/SpecialFolders.h"

#include <cstdint>
#include <cstring>

namespace {

struct SFolderKind {
    uint32_t m_type;
    int32_t m_domain;
};

SFolderKind FolderKind(int i_kind)
{
    using zovud::FourCC;
    switch (i_kind) {
    case CXDirectory::e_preferences: return {FourCC("pref"), zovud::c_userDomain};
    case CXDirectory::e_applicationSupportLocal: return {FourCC("asup"), zovud::c_localDomain};
    case CXDirectory::e_applicationSupportUser: return {FourCC("asup"), zovud::c_userDomain};
    case CXDirectory::e_logs: return {FourCC("logs"), zovud::c_userDomain};
    case CXDirectory::e_desktop: return {FourCC("desk"), zovud::c_userDomain};
    case CXDirectory::e_temporary: return {FourCC("temp"), zovud::c_userDomain};
    case CXDirectory::e_documents: return {FourCC("docs"), zovud::c_userDomain};
    case CXDirectory::e_applications: return {FourCC("apps"), zovud::c_localDomain};
    default: return {0, 0};
    }
}

} // namespace

CXDirectory::CXDirectory() : m_dirHandle(nullptr) {}

// A null path or a failed opendir leaves the handle null, and NextEntry then answers false.
CXDirectory::CXDirectory(const char* i_path) : m_dirHandle(i_path ? ::opendir(i_path) : nullptr) {}

CXDirectory::CXDirectory(const FSRef& i_ref) : m_dirHandle(nullptr) { m_ref = i_ref; }

CXDirectory::CXDirectory(const CXRef& i_ref) : m_dirHandle(nullptr) { m_ref = i_ref.GetRef(); }

// The stream is not shared with the copy, since both destructors would close the same handle.
CXDirectory::CXDirectory(const CXDirectory& i_other) : CXRef(), m_dirHandle(nullptr)
{
    m_ref = i_other.m_ref;
}

CXDirectory& CXDirectory::operator=(const CXRef& i_other)
{
    m_path = i_other.GetPath();
    m_ref = i_other.GetRef();
    return *this;
}

CXDirectory& CXDirectory::operator=(const CXDirectory& i_other)
{
    if (this != &i_other) {
        m_path = i_other.m_path;
        m_ref = i_other.m_ref;
    }
    return *this;
}

CXDirectory::~CXDirectory()
{
    if (m_dirHandle)
        ::closedir(m_dirHandle);
}

std::string CXDirectory::GetPath() const
{
    std::string path;
    FSRefToPath(m_ref, path);
    // An empty path stays empty; a slash added to it would name the root directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool CXDirectory::NextEntry(std::string& o_name)
{
    if (!m_dirHandle)
        return false;
    while (const dirent* entry = ::readdir(m_dirHandle)) {
        // readdir also reports the directory itself and its parent; a caller that descends into
        // entries would never finish if these came through.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        o_name = entry->d_name;
        return true;
    }
    // Nothing rewinds the stream, so an object lists its entries once.
    return false;
}

CXDirectory CXDirectory::SpecialFolder(int i_kind)
{
    const SFolderKind kind = FolderKind(i_kind);
    const auto folder = zovud::FindFolder(kind.m_type, kind.m_domain);
    // A failed lookup and a failed conversion to a reference both give a default directory, which
    // has no entries to list.
    if (!folder)
        return CXDirectory();
    FSRef ref;
    if (!zovud::MakeFileRef(*folder, ref))
        return CXDirectory();
    return CXDirectory(ref);
}
