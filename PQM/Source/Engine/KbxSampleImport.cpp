/*
 * Decodes a sound file into at most two float vectors at the session rate. The disk and memory
 * readers open and close the handle; between the two, ConvertSampleRate reads it in blocks,
 * refuses data that ends too early and, where the rates differ, builds one filter table and runs
 * each kept channel through it. Findings gather as bits in a single code, so a nonzero code can
 * come with usable audio. FormatImportError turns that code into text.
 */
#include "PQM/Source/Engine/KbxSampleImport.h"

#include "Common/DSP/DspFiniteInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <regex>
#include <string>
#include <new>

namespace {

constexpr sf_count_t c_readBlockFrames = 1024;
constexpr double c_pi = 3.14159265358979323846;
// The largest table an exact common rate gives: 8 kHz at 14112000 Hz.
constexpr uint64_t c_maxTableTaps = uint64_t(14112000 / 8000) * 2046;

// Resamples one channel in place. i_table holds L phases of N taps one after another, already
// scaled, and each output is the dot product of one phase with a stretch of input. From 44100 to
// 48000 Hz, L is 160 and M is 147: output 1 lies at pos 147, giving index 0 and phase 147; output
// 2 lies at pos 294, giving index 1 and phase 134.
void ConvertChannel(std::vector<float>& io_channel, const std::vector<float>& i_table, const SKbxRateConversion& i_conv,
                    IKbxConversionObserver* i_observer)
{
    const uint32_t taps = i_conv.m_taps;
    const uint32_t up = i_conv.m_up;
    const uint32_t down = i_conv.m_down;
    const uint32_t count = uint32_t(io_channel.size());

    // Zeros before and after the input give the first and last outputs a full set of taps, so the
    // inner loop needs no bounds checks.
    std::vector<float> padded(size_t(count) + taps, 0.0f);
    std::copy(io_channel.begin(), io_channel.end(), padded.begin() + taps / 2);

    const uint32_t outCount = ConvertedFrameCount(count, i_conv);
    std::vector<float> output(outCount);
    // Percent per output frame, with the last frame at 100; the other branch avoids dividing by
    // zero for a single output.
    const float step = outCount > 1 ? 100.0f / float(outCount - 1) : 100.0f;
    int reported = 0;
    if (i_observer)
        i_observer->OnProgress(0);

    // Output j lies at j x file rate / session rate input frames, pos in
    // L-ths of a frame: j x M when L / M is the exact ratio, else the
    // nearest L-th.
    const uint64_t fileRate = i_conv.m_fileRate;
    const uint64_t sessionRate = i_conv.m_sessionRate;
    // False for 44101 into 48000 Hz, where L stays 159: output 1 is then (44101 x 159 + 24000) /
    // 48000 = 146, the nearest 159th of a frame. Each pos is computed afresh from j, so rounding
    // does not build up over the file.
    const bool exact = uint64_t(up) * fileRate == uint64_t(down) * sessionRate;
    uint64_t base = 0;  // the largest multiple of L not above pos
    size_t index = 0;
    for (uint32_t j = 0; j < outCount; ++j) {
        const uint64_t pos =
            exact ? uint64_t(j) * down : (uint64_t(j) * fileRate * up + sessionRate / 2) / sessionRate;
        // Leaves pos - base below L, which keeps the phase inside the table. pos never falls as j
        // grows, so base and index only move forward.
        while (base + up <= pos) {
            base += up;
            ++index;
        }
        if (index + taps > padded.size())
            break;  // never past the padding, whatever the rounding
        const float* phase = i_table.data() + size_t(pos - base) * taps;
        const float* input = padded.data() + index;
        float sum = 0.0f;
        for (uint32_t k = 0; k < taps; ++k)
            sum += phase[k] * input[k];
        output[j] = sum;

        const int percent = int(std::max(0.0f, float(j) * step));
        if (percent != reported) {
            reported = percent;
            if (i_observer)
                i_observer->OnProgress(percent);
        }
    }
    // Float rounding can leave the last step at 99, and an empty output never enters the loop; the
    // observer still gets its 100.
    if (reported < 100 && i_observer)
        i_observer->OnProgress(100);
    io_channel.swap(output);
}

}  // namespace

