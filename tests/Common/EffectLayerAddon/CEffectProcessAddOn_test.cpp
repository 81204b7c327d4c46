/*
 * Tests reading, setting and adding controls by number on an effect that has three of them once
 * initialised: continuous 1 and 3, and discrete 2. The fixture initialises a new effect for each
 * test, and the tests read two records it keeps: applied, the values handed to the effect, and
 * changed, the values reported as changes. What a user edit does depends on the FakeTokenHost in
 * place. When it is built with false, the edit is set and applied at once; when it is built with
 * its default, the edit is posted as tokens and the control stays as it was.
 */
#include "Common/EffectLayerAddon/CEffectProcessAddOn.h"

#include <gtest/gtest.h>
#include <vector>

#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "LegacyTestEffect.h"
#include "Support/FakeTokenHost.h"

using legacytest::CTestEffect;

namespace {

struct EffectProcessAddOnTest : ::testing::Test {
    // A fatal failure here keeps the test body from running, so the tests can count on controls 1
    // to 3 being there.
    void SetUp() override { ASSERT_EQ(effect.InitializeEffect(), 0); }
    CTestEffect effect;
};

TEST_F(EffectProcessAddOnTest, GettersAnswerTheControlOfTheirKindAndZeroOtherwise)
{
    EXPECT_NEAR(effect.GetContinuousControlValue(1), 1.0, 1e-8);  // within one host step
    EXPECT_EQ(effect.GetDiscreteControlValue(2), 1);
    EXPECT_NEAR(effect.GetContinuousControlValue(3), 1000.0, 1e-5);
    // The other kind, no control, and numbers outside every range.
    for (int repeat = 0; repeat < 2; ++repeat) {
        // The second pass asks again after the first has looked all these numbers up, so an answer
        // that a lookup wrongly left behind would show here.
        EXPECT_EQ(effect.GetDiscreteControlValue(1), 0);
        EXPECT_EQ(effect.GetContinuousControlValue(2), 0.0);
        for (int32_t number : {0, 4, 127, 128, 5000, -1, INT32_MIN}) {
            EXPECT_EQ(effect.GetDiscreteControlValue(number), 0) << number;
            EXPECT_EQ(effect.GetContinuousControlValue(number), 0.0) << number;
        }
    }
}

TEST_F(EffectProcessAddOnTest, ANumberLookedUpBeforeItHadAControlFindsItLater)
{
    // Looked up while number 4 has no control: nothing is kept for it.
    EXPECT_EQ(effect.GetContinuousControlValue(4), 0.0);
    EXPECT_EQ(effect.GetDiscreteControlValue(4), 0);
    // Three controls exist already, so this one becomes number 4. Its start value of -2 can be
    // told apart from the 0 that is answered where there is no control of the kind asked for.
    CPluginControl* added = effect.AddControl(new CPluginControl_Discrete(zovud::FourCC("step"), "Step", -3, 3, -2));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(effect.GetControl(4), added);
    EXPECT_EQ(effect.GetDiscreteControlValue(4), -2);
    EXPECT_EQ(effect.GetContinuousControlValue(4), 0.0);
    // Cached values follow the control: the cache holds the control, not its value.
    effect.GetControl(4)->StoreValue(static_cast<CPluginControl_Discrete*>(added)->DiscreteToLong(3));
    EXPECT_EQ(effect.GetDiscreteControlValue(4), 3);
}

TEST_F(EffectProcessAddOnTest, AddControlAnnouncesTheIDAndAnswersTheControl)
{
    const size_t before = effect.GetControlIDs().size();
    CPluginControl* control = new CPluginControl_Discrete(zovud::FourCC("xtra"), "Extra", 0, 1, 0);
    EXPECT_EQ(effect.AddControl(control), control);
    // Three from initialisation plus this one. Adding null below must leave the count at 4.
    EXPECT_EQ(effect.GetControlCount(), 4);
    EXPECT_TRUE(effect.IsControlIDRegistered(zovud::FourCC("xtra")));
    EXPECT_EQ(effect.GetControlIDs().size(), before + 1);
    EXPECT_EQ(effect.AddControl(nullptr), nullptr);
    EXPECT_EQ(effect.GetControlCount(), 4);
}

TEST_F(EffectProcessAddOnTest, SettersConvertAndEitherEditAsTheUserOrSetAndReport)
{
    // Must be in place before the edits: without a token service the user edit takes effect at
    // once, so both passes of the loop can expect the same results.
    testsupport::FakeTokenHost noTokens(false);
    const auto* gain = static_cast<const CPluginControl_Continuous*>(effect.GetControl(1));
    const auto* mode = static_cast<const CPluginControl_Discrete*>(effect.GetControl(2));
    for (bool userEdit : {true, false}) {
        SCOPED_TRACE(userEdit);
        // The clamping calls at the end of the loop body leave entries too, and the checks below
        // index from 0.
        effect.applied.clear();
        effect.changed.clear();
        effect.SetContinuousControlValue(1, 0.25, userEdit);
        effect.SetDiscreteControlValue(2, 2, userEdit);
        EXPECT_EQ(gain->GetValue(), gain->ContinuousToLong(0.25));
        EXPECT_EQ(mode->GetValue(), mode->DiscreteToLong(2));
        // The apply hook sees the 1-based number and the value just set.
        ASSERT_EQ(effect.applied.size(), 2u);
        EXPECT_EQ(effect.applied[0].number, 1);
        EXPECT_NEAR(effect.applied[0].continuous, 0.25, 1e-9);
        EXPECT_EQ(effect.applied[1], (CTestEffect::SApplied{2, 0.0, 2}));
        EXPECT_EQ(effect.changed, (std::vector<std::pair<int32_t, int32_t>>{{1, gain->ContinuousToLong(0.25)},
                                                                           {2, mode->DiscreteToLong(2)}}));
        // A step beyond the range is clamped by the control.
        effect.SetDiscreteControlValue(2, 99, userEdit);
        EXPECT_EQ(effect.GetDiscreteControlValue(2), 2);
        // The clamped 99 left the mode at step 2. Without moving it away, the next pass would find
        // the expected value there even if its set did nothing.
        effect.SetDiscreteControlValue(2, 0, userEdit);
    }
    // The wrong kind, or no control: nothing at all.
    effect.applied.clear();
    effect.changed.clear();
    effect.SetDiscreteControlValue(1, 1, true);
    effect.SetContinuousControlValue(2, 1.0, false);
    effect.SetContinuousControlValue(9, 1.0, true);
    effect.SetDiscreteControlValue(200, 1, false);
    EXPECT_TRUE(effect.applied.empty());
    EXPECT_TRUE(effect.changed.empty());
}

TEST_F(EffectProcessAddOnTest, WithTheHostsTokenServiceAUserEditIsPostedAsAutomation)
{
    testsupport::FakeTokenHost host;
    // Taken before the edit, because the check that follows is that the edit leaves the stored
    // value alone.
    const int32_t before = effect.GetControl(1)->GetValue();
    effect.SetContinuousControlValue(1, 1.5, true);
    // Not set here: the host sets it when the automation plays the edit back.
    EXPECT_EQ(effect.GetControl(1)->GetValue(), before);
    EXPECT_TRUE(effect.applied.empty());
    std::vector<uint32_t> kinds;
    const auto* gain = static_cast<const CPluginControl_Continuous*>(effect.GetControl(1));
    for (const auto& posted : host.posted) {
        const auto token = SControlToken::Decode(posted.bytes.data(), int32_t(posted.bytes.size()));
        ASSERT_TRUE(token);
        EXPECT_EQ(token->controlID, legacytest::c_gainID);
        EXPECT_EQ(token->kind, SControlToken::c_userEdit);
        kinds.push_back(token->selector);
        if (token->selector == SControlToken::c_value) {
            EXPECT_EQ(token->value, gain->ContinuousToLong(1.5));
        }
    }
    // The order matters as well as the set: the value has to lie between the touch and the
    // release.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{SControlToken::c_touch, SControlToken::c_value, SControlToken::c_release}));

    // A plain set stores and applies at once, and tells the host the value.
    host.posted.clear();
    effect.SetContinuousControlValue(1, 0.5, false);
    EXPECT_NEAR(effect.GetContinuousControlValue(1), 0.5, 1e-9);
    ASSERT_EQ(effect.applied.size(), 1u);
    // A single token, with no touch or release around it, since this is a report of the value and
    // not an edit.
    ASSERT_EQ(host.posted.size(), 1u);
    const auto token = SControlToken::Decode(host.posted[0].bytes.data(), int32_t(host.posted[0].bytes.size()));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->kind, SControlToken::c_currentValue);
}

TEST_F(EffectProcessAddOnTest, UpdateAllControlsAppliesEveryNumberInOrder)
{
    effect.UpdateAllControls();
    ASSERT_EQ(effect.applied.size(), 3u);
    EXPECT_EQ(effect.applied[0].number, 1);
    // Mode still has its initial step 1. Applying the controls hands their present values to the
    // effect without reporting a change, so changed stays empty below.
    EXPECT_EQ(effect.applied[1], (CTestEffect::SApplied{2, 0.0, 1}));
    EXPECT_EQ(effect.applied[2].number, 3);
    EXPECT_TRUE(effect.changed.empty());
}

} // namespace
