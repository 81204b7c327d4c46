/*
 * Compares the declared attribute keys with a table written by hand, then uses them in lookups and
 * merges. The table test walks c_table and c_attributeKeys in step, so a key has to match in
 * position, name and static value; the kind of its row picks the accessor and the number of
 * leading bytes that may be nonzero. The lookup test puts each key through a set that holds it and
 * one that does not. The last test shows which value wins when presets meet a caller's set.
 */
#include "Common/QGfx/QAttributeKeys.h"

#include "Common/QGfx/QAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace
{
// A new kind needs a case in EncodedBytes and one in the switch of the table test, which together
// say what its static value looks like.
enum class Kind
{
    flag,
    integer,
    viewId,
    number,
    colour,
    text
};

// The name is a separate literal rather than key->name, so that a key declared under the wrong
// text fails the comparison.
struct KeyRow
{
    const QAttribute* key;
    const char* name;
    Kind kind;
};

// The vocabulary as the editors and views rely on it, written out by hand.
// Static values follow from the kind: flags true, "null" texts, bind margins
// -1, everything else zero.
const KeyRow c_table[] = {
    {&a_backgroundColor, "a_backgroundColor", Kind::colour},
    {&a_id, "a_id", Kind::viewId},
    {&a_draggableVertically, "a_draggableVertically", Kind::flag},
    {&a_draggableHorizontally, "a_draggableHorizontally", Kind::flag},
    {&a_rejectClick, "a_rejectClick", Kind::flag},
    {&a_maskLinkedViews, "a_maskLinkedViews", Kind::flag},
    {&a_reverseDirection, "a_reverseDirection", Kind::flag},
    {&a_layoutId, "a_layoutId", Kind::text},
    {&a_opacity, "a_opacity", Kind::number},
    {&a_cornerRadius, "a_cornerRadius", Kind::integer},
    {&a_orientation, "a_orientation", Kind::integer},
    {&a_coarseFactor, "a_coarseFactor", Kind::number},
    {&a_fineFactor, "a_fineFactor", Kind::number},
    {&a_leftBindMargin, "a_leftBindMargin", Kind::integer},
    {&a_rightBindMargin, "a_rightBindMargin", Kind::integer},
    {&a_topBindMargin, "a_topBindMargin", Kind::integer},
    {&a_bottomBindMargin, "a_bottomBindMargin", Kind::integer},
    {&a_useKeyAsFirstFrame, "a_useKeyAsFirstFrame", Kind::flag},
    {&a_reverseFrames, "a_reverseFrames", Kind::flag},
    {&a_highlightOff, "a_highlightOff", Kind::number},
    {&a_resizesToFitContent, "a_resizesToFitContent", Kind::flag},
    {&a_disableEditing, "a_disableEditing", Kind::flag},
    {&a_selectAllWhenFocused, "a_selectAllWhenFocused", Kind::flag},
    {&a_doubleClickToFocus, "a_doubleClickToFocus", Kind::flag},
    {&a_fontWeight_Bold, "a_fontWeight_Bold", Kind::flag},
    {&a_enableWordWrap, "a_enableWordWrap", Kind::flag},
    {&a_textJustification, "a_textJustification", Kind::integer},
    {&a_defaultText, "a_defaultText", Kind::text},
    {&a_fontFace, "a_fontFace", Kind::integer},
    {&a_fontPoint, "a_fontPoint", Kind::number},
    {&a_textColor, "a_textColor", Kind::colour},
    {&a_cursorColor, "a_cursorColor", Kind::colour},
    {&a_selectionColor, "a_selectionColor", Kind::colour},
    {&a_verticalAlignment, "a_verticalAlignment", Kind::integer},
    {&a_clickColor, "a_clickColor", Kind::colour},
    {&a_disableClickHilight, "a_disableClickHilight", Kind::flag},
    {&a_onColor, "a_onColor", Kind::colour},
    {&a_offColor, "a_offColor", Kind::colour},
    {&a_meterColor, "a_meterColor", Kind::colour},
    {&a_tickColor, "a_tickColor", Kind::colour},
    {&a_peakColor, "a_peakColor", Kind::colour},
    {&a_showPeak, "a_showPeak", Kind::flag},
    {&a_setPeakManually, "a_setPeakManually", Kind::flag},
    {&a_isReductionMeter, "a_isReductionMeter", Kind::flag},
    {&a_tileImage, "a_tileImage", Kind::flag},
    {&a_radioIndex, "a_radioIndex", Kind::integer},
    {&a_inactiveBackgroundColor, "a_inactiveBackgroundColor", Kind::colour},
    {&a_zoomScalar, "a_zoomScalar", Kind::number},
    {&a_index, "a_index", Kind::integer},
    {&a_direction, "a_direction", Kind::integer},
    {&a_dataColor, "a_dataColor", Kind::colour},
    {&a_disabledDataColor, "a_disabledDataColor", Kind::colour},
    {&a_knobColor, "a_knobColor", Kind::colour},
    {&a_dataStyle, "a_dataStyle", Kind::integer},
    {&a_shapeColor, "a_shapeColor", Kind::colour},
    {&a_proportion, "a_proportion", Kind::number},
    {&a_shapeOrientation, "a_shapeOrientation", Kind::integer},
    {&a_xPointColor, "a_xPointColor", Kind::colour},
    {&a_capColor, "a_capColor", Kind::colour},
    {&a_progressBarColor, "a_progressBarColor", Kind::colour},
};

// These four are the integer keys whose static value is -1 instead of 0, so the table test asks by
// name.
bool IsBindMargin(const std::string& i_name)
{
    return i_name == "a_leftBindMargin" || i_name == "a_rightBindMargin" || i_name == "a_topBindMargin" ||
           i_name == "a_bottomBindMargin";
}

// Bytes of the encoding at the start of the value area.
std::size_t EncodedBytes(Kind i_kind)
{
    // Bytes from this count onwards must be zero in a static value: an integer row, for example,
    // is checked from byte 4 to the end of the area.
    switch (i_kind)
    {
    case Kind::flag:
        return 1;
    case Kind::integer:
        return 4;
    case Kind::viewId:
    case Kind::number:
    case Kind::text:
        // Text takes 8 bytes because the record holds the pointer, not the characters; this count
        // assumes 64-bit pointers.
        return 8;
    case Kind::colour:
        return 32;
    }
    return 0;
}
} // namespace