bool GetRateConversion(int i_fileRate, int i_sessionRate, SKbxRateConversion& o_conversion)
{
    if (i_fileRate < c_importMinRate || i_fileRate > c_importMaxRate || i_sessionRate < c_importMinRate ||
        i_sessionRate > c_importMaxRate)
        return false;
    const bool high = i_fileRate > 48000 || i_sessionRate > 48000;
    o_conversion.m_commonRate = high ? 14112000u : 7056000u;
    o_conversion.m_taps = high ? 2046u : 1023u;
    const uint32_t common = o_conversion.m_commonRate;
    const uint32_t file = uint32_t(i_fileRate);
    const uint32_t session = uint32_t(i_sessionRate);
    o_conversion.m_fileRate = file;
    o_conversion.m_sessionRate = session;
    o_conversion.m_up = common / file;
    o_conversion.m_down = common / session;
    if (common % file != 0 || common % session != 0) {
        // The common rate does not divide evenly, so the rates' own ratio is tried. 44101 into
        // 48000 Hz has no common divisor and would need 48000 x 1023 taps, above the limit, so the
        // truncated L and M from above stay.
        const uint32_t divisor = std::gcd(file, session);
        if (uint64_t(session / divisor) * o_conversion.m_taps <= c_maxTableTaps) {
            o_conversion.m_up = session / divisor;
            o_conversion.m_down = file / divisor;
        }
    }
    const double half = i_sessionRate / 2.0;
    // Puts the cut-off 160 Hz below the session's Nyquist frequency, as a fraction of it; going
    // down in rate, the next step rescales that to the input's. For 48000 into 44100 Hz: 21890 /
    // 22050 x 0.91875 = 0.912, which is 21890 Hz of the input's 24000.
    double cutoff = (half - 160.0) / half;
    if (i_sessionRate < i_fileRate)
        cutoff *= double(i_sessionRate) / double(i_fileRate);
    o_conversion.m_cutoff = cutoff;
    return true;
}

uint32_t ConvertedFrameCount(uint32_t i_count, const SKbxRateConversion& i_conversion)
{
    if (i_conversion.m_fileRate == 0)
        return 0;
    // The product needs 64 bits: one second at 44100 Hz into 48000 already gives 2116800000, and
    // longer input passes 32 bits.
    return uint32_t(uint64_t(i_count) * i_conversion.m_sessionRate / i_conversion.m_fileRate);
}

// Raising i_phase moves the peak later by i_phase / i_up of an input frame. The window is 1 at x =
// 0 and falls to 0 at half the taps to either side. The taps are not normalised here; the caller
// scales them.
void MakeWindowedSincKernel(float* o_dest, int i_phase, int i_up, int i_taps, double i_cutoff)
{
    const double half = i_taps / 2.0;
    for (int i = 0; i < i_taps; ++i) {
        const double x = i - half + 1.0 - double(i_phase) / double(i_up);
        const double a = c_pi * i_cutoff * x;
        // sin(a) / a tends to 1 at zero, where the division itself would give NaN.
        const double s = a == 0.0 ? 1.0 : std::sin(a) / a;
        const double w = 0.42 + 0.5 * std::cos(2.0 * c_pi * x / i_taps) + 0.08 * std::cos(4.0 * c_pi * x / i_taps);
        o_dest[i] = float(w * s);
    }
}

std::string ImportFileName(const std::string& i_path)
{
    const size_t cut = i_path.find_last_of("/\\");
    return cut == std::string::npos ? i_path : i_path.substr(cut + 1);
}

namespace {

// The frames the file's header declares when libsndfile found fewer bytes
// than that (its log then says "data : N (should be M)", in bytes); -1 when
// the file holds what it declares or the header cannot tell (a stream).
int64_t DeclaredFrames(SNDFILE* i_file, const SF_INFO& i_info)
{
    if (!i_info.seekable || i_info.frames < 0)
        return -1;
    std::string log(16384, '\0');
    sf_command(i_file, SFC_GET_LOG_INFO, log.data(), int(log.size()));
    log.resize(log.find('\0'));
    static const std::regex c_dataLine(R"((?:^|\n)\s*(?:data|SSND|Data Size)\s*:\s*(\d+)\s*\(should be (\d+)\))");
    std::smatch match;
    if (!std::regex_search(log, match, c_dataLine))
        return -1;
    // Both figures are bytes, so only their ratio is used: 25000 frames found, with 400000 bytes
    // declared and 100000 present, make 100000 declared frames.
    const double declared = std::stod(match[1].str());
    const double present = std::stod(match[2].str());
    // 0 and all ones are the placeholders of a file written to a pipe.
    if (declared <= present || declared >= 4294967295.0 || present <= 0.0 || i_info.frames == 0)
        return -1;
    return int64_t(double(i_info.frames) * declared / present);
}

// A read sample through the finite-input rule, counting the ones it changed.
float Finite(float i_sample, int64_t& io_replaced)
{
    const float finite = DspFiniteInput(i_sample);
    // Bitwise: a NaN never compares equal, and -0 stays -0.
    if (std::memcmp(&finite, &i_sample, sizeof finite) != 0)
        ++io_replaced;
    return finite;
}

} // namespace

