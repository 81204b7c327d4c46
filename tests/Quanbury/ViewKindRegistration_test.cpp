// Which view kinds each group's initialisation registers, and in what order:
// a later registration of a kind already known keeps its first place, so the
// registry is cleared before each group.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Effects/Distortion/CDistortionPedalGroup.h"
#include "Effects/Limiter/CMaximizerGroup.h"
#include "Effects/SibilanceReducer/CIxOrnelGroup.h"
#include "Effects/TapeDelay/CTapeDelayGroup.h"
#include "Effects/TapeSaturation/CTapeToneGroup.h"
#include "HostLibrary/CPictDialControlEditor.h"
#include "HostLibrary/CViewRegistry.h"
#include "Quanbury/CQuanburyAvid.h"

namespace {

using Names = std::vector<std::string>;

template <typename TGroup>
Names KindsAfterInitialize()
{
    CViewRegistry::Clear();
    TGroup group;
    EXPECT_EQ(group.Initialize(), 0);
    return CViewRegistry::RegisteredNames();
}

struct SGroupKinds {
    const char* m_group;
    std::function<Names()> m_initialize;
    Names m_expected;
};

} // namespace

TEST(ViewKindRegistration, BundleGroupRegistersLibraryKindsThenTheFourteenLegacyKinds)
{
    const Names expected = {
        "PictDialControlEditor", "StaticCustomText", "PictBackgroundTextEditor",
        "ZView", "ToggleSwitch", "NeedleMeter", "BPMTapButton", "ZonedButton", "LEDDisplay", "LEDNumber",
        "CustomText", "CPushButton", "CHoverButton", "LimiterMeter", "CClickArea", "HiddenTextEditor",
        "NoteValueButtons",
        // The system's own background picture view comes along; no layout of
        // the bundle names it.
        "BackgroundPictView",
    };
    EXPECT_EQ(KindsAfterInitialize<CQuanburyAvid>(), expected);
    for (const std::string& name : expected)
        EXPECT_NE(CViewRegistry::FindViewClass(name), nullptr) << name;
}

TEST(ViewKindRegistration, EachOlderEffectsGroupRegistersItsEditorsKindsInOrder)
{
    const SGroupKinds cases[] = {
        {"tape delay", &KindsAfterInitialize<CTapeDelayGroup>,
         {"BackgroundPictView", "StaticCustomText", "PictBackgroundTextEditor", "ZView", "PictButton",
          "ToggleSwitch", "BPMTapButton", "ZonedButton", "NoteValueButtons", "LEDDisplay", "LEDNumber"}},
        {"distortion pedal", &KindsAfterInitialize<CDistortionPedalGroup>,
         {"PictDialControlEditor", "BackgroundPictView", "StaticCustomText", "PictBackgroundTextEditor",
          "PictButton", "ZView", "MultiPictButton", "LimiterMeter", "ToggleSwitch"}},
        {"tape saturation", &KindsAfterInitialize<CTapeToneGroup>,
         {"BackgroundPictView", "StaticCustomText", "PictDialControlEditor", "PictButton", "ZView",
          "ToggleSwitch"}},
        {"limiter", &KindsAfterInitialize<CMaximizerGroup>,
         {"LimiterMeter", "PictBackgroundTextEditor", "CClickArea", "ZView", "StaticCustomText",
          "HiddenTextEditor", "ToggleSwitch", "CustomText"}},
        {"sibilance reducer", &KindsAfterInitialize<CIxOrnelGroup>,
         {"PictBackgroundTextEditor", "ZView", "StaticCustomText", "ToggleSwitch", "CustomText", "CPushButton",
          "CHoverButton", "ZonedButton"}},
    };
    for (const SGroupKinds& c : cases)
        EXPECT_EQ(c.m_initialize(), c.m_expected) << c.m_group;
    // Leave the bundle's full set for the tests that follow in this process.
    KindsAfterInitialize<CQuanburyAvid>();
}
