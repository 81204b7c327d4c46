/*
 * Words the refusal of an output encoding by asking libsndfile what the format would take.
 * EncodingRefusal probes each row of c_encodings, gathers the accepted sizes as integers or
 * floats, and joins them with the format's name and the encoding asked for. It takes the refusal
 * as settled and does not test i_encoding itself.
 */
#include "HostTool/OutputEncodings.h"

#include <sndfile.h>
#include <vector>

namespace hosttool {

namespace {

struct Encoding {
    int subtype;
    int bits;
    bool floating;
};

// The encodings --bits and --float ask for, and the 8-bit and 64-bit ones a
// format may hold beside them.
constexpr Encoding c_encodings[] = {
    {SF_FORMAT_PCM_S8, 8, false}, {SF_FORMAT_PCM_U8, 8, false}, {SF_FORMAT_PCM_16, 16, false},
    {SF_FORMAT_PCM_24, 24, false}, {SF_FORMAT_PCM_32, 32, false}, {SF_FORMAT_FLOAT, 32, true},
    {SF_FORMAT_DOUBLE, 64, true},
};

// "8-, 16- and 24-bit" of the sizes in order.
std::string Sizes(const std::vector<int>& i_bits)
{
    std::string text;
    // The first size is tested before the last, so a lone size gets no " and ": {16} gives
    // "16-bit".
    for (size_t i = 0; i < i_bits.size(); ++i)
        text += (i == 0 ? "" : i + 1 == i_bits.size() ? " and " : ", ") + std::to_string(i_bits[i]) +
                (i + 1 == i_bits.size() ? "-bit" : "-");
    return text;
}

std::string Describe(int i_subtype)
{
    for (const Encoding& each : c_encodings)
        if (each.subtype == i_subtype)
            return std::to_string(each.bits) + "-bit " + (each.floating ? "float" : "integer");
    return "that encoding";
}

} // namespace

std::string FormatName(int i_major)
{
    switch (i_major) {
    case SF_FORMAT_WAV: return "WAV";
    case SF_FORMAT_AIFF: return "AIFF";
    case SF_FORMAT_AU: return "AU";
    case SF_FORMAT_FLAC: return "FLAC";
    case SF_FORMAT_OGG: return "Ogg Vorbis";
    case SF_FORMAT_CAF: return "CAF";
    case SF_FORMAT_W64: return "Wave64";
    case SF_FORMAT_RF64: return "RF64";
    case SF_FORMAT_WAVEX: return "WAVE_FORMAT_EXTENSIBLE";
    default: break;
    }
    SF_FORMAT_INFO info{};
    info.format = i_major;
    // The command needs no open file. A name is cut at its first space; without one, find gives
    // npos and the whole name stays.
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, int(sizeof info)) == 0 && info.name) {
        const std::string name = info.name;
        return name.substr(0, name.find(' '));
    }
    return "this format";
}

std::string EncodingRefusal(int i_major, int i_encoding, int i_channels, int i_rate)
{
    SF_INFO probe{};
    probe.channels = i_channels;
    probe.samplerate = i_rate;
    std::vector<int> integers, floats;
    for (const Encoding& each : c_encodings) {
        // Probed with the caller's channels and rate, since these too can decide what a format
        // takes. Signed and unsigned 8-bit stand side by side in the table, so comparing with the
        // last size is enough to say 8 once.
        probe.format = i_major | each.subtype;
        std::vector<int>& list = each.floating ? floats : integers;
        if (sf_format_check(&probe) && (list.empty() || list.back() != each.bits))
            list.push_back(each.bits);
    }
    const std::string format = FormatName(i_major);
    // No row fits, as with Ogg Vorbis, so the option itself is what has to go.
    if (integers.empty() && floats.empty())
        return format + " has no bit depth: leave out " + (i_encoding == SF_FORMAT_FLOAT ? "--float" : "--bits");
    std::string holds;
    if (!integers.empty())
        holds = Sizes(integers) + " integer";
    if (!floats.empty())
        holds += (holds.empty() ? "" : " and ") + Sizes(floats) + " float";
    return format + " holds " + holds + " samples, not " + Describe(i_encoding);
}

} // namespace hosttool
