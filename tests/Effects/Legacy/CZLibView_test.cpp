// The filmstrip view: where its strip comes from (file, numbered resource,
// key flag, size limits), the frame a value shows, and the drag rule.
#include "Effects/Legacy/CZLibView.h"

#include <gtest/gtest.h>

#include "HostLibrary/PlugInUtilities.h"
#include "Support/LegacyViewFixture.h"

using legacytest::FrameColour;
using legacytest::MakeStrip;

namespace {

constexpr uint32_t c_stripType = CZLibView::c_stripResourceType;

struct ZView : legacytest::LegacyViewTest {
    // A 32-frame knob on 'freq' (continuous) showing frame i.
    CZLibView* Knob(int32_t i_frame, const char* i_extra = "")
    {
        AddStripFile("knob32.z", MakeStrip(8, 8, 32, false));
        auto* view = MakeAs<CZLibView>(std::string("!ZView[('NoID')('freq')(0 `zfile` `knob32.z`") + i_extra + ")]",
                                       10, 10, 8, 8);
        EXPECT_NE(view, nullptr);
        Attach(view, 3);
        view->SetValue(DiscreteToControlLong(i_frame, 0, 31));
        return view;
    }
};

} // namespace

TEST_F(ZView, AFileWithAKeyFlagLoadsTheNamedStripWithItsKeyFrame)
{
    // 545 names no resource here: the file alone is read, as a strip whose
    // key frame is frame 0 (the loader counts it).
    AddStripFile("background.z", MakeStrip(6, 4, 3, true));
    auto* view = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(545 `zfile` `background.z` 1)]", 0, 0, 6, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_EQ(view->GetFileName(), "background.z");
    EXPECT_EQ(view->GetResourceID(), 545);
    EXPECT_TRUE(view->HasKeyFrame());
    EXPECT_EQ(view->GetFrameCount(), 3);
    Attach(view, 0);
    DrawAll();
    EXPECT_EQ(Pixel(2, 2), FrameColour(0));

    // Without the flag the same bytes are misread: the view must pass it on.
    auto* plain = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(0 `zfile` `background.z`)]", 10, 0, 6, 4);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->HasKeyFrame());
}

TEST_F(ZView, ArgumentsAreReadAsTheLayoutsWriteThem)
{
    struct SCase {
        const char* arguments;
        int16_t resource;
        const char* file;
        bool key, reverse, reverseDrag, horizontal;
    };
    const SCase cases[] = {
        {"(838 1)", 838, "", true, false, false, false},
        {"(838 `use_key`)", 838, "", true, false, false, false},
        {"(70000)", int16_t(70000 & 0xFFFF), "", false, false, false, false},
        {"(504 `zfile` `delaytime.z` `horizontal`)", 504, "delaytime.z", false, false, false, true},
        {"(0 `zfile` 7)", 0, "", true, false, false, false},
        {"(0 `zfile` `reverse`)", 0, "reverse", false, true, false, false},
        {"(0 `reverse_ctrl` `Reverse`)", 0, "", false, false, true, false},
        {"()", 0, "", false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto* view = MakeAs<CZLibView>(std::string("!ZView[('NoID')('NoID')") + c.arguments + "]", 0, 0, 4, 4);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetResourceID(), c.resource);
        EXPECT_EQ(view->GetFileName(), c.file);
        EXPECT_EQ(view->HasKeyFrame(), c.key);
        EXPECT_EQ(view->IsReversed(), c.reverse);
        EXPECT_EQ(view->IsDragReversed(), c.reverseDrag);
        EXPECT_EQ(view->IsHorizontal(), c.horizontal);
        EXPECT_FALSE(view->IsLoaded());
    }
}

TEST_F(ZView, StripsComeFromTheFileOrTheNumberedResourceWithinTheSizeLimit)
{
    m_bundle.AddResource(c_stripType, 601, MakeStrip(4, 4, 5, false));
    auto* resource = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(601)]", 0, 0, 4, 4);
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetFrameCount(), 5);

    // A missing file falls back to the resource; a missing both loads nothing.
    auto* fallback = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(601 `zfile` `absent.z`)]", 0, 0, 4, 4);
    EXPECT_TRUE(fallback->IsLoaded());
    auto* none = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(602 `zfile` `absent.z`)]", 0, 0, 4, 4);
    EXPECT_FALSE(none->IsLoaded());
    EXPECT_EQ(none->GetFrameCount(), 0);

    // Names that would leave the resource folder are not opened.
    AddStripFile("inside.z", MakeStrip(4, 4, 2, false));
    auto* escape = MakeAs<CZLibView>("!ZView[('NoID')('NoID')(0 `zfile` `../Resources/inside.z`)]", 0, 0, 4, 4);
    EXPECT_FALSE(escape->IsLoaded());

    // Sizes: 9,999,999 bytes are read (and refused by the loader as no strip),
    // 10,000,000 and 0 are not read at all; neither loads anything.
    const std::string good = MakeStrip(4, 4, 2, false);
    std::string largest = good;
    largest.resize(9999999, '\0');
    AddStripFile("largest.z", largest);
    std::string tooLarge = largest + '\0';
    AddStripFile("toolarge.z", tooLarge);
    AddStripFile("empty.z", "");
    EXPECT_TRUE(MakeAs<CZLibView>("!ZView[('NoID')('NoID')(0 `zfile` `largest.z`)]", 0, 0, 4, 4)->IsLoaded());
    EXPECT_FALSE(MakeAs<CZLibView>("!ZView[('NoID')('NoID')(0 `zfile` `toolarge.z`)]", 0, 0, 4, 4)->IsLoaded());
    EXPECT_FALSE(MakeAs<CZLibView>("!ZView[('NoID')('NoID')(0 `zfile` `empty.z`)]", 0, 0, 4, 4)->IsLoaded());
}

