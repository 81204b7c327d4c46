/*
 * Checks the path of a sample file from disk to session-rate float channels: the choice of
 * conversion figures, the filter kernel, the read itself and the message shown for its result.
 * Most tests write a small WAV file into a scratch folder, sometimes damage its bytes, pass it to
 * ReadSampleFile and compare the result bits, the text and the audio. The result code is a bit
 * set, so one read can report several conditions, and FormatImportError turns that set into text.
 * A refused file has to leave the audio empty.
 */
#include "PQM/Source/Engine/KbxSampleImport.h"

#include "tests/PQM/Source/KbxTestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using kbxtest::ScratchFolder;

// Keeps the calls in the order they arrive so a test can look at them after the read. Progress
// reports of both channels of a stereo file end up in the one m_progress list.
class RecordingObserver : public IKbxConversionObserver {
public:
    struct SChannel {
        std::string m_name;
        bool m_stereo;
        int m_channel, m_fileRate, m_sessionRate;
    };
    void OnConvertChannel(const std::string& i_name, bool i_stereo, int i_channel, int i_fileRate,
                          int i_sessionRate) override
    {
        m_channels.push_back({i_name, i_stereo, i_channel, i_fileRate, i_sessionRate});
    }
    void OnProgress(int i_percent) override { m_progress.push_back(i_percent); }

    std::vector<SChannel> m_channels;
    std::vector<int> m_progress;
};

}  // namespace

TEST(KbxSampleImport, ConverterFiguresFollowTheRates)
{
    // Where the rates divide the common rate, m_up is common over file rate and m_down common over
    // session rate: 7056000 / 44100 = 160 and 7056000 / 48000 = 147. The 96000 rows double the
    // common rate and the taps. The cutoff stops 160 Hz short of half the session rate, as a
    // fraction of it; if the session rate is the lower one it is also scaled by session over file
    // rate, so 48000 to 44100 gives 21890 / 22050 * 0.91875, about 0.912.
    const struct {
        int m_file, m_session;
        uint32_t m_common, m_taps, m_up, m_down;
        double m_cutoff;
    } cases[] = {
        {44100, 48000, 7056000, 1023, 160, 147, (24000.0 - 160.0) / 24000.0},
        {48000, 44100, 7056000, 1023, 147, 160, (22050.0 - 160.0) / 22050.0 * 44100.0 / 48000.0},
        {96000, 44100, 14112000, 2046, 147, 320, (22050.0 - 160.0) / 22050.0 * 44100.0 / 96000.0},
        {44100, 96000, 14112000, 2046, 320, 147, (48000.0 - 160.0) / 48000.0},
        // 7056000 / 32000 is 220.5: the rates' own ratio instead.
        {32000, 48000, 7056000, 1023, 3, 2, (24000.0 - 160.0) / 24000.0},
        {32000, 44100, 7056000, 1023, 441, 320, (22050.0 - 160.0) / 22050.0},
        // No small ratio: the common rate's phases, stepped exactly.
        {44101, 44100, 7056000, 1023, 159, 160, (22050.0 - 160.0) / 22050.0 * 44100.0 / 44101.0},
    };
    for (const auto& c : cases) {
        SKbxRateConversion conv;
        ASSERT_TRUE(GetRateConversion(c.m_file, c.m_session, conv));
        EXPECT_EQ(conv.m_commonRate, c.m_common);
        EXPECT_EQ(conv.m_taps, c.m_taps);
        EXPECT_EQ(conv.m_up, c.m_up);
        EXPECT_EQ(conv.m_down, c.m_down);
        EXPECT_DOUBLE_EQ(conv.m_cutoff, c.m_cutoff);
    }
    SKbxRateConversion conv;
    // Zero and negative rates are refused for the file, zero for the session, and so are positive
    // file rates as extreme as 1 Hz and 2 MHz.
    for (const auto& [file, session] : {std::pair{0, 48000}, {-44100, 48000}, {1, 48000}, {44100, 0}, {2000000, 48000}})
        EXPECT_FALSE(GetRateConversion(file, session, conv)) << file << " " << session;
}

