#include "HostTool/ReadBackTexts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostTool/ControlSettings.h"

namespace hosttool {

namespace {

// A value text's leading number and what stands around it: " +17.5 dB" is
// " ", "+", 17.5 with 1 decimal, " dB".
struct NumberInText {
    std::string before, sign, after;
    double number = 0.0;
    int decimals = 0;
};

std::optional<NumberInText> FindNumber(const std::string& i_text)
{
    const auto digit = [&](size_t i_at) { return i_at < i_text.size() && std::isdigit(uint8_t(i_text[i_at])); };
    NumberInText found;
    size_t at = 0;
    while (at < i_text.size() && i_text[at] == ' ')
        ++at;
    const size_t start = at;
    if (at < i_text.size() && (i_text[at] == '+' || i_text[at] == '-'))
        found.sign = i_text.substr(at++, 1);
    const size_t whole = at;
    while (digit(at))
        ++at;
    if (at == whole)
        return std::nullopt;
    if (at < i_text.size() && i_text[at] == '.' && digit(at + 1))
        for (++at; digit(at); ++at)
            ++found.decimals;
    found.before = i_text.substr(0, start);
    found.number = std::strtod(i_text.substr(start, at - start).c_str(), nullptr);
    found.after = i_text.substr(at);
    return found;
}

// i_units / 10^i_decimals as the text's number, written with its sign as
// the text writes it ("+" kept on a positive number).
std::string WithNumber(const NumberInText& i_text, long long i_units, int i_decimals)
{
    std::string digits = std::to_string(std::llabs(i_units));
    const size_t places = size_t(std::max(i_decimals, 0));
    if (places > 0) {
        if (digits.size() <= places)
            digits = std::string(places + 1 - digits.size(), '0') + digits;
        const size_t point = digits.size() - places;
        digits = digits.substr(0, point) + "." + digits.substr(point);
    }
    const std::string sign = i_units < 0 ? "-" : i_text.sign == "+" ? "+" : "";
    return i_text.before + sign + digits + i_text.after;
}

// Digits a number is given beyond its text's: enough for the finest step
// of a host value over any range a control shows; a double holds 15.
constexpr int c_moreDigits = 10;
constexpr double c_doubleDigits = 1e15;

} // namespace

ReadBackTexts::ReadBackTexts(hostsim::Host& io_host, uint32_t i_typeID) : m_host(io_host), m_typeID(i_typeID) {}

ReadBackTexts::~ReadBackTexts() = default;

std::optional<int32_t> ReadBackTexts::Reads(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number,
                                            const std::string& i_text)
{
    if (!m_scratch)
        m_scratch = m_host.CreateInstance(m_typeID);
    // Each text is read in the state the value was, as process --state
    // FILE --set reads it: an earlier text's setting is not kept.
    hostsim::RestoreState(*m_scratch, i_state, nullptr);
    const hostsim::InstanceControls controls(*m_scratch);
    try {
        ApplySetting(*m_scratch, zovud::FourCCToString(controls.ID(i_number)) + "=" + i_text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return controls.Value(i_number);
}

std::string ReadBackTexts::Text(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number, int32_t i_value,
                                const std::string& i_shown)
{
    try {
        if (Reads(i_state, i_number, i_shown) == i_value)
            return i_shown;
        return MoreDigits(i_state, i_number, i_value, i_shown);
    } catch (const std::exception&) {
        // A state the scratch instance refuses: the control's own text.
        return i_shown;
    }
}

std::string ReadBackTexts::MoreDigits(const std::vector<hostsim::StateChunk>& i_state, int32_t i_number,
                                      int32_t i_value, const std::string& i_shown)
{
    const std::optional<NumberInText> shown = FindNumber(i_shown);
    if (!shown || !hostsim::InstanceControls(*m_scratch).IsContinuous(i_number))
        return i_shown;
    // The value lies within half a shown place of the shown number; at
    // each finer place the texts there read to values in order (rising or
    // falling), so the one that reads to the value, if any, is found by
    // halving.
    const double half = 0.5 * std::pow(10.0, -shown->decimals);
    for (int decimals = shown->decimals + 1; decimals <= shown->decimals + c_moreDigits; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if ((std::fabs(shown->number) + half) * scale >= c_doubleDigits)
            break;
        long long low = std::llround(std::floor((shown->number - half) * scale));
        long long high = std::llround(std::ceil((shown->number + half) * scale));
        const std::optional<int32_t> atLow = Reads(i_state, i_number, WithNumber(*shown, low, decimals));
        const std::optional<int32_t> atHigh = Reads(i_state, i_number, WithNumber(*shown, high, decimals));
        if (!atLow || !atHigh)
            return i_shown;
        const bool rising = *atHigh >= *atLow;
        const auto reached = [&](int32_t i_read) { return rising ? i_read >= i_value : i_read <= i_value; };
        if (!reached(*atHigh))
            continue;
        // The first text whose value reaches the value.
        std::optional<int32_t> atFirst = reached(*atLow) ? atLow : atHigh;
        if (!reached(*atLow)) {
            while (high - low > 1) {
                const long long middle = low + (high - low) / 2;
                const std::optional<int32_t> read = Reads(i_state, i_number, WithNumber(*shown, middle, decimals));
                if (!read)
                    return i_shown;
                (reached(*read) ? high : low) = middle;
                if (reached(*read))
                    atFirst = read;
            }
            low = high;
        }
        if (atFirst == i_value)
            return WithNumber(*shown, low, decimals);
    }
    return i_shown;
}

} // namespace hosttool
