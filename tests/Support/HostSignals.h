#pragma once
// Small helpers the end-to-end tests share: seeded noise, and the host values
// of every control of an instance.
#include <cstdint>
#include <random>
#include <vector>

#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"

namespace testsupport {

// Uniform noise in -i_level .. i_level, the same for the same seed.
inline std::vector<float> Noise(size_t i_frames, uint32_t i_seed, float i_level)
{
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<float> sample(-i_level, i_level);
    std::vector<float> signal(i_frames);
    for (float& value : signal)
        value = sample(random);
    return signal;
}

// The host value of each control, by host number from 1.
inline std::vector<int32_t> ControlValues(hostsim::Instance& i_instance)
{
    hostsim::InstanceControls controls(i_instance);
    std::vector<int32_t> values;
    for (int32_t number = 1; number <= controls.Count(); ++number)
        values.push_back(controls.Value(number));
    return values;
}

} // namespace testsupport
