// The layout-string parser: the items of a good string, and bad strings
// refused or trimmed with a diagnostic on standard error, never a crash.
#include "HostLibrary/CItemParse.h"

#include <gtest/gtest.h>
#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CCustomView.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/CViewRegistry.h"

using zovud::FourCC;

namespace {

// Registered below as the maker of the "Custom" kind; each call gives a new view.
CPlugInView* CreateCustom()
{
    return new CCustomView();
}

struct LayoutParse : ::testing::Test {
    void SetUp() override
    {
        // The registry is shared by the whole program, so it is emptied before and after each
        // test. That also makes sure a kind such as "Nothing" is unknown.
        CViewRegistry::Clear();
        CViewRegistry::RegisterViewClass("Custom", &CreateCustom);
        // The parser replaces a keyword by its registered number, which is why the item read from
        // center later has the integer 1.
        CViewRegistry::RegisterKeyword("center", 1);
    }
    void TearDown() override { CViewRegistry::Clear(); }
};

} // namespace

TEST_F(LayoutParse, ReadsCodesIntegersTextsAndKeywordsGroupByGroup)
{
    CItemParse parse;
    // Covers blanks around the string and between groups, as well as groups that touch. Groups
    // count from 0, so 'inpt' is group 1 and the mixed items are group 2.
    ASSERT_TRUE(parse.Parse(" !ZView[('NoID')('inpt') (501 `zfile` `input.z` -7 center)] "));
    EXPECT_EQ(parse.Kind(), "ZView");
    ASSERT_EQ(parse.GroupCount(), 3u);
    uint32_t code = 0;
    ASSERT_TRUE(parse.CodeOfGroup(1, &code));
    EXPECT_EQ(code, FourCC("inpt"));
    const auto& items = parse.Group(2).items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, SLayoutItem::e_integer);
    EXPECT_EQ(items[0].integer, 501);
    EXPECT_TRUE(items[1].IsText("zfile"));
    EXPECT_TRUE(items[2].IsText("input.z"));
    EXPECT_EQ(items[3].integer, -7);
    EXPECT_EQ(items[4].kind, SLayoutItem::e_keyword);
    EXPECT_EQ(items[4].integer, 1);
    EXPECT_TRUE(parse.Diagnostics().empty());
    // Backquoted texts keep their blanks; an empty group is a group.
    ASSERT_TRUE(parse.Parse("!CustomText[('peak') (center ` `) ()]"));
    EXPECT_EQ(parse.Group(1).items[1].text, " ");
    EXPECT_TRUE(parse.Group(2).items.empty());
}

TEST_F(LayoutParse, BadStringsAreRefusedOrTrimmedWithADiagnostic)
{
    // One bad layout with its expected outcome. Errors in the string's structure or in the leading
    // identifier group stop the view from being made, while a bad item is dropped and the rest
    // kept.
    struct SCase {
        const char* layout;
        bool viewMade;       // NewItemView still makes a view
        size_t itemsKept;    // items of the third group when it does
        const char* why;     // part of the diagnostic
    };
    // The four cases that still make a view have two items in their third group, a bad one and a
    // 7, so one item is left. The number 99999999999 is well formed but too large for 32 bits.
    const SCase cases[] = {
        {"!Nothing[('NoID')('gain')(1)]", false, 0, "not registered"},
        {"!Custom[]", false, 0, "missing view identifier group"},
        {"!Custom[(501)]", false, 0, "missing view identifier group"},
        {"!Custom[('NoID')('gain')(12x 7)]", true, 1, "unreadable number '12x'"},
        {"!Custom[('NoID')('gain')(99999999999 7)]", true, 1, "unreadable number '99999999999'"},
        {"!Custom[('NoID')('gain')('abc' 7)]", true, 1, "not four characters"},
        {"!Custom[('NoID')('gain')(bogus 7)]", true, 1, "unknown keyword 'bogus'"},
        {"!Custom[('NoID')('gain')(`open 7)]", false, 0, "no closing backquote"},
        {"!Custom[('NoID')('gain')(7]", false, 0, "unexpected character"},
        {"!Custom[('NoID')('gain')(7)", false, 0, "no closing ']'"},
        {"!Custom[('NoID')('gain')((7))]", false, 0, "opens inside a group"},
        {"!Custom[('NoID') x ('gain')]", false, 0, "between groups"},
        {"Custom[('NoID')]", false, 0, "no '!'"},
        {"![('NoID')]", false, 0, "no view kind"},
        {"!Custom('NoID')", false, 0, "no '['"},
        {"!Custom[('NoID')] trailing", false, 0, "after the closing"},
        {"", false, 0, "no '!'"},
    };
    for (const SCase& c : cases) {
        // Adds the layout to any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.layout);
        // A fresh root for each case makes the child count exactly 1 or 0, so a view that was
        // refused but still attached would be noticed.
        CNoResourceView root(100, 100);
        // Capturing has to start before the view is made and end right after it, so that the text
        // holds this case's diagnostics alone.
        testing::internal::CaptureStderr();
        CPlugInView* view = CPlugInView::NewItemView(&root, c.layout, 0, 0, 10, 10, true);
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_NE(diagnostics.find(c.why), std::string::npos) << diagnostics;
        EXPECT_EQ(view != nullptr, c.viewMade);
        EXPECT_EQ(root.GetChildCount(), c.viewMade ? 1u : 0u);
        if (view) {
            // The layout is parsed a second time because the check needs the item list itself, not
            // the view made from it.
            CItemParse parse;
            parse.Parse(c.layout);
            EXPECT_EQ(parse.Group(2).items.size(), c.itemsKept);
        }
    }
}

TEST_F(LayoutParse, ANewViewLiesAtItsPlaceInsideTheParentAndIsFoundByItsControl)
{
    CNoResourceView root(200, 100);
    // The panel covers 20 to 120 across and 10 to 90 down.
    CPlugInView* panel = CPlugInView::NewItemView(&root, "!Custom[('pane')('NoID')]", 20, 10, 100, 80, true);
    ASSERT_NE(panel, nullptr);
    CPlugInView* knob = CPlugInView::NewItemView(panel, "!Custom[('knob')('gain')]", 5, 6, 30, 20, false);
    ASSERT_NE(knob, nullptr);
    // Places are given relative to the parent but stored relative to the root: 20 + 5 = 25 and 10
    // + 6 = 16. The size 30 by 20 then gives right 55 and bottom 36.
    EXPECT_EQ(knob->GetViewRect().left, 25);
    EXPECT_EQ(knob->GetViewRect().top, 16);
    EXPECT_EQ(knob->GetViewRect().right, 55);
    EXPECT_EQ(knob->GetViewRect().bottom, 36);
    EXPECT_EQ(knob->GetViewID(), FourCC("knob"));
    // The knob is a child of the panel, so the search from the root has to go down more than one
    // level.
    EXPECT_EQ(root.FindViewByControlID(FourCC("gain")), knob);
    EXPECT_EQ(root.FindViewByControlID(FourCC("mode")), nullptr);
    EXPECT_EQ(knob->GetParent(), panel);
    EXPECT_EQ(knob->GetRoot(), &root);
    // A disabled view takes no click; the enabled panel under it does.
    EXPECT_EQ(root.FindViewAt(30, 20), panel);
    knob->SetEnabled(true);
    EXPECT_EQ(root.FindViewAt(30, 20), knob);
    // The point lies inside the root but outside the panel, and the root does not give itself as a
    // result.
    EXPECT_EQ(root.FindViewAt(199, 99), nullptr);
}
