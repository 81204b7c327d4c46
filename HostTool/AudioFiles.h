#pragma once
// Audio files read and written block by block through libsndfile, so that
// memory stays flat whatever a file's length. "-" is standard input or
// output. A file that declares more audio than it holds, or that ends
// before its stream does, is read as far as its data goes; CheckComplete
// then refuses it. Audio that cannot be decoded is read up to where it
// fails, then refused. A header that ends or is damaged before its audio is
// refused as the file opens.
#include <cstdint>
#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

#include "HostSim/SafeFile.h"
#include "HostTool/CountedInput.h"

namespace hosttool {

class AudioReader {
public:
    explicit AudioReader(std::string i_path);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const std::string& Path() const { return m_path; }
    // "standard input" or "audio file 'PATH'", as messages name it.
    std::string Name() const;
    const SF_INFO& Info() const { return m_info; }
    int Channels() const { return m_info.channels; }
    int SampleRate() const { return m_info.samplerate; }
    // The frames the file says it holds; -1 when it does not say (a pipe).
    int64_t DeclaredFrames() const { return m_declared; }
    int64_t FramesRead() const { return m_read; }

    // Reads up to i_frames frames, channel by channel into o_channels (each
    // at least i_frames long); answers the frames read, 0 at the end. Throws
    // HostError when the data cannot be decoded.
    size_t Read(std::vector<std::vector<float>>& o_channels, size_t i_frames);
    // Throws HostError when the file ended before the frames it declares.
    void CheckComplete() const;
    // The rest of the file, channel by channel (a track an offline type
    // takes whole); throws as Read and CheckComplete do.
    std::vector<std::vector<float>> ReadRest();

private:
    // The next piece of the file into the interleaved buffer.
    void Refill();
    int StandardInput();
    int KeepStandardInput();

    std::string m_path;
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
    int64_t m_declared = -1;
    // The frames the file holds where libsndfile would read on (-1: all it reads).
    int64_t m_held = -1;
    // What the file ends before ("the end of its Ogg stream"), refused once
    // it is read; "" when it is complete.
    std::string m_endsBefore;
    // A stream whose bytes are counted, where its audio starts, and the
    // frames libsndfile gave of it.
    std::unique_ptr<CountedInput> m_counted;
    int64_t m_streamOffset = 0;
    int64_t m_delivered = 0;
    int64_t m_read = 0;
    // The piece read ahead, interleaved, and the frames of it handed out.
    std::vector<float> m_floats;
    std::vector<int32_t> m_ints;
    size_t m_chunkFrames = 0;
    size_t m_chunkAt = 0;
    bool m_ended = false;
    // Why the file could not be decoded past the piece read ahead: thrown
    // once that piece is handed out.
    std::string m_undecodable;
};

class AudioWriter {
public:
    // The format follows the target's extension (the input's format when it
    // has none; standard output, "-" or another name of it, streams the
    // input's encoding as AU, which a pipe carries). i_encoding is a
    // libsndfile subtype to write instead of the input's (0: the input's).
    // Throws HostError when libsndfile cannot write it.
    AudioWriter(std::string i_path, const SF_INFO& i_input, int i_channels, int i_encoding = 0);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    const SF_INFO& Info() const { return m_info; }
    // Whether samples beyond full scale are clipped by the format.
    bool Clips() const;
    // Writes i_frames frames from the channels, starting at i_offset (they
    // reach the file in large pieces, the last at Close).
    void Write(const std::vector<std::vector<float>>& i_channels, size_t i_offset, size_t i_frames);
    // The same from one pointer per channel.
    void Write(const float* const* i_channels, size_t i_frames);
    // Completes the file (written in place or whole in its temporary file);
    // until its SafeFile is placed nothing of it exists at the target.
    void Close();
    // The file, for a set of outputs placed together (StagedOutputs).
    hostsim::SafeFile& File() { return m_file; }

private:
    // Hands the frames gathered so far to libsndfile.
    void Flush();
    [[noreturn]] void Fail(const std::string& i_why);

    // The format is chosen before the file is opened: m_info comes first.
    SF_INFO m_info{};
    hostsim::SafeFile m_file;
    SNDFILE* m_sound = nullptr;
    // Standard output's file under a descriptor of the writer's own (-1: none).
    int m_ownDescriptor = -1;
    // Frames gathered, interleaved, for the next libsndfile call.
    std::vector<float> m_floats;
    std::vector<int32_t> m_ints;
    size_t m_pending = 0;
    int64_t m_written = 0;
    std::vector<const float*> m_from;
};

// What the host's reader finds wrong with the audio file i_path, as " (its
// one line)", to follow the words of a tool that refused the file; "" when
// the host reads it whole.
std::string HostReadingOf(const std::string& i_path);

// "1 channel", "2 channels".
std::string ChannelCount(int i_channels);

// The major format libsndfile writes for a file name's extension ("wav",
// "flac", ...), 0 when it has none or libsndfile knows no such extension.
int FormatForExtension(const std::string& i_extension);

} // namespace hosttool
