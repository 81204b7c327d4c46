// The Learn page's panel on its own: the lead-in before the pattern at the
// session's rate, and the window mode it keeps from the messages.
#include "PQM/Source/Window/CKbxLearnPanel.h"

#include <gtest/gtest.h>

#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/SKbxContext.h"

namespace {

namespace M = KbxMessages;

TEST(CKbxLearnPanel, LeadInIsFiveSamplesAt44kScaledByTheRate)
{
    SKbxContext context;
    CKbxLearnPanel panel(context);
    EXPECT_EQ(panel.GetPreRoll(), 0);
    const struct {
        int32_t rate;
        int32_t preRoll;
    } cases[] = {{44100, 5}, {48000, 5}, {88200, 10}, {96000, 10}, {192000, 21}, {0, 0}};
    for (const auto& row : cases) {
        EpMessage<4096> message;
        message.SetName(M::c_setSampleRate);
        message.AddInt32(M::c_sampleRateKey, row.rate);
        panel.HandleMessage(message);
        EXPECT_EQ(panel.GetPreRoll(), row.preRoll) << row.rate;
    }
    // A mistyped entry reads as 0.
    EpMessage<4096> mistyped;
    mistyped.SetName(M::c_defaultViewSize);
    mistyped.AddUInt32(M::c_sizeKey, 1);
    panel.HandleMessage(mistyped);
    EXPECT_EQ(panel.GetWindowMode(), 0);
    // Before its views exist the panel sends nothing and changes nothing.
    panel.HandleCommand(CKbxLearnPanel::e_learn);
    panel.SetBusy(true);
    panel.ControlChanged(6, 0.5f, 0);
    EXPECT_TRUE(panel.IsBusy());
}

} // namespace
