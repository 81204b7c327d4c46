// The sample view: offset drags and resets through its client, its texts,
// its control row's height rule, and its source left before its cache goes.
#include "PQM/Source/Window/CKBXSampleView.h"

#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxHover.h"
#include "PQM/Source/KbxPageCanvas.h"
#include "PQM/Source/KbxSampleFixtures.h"
#include "PQM/Source/Window/IKBXSampleViewClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Turns each command into one line of text in call order, so a test can compare a whole gesture at
// once. The two getters hold the numbers the view builds its region from: 100 before the start and
// 900 as the end.
class RecordingClient : public IKBXSampleViewClient
{
public:
    int32_t NudgeOffset(int32_t i_delta, int32_t i_unused, bool i_all) override
    {
        calls.push_back("nudge " + std::to_string(i_delta) + " " + std::to_string(i_unused) + (i_all ? " all" : ""));
        return 0;
    }
    int32_t SetZoomToHit(bool i_on) override
    {
        calls.push_back(i_on ? "zoom on" : "zoom off");
        return 0;
    }
    int32_t ResetOffset(bool i_all) override
    {
        calls.push_back(i_all ? "reset all" : "reset");
        return 0;
    }
    int32_t GetPreRoll() override { return 100; }
    int32_t GetMaxLength() override { return 900; }
    std::vector<std::string> calls;
};

// What a text view shows once laid out (texts are applied at the next layout).
std::string Shown(QGfxText* i_text)
{
    i_text->Update();
    return i_text->GetText();
}

// Counts notifications and ignores their range; a count of 0 after a change means the client held
// no slot.
class ProbeClient : public IZebDataSourceClient
{
public:
    void DataChanged(const ZebDataBounds&) override { ++changes; }
    int changes = 0;
};

class SampleView : public ::testing::Test
{
protected:
    // The canvas keeps the view, so the caller gets a plain pointer and must not delete it.
    CKBXSampleView* AddView(float i_height = 320)
    {
        auto* view = new CKBXSampleView(QGfxRectF(0, 0, 319, i_height), QAttributes());
        canvas.GetRoot()->AddChild(QGfxPointF(20, 20), view);
        view->SetClient(&client);
        return view;
    }

    QGfxCanvas canvas;
    // Declared after canvas because it is built on it.
    KbxPageCanvas page{canvas, 400, 400};
    RecordingClient client;
};

TEST_F(SampleView, ADragRightNudgesByEachStepThenReleasesWithAllLayers)
{
    AddView();
    page.Down(100, 100, QGfxCanvasEvent::e_shift);
    // Five moves of 2 pixels give five nudges of 2, each relative to the move before and not to
    // the press. The change in y has no effect. Steps of 2 are exact in float, so x does reach
    // 110.
    for (float x = 102; x <= 110; x += 2)
        page.Move(x, 100 + (x - 100), QGfxCanvasEvent::e_shift);
    // The release is passed no shift, yet its final nudge is still for all layers: that choice
    // comes from earlier in the drag.
    page.Up(110, 110);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"zoom on", "nudge 0 0 all", "nudge 2 0 all", "nudge 2 0 all",
                                                       "nudge 2 0 all", "nudge 2 0 all", "nudge 2 0 all",
                                                       "zoom off", "nudge 0 0 all"}));
}

TEST_F(SampleView, AnOptionPressResetsAndTheDragThatFollowsChangesNothing)
{
    AddView();
    const int32_t optionShift = QGfxCanvasEvent::e_option | QGfxCanvasEvent::e_shift;
    page.Down(100, 100, optionShift);
    page.Move(120, 100, optionShift);
    // The 20 pixel move adds no nudge. The list has no "zoom off" since the button is not released
    // here.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"zoom on", "reset all"}));
}

