#pragma once
// A value wider than one 24-bit DSP word, written as two words: the first
// holds bits 24..39 of the value (bits 32..39 in its bits 8..15, bits 24..31
// in its bits 0..7), the second bits 0..23. Only the low 40 bits of the value
// are used, so a negative value is its 40-bit two's complement.
#include <cstdint>

struct SDSPParameterPairWords {
    int32_t high; // ((value >> 32 & 0xFFFF) << 8) | (value >> 24 & 0xFF): bits 24..39
    int32_t low;  // value & 0xFFFFFF: bits 0..23
};

constexpr SDSPParameterPairWords DSPParameterPairWords(int64_t i_value)
{
    const uint64_t value = static_cast<uint64_t>(i_value) & ((uint64_t(1) << 40) - 1);
    return {static_cast<int32_t>(((value >> 32 & 0xFFFFu) << 8) | (value >> 24 & 0xFFu)),
            static_cast<int32_t>(value & 0xFFFFFFu)};
}

// Writes the pair with the process's DSP word write (block, word, value,
// count, flag), each word with count 1 and the given flag: the high word at
// i_word, the low word at i_word + 1. The write's own failure (a process
// without a DSP instance raises CDAEError) passes to the caller; when the
// first write fails the second is not made.
template <class TProcess>
void SetDSPParameterPair(TProcess* i_process, int32_t i_block, int32_t i_word, int64_t i_value, int32_t i_flag)
{
    const SDSPParameterPairWords words = DSPParameterPairWords(i_value);
    i_process->WriteDSPWord(i_block, i_word, words.high, 1, i_flag);
    i_process->WriteDSPWord(i_block, i_word + 1, words.low, 1, i_flag);
}
