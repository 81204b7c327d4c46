#pragma once
// What an output format holds, said when the encoding asked for (--bits,
// --float) is not among it: "FLAC holds 8-, 16- and 24-bit integer samples,
// not 32-bit float".
#include <string>

namespace hosttool {

// The format's name as users know it ("WAV", "FLAC", "Ogg Vorbis").
std::string FormatName(int i_major);

// The reason a libsndfile major format (SF_FORMAT_WAV, ...) cannot take the
// subtype i_encoding (SF_FORMAT_PCM_16, SF_FORMAT_FLOAT, ...) for
// i_channels at i_rate: the encodings it holds, or that it has no bit depth
// to choose.
std::string EncodingRefusal(int i_major, int i_encoding, int i_channels, int i_rate);

} // namespace hosttool
