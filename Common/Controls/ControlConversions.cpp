/*
 * Converts control values between plain numbers, the host's 32-bit position and display text.
 * Fraction turns a stored position into 0..1, which the NormalizedTo functions scale into the
 * control's range. The ToNormalized functions clamp first and run the formula backwards, the
 * logarithmic one by handing logarithms to the linear one. ValueToText and TextToValue share the
 * prefix rows and the classic locale, so the decimal point is a dot in both directions.
 */
#include "Common/Controls/ControlConversions.h"

#include "Common/QPlugIn/QPlugInMath.h"
#include "HostLibrary/CDAEError.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

// Rows must stay in ascending scale, because ValueToText stops at the first one that is too large.
const SIPrefixEntry SIPrefixTable[c_siPrefixCount] = {
    {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"", 1.0},
    {"k", 1e3},   {"M", 1e6},   {"G", 1e9},  {"T", 1e12}, {"P", 1e15}, {"E", 1e18},
};

namespace {
constexpr double c_half = 2147483648.0;  // 2^31
constexpr double c_span = 4294967295.0;  // 2^32 - 1: the minimum and maximum map exactly

// INT32_MIN gives exactly 0.0 and INT32_MAX exactly 1.0. The sum is done in double, as adding 2^31
// could overflow int32.
double Fraction(int32_t i_normalized)
{
    return (double(i_normalized) + c_half) / c_span;
}

// Takes the bounds in either order, so a falling range such as 10..0 works. A NaN value fails both
// comparisons and comes back unchanged.
double ClampEitherOrder(double i_value, double i_a, double i_b)
{
    const double lo = std::min(i_a, i_b);
    const double hi = std::max(i_a, i_b);
    if (i_value < lo)
        return lo;
    if (i_value > hi)
        return hi;
    return i_value;
}

// Zero and negative input count as 1.0, whose logarithm is 0, so a range that starts at 0 stays
// finite.
double LogOrZero(double i_value)
{
    return i_value > 0.0 ? std::log(i_value) : 0.0;
}

bool IsBlank(char i_char)
{
    return std::isspace(static_cast<unsigned char>(i_char)) != 0;
}

[[noreturn]] void Reject()
{
    throw CDAEError(HostErr::kBadParam);
}

std::string FormatFixed(double i_value, int32_t i_decimals)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(i_decimals) << i_value;
    return stream.str();
}
} // namespace

int32_t NormalizedToDiscrete(int32_t i_normalized, int32_t i_min, int32_t i_max)
{
    const double f = Fraction(i_normalized);
    // The bounds widen to double before subtracting, so the full int32 range cannot overflow.
    // Adding 0.5 and flooring rounds to nearest: in 0..3, position 0 gives just above 1.5 + 0.5,
    // so step 2.
    return DoubleToInt32(std::floor(double(i_min) + f * (double(i_max) - i_min) + 0.5));
}

int32_t DiscreteToNormalized(int32_t i_value, int32_t i_min, int32_t i_max)
{
    int32_t value = i_value;
    // The lower bound is tested last and wins when the range is empty: for 0..-1 any value becomes
    // 0 and ends at INT32_MIN.
    if (value > i_max)
        value = i_max;
    if (value < i_min)
        value = i_min;
    // Equal bounds leave no position in the range: the bottom of the range,
    // the value a 0/0 quotient gives, without converting a NaN.
    if (i_max == i_min)
        return INT32_MIN;
    return DoubleToInt32((double(value) - i_min) / (double(i_max) - i_min) * c_span - c_half);
}

double NormalizedToLinear(int32_t i_normalized, double i_min, double i_max)
{
    return i_min + Fraction(i_normalized) * (i_max - i_min);
}

int32_t LinearToNormalized(double i_value, double i_min, double i_max)
{
    const double value = ClampEitherOrder(i_value, i_min, i_max);
    // NaN (equal bounds, or a NaN value) gives the bottom of the range.
    return DoubleToInt32(std::floor((value - i_min) / (i_max - i_min) * c_span - c_half + 0.5));
}

int32_t LogToNormalized(double i_value, double i_min, double i_max)
{
    // In 1..100 the value 10 lies halfway, log 10 being half of log 100, so it lands near position
    // 0.
    const double value = ClampEitherOrder(i_value, i_min, i_max);
    return LinearToNormalized(LogOrZero(value), LogOrZero(i_min), LogOrZero(i_max));
}

