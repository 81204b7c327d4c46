/*
 * Checks how a manager stores controls by index and who owns them. Adding at an index past the end
 * raises the count to that index plus one, and the gaps hold a placeholder that the typed lookups
 * report as null. A control passes to the manager only when AddControl returns true, so the tests
 * themselves delete or scope the ones it refused. A control that counts its own destruction shows
 * that adopted objects are deleted once.
 */
#include "Common/Controls/QPluginControlManager.h"

#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_List.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Adds one to a caller's counter on destruction, so deletions can still be read once the object is
// gone. The counter must outlive the control.
class CCountedControl : public QPluginControl_Discrete {
public:
    explicit CCountedControl(int* io_deletions) : QPluginControl_Discrete(7, "Counted", 0, 1, 0, true), m_deletions(io_deletions) {}
    ~CCountedControl() override { ++*m_deletions; }
    int* m_deletions;
};

QPluginControl_Linear* NewLinear()
{
    return new QPluginControl_Linear(1, "Gain", -20.0, 20.0, 0.1, 0.0, true, &SIPrefixTable[c_siRowUnit],
                                     &SIPrefixTable[c_siRowExa]);
}

std::string NameOf(const QPluginControl* i_control)
{
    char buffer[32];
    // Asking for 31 characters leaves one byte for the terminating zero that the conversion to
    // std::string relies on.
    i_control->GetNameOfLength(buffer, 31, 0);
    return buffer;
}
} // namespace

TEST(QPluginControlManager, FreeIndicesHoldThePlaceholder)
{
    QPluginControlManager manager;
    EXPECT_EQ(manager.GetNumControls(), 0u);
    QPluginControl_Linear* gain = NewLinear();
    QPluginControl_List* list = new QPluginControl_List(2, "Mode", {"A", "B"}, 0, true);
    EXPECT_TRUE(manager.AddControl(1, gain));
    EXPECT_TRUE(manager.AddControl(3, list));
    // The highest index used is 3, so the count is 4 although two controls were added.
    EXPECT_EQ(manager.GetNumControls(), 4u);
    for (uint32_t free : {0u, 2u}) {
        EXPECT_TRUE(manager.IsPlaceholder(manager.GetControl(free)));
        EXPECT_EQ(NameOf(manager.GetControl(free)), "dummy");
        EXPECT_EQ(manager.GetDiscreteControl(free), nullptr);
        EXPECT_EQ(manager.GetContinuousControl(free), nullptr);
    }
    EXPECT_EQ(manager.GetControl(1), gain);
    EXPECT_EQ(manager.GetContinuousControl(1), gain);
    EXPECT_EQ(manager.GetDiscreteControl(1), nullptr);
    EXPECT_EQ(manager.GetDiscreteControl(3), list);
    EXPECT_EQ(manager.GetContinuousControl(3), nullptr);
}

TEST(QPluginControlManager, IndexLimitsAndOccupiedSlots)
{
    QPluginControlManager manager;
    EXPECT_TRUE(manager.AddControl(255, NewLinear()));
    EXPECT_EQ(manager.GetNumControls(), 256u);
    QPluginControl_Linear* rejected = NewLinear();
    // 255 is the last index accepted. A refused index must leave the count at 256.
    EXPECT_FALSE(manager.AddControl(256, rejected));
    EXPECT_EQ(manager.GetNumControls(), 256u);
    EXPECT_FALSE(manager.AddControl(5, nullptr));

    QPluginControl* first = manager.GetControl(255);
    EXPECT_FALSE(manager.AddControl(255, rejected));
    EXPECT_EQ(manager.GetControl(255), first);
    delete rejected; // never adopted
}

TEST(QPluginControlManager, BypassControlIsRecordedOnce)
{
    QPluginControlManager manager;
    // SetBypassControl records a pointer without taking ownership, so stack objects that were
    // never added can be used.
    QPluginControl_Discrete first(1, "Bypass", 0, 1, 0, true);
    QPluginControl_Discrete second(2, "Other", 0, 1, 0, true);
    EXPECT_EQ(manager.GetBypassControl(), nullptr);
    manager.SetBypassControl(&first);
    manager.SetBypassControl(&second);
    EXPECT_EQ(manager.GetBypassControl(), &first);
}

TEST(QPluginControlManager, DestructionDeletesEachAddedControlOnce)
{
    int deletions = 0;
    {
        QPluginControlManager manager;
        manager.AddControl(0, new CCountedControl(&deletions));
        manager.AddControl(4, new CCountedControl(&deletions));
        CCountedControl spare(&deletions);
        // The call has to fail here: an adopted stack object would be destroyed twice.
        EXPECT_FALSE(manager.AddControl(4, &spare));
        EXPECT_EQ(deletions, 0);
        // spare goes first (declared last), then the manager's two.
    }
    EXPECT_EQ(deletions, 3);
}

TEST(QPluginControlManager, OneControlStandsAtOneIndexOnly)
{
    int deletions = 0;
    {
        QPluginControlManager manager;
        auto* control = new CCountedControl(&deletions);
        EXPECT_TRUE(manager.AddControl(1, control));
        EXPECT_TRUE(manager.Holds(control));
        EXPECT_FALSE(manager.AddControl(1, control));
        // Index 3 is free, yet the pointer is refused because a second entry would delete it
        // twice. The count stays at 2, so the refused call adds no gaps either.
        EXPECT_FALSE(manager.AddControl(3, control));
        EXPECT_EQ(manager.GetNumControls(), 2u);
        EXPECT_FALSE(manager.Holds(manager.GetControl(0)));
    }
    EXPECT_EQ(deletions, 1);
}

TEST(QPluginControlManagerDeathTest, LookupBeyondTheCountStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QPluginControlManager manager;
    manager.AddControl(1, NewLinear());
    // The count is 2, which makes 2 the first invalid index. The pattern is a regular expression,
    // hence the escaped parentheses.
    EXPECT_DEATH(manager.GetControl(2), "IsValidControlIndex\\(i_controlIndex\\)");
    EXPECT_DEATH(manager.GetDiscreteControl(7), "IsValidControlIndex");
    EXPECT_DEATH(manager.GetContinuousControl(300), "IsValidControlIndex");
}
