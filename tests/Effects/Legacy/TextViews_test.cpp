// The custom text (its own background whatever lies under it, its text in
// its font colour) and the
// hidden text editor (nothing drawn and no text until its first click).
#include "Effects/Legacy/CCustomText.h"
#include "Effects/Legacy/CHiddenTextEditor.h"

#include <gtest/gtest.h>

#include "Support/LegacyViewFixture.h"

namespace {

struct TextViews : legacytest::LegacyViewTest {};

} // namespace

TEST_F(TextViews, CustomTextErasesItsOwnRectangleInItsOwnColour)
{
    CStaticCustomText::RegisterViewClass();
    m_root->SetFillColour(0x3366cc);
    auto* text = MakeAs<CCustomText>(
        "!CustomText[('peak') (center `-3.2dB`) (`FontColor` 45535 46535 30535 `FontSize` 9 `FontType` 21)]", 20, 30,
        40, 16);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "-3.2dB");
    EXPECT_EQ(text->GetAlignment(), CStaticCustomText::e_center);
    EXPECT_EQ(text->GetFontSize(), 9);
    text->SetBackgroundColour({771, 771, 513});
    EXPECT_EQ(text->GetBackgroundColor(), (zovud::RGBColor16{771, 771, 513}));
    Attach(text, 0);
    DrawAll();
    EXPECT_EQ(Pixel(21, 31), 0x030302u);
    EXPECT_EQ(Pixel(59, 45), 0x030302u);
    // The text in its font colour, centred: ink in the middle of the view,
    // none at its ends.
    int ink = 0, full = 0;
    for (int y = 30; y < 46; ++y)
        for (int x = 20; x < 60; ++x) {
            ink += Pixel(x, y) != 0x030302u ? 1 : 0;
            // Mostly covered: nearer the font colour (45535, 46535, 30535)
            // than the background.
            full += ((Pixel(x, y) >> 8) & 0xff) > 0x5a ? 1 : 0;
        }
    EXPECT_GT(ink, 30);
    EXPECT_GT(full, 3);
    for (int y = 30; y < 46; ++y) {
        EXPECT_EQ(Pixel(21, y), 0x030302u) << y;
        EXPECT_EQ(Pixel(58, y), 0x030302u) << y;
    }
    EXPECT_EQ(Pixel(60, 45), 0x3366ccu) << "the parent's colour beside it";
    EXPECT_EQ(Pixel(19, 31), 0x3366ccu);

    // Only the part of the area asked for.
    text->SetBackgroundColour({65535, 0, 0});
    zovud::QDRect area{30, 20, 38, 30};
    m_root->Draw(area);
    EXPECT_EQ(Pixel(25, 35), 0xff0000u);
    EXPECT_NE(Pixel(45, 35), 0xff0000u) << "outside the area asked for";
}

TEST_F(TextViews, HiddenEditorShowsNothingUntilItsFirstClick)
{
    CPictBackgroundTextEditor::RegisterViewClass();
    m_root->SetFillColour(0x102030);
    auto* editor = MakeAs<CHiddenTextEditor>("!HiddenTextEditor[('NoID')('gain')]", 10, 10, 40, 12);
    ASSERT_NE(editor, nullptr);
    Attach(editor, 1);
    EXPECT_TRUE(editor->IsHidden());
    EXPECT_EQ(editor->GetDisplayText(), "");
    EXPECT_EQ(editor->GetText(), "1.00");
    DrawAll();
    EXPECT_EQ(Pixel(15, 15), 0x102030u);

    m_root->MouseDown(Press(12, 12));
    EXPECT_FALSE(editor->IsHidden());
    EXPECT_EQ(m_root->GetKeyFocus(), editor);
    ZvEventRecord key{};
    key.what = ZV_EVENT_KEY_DOWN;
    key.message = '2';
    bool handled = false;
    m_root->KeyDown(key, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(editor->GetDisplayText(), "2");
    EXPECT_EQ(editor->GetDisplayText(), editor->GetText());
}
