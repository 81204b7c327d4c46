/*
 * Checks how the version page's address is built from a plug-in name and a version, how a stored
 * preference replaces the default address, and that the page opens once. Preferences go to a
 * temporary configuration folder and opened addresses are recorded by a simulated desktop host.
 * The open-once state outlives a single test, so the fixture resets it on both sides of each one.
 */
#include "Common/EffectLayerAddon/KelvoyVersionPage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/XPlatform/CXPrefs.h"
#include "Platform/DesktopOpener.h"
#include "Platform/PreferenceStore.h"
#include "Support/DesktopHost.h"

namespace {

using zovud::test::DesktopHost;
using zovud::test::ScopedEnv;
using zovud::test::TempFolder;

class VersionPageTest : public ::testing::Test {
protected:
    VersionPageTest() { ResetKelvoyVersionPageForTesting(); }
    ~VersionPageTest() override { ResetKelvoyVersionPageForTesting(); }

    // A failed ASSERT here only leaves this helper; the calling test carries on with the address
    // that was there before.
    void SetAddress(const std::string& i_address)
    {
        CXPrefs prefs;
        ASSERT_TRUE(zovud::WritePreference(prefs.Domain(e_kelvoyID_tools), c_kelvoyVersionPageKey, i_address));
    }

    TempFolder m_config;
    // Needs m_config's path, so it must stay declared after the folder. Destruction runs in
    // reverse, which ends the variable's scope before the folder goes.
    ScopedEnv m_env{"XDG_CONFIG_HOME", m_config.Path()};
    DesktopHost m_host;
};

TEST_F(VersionPageTest, NameAndVersionAreEscapedAndTheVersionEndsInI)
{
    EXPECT_EQ(KelvoyVersionPageURL("WQ9", "1.1.5512"), std::string(c_kelvoyDefaultVersionPage) +
                                                           "?plugin=WQ9&version=1.1.5512I");
    // Texts that would add keys, start a fragment or break the address stay
    // inside their own value.
    EXPECT_EQ(KelvoyVersionPageURL("Ix:Ornel & co=1", "2.0#x?y&plugin=evil"),
              std::string(c_kelvoyDefaultVersionPage) +
                  "?plugin=Ix%3AOrnel%20%26%20co%3D1&version=2.0%23x%3Fy%26plugin%3DevilI");
    EXPECT_EQ(KelvoyVersionPageURL(nullptr, nullptr), std::string(c_kelvoyDefaultVersionPage) + "?plugin=&version=I");
}

TEST_F(VersionPageTest, TheAddressIsASettingThatMustBeAWebAddress)
{
    SetAddress("https://updates.kelvoy.example/check?lang=en");
    // The stored address already has a query, so the new keys are joined with & where the default
    // address takes a question mark.
    EXPECT_EQ(KelvoyVersionPageURL("QHZ", "3.0"), "https://updates.kelvoy.example/check?lang=en&plugin=QHZ&version=3.0I");
    for (const char* notWeb : {"file:///etc/passwd", "javascript:alert(1)", "", "updates.kelvoy.example"}) {
        SetAddress(notWeb);
        // An unusable setting falls back to the default address; the empty text and the one
        // without a scheme are refused too.
        EXPECT_EQ(KelvoyVersionPageAddress(), c_kelvoyDefaultVersionPage) << notWeb;
    }
}

TEST_F(VersionPageTest, OnlyTheFirstCallOpensThePage)
{
    EXPECT_TRUE(OpenKelvoyVersionPageOnce("J4011", "1.0"));
    EXPECT_FALSE(OpenKelvoyVersionPageOnce("J4011", "1.0"));
    // Another name and version are refused as well: the limit covers all plug-ins together, not
    // each one.
    EXPECT_FALSE(OpenKelvoyVersionPageOnce("QHZ", "2.0"));
    EXPECT_EQ(m_host.Sim().openedURLs,
              std::vector<std::string>{std::string(c_kelvoyDefaultVersionPage) + "?plugin=J4011&version=1.0I"});
}

} // namespace