TEST_F(ZView, AVerticalDragMovesOneFramePerPixelAndStopsAtTheEnds)
{
    CZLibView* view = Knob(10);
    ASSERT_EQ(view->GetFrameIndex(), 10);
    const int32_t start = view->GetValue();

    view->Click(Press(12, 50, {{12, 47}, {12, 45}}));
    EXPECT_EQ(view->GetFrameIndex(), 15);
    // The host's control holds the value, and the frame is in the window.
    int32_t value = 0;
    m_effect.GetControlValue(3, &value);
    EXPECT_EQ(value, view->GetValue());
    DrawAll();
    EXPECT_EQ(Pixel(12, 12), FrameColour(15));

    view->SetValue(start);
    view->Click(Press(12, 50, {{12, 10}}));
    EXPECT_EQ(view->GetFrameIndex(), 31);
    // Back at the click point: the value the drag started with.
    view->SetValue(start);
    view->Click(Press(12, 50, {{12, 90}, {12, 50}}));
    EXPECT_EQ(view->GetValue(), start);
    EXPECT_EQ(m_effect.GetTouchCount(3), 0);
}

TEST_F(ZView, FineDragsScaleHorizontalDragsDoNotAndReverseTurnsTheDrag)
{
    // Command key: range 128, four pixels a frame (start 10 x 4 + 2 = 42).
    CZLibView* fine = Knob(10);
    fine->Click(Press(12, 50, {{12, 46}}, ZV_MOD_COMMAND));
    EXPECT_EQ(fine->GetValue(), DiscreteToControlLong(46, 0, 127));
    EXPECT_EQ(fine->GetFrameIndex(), 11);

    // Coarse scale 2 counts on a vertical view (range 64, start 21) ...
    fine->SetDragScales(2.0f, 4.0f);
    fine->SetValue(DiscreteToControlLong(10, 0, 31));
    fine->Click(Press(12, 50, {{12, 45}}));
    EXPECT_EQ(fine->GetValue(), DiscreteToControlLong(26, 0, 63));
    // ... not on a horizontal one; a rightward drag raises its value.
    fine->SetHorizontal();
    fine->SetValue(DiscreteToControlLong(10, 0, 31));
    fine->Click(Press(12, 50, {{17, 20}}));
    EXPECT_EQ(fine->GetFrameIndex(), 15);

    CZLibView* reversed = Knob(10, " `reverse_ctrl` `reverse`");
    reversed->Click(Press(12, 50, {{12, 55}}));
    EXPECT_EQ(reversed->GetFrameIndex(), 15);
    reversed->SetValue(DiscreteToControlLong(0, 0, 31));
    DrawAll();
    EXPECT_EQ(Pixel(12, 12), FrameColour(31));
}

TEST_F(ZView, OneFrameOrNoStripShowsFrameZeroAndDragsDivideByNothing)
{
    AddStripFile("single.z", MakeStrip(4, 4, 1, false));
    auto* single = MakeAs<CZLibView>("!ZView[('NoID')('gain')(0 `zfile` `single.z`)]", 0, 0, 4, 4);
    auto* none = MakeAs<CZLibView>("!ZView[('NoID')('freq')(0 `zfile` `none.z`)]", 10, 0, 4, 4);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(none, nullptr);
    Attach(single, 1);
    Attach(none, 3);
    for (CZLibView* view : {single, none}) {
        view->SetValue(INT32_MAX);
        EXPECT_EQ(view->GetFrameIndex(), 0);
        view->SetFrameIndex(5);
        EXPECT_EQ(view->GetFrameIndex(), 0);
        view->Click(Press(1, 50, {{1, 40}, {1, 70}}));
        EXPECT_EQ(view->GetFrameIndex(), 0);
    }
    DrawAll();
    EXPECT_EQ(Pixel(1, 1), FrameColour(0));
    EXPECT_EQ(Pixel(11, 1), 0u);  // a view without a strip draws nothing
}

TEST_F(ZView, AnUpdateThatShowsTheSameFrameCopiesNothing)
{
    CZLibView* view = Knob(10);
    const uint32_t copies = view->GetFrameCopies();
    view->UpdateFromControl();
    view->SetValue(view->GetValue() + 1);  // still frame 10
    EXPECT_EQ(view->GetFrameCopies(), copies);
    view->SetValue(DiscreteToControlLong(11, 0, 31));
    EXPECT_EQ(view->GetFrameCopies(), copies + 1);
    EXPECT_EQ(view->GetShownStripFrame(), 11);
}
