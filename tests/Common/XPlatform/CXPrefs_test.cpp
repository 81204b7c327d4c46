/*
 * Checks that CXPrefs keeps values per product domain, each domain in its own text file in the
 * kelvoy-zovud folder under XDG_CONFIG_HOME. The fixture points that variable at a temporary
 * folder, so the tests do not touch the user's own settings. Values are written through one
 * object, or straight through WritePreference, and read back through another, which shows that
 * they travel by disk. A get that fails returns false and leaves the caller's integer as it was.
 */
#include "Common/XPlatform/CXPrefs.h"

#include "Platform/PreferenceStore.h"
#include "Support/DesktopHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using zovud::test::DesktopHost;
using zovud::test::ScopedEnv;
using zovud::test::TempFolder;
namespace fs = std::filesystem;

class CXPrefsTest : public ::testing::Test {
protected:
    // The order of these two members matters: m_env takes the folder's path, so the folder has to
    // be built first, and it is destroyed last.
    TempFolder m_config;
    ScopedEnv m_env{"XDG_CONFIG_HOME", m_config.Path()};
};

TEST_F(CXPrefsTest, DomainsFollowTheProductTable)
{
    CXPrefs prefs;
    // The position in this table is the product id, so a new id needs its word at the same index.
    // With 11 words the valid ids are 0 to 10.
    const char* words[] = {"kelvoytools", "nb7", "reelcore", "pk3", "j4011", "qhz",
                           "wq9", "ixornel", "pqm", "kbx", "zebdemos"};
    for (int id = 0; id < e_kelvoyID_numIDs; ++id)
        EXPECT_EQ(prefs.Domain(id), std::string("com.kelvoy.") + words[id]);
}

TEST_F(CXPrefsTest, ValuesPersistPerDomainAndKey)
{
    int value = 77;
    {
        CXPrefs prefs;
        EXPECT_FALSE(prefs.GetInt(e_kelvoyID_kbx, "SamplesViewHeight", &value));
        EXPECT_EQ(value, 77);
        EXPECT_TRUE(prefs.SetInt(e_kelvoyID_kbx, "SamplesViewHeight", 312));
        EXPECT_TRUE(prefs.SetInt(e_kelvoyID_kbx, "Expert", -1));
        EXPECT_TRUE(prefs.SetInt(e_kelvoyID_pqm, "SamplesViewHeight", 5));
        // The lowest int checks that the sign and all the digits survive the trip through text.
        EXPECT_TRUE(prefs.SetInt(e_kelvoyID_nb7, "Big", INT32_MIN));
    }
    CXPrefs later;  // a new object reads what the first wrote
    ASSERT_TRUE(later.GetInt(e_kelvoyID_kbx, "SamplesViewHeight", &value));
    EXPECT_EQ(value, 312);
    ASSERT_TRUE(later.GetInt(e_kelvoyID_kbx, "Expert", &value));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(later.GetInt(e_kelvoyID_pqm, "SamplesViewHeight", &value));
    EXPECT_EQ(value, 5);  // the same key in another domain is its own value
    ASSERT_TRUE(later.GetInt(e_kelvoyID_nb7, "Big", &value));
    EXPECT_EQ(value, INT32_MIN);
    // Left out are 8 and 9, which hold this key, and 1, whose domain holds only Big. The other
    // domains must not pick up a neighbour's value.
    for (int id : {0, 2, 3, 4, 5, 6, 7, 10})
        EXPECT_FALSE(later.GetInt(id, "SamplesViewHeight", &value)) << "id " << id;

    // Overwriting keeps the domain's other keys.
    EXPECT_TRUE(later.SetInt(e_kelvoyID_kbx, "SamplesViewHeight", 400));
    ASSERT_TRUE(later.GetInt(e_kelvoyID_kbx, "Expert", &value));
    EXPECT_EQ(value, -1);
}

