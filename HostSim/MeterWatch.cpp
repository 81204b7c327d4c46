/*
 * Finds an instance's meters through the bundle's entries and folds repeated readings into one
 * extreme per meter. The constructor sizes m_values to match m_meters; Read then fills m_values
 * and updates the meter at the same index, so the two must stay equal in length.
 */
#include "HostSim/MeterWatch.h"

#include <algorithm>

#include "HostABI/ProcessEntries.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

namespace {
constexpr int32_t c_reductionKind = 2;
constexpr double c_fullScale = 2147483647.0;
} // namespace

MeterWatch::MeterWatch(Instance& i_instance) : m_instance(i_instance)
{
    const auto& bundle = m_instance.Bundle();
    const auto count = bundle.Find<ZvCountMetersFn>(ZV_ENTRY_COUNT_METERS);
    const auto info = bundle.Find<ZvGetMeterInfoFn>(ZV_ENTRY_GET_METER_INFO);
    int32_t meters = 0;
    // With an entry missing, a failing count or no meters, the list stays empty and Read returns
    // at once.
    if (!count || !info || count(m_instance.Handle(), &meters) != 0 || meters <= 0)
        return;
    for (int32_t i = 0; i < meters; ++i) {
        char name[128] = {};
        MeterExtreme meter;
        int32_t flag = 0;
        if (info(m_instance.Handle(), i, name, int32_t(sizeof name), &meter.kind, &flag) != 0)
            meter.kind = 1;
        // Only the first line of a name is kept; without a newline find gives npos and the whole
        // name stays.
        meter.name = std::string(name).substr(0, std::string(name).find('\n'));
        if (meter.name.empty())
            meter.name = "meter " + std::to_string(i + 1);
        meter.reduction = meter.kind == c_reductionKind;
        m_meters.push_back(meter);
    }
    m_values.assign(m_meters.size(), 0);
}

void MeterWatch::Read()
{
    if (m_meters.empty())
        return;
    const auto read = m_instance.Bundle().Find<ZvReadMetersFn>(ZV_ENTRY_READ_METERS);
    if (!read || read(m_instance.Handle(), m_values.data(), nullptr, int32_t(m_values.size())) != 0)
        return;
    for (size_t i = 0; i < m_meters.size(); ++i) {
        MeterExtreme& meter = m_meters[i];
        // Negative readings clamp to 0, and a raw 1073741824 comes out at about 0.5.
        const double value = std::clamp(double(m_values[i]) / c_fullScale, 0.0, 1.0);
        // A reduction meter reads 0 until its first block has been metered.
        if (meter.reduction && value <= 0.0)
            continue;
        // The first accepted reading replaces the initial 0.0, which std::min would otherwise keep
        // for good on a reduction meter.
        if (!meter.seen)
            meter.extreme = value;
        else
            meter.extreme = meter.reduction ? std::min(meter.extreme, value) : std::max(meter.extreme, value);
        meter.seen = true;
    }
}

} // namespace hostsim