TEST(KbxSampleImport, KernelIsAWindowedSincAroundItsCentre)
{
    std::vector<float> taps(1023);
    MakeWindowedSincKernel(taps.data(), 0, 160, 1023, 0.9);
    // x = i - 510.5: the two middle taps sit half a sample either side of 0.
    const double a = 3.14159265358979323846 * 0.9 * 0.5;
    // This is the Blackman window, whose terms add up to 1 at the centre and to 0.42 - 0.5 + 0.08
    // = 0 at the ends, hence the near-zero first tap checked below.
    const double w = 0.42 + 0.5 * std::cos(2 * 3.14159265358979323846 * 0.5 / 1023) +
                     0.08 * std::cos(4 * 3.14159265358979323846 * 0.5 / 1023);
    EXPECT_FLOAT_EQ(taps[510], float(w * std::sin(a) / a));
    EXPECT_FLOAT_EQ(taps[511], taps[510]);
    EXPECT_NEAR(taps[0], 0.0f, 1e-6f);
    // With an even count a tap sits at x exactly 0, where sinc and window are
    // 1; phase p of L moves every tap by p / L.
    MakeWindowedSincKernel(taps.data(), 0, 2, 4, 0.5);
    // sin(0) / 0 is NaN, so the kernel needs its own answer of 1 at x = 0. The peak is 1 even at
    // cutoff 0.5, which shows that the kernel is not scaled by the cutoff.
    EXPECT_FLOAT_EQ(taps[1], 1.0f);
    std::vector<float> shifted(4);
    MakeWindowedSincKernel(shifted.data(), 1, 2, 4, 0.5);
    // Phase 1 of 2 shifts tap 1 from x = 0 to -0.5. There the sinc is about 0.9003 and the window
    // 0.42 + 0.5 * 0.7071 + 0 = 0.7736, so the tap is about 0.6964.
    const double x = -0.5;
    const double s = std::sin(3.14159265358979323846 * 0.5 * x) / (3.14159265358979323846 * 0.5 * x);
    const double wx = 0.42 + 0.5 * std::cos(2 * 3.14159265358979323846 * x / 4) + 0.08 * std::cos(4 * 3.14159265358979323846 * x / 4);
    EXPECT_FLOAT_EQ(shifted[1], float(wx * s));
}

