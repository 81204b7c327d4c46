#pragma once
// The files of a zovud-host drums run as its tests make and read them: a
// synthetic snare track written as a stereo WAV file, and the trigger CSV
// read back row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "Support/SyntheticDrumTrack.h"

namespace hosttooltest {

struct CsvTrigger {
    int64_t position = 0;
    double seconds = 0.0, velocity = 0.0;
    bool included = false;
};

// The CSV as written: its header and one row per trigger.
inline std::vector<CsvTrigger> ReadTriggerCsv(const std::string& i_text, std::string* o_header)
{
    std::istringstream lines(i_text);
    std::getline(lines, *o_header);
    std::vector<CsvTrigger> rows;
    for (std::string line; std::getline(lines, line);) {
        CsvTrigger row;
        int included = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%ld,%lf,%lf,%d,", &row.position, &row.seconds, &row.velocity, &included), 4)
            << line;
        row.included = included != 0;
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<int64_t> IncludedPositions(const std::vector<CsvTrigger>& i_rows)
{
    std::vector<int64_t> positions;
    for (const CsvTrigger& row : i_rows)
        if (row.included)
            positions.push_back(row.position);
    return positions;
}

inline drumtrack::STrack SnareTrack(uint32_t i_seed, int32_t i_bars = 4, int32_t i_rate = 44100)
{
    drumtrack::SGroove groove;
    groove.m_bars = i_bars;
    groove.m_seed = i_seed;
    groove.m_sampleRate = i_rate;
    return drumtrack::MakeGroove(groove);
}

inline void WriteTrack(const std::string& i_path, const drumtrack::STrack& i_track)
{
    std::vector<float> interleaved;
    for (int64_t f = 0; f < i_track.Frames(); ++f) {
        interleaved.push_back(i_track.m_left[size_t(f)]);
        interleaved.push_back(i_track.m_right[size_t(f)]);
    }
    WriteFloatWav(i_path, interleaved, i_track.m_sampleRate, 2);
}

} // namespace hosttooltest
