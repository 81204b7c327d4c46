#pragma once
// The command line of 'zovud-host drums'.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hosttool {

// A stretch of the track in seconds, [start, end).
struct TimeRange {
    double start = 0.0;
    double end = 0.0;
};

struct DrumsOptions {
    std::string in, out;
    std::optional<TimeRange> selection, learn;
    std::vector<std::string> sets;
    std::vector<std::pair<int32_t, std::string>> samples;  // set 0..5, file
    std::string package, savePackage, triggers, midi, state, saveState, png;
    std::string page;  // the window's page index (the "Page" step) --page names
    int32_t block = 1024;
};

// Throws UsageError naming the option at fault.
DrumsOptions ParseDrumsOptions(const std::vector<std::string>& i_arguments);

// START:END in seconds, 0 <= START < END; throws UsageError.
TimeRange ParseTimeRange(const std::string& i_option, const std::string& i_text);

} // namespace hosttool
