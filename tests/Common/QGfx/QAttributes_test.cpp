#include "Common/QGfx/QAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Keys built here, from names in local buffers, stand for records made in
// another source unit: lookups must match them by text, not by pointer.
const char c_xName[] = "a_x";
const char c_yName[] = "a_y";
const char c_zName[] = "a_z";
const QAttribute c_x = QAttribute::IntegerKey(c_xName, 0);
const QAttribute c_y = QAttribute::IntegerKey(c_yName, 0);
const QAttribute c_z = QAttribute::IntegerKey(c_zName, 0);

QAttribute X(int32_t v) { return c_x.WithInteger(v); }
QAttribute Y(int32_t v) { return c_y.WithInteger(v); }
QAttribute Z(int32_t v) { return c_z.WithInteger(v); }

// The set as "name=value" texts in order.
std::vector<std::string> Contents(const QAttributes& i_set)
{
    std::vector<std::string> out;
    for (const QAttribute& r : i_set)
        out.push_back(std::string(r.name) + (r.isSet ? "=" + std::to_string(r.GetInteger()) : "=unset"));
    return out;
}

using Texts = std::vector<std::string>;

bool IsAllZero(const QAttribute& i_record)
{
    for (unsigned char b : i_record.value.bytes)
        if (b != 0)
            return false;
    return true;
}
} // namespace

TEST(QAttribute, RecordLayoutAndMissRecord)
{
    EXPECT_EQ(sizeof(QAttribute::Value), 128u);
    QAttribute miss;
    EXPECT_STREQ(miss.name, "unnamed");
    EXPECT_EQ(miss.isSet, 0);
    EXPECT_TRUE(IsAllZero(miss));
}

TEST(QAttribute, MadeValuesClearTheWholeArea)
{
    // A key with a 32-byte static value given a one-byte value keeps nothing
    // of the old bytes.
    const QAttribute colourKey = QAttribute::ColourKey("a_c", QGfxColor(1, 1, 1, 1));
    const QAttribute made = colourKey.WithFlag(true);
    EXPECT_EQ(made.isSet, 1);
    EXPECT_STREQ(made.name, "a_c");
    EXPECT_EQ(made.value.bytes[0], 1);
    for (std::size_t i = 1; i < QAttribute::c_valueSize; ++i)
        ASSERT_EQ(made.value.bytes[i], 0) << i;

    EXPECT_EQ(colourKey.WithNumber(2.5).GetNumber(), 2.5);
    EXPECT_EQ(colourKey.WithViewId(-7).GetViewId(), -7);
    EXPECT_EQ(colourKey.WithColour(QGfxColor(0.1, 0.2, 0.3, 0.4)).GetColour(), QGfxColor(0.1, 0.2, 0.3, 0.4));
    const char* text = "hello";
    EXPECT_EQ(colourKey.WithText(text).GetText(), text);
    EXPECT_EQ(colourKey.WithText(nullptr).GetText(), nullptr);
}

TEST(QAttributes, FindMatchesByNameText)
{
    QAttributes empty;
    const QAttribute miss = empty.Find(c_x);
    EXPECT_STREQ(miss.name, "unnamed");
    EXPECT_EQ(miss.isSet, 0);
    EXPECT_TRUE(IsAllZero(miss));

    QAttributes set(X(4), Y(9));
    std::string otherUnitName = "a_y"; // a different buffer with the same text
    const QAttribute probe = QAttribute::FlagKey(otherUnitName.c_str(), false);
    const QAttribute found = set.Find(probe);
    EXPECT_EQ(found.isSet, 1);
    EXPECT_EQ(found.GetInteger(), 9);
    EXPECT_STREQ(set.Find(Z(0)).name, "unnamed");
    // Case counts.
    EXPECT_STREQ(set.Find(QAttribute::IntegerKey("a_X", 0)).name, "unnamed");
}

