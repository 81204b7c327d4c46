#include "Common/QPlugIn/CQPlugInUIShell.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class CRecordingUI : public CKelvoyPlugInUI {
public:
    explicit CRecordingUI(std::vector<std::string>& io_log) : m_log(io_log) {}
    ~CRecordingUI() override { m_log.push_back("~ui"); }
    void Idle(QGfxCanvasEvent& i_event) override
    {
        m_log.push_back("idle at " + std::to_string(int(i_event.x)) + "," + std::to_string(int(i_event.y)));
    }
    void HandleMessage(const IEpMessage&) override { m_log.push_back("message"); }
    std::vector<std::string>& m_log;
};
} // namespace

TEST(CQPlugInUIShell, OwnsItsUIObjectAndForwardsIdleAndMessages)
{
    std::vector<std::string> log;
    {
        CQPlugInUIShell shell(new CRecordingUI(log));
        ASSERT_NE(shell.GetUIObject(), nullptr);
        shell.Idle();
        EpMessage<4096> message;
        shell.DeliverMessageToUI(message);
        EXPECT_EQ(log, (std::vector<std::string>{"idle at 0,0", "message"}));
    }
    EXPECT_EQ(log.back(), "~ui");
}

TEST(CQPlugInUIShell, WithoutAUIObjectEverythingIsQuiet)
{
    CQPlugInUIShell shell(nullptr);
    shell.Idle();
    EpMessage<4096> message;
    shell.DeliverMessageToUI(message);
    EXPECT_EQ(shell.GetUIObject(), nullptr);
}