// Sines in WAV files at 32, 44.1, 48 and 96 kHz (and at a rate with no small
// ratio to the session's) come out at the session rate with the same
// frequency, 3 dB lower (the converter's headroom) and clean.
TEST(KbxSampleImport, ConvertedSinesKeepFrequencyAndLevel)
{
    ScratchFolder folder;
    const double amplitude = 0.5;
    for (int fileRate : {32000, 44100, 44101, 48000, 96000}) {
        const std::string path = folder.Path("tone" + std::to_string(fileRate) + ".wav");
        // The channels carry different frequencies, so a swap or a mix of left and right would
        // show in the fits below.
        ASSERT_TRUE(kbxtest::WriteSineWav(path, fileRate, 2, 0.25, {1000.0, 1500.0}, amplitude));
        for (int sessionRate : {44100, 48000}) {
            SCOPED_TRACE(std::to_string(fileRate) + " -> " + std::to_string(sessionRate));
            SKbxImportedAudio audio;
            RecordingObserver observer;
            const CKbxError result = ReadSampleFile(path, sessionRate, audio, &observer);
            const bool converts = fileRate != sessionRate;
            EXPECT_EQ(result.m_code, converts ? e_importConverted : 0);
            EXPECT_EQ(result.m_text, converts ? "tone" + std::to_string(fileRate) + ".wav" : "");
            EXPECT_EQ(audio.m_inMemory, converts);
            EXPECT_EQ(audio.m_info.samplerate, sessionRate);
            EXPECT_EQ(audio.m_info.channels, 2);
            const size_t inFrames = size_t(0.25 * fileRate);
            size_t expected = inFrames;
            if (converts) {
                SKbxRateConversion conv;
                ASSERT_TRUE(GetRateConversion(fileRate, sessionRate, conv));
                // The length comes from the import's own function, so it is also held to within
                // one frame of the plain ratio: 11025 frames at 44100 become about 12000 at 48000.
                expected = ConvertedFrameCount(uint32_t(inFrames), conv);
                EXPECT_NEAR(double(expected), double(inFrames) * sessionRate / fileRate, 1.0);
            }
            ASSERT_EQ(audio.m_channel[0].size(), expected);
            ASSERT_EQ(audio.m_channel[1].size(), expected);
            EXPECT_EQ(audio.m_info.frames, sf_count_t(expected));

            const double gain = converts ? std::pow(10.0, -3.0 / 20.0) : 1.0;
            // Just the middle three fifths are fitted, for example frames 2400 to 9600 of 12000,
            // since the filter runs off the signal near both ends.
            const size_t from = expected / 5;
            const size_t to = expected - expected / 5;  // clear of the filter's edges
            const double frequencies[2] = {1000.0, 1500.0};
            for (int c = 0; c < 2; ++c) {
                const kbxtest::SineFit fit = kbxtest::FitSine(audio.m_channel[c], from, to, sessionRate);
                // Within 0.01 %: a truncated ratio is off by 0.2 % or more.
                EXPECT_NEAR(fit.m_frequency, frequencies[c], frequencies[c] * 1e-4) << "channel " << c;
                EXPECT_NEAR(fit.m_amplitude, amplitude * gain, amplitude * gain * 0.005) << "channel " << c;
                EXPECT_LT(fit.m_residual, 1e-3) << "channel " << c;
            }
            if (converts) {
                ASSERT_EQ(observer.m_channels.size(), 2u);
                EXPECT_TRUE(observer.m_channels[0].m_stereo);
                EXPECT_EQ(observer.m_channels[1].m_channel, 1);
                EXPECT_EQ(observer.m_channels[0].m_fileRate, fileRate);
                EXPECT_EQ(observer.m_channels[0].m_sessionRate, sessionRate);
                // 0 first, 100 last, rising, at most 101 reports per channel.
                ASSERT_FALSE(observer.m_progress.empty());
                EXPECT_EQ(observer.m_progress.front(), 0);
                EXPECT_EQ(observer.m_progress.back(), 100);
                EXPECT_LE(observer.m_progress.size(), 202u);
            } else {
                EXPECT_TRUE(observer.m_channels.empty());
                // Without conversion the audio is the file's, sample for sample.
                const std::vector<float> source = kbxtest::MakeSines(fileRate, 2, int64_t(inFrames), {1000.0, 1500.0}, amplitude);
                // The file is interleaved, so 2n + 1 is the right channel of frame n. A stride of
                // 101 samples the whole length without comparing each frame.
                for (size_t n = 0; n < inFrames; n += 101)
                    ASSERT_EQ(audio.m_channel[1][n], source[2 * n + 1]);
            }
        }
    }
}

