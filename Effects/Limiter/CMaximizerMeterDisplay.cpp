/*
 * Turns raw meter values into decibels for the editor, carrying the level holds and the deepest
 * reduction from one refresh to the next.
 */
#include "Effects/Limiter/CMaximizerMeterDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float c_meterScale = 1.0f / 2147483648.0f;  // 2^-31
constexpr double c_holdDecay = 0.7;

float GainToDb(float i_gain)
{
    return 20.0f * std::log10(i_gain > 0.0f ? i_gain : 1e-6f);
}

} // namespace

void CMaximizerMeterDisplay::Reset(int32_t i_levels)
{
    m_hold.assign(size_t(std::clamp(i_levels, 0, c_maxLevels)), 0.0f);
}

float CMaximizerMeterDisplay::MeterValueDb(int32_t i_value)
{
    return GainToDb(float(i_value) * c_meterScale);
}

std::string CMaximizerMeterDisplay::ReadoutText(float i_gainDb)
{
    char text[32];
    std::snprintf(text, sizeof text, "%2.1fdB", double(i_gainDb) > -0.1 ? 0.0 : double(i_gainDb));
    return text;
}

CMaximizerMeterDisplay::SRefresh CMaximizerMeterDisplay::Refresh(const int32_t* i_values, uint32_t i_elapsed)
{
    SRefresh refresh;
    // Decay depends on elapsed ticks, not on calls: 2 ticks give 0.49, 0 ticks leave the holds as
    // they were.
    const double decay = std::pow(c_holdDecay, double(i_elapsed));
    for (size_t k = 0; k < m_hold.size(); ++k) {
        const float x = float(i_values[k]) * c_meterScale;
        m_hold[k] = std::max(x, float(m_hold[k] * decay));
        refresh.levelDb[k] = GainToDb(m_hold[k]);
    }
    // The gain follows the levels, so i_values needs one entry more than there are holds.
    refresh.gainDb = MeterValueDb(i_values[m_hold.size()]);
    // Gain never exceeds 0 dB, so a starting peak of 1 or 2 makes the next refresh produce a
    // readout.
    if (m_peakDb > refresh.gainDb) {
        m_peakDb = refresh.gainDb;
        refresh.readout = ReadoutText(refresh.gainDb);
    }
    return refresh;
}
