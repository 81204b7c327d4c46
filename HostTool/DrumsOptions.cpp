/*
 * Turns the drums command's argument list into one DrumsOptions, throwing UsageError with a
 * one-line message at the first thing it can't accept. ParseDrumsOptions reads the arguments as
 * option and value pairs, leaving time spans to ParseTimeRange and numbers within them to
 * ReadNumber. Rules that span several options wait until the whole list is read, so options may
 * come in any order. The page name is turned into its index last, through PageStep.
 */
#include "HostTool/DrumsOptions.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "HostSim/NoCase.h"
#include "HostTool/DistinctOutputs.h"
#include "HostTool/DrumWindowPages.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

// Accepts the text only if strtod consumes all of it, so "1.5s" fails. o_value may be overwritten
// even when the answer is false.
bool ReadNumber(const std::string& i_text, double* o_value)
{
    // Without this, an empty text would pass as 0, since strtod would stop at its end at once.
    if (i_text.empty())
        return false;
    char* end = nullptr;
    *o_value = std::strtod(i_text.c_str(), &end);
    // The finite test turns away "inf", "nan" and numbers too large for a double.
    return end == i_text.c_str() + i_text.size() && std::isfinite(*o_value);
}

// The window's page index for a page name: the step of the "Page" control
// the window follows (its own order, not that of the control's texts).
std::string PageStep(const std::string& i_name)
{
    const std::vector<std::string>& pages = DrumWindowPages();
    for (size_t step = 0; step < pages.size(); ++step)
        if (hostsim::SameNoCase(i_name, pages[step]))
            return std::to_string(step);
    throw UsageError("option '--page' takes Timeline, Config, Learn or Samples, not '" + i_name + "'");
}

} // namespace

// Splits at the first colon: "1.5:4" gives start 1.5 and end 4, while "1:2:3" fails because "2:3"
// is no number. Both sides are required, and an empty range such as "2:2" is refused.
TimeRange ParseTimeRange(const std::string& i_option, const std::string& i_text)
{
    const size_t colon = i_text.find(':');
    TimeRange range;
    if (colon == std::string::npos || !ReadNumber(i_text.substr(0, colon), &range.start) ||
        !ReadNumber(i_text.substr(colon + 1), &range.end))
        throw UsageError("option '" + i_option + "' takes START:END in seconds, not '" + i_text + "'");
    if (range.start < 0.0 || range.end <= range.start)
        throw UsageError("option '" + i_option + "' needs 0 <= START < END, not '" + i_text + "'");
    return range;
}

DrumsOptions ParseDrumsOptions(const std::vector<std::string>& i_arguments)
{
    DrumsOptions options;
    std::string page;
    for (size_t i = 0; i < i_arguments.size(); ++i) {
        const std::string& option = i_arguments[i];
        if (i + 1 >= i_arguments.size())
            throw UsageError(option.rfind("--", 0) == 0 ? "option '" + option + "' needs a value"
                                                          : "unknown option '" + option + "'");
        // Steps past the value, so the loop moves on by pairs. The value is taken as it stands,
        // even if it begins with "--".
        const std::string& value = i_arguments[++i];
        // Options holding plain text share one empty check and one assignment; a repeated one
        // keeps its last value, whereas --set and --samples add up.
        std::string* text = option == "--in"             ? &options.in
                            : option == "--out"          ? &options.out
                            : option == "--package"      ? &options.package
                            : option == "--save-package" ? &options.savePackage
                            : option == "--triggers"     ? &options.triggers
                            : option == "--midi"         ? &options.midi
                            : option == "--state"        ? &options.state
                            : option == "--save-state"   ? &options.saveState
                            : option == "--png"          ? &options.png
                            : option == "--page"         ? &page
                                                         : nullptr;
        if (text) {
            if (value.empty())
                throw UsageError("option '" + option + "' needs a " + (option == "--page" ? "page name" : "file name"));
            *text = value;
        } else if (option == "--set") {
            options.sets.push_back(value);
        } else if (option == "--selection") {
            options.selection = ParseTimeRange(option, value);
        } else if (option == "--learn") {
            options.learn = ParseTimeRange(option, value);
        } else if (option == "--samples") {
            // Only the first '=' separates, so "3=a=b.wav" means set 3 and file "a=b.wav".
            const size_t equals = value.find('=');
            const std::string set = value.substr(0, equals);
            if (equals == std::string::npos || set.size() != 1 || set[0] < '0' || set[0] > '5' ||
                equals + 1 == value.size())
                throw UsageError("option '--samples' takes SET=FILE with SET 0 to 5, not '" + value + "'");
            options.samples.emplace_back(set[0] - '0', value.substr(equals + 1));
        } else if (option == "--block") {
            char* end = nullptr;
            // An overflowing number comes back as the limit of long, which the range test refuses;
            // what passes fits int32_t.
            const long block = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || block < 1 || block > 1 << 20)
                throw UsageError("option '--block' needs a frame count from 1 to 1048576, not '" + value + "'");
            options.block = int32_t(block);
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    if (options.in.empty())
        throw UsageError("option --in TRACK is needed");
    if (options.out.empty() && options.triggers.empty() && options.midi.empty() && options.savePackage.empty() &&
        options.saveState.empty() && options.png.empty())
        throw UsageError("nothing to write: give --out FILE, --triggers, --midi, --save-package, --save-state or --png");
    if (options.in == "-")
        throw UsageError("option '--in' needs a file: the track is read whole before the analysis");
    // Outputs not asked for go in as empty strings.
    RefuseSharedOutputs({{"--out", &options.out},
                         {"--triggers", &options.triggers},
                         {"--midi", &options.midi},
                         {"--save-package", &options.savePackage},
                         {"--save-state", &options.saveState},
                         {"--png", &options.png}});
    // Checked after the loop so that --page may stand before --png.
    if (!page.empty()) {
        if (options.png.empty())
            throw UsageError("option '--page' needs --png FILE");
        options.page = PageStep(page);
    }
    return options;
}

} // namespace hosttool