TEST(KbxSampleImport, ChannelsLengthAndBadFilesGiveTheirBits)
{
    ScratchFolder folder;
    // Six channels: channels 0 and 1 of each frame are kept.
    std::vector<float> six(6 * 500);
    for (size_t n = 0; n < 500; ++n)
        for (size_t c = 0; c < 6; ++c)
            six[n * 6 + c] = float(c + 1) * 0.1f;
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("six.wav"), 48000, 6, six));
    SKbxImportedAudio audio;
    CKbxError result = ReadSampleFile(folder.Path("six.wav"), 48000, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importChannelsDropped);
    EXPECT_EQ(audio.m_info.channels, 2);
    ASSERT_EQ(audio.m_channel[0].size(), 500u);
    EXPECT_FLOAT_EQ(audio.m_channel[0][499], 0.1f);
    EXPECT_FLOAT_EQ(audio.m_channel[1][499], 0.2f);
    EXPECT_EQ(FormatImportError(result), "Only the first two channels were imported.\n\nsix.wav");

    // Nine is the first count above the limit of 8. The audio object still holds the 500 frames of
    // six.wav, so the empty channel afterwards shows that a refused read clears old contents.
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("nine.wav"), 48000, 9, std::vector<float>(9 * 100, 0.25f)));
    result = ReadSampleFile(folder.Path("nine.wav"), 48000, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importTooManyChannels);
    EXPECT_TRUE(audio.m_channel[0].empty());

    // 25 seconds at the session rate: the first 20 are kept.
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("long.wav"), 44100, 1, std::vector<float>(25 * 44100, 0.125f),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    result = ReadSampleFile(folder.Path("long.wav"), 44100, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importTruncated);
    EXPECT_EQ(audio.m_channel[0].size(), 882000u);
    EXPECT_TRUE(audio.m_channel[1].empty());
    EXPECT_EQ(FormatImportError(result), "File has been truncated to 20 seconds.\n\nlong.wav");
    // Exactly 20 seconds is not truncated.
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("twenty.wav"), 44100, 1, std::vector<float>(20 * 44100, 0.125f),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    EXPECT_EQ(ReadSampleFile(folder.Path("twenty.wav"), 44100, audio, nullptr).m_code, 0);

    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("empty.wav"), 48000, 1, {}));
    result = ReadSampleFile(folder.Path("empty.wav"), 48000, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importUnreadable);
    EXPECT_EQ(FormatImportError(result), "Error: Could not read file.\n\nempty.wav");

    // These bytes form no sound file header, so opening already fails, as it does for the missing
    // none.wav. The empty WAV above opens but has no frames, which gives the other bit.
    kbxtest::WriteBytes(folder.Path("junk.wav"), std::vector<uint8_t>(4000, 0x33));
    result = ReadSampleFile(folder.Path("junk.wav"), 48000, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importUnopenable);
    EXPECT_EQ(result.m_text, "junk.wav");
    EXPECT_EQ(ReadSampleFile(folder.Path("none.wav"), 48000, audio, nullptr).m_code, e_importUnopenable);
}

// A header claiming an absurd rate must not size the conversion table.
TEST(KbxSampleImport, AbsurdRatesAreRefused)
{
    ScratchFolder folder;
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("slow.wav"), 48000, 1, std::vector<float>(1000, 0.5f)));
    std::vector<uint8_t> bytes = kbxtest::ReadBytes(folder.Path("slow.wav"));
    // The canonical header keeps the rate at byte 24 (and the byte rate at 28).
    ASSERT_GT(bytes.size(), 32u);
    // The rate is patched in little-endian order: 3000000 is 0x2DC6C0 and is stored as C0 C6 2D
    // 00. The byte rate keeps its old value, so the header also contradicts itself.
    for (uint32_t rate : {1u, 100u, 3000000u}) {
        for (int i = 0; i < 4; ++i)
            bytes[24 + size_t(i)] = uint8_t(rate >> (8 * i));
        kbxtest::WriteBytes(folder.Path("odd.wav"), bytes);
        SKbxImportedAudio audio;
        const CKbxError result = ReadSampleFile(folder.Path("odd.wav"), 48000, audio, nullptr);
        // Either bit will do, because such a header can be turned down while opening or by the
        // rate check after it.
        EXPECT_TRUE(result.m_code == e_importUnreadable || result.m_code == e_importUnopenable) << rate;
        EXPECT_TRUE(audio.m_channel[0].empty());
    }
}

