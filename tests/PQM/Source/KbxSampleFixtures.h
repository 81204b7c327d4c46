#pragma once
// Small replacement samples for the sets and the render: sines measured at a
// chosen loudness, impulses at a chosen frame.
#include "PQM/Source/Engine/CKBXSamples.h"

#include <cmath>
#include <string>
#include <vector>

namespace kbxtest {

constexpr int32_t c_rate = 44100;

// A 1 kHz sine whose smoothed power peaks at i_dB: amplitude sqrt(2) x 10^(dB/20).
inline std::vector<float> SineAtLevel(double i_dB, int32_t i_frames = c_rate)
{
    const double amplitude = std::sqrt(2.0) * std::pow(10.0, i_dB / 20.0);
    std::vector<float> data(static_cast<size_t>(i_frames));
    for (int32_t i = 0; i < i_frames; ++i)
        data[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * 1000.0 * i / c_rate));
    return data;
}

inline std::vector<float> Impulse(int32_t i_frames, int32_t i_at, float i_value = 1.0f)
{
    std::vector<float> data(size_t(i_frames), 0.0f);
    data[size_t(i_at)] = i_value;
    return data;
}

inline SSample MakeSample(const std::string& i_path, std::vector<float> i_left, std::vector<float> i_right = {},
    int32_t i_offset = 0)
{
    SSample s;
    s.m_path[0] = i_path;
    s.m_name = i_path;
    s.m_loaded[0] = std::move(i_left);
    s.m_loaded[1] = std::move(i_right);
    s.m_offset = i_offset;
    return s;
}

// Adds and refreshes, as the plug-in object does.
inline void AddAndRefresh(CKBXSamples& io_sets, const SSample& i_sample, int32_t i_set)
{
    io_sets.AddSample(i_sample, i_set);
    io_sets.RefreshSet(i_set);
}

}  // namespace kbxtest
