/*
 * Supplies an effect whose controls are created in InitializeEffect and whose overrides log what
 * the base process calls on them. Each override also runs the base version, so the logs show
 * normal behaviour rather than replacing it. A test initializes the effect, drives it through the
 * base, then compares the three logs or the host values with what it expects.
 */
#pragma once
// A small older-style effect for the base's unit tests: three controls
// ('gain' continuous 0..2 with two decimals, 'mode' a list of three, 'freq'
// continuous 20..20000), every apply and change notification recorded.
#include <cstdint>
#include <utility>
#include <vector>

#include "Common/EffectLayerAddon/CKelvoyProcess.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"

namespace legacytest {

constexpr uint32_t c_gainID = zovud::FourCC("gain");
constexpr uint32_t c_modeID = zovud::FourCC("mode");
constexpr uint32_t c_freqID = zovud::FourCC("freq");

// With a virtual base, the most derived class constructs CKelvoyProcess, and a class that also
// reaches it by another virtual path shares the one copy.
class CTestEffect : public virtual CKelvoyProcess {
public:
    // Holds both readings of a control at the moment it was applied. The defaulted comparison lets
    // a test compare whole logs at once.
    struct SApplied {
        int32_t number;
        double continuous;
        int32_t discrete;
        bool operator==(const SApplied&) const = default;
    };

    // The base is initialized before controls are added, and DefineControls runs only once all
    // three are in place.
    int32_t InitializeEffect() override
    {
        CKelvoyProcess::InitializeEffect();
        auto* gain = new CPluginControl_Linear(c_gainID, "Gain\nGn", 0.0, 2.0, 0.01, 1.0);
        gain->SetDisplayDigits(2);
        CProcess::AddControl(gain);
        CProcess::AddControl(new CPluginControl_List(c_modeID, "Mode", {"Soft", "Medium", "Hard"}, 1));
        CProcess::AddControl(new CPluginControl_Linear(c_freqID, "Frequency\nFreq", 20.0, 20000.0, 1.0, 1000.0));
        DefineControls();
        return 0;
    }

    // The base handles the call before the values are read, so an entry shows the state it leaves
    // behind. Both readings are taken for each control, whatever its kind.
    void ApplyControlValue(int32_t i_number) override
    {
        CKelvoyProcess::ApplyControlValue(i_number);
        applied.push_back({i_number, GetContinuousControlValue(i_number), GetDiscreteControlValue(i_number)});
    }

    // Logged before the base runs, so the entry is there even if the base throws, and any nested
    // notification lands after it.
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override
    {
        changed.emplace_back(i_number, i_value);
        return CKelvoyProcess::ControlValueChanged(i_number, i_value);
    }

    void Idle(uint32_t i_tick) override
    {
        CKelvoyProcess::Idle(i_tick);
        idleTicks.push_back(i_tick);
    }

    // The host values of every control, 1..count.
    std::vector<int32_t> HostValues() const
    {
        std::vector<int32_t> values;
        // Control numbers start at 1, so the count itself is a valid number and the bound is
        // inclusive. Entry 0 of the result belongs to control 1.
        for (int32_t number = 1; number <= GetControlCount(); ++number)
            values.push_back(GetControl(number)->GetValue());
        return values;
    }

    // The logs only grow; nothing here empties them, so a test that cares about one step clears
    // them first.
    std::vector<SApplied> applied;
    std::vector<std::pair<int32_t, int32_t>> changed;
    std::vector<uint32_t> idleTicks;
};

} // namespace legacytest
