/*
 * Checks where a cluster shell's effect types end up: without a bundle group they stay in the
 * shell's own list, with one they go to the bundle's and the shell's list stays empty. The bundle
 * group is set before CreateEffectTypes, the call that publishes the types.
 */
#include "Quanbury/CClusterShellT.h"

#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "Quanbury/CKBXAvidCluster.h"
#include "Quanbury/CNB7GroupCluster.h"
#include "Quanbury/CQuanburyAvid.h"

using zovud::FourCC;

TEST(ClusterShell, WithoutBundleGroupTypesStayInTheShell)
{
    // Nothing is published and nothing leaks (the sanitizer build checks).
    CNB7GroupCluster shell;
    EXPECT_EQ(shell.BundleGroup(), nullptr);
    EXPECT_EQ(shell.CreateEffectTypes(), 0);
    EXPECT_EQ(shell.NumTypes(), 2);
    EXPECT_EQ(shell.ProductName(), "nb7 EQ");
    EXPECT_EQ(shell.GroupGestalts(), (std::vector<int32_t>{14, 25}));
}

TEST(ClusterShell, GroupValueStaysWithTheShell)
{
    CKBXAvidCluster shell;
    shell.CreateEffectTypes();
    ASSERT_EQ(shell.NumTypes(), 1);
    EXPECT_EQ(shell.SetGroupValue(44100), 0);
    EXPECT_EQ(shell.GroupValue(), 44100);
    EXPECT_EQ(shell.GetType(0)->GroupValue(), 0) << "the shell hands the value to no type";
}

TEST(ClusterShell, WithBundleGroupTypesJoinTheBundleList)
{
    // The shell is given a pointer to this group; being declared first, the group is destroyed
    // last.
    CQuanburyAvid bundle;
    CNB7GroupCluster shell;
    shell.SetBundleGroup(&bundle);
    shell.CreateEffectTypes();
    EXPECT_EQ(shell.NumTypes(), 0);
    ASSERT_EQ(bundle.NumTypes(), 2);
    EXPECT_EQ(bundle.GetType(0)->TypeID(), FourCC("eqAS"));
    EXPECT_EQ(bundle.GetType(1)->TypeID(), FourCC("eqMS"));
}
