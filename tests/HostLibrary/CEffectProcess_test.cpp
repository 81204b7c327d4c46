/*
 * Checks the parts of the base effect process that work without real controls: the list of
 * announced control IDs, the answers given when there are no controls, the meters and the idle
 * counter. A small subclass supplies meter values through GetMeters, and ReadMeters turns them
 * into current values and running peaks. The peaks live in the process between reads, so the order
 * of the reads in the meter test matters.
 */
#include "HostLibrary/CEffectProcess.h"

#include "HostABI/FourCC.h"

#include <gtest/gtest.h>

#include <vector>

using zovud::FourCC;

namespace {
class CMeteredProcess : public CEffectProcess {
public:
    // Writes only as many values as m_next holds, so m_next must not be longer than the number of
    // meters added. A shorter or empty m_next leaves the rest of the buffer untouched, which the
    // last part of the meter test uses.
    void GetMeters(int32_t* o_values) override
    {
        for (size_t i = 0; i < m_next.size(); ++i)
            o_values[i] = m_next[i];
    }
    std::vector<int32_t> m_next;
};
} // namespace

TEST(CEffectProcess, ControlIDsKeepAnnouncementOrderWithoutDuplicates)
{
    CEffectProcess process;
    process.RegisterControlID(FourCC("gain"));
    process.RegisterControlID(FourCC("mode"));
    process.RegisterControlID(FourCC("gain"));
    process.RegisterControlID(FourCC("trim"));
    EXPECT_EQ(process.GetControlIDs(), (std::vector<uint32_t>{FourCC("gain"), FourCC("mode"), FourCC("trim")}));
    process.UnregisterControlID(FourCC("mode"));
    // Removing an ID that was not announced is harmless.
    process.UnregisterControlID(FourCC("none"));
    EXPECT_EQ(process.GetControlIDs(), (std::vector<uint32_t>{FourCC("gain"), FourCC("trim")}));
    EXPECT_TRUE(process.IsControlIDRegistered(FourCC("trim")));
    EXPECT_FALSE(process.IsControlIDRegistered(FourCC("mode")));
}

TEST(CEffectProcess, TheLibrarysOwnProcessHasNoControls)
{
    CEffectProcess process;
    int16_t count = 9;
    uint32_t id = 0;
    EXPECT_EQ(process.GetNumControls(&count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(process.GetControlID(1, &id), 0);
    // Asking for control 1 of none still succeeds, and the caller learns of the absence from the
    // ID 'NONE'.
    EXPECT_EQ(id, FourCC("NONE"));
    // The call returns false because there is no control 3, yet the number is kept and read back.
    EXPECT_FALSE(process.SetMasterBypassControl(3));
    EXPECT_EQ(process.GetMasterBypassNumber(), 3);
}

TEST(CEffectProcess, ReadMetersGivesCurrentValuesAndTheHighestSoFar)
{
    CMeteredProcess process;
    int32_t none = 5;
    process.ReadMeters(&none, &none); // no meters: nothing written
    EXPECT_EQ(none, 5);

    process.AddMeter(SMeterDescription("Left\nL", 1, 0));
    process.AddMeter(SMeterDescription("Reduction", 2, -1));
    EXPECT_EQ(process.GetNumMeters(), 2);
    EXPECT_EQ(process.GetMeterDescription(1).m_name, "Reduction");
    EXPECT_EQ(process.GetMeterDescription(1).m_flag, -1);
    // The valid indexes are 0 and 1; one past the end and a negative index both give an empty
    // description.
    EXPECT_TRUE(process.GetMeterDescription(2).m_name.empty());
    EXPECT_TRUE(process.GetMeterDescription(-1).m_name.empty());

    int32_t values[2] = {}, peaks[2] = {};
    process.m_next = {100, 7};
    process.ReadMeters(values, peaks);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(peaks[0], 100);
    process.m_next = {40, 9};
    process.ReadMeters(values, nullptr);
    // Either output may be null. The first meter fell from 100 to 40, so its peak stays 100, while
    // the second rose from 7 to 9 and takes its peak along.
    process.ReadMeters(nullptr, peaks);
    EXPECT_EQ(values[0], 40);
    EXPECT_EQ(values[1], 9);
    EXPECT_EQ(peaks[0], 100);
    EXPECT_EQ(peaks[1], 9);
    // A process that writes nothing reads as zeros.
    process.m_next.clear();
    process.ReadMeters(values, nullptr);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
}

TEST(CEffectProcess, IdleTicksAreCountedByTheLibrary)
{
    CEffectProcess process;
    process.CallIdle(17);
    process.CallIdle(18);
    EXPECT_EQ(process.GetIdleCount(), 2u);
    EXPECT_EQ(process.GetLastIdleTick(), 18u);
    // Without a group a yield does nothing.
    process.YieldToGroup();
}
