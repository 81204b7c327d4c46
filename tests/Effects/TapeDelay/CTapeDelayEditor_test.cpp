// The tape delay's editor as its process builds it: size, the views of its
// layout (fewer without the host's DirectMIDI), and which of the paired
// strips and displays shows for the note value.
#include <gtest/gtest.h>

#include "Effects/Legacy/CLEDDisplay.h"
#include "Effects/Legacy/CZLibView.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CPlugInView.h"
#include "Quanbury/LegacyViewKinds.h"
#include "tests/Effects/TapeDelay/TapeDelayFixture.h"

namespace {

using tapedelaytest::HostCPU;

struct TapeDelayEditor : ::testing::Test {
    // The bundle registers the view kinds when it loads.
    void SetUp() override { RegisterLegacyViewKinds(); }
};

int32_t CountViews(CPlugInView& io_root)
{
    int32_t count = -1;  // not the root
    io_root.ForEachView([&](CPlugInView&) { ++count; });
    return count;
}

TEST_F(TapeDelayEditor, ThirtyThreeViewsOrThirtyOneWithoutDirectMidi)
{
    for (const auto& [midi, views] : {std::pair{true, 33}, std::pair{false, 31}}) {
        HostCPU host(44100, midi);
        CPlugInView* root = host.process->OpenEditorView(host.process.get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetViewRect().right - root->GetViewRect().left, 463);
        EXPECT_EQ(root->GetViewRect().bottom - root->GetViewRect().top, 435);
        EXPECT_EQ(CountViews(*root), views) << (midi ? "with" : "without") << " DirectMIDI";
        EXPECT_EQ(root->FindViewByControlID(zovud::FourCC("tlok")) != nullptr, midi);
        host.process->CloseEditorView();
    }
}

TEST_F(TapeDelayEditor, TheNoteValueChoosesTheStripAndTheDisplayShown)
{
    HostCPU host;
    CPlugInView* root = host.process->OpenEditorView(host.process.get());
    ASSERT_NE(root, nullptr);
    host.process->SetViewPort(nullptr);  // no window: the views are placed all the same
    auto* freeStrip = dynamic_cast<CZLibView*>(root->FindViewByControlID(zovud::FourCC("time")));
    auto* tempo = dynamic_cast<CLEDDisplay*>(root->FindViewByControlID(zovud::FourCC(".bpm")));
    ASSERT_NE(freeStrip, nullptr);
    ASSERT_NE(tempo, nullptr);
    host.Set(CTapeDelay::e_noteValue, tapedelay::e_noteQuarter);
    EXPECT_TRUE(freeStrip->IsHidden());
    EXPECT_FALSE(tempo->IsHidden());
    // A hidden view is out of the window: no click finds it.
    EXPECT_NE(root->FindViewAt(100, 140), freeStrip);
    host.Set(CTapeDelay::e_noteValue, tapedelay::e_noteFree);
    EXPECT_FALSE(freeStrip->IsHidden());
    EXPECT_TRUE(tempo->IsHidden());
    EXPECT_EQ(root->FindViewAt(100, 140), freeStrip);
    host.process->CloseEditorView();
}

} // namespace
