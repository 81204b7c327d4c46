#pragma once
// Conversions of a control's value between its plain value, the normalized
// 32-bit value the host stores (-2147483648 at the minimum, 2147483647 at the
// maximum) and display text with SI prefixes. All functions are pure.
#include <cstdint>
#include <string>

struct SIPrefixEntry {
    const char* m_prefix;
    double m_scale;
};

// "f" (1e-15) up to "E" (1e18) in ascending order of scale; row 5 is the
// empty prefix.
constexpr int32_t c_siPrefixCount = 12;
extern const SIPrefixEntry SIPrefixTable[c_siPrefixCount];
// Row indices the controls use for their ranges.
constexpr int32_t c_siRowMilli = 4;
constexpr int32_t c_siRowUnit = 5;
constexpr int32_t c_siRowExa = 11;

int32_t NormalizedToDiscrete(int32_t i_normalized, int32_t i_min, int32_t i_max);
int32_t DiscreteToNormalized(int32_t i_value, int32_t i_min, int32_t i_max);
double NormalizedToLinear(int32_t i_normalized, double i_min, double i_max);
int32_t LinearToNormalized(double i_value, double i_min, double i_max);
int32_t LogToNormalized(double i_value, double i_min, double i_max);
double NormalizedToLog(int32_t i_normalized, double i_min, double i_max);

// Text of i_value with i_precision decimals (fewer when the width needs it),
// an SI prefix from the rows [i_first, i_end) and the unit, in at most
// i_maxLength characters; "*" stands for a number that does not fit. A null
// or empty range means no prefixes.
std::string ValueToText(double i_value, int32_t i_precision, const std::string& i_unit, uint32_t i_maxLength,
                        const SIPrefixEntry* i_first, const SIPrefixEntry* i_end, bool i_blankBeforeUnit);

// Reads "number[word]" with optional blanks around: the word is an SI prefix
// of the range followed by the unit (or the prefix alone); without a word
// i_defaultWord is used. Text that does not have that form throws CDAEError
// with HostErr::kBadParam. The result is not clamped.
double TextToValue(const std::string& i_text, const std::string& i_unit, const SIPrefixEntry* i_first,
                   const SIPrefixEntry* i_end, const std::string& i_defaultWord);