// A restart of the host is a new process: the values are on disk, not in
// memory.
TEST_F(CXPrefsTest, ValuesSurviveARestartOfTheHost)
{
    // EXPECT_EXIT runs the block in a child process, so this process never holds the value in
    // memory. std::exit skips the destructors of the local objects, so SetInt itself has to have
    // stored the value by the time it returns. The exit code carries its result back.
    EXPECT_EXIT(
        {
            DesktopHost host;
            CXPrefs prefs;
            std::exit(prefs.SetInt(e_kelvoyID_kbx, "PT10Warned", 1) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    DesktopHost host;
    host.Restart();
    CXPrefs prefs;
    int value = 0;
    ASSERT_TRUE(prefs.GetInt(e_kelvoyID_kbx, "PT10Warned", &value));
    EXPECT_EQ(value, 1);
}

TEST_F(CXPrefsTest, WritesLeaveOneWholeFile)
{
    CXPrefs prefs;
    // All twenty keys belong to one domain and so must end up in a single file named after it.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(prefs.SetInt(e_kelvoyID_wq9, ("Key" + std::to_string(i)).c_str(), i));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_config.Path() + "/kelvoy-zovud"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"com.kelvoy.wq9.prefs"});  // no temporary left

    // A file torn or damaged by something else reads as far as it makes sense.
    {
        // Appending keeps the twenty good records in front of the damaged ones.
        std::ofstream file(m_config.Path() + "/kelvoy-zovud/com.kelvoy.wq9.prefs", std::ios::app);
        // A record is a key, a type and a value, separated by tabs. The first one added has a
        // value that is no whole number and must not be read as 12; the second ends before its
        // value.
        file << "Broken\tint\t12x\nHalf\tint";
    }
    int value = 0;
    EXPECT_FALSE(prefs.GetInt(e_kelvoyID_wq9, "Broken", &value));
    EXPECT_FALSE(prefs.GetInt(e_kelvoyID_wq9, "Half", &value));
    ASSERT_TRUE(prefs.GetInt(e_kelvoyID_wq9, "Key19", &value));
    EXPECT_EQ(value, 19);
}

TEST_F(CXPrefsTest, StringsMustFitTheBufferAndBeASCII)
{
    // The text holds a tab, which also separates the fields of a record, and still has to come
    // back unchanged. It is 12 characters long, so it needs a buffer of 13 with the terminator.
    ASSERT_TRUE(zovud::WritePreference("com.kelvoy.kbx", "LastFolder", std::string("/tmp/set\tone")));
    ASSERT_TRUE(zovud::WritePreference("com.kelvoy.kbx", "Accented", std::string("caf\xc3\xa9")));
    // The low 32 bits of 2^40 are all zero, so a cut to int would pass for a stored 0. GetInt has
    // to refuse it instead.
    ASSERT_TRUE(zovud::WritePreference("com.kelvoy.kbx", "Huge", int64_t(1) << 40));
    CXPrefs prefs;
    char buffer[32];
    ASSERT_TRUE(prefs.GetString(e_kelvoyID_kbx, "LastFolder", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/tmp/set\tone");
    EXPECT_TRUE(prefs.GetString(e_kelvoyID_kbx, "LastFolder", buffer, 13));  // exactly fits
    EXPECT_FALSE(prefs.GetString(e_kelvoyID_kbx, "LastFolder", buffer, 12));
    // Its 5 bytes would fit easily; the two bytes outside ASCII are what makes the call fail.
    EXPECT_FALSE(prefs.GetString(e_kelvoyID_kbx, "Accented", buffer, sizeof buffer));
    EXPECT_FALSE(prefs.GetString(e_kelvoyID_kbx, "Missing", buffer, sizeof buffer));

    int value = 9;
    EXPECT_FALSE(prefs.GetInt(e_kelvoyID_kbx, "LastFolder", &value));  // a text is no number
    EXPECT_FALSE(prefs.GetInt(e_kelvoyID_kbx, "Huge", &value));        // nor is a 40-bit one
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(prefs.GetString(e_kelvoyID_kbx, "Huge", buffer, sizeof buffer));
}

TEST_F(CXPrefsTest, KeysThatCannotBeStoredAreRefused)
{
    CXPrefs prefs;
    // Records are lines, so a key with a newline in it would be torn in two.
    EXPECT_FALSE(prefs.SetInt(e_kelvoyID_kbx, "two\nlines", 1));
    EXPECT_FALSE(prefs.SetInt(e_kelvoyID_kbx, "", 1));
    EXPECT_FALSE(prefs.SetInt(e_kelvoyID_kbx, nullptr, 1));
    int value;
    EXPECT_FALSE(prefs.GetInt(e_kelvoyID_kbx, "two\nlines", &value));
}

TEST_F(CXPrefsTest, WriteFailureIsReported)
{
    // The preferences folder's place is taken by a file.
    std::ofstream(m_config.Path() + "/kelvoy-zovud") << "not a folder";
    CXPrefs prefs;
    EXPECT_FALSE(prefs.SetInt(e_kelvoyID_kbx, "Expert", 1));
}

using CXPrefsDeathTest = CXPrefsTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is what the alias
// of the fixture is for.
TEST_F(CXPrefsDeathTest, IdsOutsideTheTableStopTheProgram)
{
    CXPrefs prefs;
    int value;
    // 11 is the first id past the table. The pattern is matched against what the dying process
    // prints, so it depends on the exact text of the range condition in CXPrefs.
    EXPECT_DEATH(prefs.GetInt(11, "Expert", &value), "i_ID < e_kelvoyID_numIDs");
    EXPECT_DEATH(prefs.SetInt(-1, "Expert", 1), "i_ID < e_kelvoyID_numIDs");
    char buffer[8];
    EXPECT_DEATH(prefs.GetString(INT32_MIN, "Expert", buffer, 8), "i_ID < e_kelvoyID_numIDs");
}

} // namespace