TEST(QAttributes, BuildingForms)
{
    // Two records of one name: both kept, the first is found.
    QAttributes pair(X(1), X(2));
    EXPECT_EQ(Contents(pair), (Texts{"a_x=1", "a_x=2"}));
    EXPECT_EQ(pair.Find(c_x).GetInteger(), 1);

    // Set then record: the record replaces and stands last.
    QAttributes base(X(0), Y(2));
    QAttributes replaced(base, X(1));
    EXPECT_EQ(Contents(replaced), (Texts{"a_y=2", "a_x=1"}));
    EXPECT_EQ(Contents(base), (Texts{"a_x=0", "a_y=2"})) << "operands are not changed";

    // Record then set: the record is a default the set overrides.
    QAttributes defaulted(X(7), base);
    EXPECT_EQ(Contents(defaulted), (Texts{"a_x=0", "a_y=2", "a_x=7"}));
    EXPECT_EQ(defaulted.Find(c_x).GetInteger(), 0);
    QAttributes fallback(Z(5), base);
    EXPECT_EQ(fallback.Find(c_z).GetInteger(), 5);

    // Two sets: the second wins.
    QAttributes defaults(X(10), Z(30));
    QAttributes caller(Z(3));
    QAttributes merged(defaults, caller);
    EXPECT_EQ(Contents(merged), (Texts{"a_x=10", "a_z=3"}));

    // A bare key stands where a set is expected.
    QAttributes single = c_x;
    EXPECT_EQ(Contents(single), (Texts{"a_x=0"}));
}

TEST(QAttributes, MergeRule)
{
    struct Case
    {
        const char* what;
        QAttributes into;
        QAttributes other;
        Texts expected;
        int32_t foundX; // -99: a_x reads as unset
    };
    QAttribute unsetX = X(123);
    unsetX.isSet = 0;
    const Case cases[] = {
        {"replaced name moves to the back", QAttributes(X(0), Y(2)), QAttributes(X(1)), {"a_y=2", "a_x=1"}, 1},
        {"new names are appended", QAttributes(Y(2)), QAttributes(X(1), Z(3)), {"a_y=2", "a_x=1", "a_z=3"}, 1},
        {"two incoming a_x remove two earlier ones",
         QAttributes(X(6), QAttributes(X(5), Y(2))), // [x5, y2, x6]
         QAttributes(X(8), X(9)),
         {"a_y=2", "a_x=8", "a_x=9"},
         8},
        {"an unset record hides the earlier value", QAttributes(X(4), Y(2)), QAttributes(unsetX), {"a_y=2", "a_x=unset"},
         -99},
        {"empty into empty", QAttributes(), QAttributes(), {}, -99},
    };
    for (const Case& c : cases)
    {
        QAttributes into = c.into;
        into.Merge(c.other);
        EXPECT_EQ(Contents(into), c.expected) << c.what;
        const QAttribute found = into.Find(c_x);
        if (c.foundX == -99)
            EXPECT_EQ(found.isSet, 0) << c.what;
        else
            EXPECT_EQ(found.GetInteger(), c.foundX) << c.what;
    }
}

TEST(QAttributes, MergeRemovesOnlyAsManyAsIncoming)
{
    // [x1, x2, y, x3, x3] merged with [x8, x9]: the first two a_x go, the
    // others stay in front and are what lookups now see.
    QAttributes into(X(1), X(2));
    into = QAttributes(Y(0), into);
    into = QAttributes(X(3), QAttributes(X(3), into));
    ASSERT_EQ(Contents(into), (Texts{"a_x=1", "a_x=2", "a_y=0", "a_x=3", "a_x=3"}));
    into.Merge(QAttributes(X(8), X(9)));
    EXPECT_EQ(Contents(into), (Texts{"a_y=0", "a_x=3", "a_x=3", "a_x=8", "a_x=9"}));
    EXPECT_EQ(into.Find(c_x).GetInteger(), 3);
}

TEST(QAttributes, MergeIntoItselfChangesNothing)
{
    QAttributes set(X(1), Y(2));
    set.Merge(set);
    EXPECT_EQ(Contents(set), (Texts{"a_x=1", "a_y=2"}));
    QAttributes copy = set;
    set.Merge(copy); // an equal but distinct set does replace
    EXPECT_EQ(Contents(set), (Texts{"a_x=1", "a_y=2"}));
}