TEST_F(SampleView, ShowsASampleAndClearsIt)
{
    CKBXSampleView* view = AddView();
    SSample sample = kbxtest::MakeSample("/kit/snare.wav", std::vector<float>(500, 0.5f), std::vector<float>(500, 0.25f));
    sample.m_key = "snare";
    sample.m_frames = 500;
    sample.m_stereo = true;
    view->SetSample(&sample);
    EXPECT_EQ(view->GetDisplayName(), "snare");
    EXPECT_EQ(view->GetPath(), sample.GetName());
    EXPECT_EQ(Shown(view->GetChannelsText()), "stereo");
    EXPECT_EQ(Shown(view->GetNameButton()), "snare");
    // The region comes from the client's numbers and not from the 500 frames of the sample, so
    // samples of different length share one scale.
    EXPECT_EQ(view->VisibleRegion().Get(QGfxView::c_target), (ZebDataBounds{-100, 900})) << "pre-roll to longest";
    ASSERT_NE(view->GetDataSource(), nullptr);
    EXPECT_NE(view->GetDataSource(), static_cast<IZebDataSource*>(&sample)) << "shown through its own cache";

    // This matters for lifetime too: the view stays on the fixture's canvas after the local sample
    // is gone, so it has to let go of it here.
    view->SetSample(nullptr);
    EXPECT_EQ(view->GetSample(), nullptr);
    EXPECT_EQ(view->GetDataSource(), nullptr);
    EXPECT_EQ(view->GetDisplayName(), "");
    EXPECT_EQ(Shown(view->GetChannelsText()), "");
    EXPECT_EQ(Shown(view->GetNameButton()), "");
    EXPECT_EQ(view->VisibleRegion().Get(QGfxView::c_target), (ZebDataBounds{0, 0}));
}

TEST_F(SampleView, InfoMessagesSetTheTexts)
{
    CKBXSampleView* view = AddView();
    struct Case {
        const char* name;
        std::function<void(EpMessage<4096>&)> fill;
        QGfxText* text;
        const char* expected;
    };
    // The cases run in order on one view. A missing isStereo counts as mono, a path without a name
    // puts the null text on the name button, and ClearAll leaves a single blank instead of an
    // empty text.
    const Case cases[] = {
        {"Offset", [](EpMessage<4096>& m) { m.AddInt32("offset", 7); }, view->GetOffsetText(), "offset:   7"},
        {"RMS", [](EpMessage<4096>& m) { m.AddFloat("value", 0.5f); }, view->GetRmsText(), "0.50"},
        {"Channels", [](EpMessage<4096>&) {}, view->GetChannelsText(), "mono"},
        {"Channels", [](EpMessage<4096>& m) { m.AddBool("isStereo", true); }, view->GetChannelsText(), "stereo"},
        {"Path", [](EpMessage<4096>& m) { m.AddString("path", "/a/b.wav"); }, view->GetNameButton(), "<null>"},
        {"ClearAll", [](EpMessage<4096>&) {}, view->GetRmsText(), " "},
    };
    for (const Case& c : cases) {
        // A fresh message per case, so no field carries over.
        EpMessage<4096> message;
        message.SetName(c.name);
        c.fill(message);
        view->UpdateInfoText(message);
        EXPECT_EQ(Shown(c.text), c.expected) << c.name;
    }
    // ClearAll came after Path, so this also shows that it keeps the path.
    EXPECT_EQ(view->GetPath(), "/a/b.wav");
}

TEST_F(SampleView, TheControlRowNeedsMoreThanTwentySevenPixels)
{
    // 27 itself counts as too low, and 28 is the first whole height with the row.
    for (const float height : {27.0f, 28.0f}) {
        CKBXSampleView* view = AddView(height);
        view->UpdateControlRow();
        const bool tall = height > 27.0f;
        EXPECT_EQ(view->GetNameButton()->IsEnabled(), tall) << height;
        EXPECT_EQ(view->GetHover()->IsEnabled(), tall) << height;
        EXPECT_EQ(view->GetHover()->IsShown(QGfxView::c_target), tall) << height;
    }
}

TEST(SampleViewSource, AViewThatGoesLeavesItsSourcesClientsFirst)
{
    SSample sample = kbxtest::MakeSample("/kit/kick.wav", std::vector<float>(400, 0.5f));
    sample.m_frames = 400;
    // One fewer than the table holds, so together with the view it is full. A slot not given back
    // would leave probe without one and its count at 0.
    std::vector<ProbeClient> fillers(IZebDataSource::c_clientSlots - 1);
    ProbeClient probe;
    {
        CKBXSampleView view(QGfxRectF(0, 0, 90, 54), QAttributes());
        view.SetSample(&sample);
        for (ProbeClient& filler : fillers)
            sample.AddClient(&filler);
    }
    // The view's slot is free again: a new client gets it and hears the
    // change, and no freed cache is called.
    sample.AddClient(&probe);
    sample.NotifyClients(ZebDataBounds{0, 400});
    EXPECT_EQ(probe.changes, 1);
    EXPECT_EQ(fillers.front().changes, 1);
}

} // namespace
