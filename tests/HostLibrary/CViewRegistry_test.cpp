/*
 * Registers view makers by name in one shared registry and checks which of them runs. An empty
 * name or a null maker is ignored, and a repeated name keeps its place but takes the new maker.
 */
#include "HostLibrary/CViewRegistry.h"

#include <gtest/gtest.h>

namespace {
// MakeA adds 1 and MakeB adds 10, so the sum tells which maker ran and how often.
int s_made = 0;
CPlugInView* MakeA() { ++s_made; return nullptr; }
CPlugInView* MakeB() { s_made += 10; return nullptr; }
} // namespace

TEST(CViewRegistry, RegistersInOrderAndReplacesByName)
{
    CViewRegistry::Clear();
    CViewRegistry::RegisterViewClass("ZView", &MakeA);
    CViewRegistry::RegisterViewClass("ToggleSwitch", &MakeA);
    CViewRegistry::RegisterViewClass("", &MakeA);
    CViewRegistry::RegisterViewClass("Nothing", nullptr);
    CViewRegistry::RegisterViewClass("ZView", &MakeB);
    EXPECT_EQ(CViewRegistry::RegisteredNames(), (std::vector<std::string>{"ZView", "ToggleSwitch"}));
    s_made = 0;
    CViewRegistry::CreateView("ZView");
    CViewRegistry::CreateView("Unknown");
    EXPECT_EQ(s_made, 10);
    CViewRegistry::Clear();
    EXPECT_TRUE(CViewRegistry::RegisteredNames().empty());
}
