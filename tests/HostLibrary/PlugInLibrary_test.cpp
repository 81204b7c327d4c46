/*
 * Drives the open, lookup and close cycle of a plug-in bundle against a bare host interface. Small
 * factories stand in for the real group factory, and each either yields a group or fails in its
 * own way. A shared counter of live groups shows whether a failed open or a close leaked one.
 * Opening sets process-wide state, so each test must end with nothing open or the next open would
 * be refused.
 */
#include "HostLibrary/PlugInLibrary.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

#include "HostABI/GroupEntries.h"
#include "HostABI/ProcessEntries.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectGroup.h"
#include "Platform/HostServices.h"

namespace {

// Live groups: the constructor adds one and the destructor takes one away, so zero means each
// group made was also destroyed.
int s_groups = 0;

class CEmptyGroup : public CEffectGroup {
public:
    CEmptyGroup() { ++s_groups; }
    ~CEmptyGroup() override { --s_groups; }
};

// Inherits the counting, so a group whose setup fails is tracked too. A failure here comes after
// construction, when the opener already has an object to destroy.
class CThrowingGroup : public CEmptyGroup {
public:
    explicit CThrowingGroup(int i_how) : m_how(i_how) {}
    int32_t CreateEffectTypes() override
    {
        if (m_how == 0)
            throw CDAEError(-1234);
        if (m_how == 1)
            throw std::runtime_error("boom");
        // An error carrying code 0 would read as success if passed on, so the table expects -7401
        // for it, while -1234 and -42 come through unchanged.
        if (m_how == 2)
            throw CDAEError(0);
        return -42;
    }
    int m_how;
};

CProcessGroupInterface* MakeNull() { return nullptr; }
CProcessGroupInterface* MakeEmpty() { return new CEmptyGroup(); }
CProcessGroupInterface* MakeDAEError() { return new CThrowingGroup(0); }
CProcessGroupInterface* MakeOtherError() { return new CThrowingGroup(1); }
CProcessGroupInterface* MakeZeroError() { return new CThrowingGroup(2); }
CProcessGroupInterface* MakeStatus() { return new CThrowingGroup(3); }
CProcessGroupInterface* MakeThrowingFactory() { throw std::bad_alloc(); }

} // namespace

TEST(BundleEntry, FailuresAnswerTheirCodesAndLeaveNothing)
{
    const struct {
        zovud::GroupFactoryFn factory;
        int32_t code;
    } table[] = {{&MakeNull, -7003},    {&MakeDAEError, -1234}, {&MakeOtherError, -7401},
                 {&MakeZeroError, -7401}, {&MakeStatus, -42},    {&MakeThrowingFactory, -7401}};
    ZvHostInterface host{ZV_HOST_INTERFACE_VERSION, nullptr, nullptr};
    s_groups = 0;
    for (const auto& row : table) {
        // The group field starts non-null, so the null check below holds only if the failed open
        // clears it.
        ZvBundleInterface bundle{7, reinterpret_cast<ZvGroup*>(&host), nullptr};
        EXPECT_EQ(zovud::OpenPlugIn(&host, &bundle, row.factory, zovud::BundleRef{"/nowhere"}), row.code);
        EXPECT_EQ(bundle.group, nullptr);
        EXPECT_EQ(bundle.lookup, nullptr);
        EXPECT_EQ(zovud::GetPlugInGroup(), nullptr);
        EXPECT_EQ(zovud::GetHostInterface(), nullptr);
        EXPECT_TRUE(zovud::GetPlugInBundle().root.empty());
        EXPECT_EQ(s_groups, 0);
    }
}

TEST(BundleEntry, OpenLookupAndClose)
{
    ZvHostInterface host{ZV_HOST_INTERFACE_VERSION, nullptr, nullptr};
    ZvBundleInterface bundle{};
    ASSERT_EQ(zovud::OpenPlugIn(&host, &bundle, &MakeEmpty, zovud::BundleRef{"/b"}), 0);
    EXPECT_EQ(bundle.version, uint32_t(ZV_BUNDLE_INTERFACE_VERSION));
    ASSERT_NE(bundle.lookup, nullptr);
    EXPECT_EQ(zovud::GetPlugInBundle().root, "/b");

    // The first group is still open here, and the calls further down show that the refused open
    // leaves it working.
    ZvBundleInterface second{};
    EXPECT_EQ(zovud::OpenPlugIn(&host, &second, &MakeEmpty, zovud::BundleRef{}), -7157) << "one group at a time";

    auto count = reinterpret_cast<ZvCountTypesFn>(bundle.lookup(ZV_ENTRY_COUNT_TYPES));
    ASSERT_NE(count, nullptr);
    // Starts at -1 so that the 0 read back must have been written by the call.
    int32_t n = -1;
    EXPECT_EQ(count(bundle.group, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(count(reinterpret_cast<ZvGroup*>(&n), &n), -7003) << "a stranger's handle";
    EXPECT_EQ(count(bundle.group, nullptr), -7401);
    EXPECT_NE(bundle.lookup(ZV_ENTRY_RENDER_PROCESS), nullptr);
    EXPECT_EQ(bundle.lookup("Group.NoSuchEntry"), nullptr);
    EXPECT_EQ(bundle.lookup(nullptr), nullptr);

    auto render = reinterpret_cast<ZvRenderProcessFn>(bundle.lookup(ZV_ENTRY_RENDER_PROCESS));
    // The address of a local integer stands in for a process, so the entry has to answer with an
    // error instead of rendering.
    EXPECT_EQ(render(reinterpret_cast<ZvProcess*>(&n), nullptr, 0, nullptr, 0, 0), -7401) << "not a process";

    EXPECT_EQ(zovud::ClosePlugIn(), 0);
    EXPECT_EQ(zovud::GetPlugInGroup(), nullptr);
    EXPECT_EQ(s_groups, 0);
    // Both the entry pointer and the old handle value outlive the group, so the entry must
    // recognise a closed handle by itself.
    EXPECT_EQ(count(bundle.group, &n), -7003) << "after close the handle is dead";
    EXPECT_EQ(zovud::ClosePlugIn(), 0) << "closing twice is harmless";
}