TEST(KbxSampleImport, ErrorTextsFollowTheBitOrder)
{
    // Notes such as truncation and dropped channels are joined by blank lines, but an error
    // replaces them: truncated with unreadable shows just the read error. Between two errors one
    // wins, so already imported gives way to unopenable. Conversion has no sentence of its own, so
    // alone it falls back to the name and the number, 16. Code 0 is built with an empty name,
    // which leaves just the number.
    const struct {
        int32_t m_code;
        const char* m_text;
    } cases[] = {
        {0, "(error: 0)"},
        {e_importConverted, "f.wav (error: 16)"},
        {e_importTruncated | e_importChannelsDropped,
         "File has been truncated to 20 seconds.\n\nOnly the first two channels were imported.\n\nf.wav"},
        {e_importTruncated | e_importUnreadable, "Error: Could not read file.\n\nf.wav"},
        {e_importAlreadyImported | e_importUnopenable, "Error: Could not open file.\n\nf.wav"},
        {e_importAlreadyImported, "Error: File has already been imported.\n\nf.wav"},
        {e_importTooManyChannels, "Error: File has more than 8 channels and cannot be imported.\n\nf.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatImportError(CKbxError(c.m_code == 0 ? "" : "f.wav", c.m_code)), c.m_text) << c.m_code;
    // Both separators are accepted on any platform, and a name without one comes back whole.
    EXPECT_EQ(ImportFileName("C:\\drums\\kick.wav"), "kick.wav");
    EXPECT_EQ(ImportFileName("/a/b/c.wav"), "c.wav");
    EXPECT_EQ(ImportFileName("plain"), "plain");
}

// Samples that are no finite number would reach every hit the sample plays:
// NaN becomes silence and an infinity full scale, as for every input, and
// the import says how many it changed. Rate conversion does not spread them.
TEST(KbxSampleImport, NonFiniteSamplesAreMadeFiniteAndCounted)
{
    ScratchFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> stereo(2 * 400, 0.25f);
    stereo[10] = nan;        // frame 5, left
    stereo[11] = -inf;       // frame 5, right
    stereo[401] = inf;       // frame 200, right
    stereo[600] = -0.0f;     // finite: unchanged and not counted
    // The file has to store float samples, because integer PCM has no code for NaN or infinity.
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("bad.wav"), 48000, 2, stereo));
    const struct {
        int session;
        int32_t code;
    } cases[] = {{48000, e_importNonFinite}, {44100, e_importNonFinite | e_importConverted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        SKbxImportedAudio audio;
        const CKbxError result = ReadSampleFile(folder.Path("bad.wav"), c.session, audio, nullptr);
        EXPECT_EQ(result.m_code, c.code);
        // The count is 3 with conversion too, so values are replaced before the filter runs.
        // Afterwards one NaN would have reached each output frame whose taps cover it, and the
        // count would differ.
        EXPECT_EQ(result.m_replacedSamples, 3);
        for (const auto& channel : audio.m_channel)
            EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); }));
        if (c.session == 48000) {
            EXPECT_EQ(audio.m_channel[0][5], 0.0f);
            EXPECT_EQ(audio.m_channel[1][5], -1.0f);
            EXPECT_EQ(audio.m_channel[1][200], 1.0f);
            EXPECT_EQ(audio.m_channel[0][300], 0.0f);
            // -0.0 compares equal to 0.0, so just the sign bit proves that the sample was left
            // alone.
            EXPECT_TRUE(std::signbit(audio.m_channel[0][300]));
        }
        EXPECT_EQ(FormatImportError(result),
                  "3 samples were not a number or infinite and became 0 or full scale.\n\nbad.wav");
    }
}

// A sample file cut short (its header declares more frames than it holds) is
// refused with the frames it holds and declares; whole, it loads.
TEST(KbxSampleImport, ASampleFileCutShortIsRefused)
{
    ScratchFolder folder;
    // 16-bit stereo makes 4 bytes a frame, so removing 1600 bytes below takes exactly 400 frames
    // and leaves 600. The header goes on declaring 1000.
    ASSERT_TRUE(kbxtest::WriteWav(folder.Path("whole.wav"), 44100, 2, std::vector<float>(2 * 1000, 0.25f),
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::vector<uint8_t> bytes = kbxtest::ReadBytes(folder.Path("whole.wav"));
    SKbxImportedAudio audio;
    EXPECT_EQ(ReadSampleFile(folder.Path("whole.wav"), 44100, audio, nullptr).m_code, 0);
    // 400 of the 1000 frames' 4000 bytes go.
    bytes.resize(bytes.size() - 1600);
    kbxtest::WriteBytes(folder.Path("cut.wav"), bytes);
    const CKbxError result = ReadSampleFile(folder.Path("cut.wav"), 44100, audio, nullptr);
    EXPECT_EQ(result.m_code, e_importUnreadable);
    EXPECT_EQ(result.m_text, "cut.wav ends after 600 of the 1000 frames it declares: it is cut short or damaged");
    // The same object held the 1000 frames of whole.wav, so the frames that could still be read
    // are not handed over and the earlier audio is gone as well.
    EXPECT_TRUE(audio.m_channel[0].empty());
}