// Reads from the handle's current position and leaves closing it to the caller. Bits found early
// are kept in later failure codes, and o_audio.m_info is written only when the end is reached.
CKbxError ConvertSampleRate(SNDFILE* i_file, SF_INFO& io_info, const std::string& i_path, int i_sessionRate,
                            SKbxImportedAudio& o_audio, IKbxConversionObserver* i_observer)
{
    const std::string name = ImportFileName(i_path);
    o_audio.m_channel[0].clear();
    o_audio.m_channel[1].clear();
    if (io_info.channels > c_importMaxFileChannels)
        return CKbxError(name, e_importTooManyChannels);
    // The handle goes on delivering frames of this width after io_info.channels is lowered to 2,
    // so the buffer must be stepped by this count: with six channels, frame 1 starts at buffer[6].
    const int fileChannels = io_info.channels;
    if (!i_file || fileChannels < 1 || io_info.samplerate < c_importMinRate || io_info.samplerate > c_importMaxRate)
        return CKbxError(name, e_importUnreadable);
    int32_t code = 0;
    if (fileChannels > 2) {
        code |= e_importChannelsDropped;
        io_info.channels = 2;
    }

    const int64_t declared = DeclaredFrames(i_file, io_info);
    const sf_count_t limit = sf_count_t(c_importMaxSeconds) * io_info.samplerate;
    float buffer[c_readBlockFrames * c_importMaxFileChannels];
    sf_count_t total = 0;
    int64_t replaced = 0;
    try {
        while (total < limit) {
            // The smaller request near the end keeps total from passing the limit: at 44100 Hz
            // that is 882000 frames, or 861 full blocks and one of 336.
            const sf_count_t got = sf_readf_float(i_file, buffer, std::min(c_readBlockFrames, limit - total));
            // Nothing on the first read means there is no audio to keep; later it is the normal
            // end of the data.
            if (got <= 0) {
                if (total == 0)
                    return CKbxError(name, code | e_importUnreadable);
                break;
            }
            for (sf_count_t f = 0; f < got; ++f) {
                o_audio.m_channel[0].push_back(Finite(buffer[f * fileChannels], replaced));
                if (fileChannels >= 2)
                    o_audio.m_channel[1].push_back(Finite(buffer[f * fileChannels + 1], replaced));
            }
            total += got;
        }
        // One more frame is tried, so a file of exactly the maximum length is not reported as
        // truncated.
        if (total >= limit && sf_readf_float(i_file, buffer, 1) > 0)
            code |= e_importTruncated;
        // A file cut short is refused as the host refuses a cut input: its
        // missing end would play as silence nobody asked for.
        if (declared > int64_t(total) && total < limit) {
            // Reached only below the limit: a file whose missing part lies beyond it still
            // supplies every frame that would be kept.
            o_audio.m_channel[0].clear();
            o_audio.m_channel[1].clear();
            return CKbxError(name + " ends after " + std::to_string(total) + " of the " + std::to_string(declared) +
                                 " frames it declares: it is cut short or damaged",
                             code | e_importUnreadable);
        }
    } catch (const std::bad_alloc&) {
        o_audio.m_channel[0].clear();
        o_audio.m_channel[1].clear();
        return CKbxError(name, code | e_importUnreadable);
    }

    if (io_info.samplerate != i_sessionRate) {
        SKbxRateConversion conv;
        if (!GetRateConversion(io_info.samplerate, i_sessionRate, conv))
            return CKbxError(name, code | e_importUnreadable);
        // The sinc's taps add up to about 1 / cut-off, so multiplying by the cut-off brings the
        // pass band to unity; the second factor then lowers it by 3 dB, to about 0.708.
        const double gain = conv.m_cutoff * std::pow(10.0, -3.0 / 20.0);
        std::vector<float> table(size_t(conv.m_up) * conv.m_taps);
        for (uint32_t p = 0; p < conv.m_up; ++p) {
            float* phase = table.data() + size_t(p) * conv.m_taps;
            MakeWindowedSincKernel(phase, int(p), int(conv.m_up), int(conv.m_taps), conv.m_cutoff);
            for (uint32_t k = 0; k < conv.m_taps; ++k)
                phase[k] = float(double(phase[k]) * gain);
        }
        const bool stereo = !o_audio.m_channel[1].empty();
        const int kept = stereo ? 2 : 1;
        for (int c = 0; c < kept; ++c) {
            if (i_observer)
                i_observer->OnConvertChannel(name, stereo, c, io_info.samplerate, i_sessionRate);
            ConvertChannel(o_audio.m_channel[c], table, conv, i_observer);
        }
        code |= e_importConverted;
        io_info.frames = sf_count_t(std::max(o_audio.m_channel[0].size(), o_audio.m_channel[1].size()));
        io_info.samplerate = i_sessionRate;
        io_info.channels = kept;
        o_audio.m_inMemory = true;
    }
    o_audio.m_info = io_info;
    if (replaced > 0)
        code |= e_importNonFinite;
    // Conversion alone sets a bit, so a caller must test for the failure bits rather than for a
    // nonzero code.
    CKbxError result = code == 0 ? CKbxError() : CKbxError(name, code);
    result.m_replacedSamples = replaced;
    return result;
}

