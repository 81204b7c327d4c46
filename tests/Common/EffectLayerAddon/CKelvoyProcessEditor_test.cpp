// The older effects' editor path on the process base: the port attaches the
// tree's views to their controls, host changes reach every view of a
// control, the tree idles with the process, the control under a point is
// the bound view's, and closing the editor clears the pointers the effect
// holds into the tree before the tree goes.
#include <gtest/gtest.h>

#include "Effects/Legacy/CZLibView.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Quanbury/LegacyViewKinds.h"
#include "Support/LegacyViewFixture.h"
#include "tests/Common/EffectLayerAddon/LegacyTestEffect.h"

namespace {

struct CIdleCounter : CPlugInView {
    void Idle(const ZvEventRecord&) override { ++idles; }
    int idles = 0;
};

class CEditorEffect : public legacytest::CTestEffect {
public:
    CPlugInView* CreateView() override
    {
        auto* root = new CNoResourceView(100, 50);
        HoldEditorView(knob, dynamic_cast<CZLibView*>(CPlugInView::NewItemView(
                                 root, "!ZView[('knob')('freq')(0 `zfile` `k.z`)]", 10, 10, 8, 8, true)));
        HoldEditorView(twin, dynamic_cast<CZLibView*>(CPlugInView::NewItemView(
                                 root, "!ZView[('twin')('freq')(0 `zfile` `k.z`)]", 30, 10, 8, 8, true)));
        HoldEditorView(counter, static_cast<CIdleCounter*>(root->AddChild(std::make_unique<CIdleCounter>())));
        return root;
    }
    CZLibView* knob = nullptr;
    CZLibView* twin = nullptr;
    CIdleCounter* counter = nullptr;
};

struct KelvoyEditor : legacytest::LegacyViewTest {};

} // namespace

TEST_F(KelvoyEditor, ThePortBindsTheViewsAndClosingForgetsThem)
{
    AddStripFile("k.z", legacytest::MakeStrip(8, 8, 32, false));
    CEditorEffect effect;
    effect.InitializeEffect();
    ASSERT_NE(effect.OpenEditorView(&effect), nullptr);
    ASSERT_NE(effect.knob, nullptr);
    ASSERT_NE(effect.twin, nullptr);
    effect.SetViewPort(&m_port);
    // The first view of 'freq' is the master of host control 3; its twin
    // follows it.
    EXPECT_EQ(effect.knob->GetMasterView(), effect.knob);
    EXPECT_EQ(effect.twin->GetMasterView(), effect.knob);
    EXPECT_EQ(effect.knob->GetControlNumber(), 3);

    effect.SetControlValue(3, DiscreteToControlLong(20, 0, 31));
    effect.ControlValueChanged(3, DiscreteToControlLong(20, 0, 31));
    EXPECT_EQ(effect.knob->GetFrameIndex(), 20);
    EXPECT_EQ(effect.twin->GetFrameIndex(), 20);
    // A drag on the twin sets the control and moves the master too.
    effect.twin->Click(Press(34, 40, {{34, 37}}));
    int32_t value = 0;
    effect.GetControlValue(3, &value);
    EXPECT_EQ(value, DiscreteToControlLong(23, 0, 31));
    EXPECT_EQ(effect.knob->GetFrameIndex(), 23);

    int32_t number = -1;
    effect.GetControlAtPoint((12 << 16) | 12, &number);
    EXPECT_EQ(number, 3);
    effect.GetControlAtPoint((90 << 16) | 40, &number);
    EXPECT_EQ(number, 0);

    const int idles = effect.counter->idles;
    effect.CallIdle(5);
    EXPECT_EQ(effect.counter->idles, idles + 1);

    effect.CloseEditorView();
    EXPECT_EQ(effect.knob, nullptr);
    EXPECT_EQ(effect.twin, nullptr);
    EXPECT_EQ(effect.counter, nullptr);
    EXPECT_EQ(effect.GetEditorView(), nullptr);
    // Host changes and idles with the editor closed touch nothing.
    effect.ControlValueChanged(3, 0);
    effect.CallIdle(6);
}
