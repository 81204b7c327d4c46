#pragma once
// Reading replacement samples from audio files on disk or in memory: at most
// two channels and 20 seconds are kept, every sample goes through the
// finite-input rule (Common/DSP/DspFiniteInput.h), and audio at another rate than the
// session's is converted by a polyphase windowed-sinc filter. Problems are bits
// of the result's code; the text is the file's name.
#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Packages/SMemorySoundFile.h"

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
    e_importAlreadyImported = 1,
    e_importTruncated = 2,
    e_importChannelsDropped = 4,
    e_importTooManyChannels = 8,
    e_importConverted = 16,
    e_importUnreadable = 32,
    e_importUnopenable = 64,
    // The sample was added with its NaN samples as 0 and its infinities as
    // full scale (the count is the result's m_replacedSamples).
    e_importNonFinite = 128
};

constexpr int c_importMaxSeconds = 20;
constexpr int c_importMaxFileChannels = 8;
// Rates outside this range are refused as unreadable: the conversion table
// grows with the up factor, and a lying header must not size it.
constexpr int c_importMinRate = 8000;
constexpr int c_importMaxRate = 768000;

// The converter's figures for one file: common rate R, taps per phase N, up
// factor L and down factor M, and the cut-off fc relative to the input's
// Nyquist frequency. L = R / file rate and M = R / session rate when R is a
// multiple of both rates; otherwise L / M is the two rates' own ratio in
// lowest terms (441 / 320 for 32 kHz into 44.1 kHz), so that no rate pair is
// converted with a truncated ratio. Rate pairs whose lowest terms would need
// a table larger than the largest exact one keep L = R / file rate and step
// through the input at the exact ratio, taking the nearest phase.
struct SKbxRateConversion {
    uint32_t m_commonRate = 0;
    uint32_t m_taps = 0;
    uint32_t m_up = 0;
    uint32_t m_down = 0;
    double m_cutoff = 0.0;
    uint32_t m_fileRate = 0;
    uint32_t m_sessionRate = 0;
};
// The number of output frames for i_count input frames: count x session
// rate / file rate, rounded down.
uint32_t ConvertedFrameCount(uint32_t i_count, const SKbxRateConversion& i_conversion);
// False when either rate is outside the accepted range.
bool GetRateConversion(int i_fileRate, int i_sessionRate, SKbxRateConversion& o_conversion);

// N taps of phase i_phase of an L-phase Blackman-windowed sinc with cut-off
// i_cutoff.
void MakeWindowedSincKernel(float* o_dest, int i_phase, int i_up, int i_taps, double i_cutoff);

// Told about a conversion as it runs, so that the window can show it.
class IKbxConversionObserver {
public:
    virtual void OnConvertChannel(const std::string& i_name, bool i_stereo, int i_channel, int i_fileRate,
                                  int i_sessionRate) = 0;
    virtual void OnProgress(int i_percent) = 0;

protected:
    ~IKbxConversionObserver() = default;
};

// The audio of one imported file: one vector per kept channel (channel 1
// empty for mono) and the file information after conversion.
struct SKbxImportedAudio {
    std::vector<float> m_channel[2];
    SF_INFO m_info{};
    bool m_inMemory = false;  // converted, so its audio no longer matches its file
};

// The file name part of a path (after its last '/' or '\').
std::string ImportFileName(const std::string& i_path);

// Reads the open file (described by io_info) into o_audio and converts it to
// the session rate; io_info ends as the description of the result.
CKbxError ConvertSampleRate(SNDFILE* i_file, SF_INFO& io_info, const std::string& i_path, int i_sessionRate,
                            SKbxImportedAudio& o_audio, IKbxConversionObserver* i_observer);

// One file from disk: code 64 when it does not open, else ConvertSampleRate's
// result. The file is closed before returning.
CKbxError ReadSampleFile(const std::string& i_path, int i_sessionRate, SKbxImportedAudio& o_audio,
                         IKbxConversionObserver* i_observer);
// One sound file held in memory (an entry of a sample package). o_opened
// tells whether libsndfile took the data; when not, the result is empty. The
// memory file is closed (and released) before returning; the audio is always
// marked as held in memory.
CKbxError ReadSampleMemoryFile(SMemorySoundFile& io_file, const std::string& i_path, int i_sessionRate,
                               SKbxImportedAudio& o_audio, IKbxConversionObserver* i_observer, bool& o_opened);

// The user's text for an import result.
std::string FormatImportError(const CKbxError& i_error);