double NormalizedToLog(int32_t i_normalized, double i_min, double i_max)
{
    const double lmin = LogOrZero(i_min);
    const double lmax = LogOrZero(i_max);
    // The ends map onto the bounds exactly, which exp(log(x)) need not give.
    double value = i_normalized == INT32_MIN   ? i_min
                   : i_normalized == INT32_MAX ? i_max
                                               : std::exp(lmin + Fraction(i_normalized) * (lmax - lmin));
    if (value < i_min)
        value = i_min;
    if (value > i_max)
        value = i_max;
    return value;
}

std::string ValueToText(double i_value, int32_t i_precision, const std::string& i_unit, uint32_t i_maxLength,
                        const SIPrefixEntry* i_first, const SIPrefixEntry* i_end, bool i_blankBeforeUnit)
{
    const int32_t precision = std::max(int32_t(0), i_precision);
    const size_t width = i_maxLength;

    // The last row whose scale is strictly below |value|, or the first row.
    const char* prefix = "";
    double scale = 1.0;
    if (i_value != 0.0 && i_first != nullptr && i_end != nullptr && i_first < i_end) {
        const SIPrefixEntry* choice = i_first;
        const double magnitude = std::fabs(i_value);
        // With the full table, 1500 stops at M and keeps k, giving 1.5; exactly 1000 already stops
        // at k and stays 1000 without a prefix.
        for (const SIPrefixEntry* row = i_first; row < i_end; ++row) {
            if (row->m_scale >= magnitude)
                break;
            choice = row;
        }
        prefix = choice->m_prefix;
        scale = choice->m_scale;
    }

    // No negative zero such as "-0.0".
    double value = i_value;
    if (value < 0.0 && value > -std::pow(10.0, -double(precision)))
        value = 0.0;

    const size_t p = std::strlen(prefix);
    std::string number;
    // Decimals are dropped until number and prefix fit; the unit is not counted, so precision
    // outranks it. For 1500 in "Hz" with 2 decimals, width 8 gives "1.50 kHz", width 6 "1.50k" and
    // width 4 "1.5k".
    for (int32_t decimals = precision; decimals >= 0; --decimals) {
        number = FormatFixed(value / scale, decimals);
        if (number.size() + p <= width)
            break;
    }

    const size_t n = number.size();
    const size_t u = i_unit.size();
    if (i_blankBeforeUnit && n + p + u + 1 <= width)
        return number + " " + prefix + i_unit;
    if (n + p + u <= width)
        return number + prefix + i_unit;
    if (n + p <= width)
        return number + prefix;
    // Here even the number without decimals was too wide; cut digits would read as another value.
    if (1 + p + u + 1 <= width)
        return std::string("* ") + prefix + i_unit;
    if (1 + p + u <= width)
        return std::string("*") + prefix + i_unit;
    if (1 + p <= width)
        return std::string("*") + prefix;
    return "*";
}

double TextToValue(const std::string& i_text, const std::string& i_unit, const SIPrefixEntry* i_first,
                   const SIPrefixEntry* i_end, const std::string& i_defaultWord)
{
    std::istringstream stream(i_text);
    stream.imbue(std::locale::classic());
    double number = 0.0;
    if (!(stream >> number))
        Reject();

    // The rest of the text: an optional word, then nothing but blanks.
    std::string rest;
    const std::streampos position = stream.tellg();
    // tellg answers -1 once the number ran to the end of the text, which leaves rest empty.
    if (position != std::streampos(-1))
        rest = i_text.substr(size_t(position));
    size_t k = 0;
    while (k < rest.size() && IsBlank(rest[k]))
        ++k;
    const size_t wordStart = k;
    while (k < rest.size() && !IsBlank(rest[k]))
        ++k;
    std::string word = rest.substr(wordStart, k - wordStart);
    while (k < rest.size() && IsBlank(rest[k]))
        ++k;
    if (k != rest.size())
        Reject();
    if (word.empty())
        word = i_defaultWord;

    std::string prefix = word;
    // "20 kHz" with unit "Hz" leaves "k" and gives 20000; "20 k" has no unit to strip and gives
    // the same.
    if (i_unit.size() <= word.size() && word.compare(word.size() - i_unit.size(), i_unit.size(), i_unit) == 0)
        prefix = word.substr(0, word.size() - i_unit.size());

    if (i_first == nullptr || i_end == nullptr)
        Reject();
    for (const SIPrefixEntry* row = i_first; row < i_end; ++row) {
        if (prefix == row->m_prefix)
            return number * row->m_scale;
    }
    Reject();
}