TEST(QAttributeKeys, TableOfNamesKindsAndStaticValues)
{
    // Both sizes are asserted before the loop, which uses one index for both arrays and would run
    // past the shorter one. A new key needs a row at the same position in c_table and a higher
    // count here and at the end of the test.
    ASSERT_EQ(std::size(c_table), 60u);
    ASSERT_EQ(std::size(c_attributeKeys), 60u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < std::size(c_table); ++i)
    {
        const KeyRow& row = c_table[i];
        const QAttribute& key = *row.key;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c_attributeKeys[i], row.key) << "declaration order";
        EXPECT_STREQ(key.name, row.name);
        EXPECT_EQ(key.isSet, 1);
        // Sets find records by the text of the name, so two keys that shared one would answer for
        // each other.
        names.insert(key.name);

        switch (row.kind)
        {
        case Kind::flag:
            EXPECT_EQ(key.value.bytes[0], 1);
            break;
        case Kind::integer:
            EXPECT_EQ(key.GetInteger(), IsBindMargin(row.name) ? -1 : 0);
            break;
        case Kind::viewId:
            EXPECT_EQ(key.GetViewId(), 0);
            break;
        case Kind::number:
            EXPECT_EQ(key.GetNumber(), 0.0);
            // Negative zero compares equal to 0.0, and the byte check below starts after the
            // number, so the sign is tested on its own.
            EXPECT_FALSE(std::signbit(key.GetNumber()));
            break;
        case Kind::colour:
            EXPECT_EQ(key.GetColour(), QGfxColor());
            break;
        case Kind::text:
            ASSERT_NE(key.GetText(), nullptr);
            // The static text is the word "null", not a null pointer.
            EXPECT_STREQ(key.GetText(), "null");
            break;
        }
        for (std::size_t b = EncodedBytes(row.kind); b < QAttribute::c_valueSize; ++b)
            ASSERT_EQ(key.value.bytes[b], 0) << "byte " << b << " beyond the encoding";
    }
    EXPECT_EQ(names.size(), 60u) << "names are unique";
}

TEST(QAttributeKeys, LookupOfKeysInSets)
{
    for (const QAttribute* key : c_attributeKeys)
    {
        SCOPED_TRACE(key->name);
        QAttributes holding(*key);
        const QAttribute found = holding.Find(*key);
        EXPECT_EQ(found.isSet, 1);
        // The whole value area is compared, so bytes beyond the encoding must survive the copy
        // into the set and out again.
        EXPECT_EQ(std::memcmp(found.value.bytes, key->value.bytes, QAttribute::c_valueSize), 0);

        const QAttribute missed = QAttributes().Find(*key);
        EXPECT_STREQ(missed.name, "unnamed");
        // A miss is a record too, never a null result; isSet is what tells it from a key whose
        // value is merely zero.
        EXPECT_EQ(missed.isSet, 0);
    }
}

TEST(QAttributeKeys, PresetsAreOverriddenByTheCallersSet)
{
    // A widget's presets merged under the caller's set: the caller's value wins,
    // the presets fill in the rest.
    const QAttributes presets(QAttributes(a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(1)),
                              a_cornerRadius.WithInteger(8));
    const QAttributes caller(a_cornerRadius.WithInteger(3), a_textColor.WithColour(QGfxColor("ff:00:00")));
    const QAttributes merged(presets, caller);
    // The merge drops the preset radius 8 and appends the caller's records, which leaves alignment
    // 1, justification 1, radius 3 and the text colour.
    EXPECT_EQ(merged.Find(a_cornerRadius).GetInteger(), 3);
    EXPECT_EQ(merged.Find(a_verticalAlignment).GetInteger(), 1);
    // The colour text gives three components, and the alpha it leaves out reads as 1.
    EXPECT_EQ(merged.Find(a_textColor).GetColour(), QGfxColor(1, 0, 0, 1));
    // Neither set holds a_opacity, and a lookup does not fall back on the static value of the key
    // it was given.
    EXPECT_EQ(merged.Find(a_opacity).isSet, 0);

    // One preset put behind the caller's set (record-then-set form).
    const QAttributes behind(a_highlightOff.WithNumber(0.95), QAttributes(a_highlightOff.WithNumber(0.5)));
    // With the record first and the set second, the set wins: 0.5 hides 0.95. The empty set below
    // has nothing to hide it with, so the preset shows.
    EXPECT_EQ(behind.Find(a_highlightOff).GetNumber(), 0.5);
    const QAttributes alone(a_highlightOff.WithNumber(0.95), QAttributes());
    EXPECT_EQ(alone.Find(a_highlightOff).GetNumber(), 0.95);
}
