/*
 * Hangs the effect's display updates onto the idle call and offers helpers to apply listed
 * controls and read the meters.
 */
#include "Effects/Legacy/CLegacyEffect.h"

CLegacyEffect::CLegacyEffect() = default;

CLegacyEffect::~CLegacyEffect() = default;

void CLegacyEffect::Idle(uint32_t i_tick)
{
    CKelvoyProcess::Idle(i_tick);
    // Going from tick 4294967290 to tick 4 gives 10, as the unsigned difference wraps too.
    const uint32_t elapsed = i_tick - m_lastDisplayTick;
    m_lastDisplayTick = i_tick;
    UpdateEditorDisplays(i_tick, elapsed);
}

void CLegacyEffect::UpdateEditorDisplays(uint32_t, uint32_t) {}

void CLegacyEffect::ApplyControls(std::initializer_list<int32_t> i_numbers)
{
    for (const int32_t number : i_numbers)
        if (GetControl(number))
            ApplyControlValue(number);
}

std::vector<int32_t> CLegacyEffect::ReadMeterValues()
{
    // The values start at 0, so a meter the read leaves unwritten reports 0.
    std::vector<int32_t> values(static_cast<size_t>(GetNumMeters()));
    ReadMeters(values.data(), nullptr);
    return values;
}
