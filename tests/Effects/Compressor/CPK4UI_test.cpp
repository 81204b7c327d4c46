// The compressor's editor built on a UI shell: its views at their places,
// bound to their controls and meters, and the side-chain buttons shown or
// hidden by the plug-in object's "sidechain" messages, including one that
// arrives before the editor exists.
#include "Effects/Compressor/CPK4UI.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxBitmapMeter.h"
#include "Common/QGfxViews/QGfxZButton.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Effects/Compressor/CPK4.h"
#include "tests/Common/QPlugIn/UIAdapterRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

EpMessage<4096> SideChainMessage(bool i_show)
{
    EpMessage<4096> message;
    message.SetName("sidechain");
    message.AddBool("show", i_show);
    return message;
}

// Member order matters, since members are built in the order they are declared: the log exists
// before the adapter that refers to it, and ui before the shell that is constructed around it. No
// adapter is attached here, which lets a test deliver messages before the editor's views exist.
struct PK4Editor : ::testing::Test {
    std::vector<std::string> log;
    qplugin_test::CRecordingUIAdapter adapter{log};
    CPK4UI* ui = new CPK4UI();
    CQPlugInUIShell shell{ui};

    // Call this after AttachUIAdapter; until then GetSideChainView returns null and the
    // dereference would fail.
    bool Shown(int32_t i_which) { return ui->GetSideChainView(i_which)->IsShown(1); }
};

} // namespace

TEST_F(PK4Editor, BuildsTheCanvasAndBindsEveryControlAndMeter)
{
    shell.AttachUIAdapter(&adapter);
    EXPECT_EQ(shell.GetWidth(), 481);
    EXPECT_EQ(shell.GetHeight(), 300);
    for (int32_t index = 0; index < CPK4::e_numControls; ++index) {
        const CQPlugInUIShell::SBindingRecord* record = shell.GetBinding(index);
        // A missing record stops the test here, before the next line dereferences it.
        ASSERT_NE(record, nullptr) << index;
        EXPECT_NE(record->views[0], nullptr) << index;
    }
    EXPECT_EQ(shell.GetNumMeterViews(), 3);
    // The middles of the compress, output and blend knobs and the limit button.
    EXPECT_EQ(shell.FindControlIndexAt(138.0f, 209.0f), CPK4::e_compress);
    EXPECT_EQ(shell.FindControlIndexAt(347.0f, 207.0f), CPK4::e_output);
    EXPECT_EQ(shell.FindControlIndexAt(390.0f, 132.0f), CPK4::e_blend);
    EXPECT_EQ(shell.FindControlIndexAt(92.0f, 129.0f), CPK4::e_limit);
}

TEST_F(PK4Editor, MetersCarryTheTwentyOneTicksAscending)
{
    shell.AttachUIAdapter(&adapter);
    EXPECT_EQ(CPK4UI::c_meterTicksDB[0], -45.0f);
    EXPECT_EQ(CPK4UI::c_meterTicksDB[20], 0.0f);
    // Comparing neighbours requires strictly rising values, so a repeated tick fails as well as
    // one out of order.
    for (int32_t i = 1; i < CPK4UI::c_meterTicks; ++i)
        EXPECT_LT(CPK4UI::c_meterTicksDB[i - 1], CPK4UI::c_meterTicksDB[i]);
}

TEST_F(PK4Editor, SideChainButtonsStartHiddenAndFollowTheMessages)
{
    shell.AttachUIAdapter(&adapter);
    // The buttons are built even though they start hidden, so a message changes their visibility
    // rather than creating them.
    ASSERT_NE(ui->GetSideChainView(1), nullptr);
    ASSERT_NE(ui->GetSideChainView(2), nullptr);
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    // The message takes effect within the delivery call; the state is read straight afterwards
    // with no idle or redraw step between.
    shell.DeliverMessageToUI(SideChainMessage(true));
    EXPECT_TRUE(ui->IsSideChainPanelShown());
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    shell.DeliverMessageToUI(SideChainMessage(false));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
}

TEST_F(PK4Editor, AMessageBeforeTheEditorDecidesTheStartingPanel)
{
    shell.DeliverMessageToUI(SideChainMessage(true));
    // No view exists yet, so the request has to be remembered in the UI object and applied when
    // attaching builds the buttons.
    EXPECT_EQ(ui->GetSideChainView(1), nullptr);
    shell.AttachUIAdapter(&adapter);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
}

TEST_F(PK4Editor, OtherMessagesAndBadEntriesLeaveThePanel)
{
    shell.DeliverMessageToUI(SideChainMessage(true));
    EpMessage<4096> other;
    other.SetName("TextChange");
    // This entry would hide the panel if the message name were ignored, so the panel staying shown
    // proves that the name is tested first.
    other.AddBool("show", false);
    shell.DeliverMessageToUI(other);
    EXPECT_TRUE(ui->IsSideChainPanelShown());
    // "show" of another type reads as false; a missing one too.
    EpMessage<4096> wrongType;
    wrongType.SetName("sidechain");
    wrongType.AddInt32("show", 1);
    shell.DeliverMessageToUI(wrongType);
    EXPECT_FALSE(ui->IsSideChainPanelShown());
    // The panel has to be shown again first; otherwise it would already be hidden and the missing
    // entry could have no visible effect.
    shell.DeliverMessageToUI(SideChainMessage(true));
    EpMessage<4096> missing;
    missing.SetName("sidechain");
    shell.DeliverMessageToUI(missing);
    EXPECT_FALSE(ui->IsSideChainPanelShown());
}
