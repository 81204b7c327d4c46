/*
 * Checks special folders, directory listing and file references against real temporary folders.
 * The fixture points the environment at its own root, so lookups run from a variable or
 * user-dirs.dirs to a folder the test controls. A CXDirectory has two independent sides: a
 * reference, read through GetPath, and a stream, read through IsOpen and NextEntry. Which side a
 * constructor, copy or assignment fills is what several of the tests pin down.
 */
#include "Common/XPlatform/CXDirectory.h"
#include "Common/XPlatform/XPaths.h"

#include "Support/DesktopHost.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

using zovud::test::ScopedEnv;
using zovud::test::TempFolder;
namespace fs = std::filesystem;

// A home folder with the usual XDG folders; the variables point into it.
class SpecialFolders : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so m_root must stay declared
    // before the variables whose values are built from its path. XDG_STATE_HOME gets no value,
    // which forces the fallback to .local/state below HOME.
    SpecialFolders()
        : m_home("HOME", m_root.Path() + "/home"),
          m_config("XDG_CONFIG_HOME", m_root.Path() + "/config"),
          m_data("XDG_DATA_HOME", m_root.Path() + "/data"),
          m_state("XDG_STATE_HOME", std::nullopt),
          m_tmp("TMPDIR", m_root.Path() + "/tmp")
    {
        for (const char* sub : {"home", "home/.local/state", "home/Documents", "config", "data",
                                "tmp", "desk top"})
            fs::create_directories(m_root.Path() + "/" + sub);
        // One entry is an absolute path with a space and the other starts with $HOME, so both
        // quoting and expansion are exercised. The temporary stream closes at the end of the
        // statement, so the file is complete before a lookup reads it.
        std::ofstream(m_root.Path() + "/config/user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"" << m_root.Path()
            << "/desk top\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    }

    // Adds the trailing slash that GetPath puts after a folder.
    std::string Root(const std::string& i_sub) const { return m_root.Path() + "/" + i_sub + "/"; }

    TempFolder m_root;
    ScopedEnv m_home, m_config, m_data, m_state, m_tmp;
};

TEST_F(SpecialFolders, KindsResolveToTheXDGFolders)
{
    const struct {
        int kind;
        std::string expected;
    } cases[] = {
        {CXDirectory::e_preferences, Root("config")},
        {CXDirectory::e_applicationSupportUser, Root("data")},
        {CXDirectory::e_logs, Root("home/.local/state")},
        {CXDirectory::e_desktop, Root("desk top")},
        {CXDirectory::e_temporary, Root("tmp")},
        {CXDirectory::e_documents, Root("home/Documents")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CXDirectory::SpecialFolder(c.kind).GetPath(), c.expected) << "kind " << c.kind;

    EXPECT_EQ(CXDirectory::DocumentsFolder().GetPath(), Root("home/Documents"));
    EXPECT_EQ(CXDirectory::TemporaryFolder().GetPath(), Root("tmp"));
    EXPECT_EQ(CXDirectory::ApplicationSupportFolder(true).GetPath(), Root("data"));
    // The machine-wide folders lie outside the home folder.
    const std::string local = CXDirectory::ApplicationSupportFolder(false).GetPath();
    // This folder belongs to the machine and cannot be redirected, so its path is checked just
    // where it exists.
    if (fs::is_directory("/usr/local/share")) {
        EXPECT_EQ(local, "/usr/local/share/");
    }
    // Numbers that stand for no folder give an empty path.
    for (int kind : {0, 9, -1, 100})
        EXPECT_EQ(CXDirectory::SpecialFolder(kind).GetPath(), "") << "kind " << kind;
}

TEST_F(SpecialFolders, MissingFoldersAreNotCreated)
{
    fs::remove_all(m_root.Path() + "/data");
    // XDG_DATA_HOME still names the folder, so a lookup has to check that it exists before
    // returning it.
    EXPECT_EQ(CXDirectory::ApplicationSupportFolder(true).GetPath(), "");
    EXPECT_FALSE(fs::exists(m_root.Path() + "/data"));

    // Without a Documents folder the desktop keeps documents in the home folder.
    fs::remove_all(m_root.Path() + "/home/Documents");
    EXPECT_EQ(CXDirectory::DocumentsFolder().GetPath(), Root("home"));
}

TEST(CXDirectory, ListsTheEntriesOfAFolder)
{
    TempFolder folder;
    for (const char* name : {"a.wav", "b.wav", "c d.txt"})
        std::ofstream(folder.File(name)) << name;
    fs::create_directory(folder.File("sub"));

    CXDirectory directory(folder.Path().c_str());
    ASSERT_TRUE(directory.IsOpen());
    EXPECT_EQ(directory.GetPath(), "");  // a path-opened folder keeps no reference
    // A directory is read in no fixed order, so the names are compared as a set. The exact match
    // also shows that "." and ".." are left out.
    std::set<std::string> names;
    std::string name;
    while (directory.NextEntry(name))
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"a.wav", "b.wav", "c d.txt", "sub"}));

    CXDirectory missing(folder.File("nothing").c_str());
    EXPECT_FALSE(missing.IsOpen());
    // A folder that failed to open simply has no entries, so a reading loop ends at once.
    EXPECT_FALSE(missing.NextEntry(name));
    CXDirectory none(nullptr);
    EXPECT_FALSE(none.IsOpen());
}

TEST(CXDirectory, CopiesTakeTheReferenceNotTheStream)
{
    TempFolder folder;
    const FSRef ref = PathToFSRef(folder.Path());
    CXDirectory byRef(ref);
    EXPECT_EQ(byRef.GetPath(), folder.Path() + "/");
    CXDirectory copy(byRef);
    EXPECT_EQ(copy.GetPath(), folder.Path() + "/");

    CXDirectory open(folder.Path().c_str());
    // Assignment takes over the reference alone: the stream opened by path stays open, and
    // GetPath, empty until now, gives the folder of byRef.
    open = byRef;
    EXPECT_TRUE(open.IsOpen());  // the stream is untouched
    EXPECT_EQ(open.GetPath(), folder.Path() + "/");
    CXDirectory fromOpen(open);
    // The copy of an open folder starts closed, so two objects do not share one stream; a caller
    // who wants to list entries must open the folder anew.
    EXPECT_FALSE(fromOpen.IsOpen());
}

TEST(XPaths, PathsAndReferencesRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.File("odd: name.wav");  // ':' is an ordinary byte here
    std::ofstream(path) << "x";

    const FSRef ref = PathToFSRef(path);
    EXPECT_FALSE(zovud::IsNullFileRef(ref));
    std::string back;
    EXPECT_EQ(FSRefToPath(ref, back), 0);
    EXPECT_EQ(back, fs::canonical(path).string());

    EXPECT_TRUE(zovud::IsNullFileRef(PathToFSRef(folder.File("missing"))));
    EXPECT_TRUE(zovud::IsNullFileRef(PathToFSRef("")));
    FSRef zero{};
    // The old text shows that a failed conversion clears the output string.
    back = "stale";
    EXPECT_EQ(FSRefToPath(zero, back), c_fileNotFound);
    EXPECT_EQ(back, "");

    // A reference names the item: once it is gone, or another item stands at
    // its path, the reference no longer resolves.
    std::ofstream(folder.File("other")) << "another";
    // The rename puts a different file at the same path. A check that the path exists would pass,
    // so the reference has to identify the file itself.
    fs::rename(folder.File("other"), path);
    EXPECT_EQ(FSRefToPath(ref, back), c_fileNotFound);
    EXPECT_EQ(back, "");
}

} // namespace
