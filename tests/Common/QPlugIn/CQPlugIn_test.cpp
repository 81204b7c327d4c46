/*
 * Exercises the plug-in and editor base classes alone, with no running shell or host. The plug-in
 * tests call the control callbacks directly and record which connected handlers run; the editor
 * tests follow the handled flag through an event. Shell and algorithm pointers are invented
 * addresses, so the setters and getters under test have to store them without dereferencing them.
 */
#include "Common/QPlugIn/CQPlugIn.h"

#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/QPlugIn/CQPlugInUI.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Reaches the base's signals the way a product does.
class CSignalPlugIn : public CKelvoyPlugIn {
public:
    using CKelvoyPlugIn::m_stepSignals;
    using CKelvoyPlugIn::m_valueSignals;
};
} // namespace

TEST(CQPlugIn, GetInfoWritesOnlyTheGivenOutputs)
{
    CQPlugIn plugIn;
    plugIn.GetInfo(nullptr, nullptr, nullptr);
    // The starting values differ from the expected 1, 1 and false, so the checks below pass only
    // if GetInfo really wrote to all three outputs.
    int32_t first = -5, second = -5;
    bool flag = true;
    plugIn.GetInfo(&first, &second, &flag);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(flag);
    int32_t only = 0;
    plugIn.GetInfo(nullptr, &only, nullptr);
    EXPECT_EQ(only, 1);
}

TEST(CQPlugIn, ShellAndAlgorithmAreStoredNotOwned)
{
    CKelvoyPlugIn plugIn;
    EXPECT_EQ(plugIn.GetShell(), nullptr);
    EXPECT_EQ(plugIn.GetAlgorithm(), nullptr);
    auto* shell = reinterpret_cast<IQPlugInShellInterface*>(0x1000);
    auto* algorithm = reinterpret_cast<CPlugInAlgorithm*>(0x2000);
    plugIn.SetAlgorithm(algorithm);
    plugIn.SetShell(shell);
    EXPECT_EQ(plugIn.GetShell(), shell);
    EXPECT_EQ(plugIn.GetAlgorithm(), algorithm);
}

TEST(CQPlugIn, ControlChangesReachOnlyTheHandlersOfTheirIndex)
{
    CSignalPlugIn plugIn;
    std::vector<int32_t> steps3;
    std::vector<double> values31;
    plugIn.m_stepSignals[3].connect([&](int32_t s) { steps3.push_back(s); });
    plugIn.m_valueSignals[31].connect([&](double v) { values31.push_back(v); });

    plugIn.OnControlChanged(3, nullptr, 7);
    plugIn.OnControlChanged(4, nullptr, 8);        // nothing connected there
    plugIn.OnControlValueChanged(3, nullptr, 1.5); // a value, not a step
    // Index 31 is the last one with a signal; 32 below is the first past the end. -2.25 has an
    // exact binary form, so the doubles can be compared for equality.
    plugIn.OnControlValueChanged(31, nullptr, -2.25);
    // Beyond the signal arrays, on both sides, nothing happens.
    plugIn.OnControlChanged(32, nullptr, 9);
    plugIn.OnControlChanged(-1, nullptr, 9);
    plugIn.OnControlValueChanged(255, nullptr, 9.0);

    EXPECT_EQ(steps3, std::vector<int32_t>{7});
    EXPECT_EQ(values31, std::vector<double>{-2.25});
}

TEST(CQPlugInUI, UnhandledKeyStaysHandledOnlyWithTheBareBase)
{
    QGfxCanvasEvent event;
    event.handled = 1;
    CQPlugInUI bare;
    bare.OnUnhandledKey(event);
    EXPECT_EQ(event.handled, 1);

    CKelvoyPlugInUI maker;
    EXPECT_EQ(maker.GetUIShell(), nullptr);
    // The event still carries the 1 that the bare base left in it, so a 0 afterwards can only come
    // from this call.
    maker.OnUnhandledKey(event);
    EXPECT_EQ(event.handled, 0);
}

TEST(CQPlugInUI, SetUIShellStoresIt)
{
    CKelvoyPlugInUI ui;
    auto* shell = reinterpret_cast<IQPlugInUIShellInterface*>(0x3000);
    ui.SetUIShell(shell);
    EXPECT_EQ(ui.GetUIShell(), shell);
}