CKbxError ReadSampleFile(const std::string& i_path, int i_sessionRate, SKbxImportedAudio& o_audio,
                         IKbxConversionObserver* i_observer)
{
    // libsndfile expects a zeroed format field when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file)
        return CKbxError(ImportFileName(i_path), e_importUnopenable);
    CKbxError result = ConvertSampleRate(file, info, i_path, i_sessionRate, o_audio, i_observer);
    sf_close(file);
    return result;
}

CKbxError ReadSampleMemoryFile(SMemorySoundFile& io_file, const std::string& i_path, int i_sessionRate,
                               SKbxImportedAudio& o_audio, IKbxConversionObserver* i_observer, bool& o_opened)
{
    SF_INFO info{};
    SNDFILE* handle = OpenMemorySoundFile(&io_file, SFM_READ, &info);
    // This flag is the only sign of a failed open, because the result returned then is a default
    // one without an error code.
    o_opened = handle != nullptr;
    if (!handle) {
        CloseMemorySoundFile(nullptr, &io_file);
        return CKbxError();
    }
    CKbxError result = ConvertSampleRate(handle, info, i_path, i_sessionRate, o_audio, i_observer);
    // Set here as well because ConvertSampleRate sets it only when the rates differ.
    o_audio.m_inMemory = true;
    CloseMemorySoundFile(handle, &io_file);
    return result;
}

// Notes about kept audio are appended to one another, while each error assigns and so replaces
// whatever came before; the last matching error wins. Code 36 (4 + 32) gives only the unreadable
// message, followed by m_text.
std::string FormatImportError(const CKbxError& i_error)
{
    const int32_t code = i_error.m_code;
    std::string text;
    if (code & e_importTruncated)
        text += "File has been truncated to " + std::to_string(c_importMaxSeconds) + " seconds.\n\n";
    if (code & e_importChannelsDropped)
        text += "Only the first two channels were imported.\n\n";
    if (code & e_importNonFinite)
        text += std::to_string(i_error.m_replacedSamples) +
                (i_error.m_replacedSamples == 1 ? " sample was" : " samples were") +
                " not a number or infinite and became 0 or full scale.\n\n";
    if (code & e_importAlreadyImported)
        text = "Error: File has already been imported.\n\n";
    if (code & e_importTooManyChannels)
        text = "Error: File has more than 8 channels and cannot be imported.\n\n";
    if (code & e_importUnreadable)
        text = "Error: Could not read file.\n\n";
    if (code & e_importUnopenable)
        text = "Error: Could not open file.\n\n";
    // Codes without a sentence of their own end here, including a plain conversion: code 16 for
    // kick.wav reads "kick.wav (error: 16)".
    if (text.empty()) {
        text = i_error.m_text;
        if (!text.empty())
            text += ' ';
        return text + "(error: " + std::to_string(code) + ")";
    }
    return text + i_error.m_text;
}
