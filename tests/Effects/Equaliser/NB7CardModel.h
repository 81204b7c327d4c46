#pragma once
// The equaliser's DSP-card words as the card's filter reads them, and that
// filter as the words describe it, for tests that hold a card instance
// beside a host-CPU one (unit tests through the library's memory, end-to-end
// tests through the host simulator).
#include <array>
#include <cstdint>
#include <vector>

#include "tests/Support/CardWords.h"

namespace nb7_test {

// Block 0 holds eight words a channel, block 1 three long entries.
constexpr int32_t c_cardWordsPerChannel = 8;
constexpr int32_t c_cardLongsPerChannel = 3;

constexpr testsupport::WordFormat c_coefficientWord = testsupport::c_fraction24;
// Treble is written as gH / 8 (gH is itself negative); mid and bass as
// -g / 8.
constexpr testsupport::WordFormat c_trebleWord = testsupport::c_fraction24.Scaled(0.125);
constexpr testsupport::WordFormat c_bandWord = testsupport::c_fraction24.Scaled(0.125).Negated();

// One channel's words decoded, in the order f, k, c, gH, gB, gL, s.
inline std::array<double, 7> DecodeChannel(const testsupport::CardImage& i_image, int32_t i_channel)
{
    using testsupport::Decode;
    const int32_t w = i_channel * c_cardWordsPerChannel;
    const testsupport::PackedEntry bass = testsupport::Unpack(i_image.Word(1, i_channel * c_cardLongsPerChannel + 2));
    return {Decode(i_image.Word(0, w + 0), c_coefficientWord), Decode(i_image.Word(0, w + 1), c_coefficientWord),
            Decode(i_image.Word(0, w + 2), c_coefficientWord), Decode(i_image.Word(0, w + 3), c_trebleWord),
            Decode(i_image.Word(0, w + 4), c_bandWord),        Decode(bass.lower, c_bandWord),
            Decode(bass.upper, c_coefficientWord)};
}

// One step of each decoded value, in the same order.
constexpr std::array<double, 7> c_decodedSteps = {0x1p-23, 0x1p-23, 0x1p-23, 0x1p-20, 0x1p-20, 0x1p-20, 0x1p-23};

// The card's filter on the decoded values: the two-integrator
// state-variable filter, its three band outputs mixed with their gains, the
// bass gain gliding from i_g0 toward its target. Run on T = double, or on
// testsupport::Sensitive<7> to carry the derivatives by the seven values.
template <class T>
std::vector<T> CardFilter(const std::array<T, 7>& i_v, const std::vector<float>& i_in, const T& i_g0)
{
    const T &f = i_v[0], &k = i_v[1], &c = i_v[2], &gH = i_v[3], &gB = i_v[4], &gL = i_v[5], &s = i_v[6];
    T low = 0.0, band = 0.0, g = i_g0;
    std::vector<T> out;
    out.reserve(i_in.size());
    for (const float sample : i_in) {
        const T x = double(sample);
        low = low + f * band;
        const T e = k * low + band - x;
        band = band + c * e;
        out.push_back(e * gH + (low * g + band * gB));
        g = g + (gL - g) * s;
    }
    return out;
}

} // namespace nb7_test
