#pragma once
// A folder: one the caller names (with an open directory stream to list it)
// or one of the user's special folders (by reference, path on request).
#include "Common/XPlatform/CXRef.h"

#include <dirent.h>
#include <string>

class CXDirectory : public CXRef {
public:
    // Special folder kinds.
    enum {
        e_preferences = 1,
        e_applicationSupportLocal = 2,
        e_applicationSupportUser = 3,
        e_logs = 4,
        e_desktop = 5,
        e_temporary = 6,
        e_documents = 7,
        e_applications = 8
    };

    CXDirectory();
    explicit CXDirectory(const char* i_path);  // opens a stream; keeps no path
    explicit CXDirectory(const FSRef& i_ref);
    explicit CXDirectory(const CXRef& i_ref);   // the reference only
    CXDirectory(const CXDirectory& i_other);    // the reference only, no stream
    // Copies the path and reference; the stream stays as it is.
    CXDirectory& operator=(const CXRef& i_other);
    CXDirectory& operator=(const CXDirectory& i_other);
    virtual ~CXDirectory();

    // The folder's path with "/" appended; empty when there is no reference.
    virtual std::string GetPath() const;

    bool IsOpen() const { return m_dirHandle != nullptr; }
    // The next entry's name of the open stream ("." and ".." skipped); false
    // at the end or without a stream.
    bool NextEntry(std::string& o_name);

    static CXDirectory SpecialFolder(int i_kind);
    static CXDirectory TemporaryFolder() { return SpecialFolder(e_temporary); }
    static CXDirectory DocumentsFolder() { return SpecialFolder(e_documents); }
    static CXDirectory ApplicationSupportFolder(bool i_user)
    {
        return SpecialFolder(i_user ? e_applicationSupportUser : e_applicationSupportLocal);
    }

protected:
    DIR* m_dirHandle;
};
