// The DSP-card words decoded back into the values they carry, compared with
// the values the host-CPU engine is handed for the same settings, at the
// three rate classes, and run through a model of the card's echo loop
// against the host engine. A 24-bit word w carries x in [w, w + 1) x 2^-23 (or
// (w - 1, w] for negative x, the conversion truncates), so its midpoint is
// within half a step of x; the same for the 48-bit words at 2^-47.
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CGenusAdapter.h"
#include "tests/Effects/TapeDelay/TapeDelayCardModel.h"
#include "tests/Effects/TapeDelay/TapeDelayFixture.h"

namespace {

// The host-CPU process with every value its engine is handed kept by name.
struct RecordingHost : CTapeDelayRTAS {
    std::map<std::string, double> values;
    void SetDelayGlide(double i_coefficient) override
    {
        values["glide"] = i_coefficient;
        CTapeDelayRTAS::SetDelayGlide(i_coefficient);
    }
    void SetTapeBits(int32_t i_bits) override
    {
        values["bits"] = i_bits;
        CTapeDelayRTAS::SetTapeBits(i_bits);
    }
    void SetHeadComb(double i_amount) override
    {
        values["comb"] = i_amount;
        CTapeDelayRTAS::SetHeadComb(i_amount);
    }
    void SetWowFlutter(double i_wow, double i_flutter, double i_frequency) override
    {
        values["wowDepth"] = i_wow;
        values["flutterDepth"] = i_flutter;
        values["flutterFrequency"] = i_frequency;
        CTapeDelayRTAS::SetWowFlutter(i_wow, i_flutter, i_frequency);
    }
    void SetDelaySamples(double i_samples) override
    {
        values["delay"] = i_samples;
        CTapeDelayRTAS::SetDelaySamples(i_samples);
    }
    void SetFeedback(double i_send, double i_amount) override
    {
        values["send"] = i_send;
        values["feedback"] = i_amount;
        CTapeDelayRTAS::SetFeedback(i_send, i_amount);
    }
    void SetInputGain(double i_gain) override { values["input"] = i_gain; }
    void SetBlend(double i_wet, double i_dry) override
    {
        values["wet"] = i_wet;
        values["dry"] = i_dry;
    }
    void SetOutputGain(double i_gain) override { values["output"] = i_gain; }
    void SetWowAmDepth(double i_depth) override { values["am"] = i_depth; }
    void SetHiss(double i_coefficient, double i_level) override
    {
        values["hissCoefficient"] = i_coefficient;
        values["hiss"] = i_level;
    }
    void SetToneLowPass(double i_coefficient, double i_second) override
    {
        values["tone"] = i_coefficient;
        CTapeDelayRTAS::SetToneLowPass(i_coefficient, i_second);
    }
    void UpdateDCBlocker() override { values["dc"] = 1.0 - DCBlockerPole(); }
    void SetSaturationFilter(double i_f1, double i_damping, double i_f2) override
    {
        values["f1"] = i_f1;
        values["damping"] = i_damping;
        values["f2"] = i_f2;
    }
    void SetLowClip(double i_drive, double i_bias, double i_gain) override
    {
        values["lowDrive"] = i_drive;
        values["lowBias"] = i_bias;
        values["lowGain"] = i_gain;
    }
    void SetBandClip(double i_drive, double i_bias, double i_gain) override
    {
        values["bandDrive"] = i_drive;
        values["bandBias"] = i_bias;
        values["bandGain"] = i_gain;
    }
    void SetHighClip(double i_drive, double i_offset, double i_gain) override
    {
        values["highDrive"] = i_drive;
        values["highOffset"] = i_offset;
        values["highGain"] = i_gain;
    }
    void SetCompressorDrive(double i_drive) override { values["drive"] = i_drive; }
    void SetRecordGain(double i_gain) override { values["record"] = i_gain; }
    void SetCompressor(double i_threshold, double i_makeup) override
    {
        values["threshold"] = i_threshold;
        values["makeup"] = i_makeup;
    }
};

constexpr double c_step24 = 1.0 / 8388608.0;
constexpr double c_step48 = 1.0 / 140737488355328.0;

// The midpoint of what a truncated word can stand for, times its scale.
double Decode(int64_t i_word, double i_step, double i_scale)
{
    const double half = i_word > 0 ? 0.5 : (i_word < 0 ? -0.5 : 0.0);
    return (double(i_word) + half) * i_step * i_scale;
}

struct Setting {
    int32_t mode, tone;
    double feedback, input, blend, output, time;
};

// The setting's controls set on both kinds, and the idle ticks after which
// the record mute has lifted on both.
template <class THost, class TCard>
void ApplyToBoth(THost& io_host, TCard& io_card, const Setting& i_setting)
{
    auto set = [&](int32_t i_number, double i_value) {
        io_host.Set(i_number, i_value);
        io_card.Set(i_number, i_value);
    };
    set(CTapeDelay::e_mode, i_setting.mode);
    set(CTapeDelay::e_tone, i_setting.tone);
    set(CTapeDelay::e_feedback, i_setting.feedback);
    set(CTapeDelay::e_input, i_setting.input);
    set(CTapeDelay::e_blend, i_setting.blend);
    set(CTapeDelay::e_output, i_setting.output);
    set(CTapeDelay::e_time, i_setting.time);
    io_host.Idle(45);
    io_card.Idle(45);
}

TEST(TapeDelayCardWords, EveryWordCarriesTheHostEnginesValue)
{
    const Setting settings[] = {
        {0, 0, 1.0, 1.0, 1.0, 1.0, 0.005}, {1, 1, 9.0, 9.0, 9.0, 9.0, 2.0}, {2, 2, 9.0, 1.0, 5.0, 9.0, 0.25},
        {1, 2, 5.0, 5.0, 1.0, 4.5, 1.0},   {2, 1, 1.0, 9.0, 9.0, 1.0, 0.5}, {0, 2, 9.0, 5.0, 5.0, 5.0, 2.0},
    };
    for (const int32_t rate : {44100, 96000, 192000}) {
        // One instance of each kind per rate (placing a card instance clears
        // the whole tape line), taken through the settings in turn.
        tapedelaytest::TapeDelayHost<RecordingHost> host(rate);
        tapedelaytest::Card card(rate);
        card.process->AttachDSPInstance(CTapeDelayMuSh::MakeGenus(rate), 0);
        for (const Setting& s : settings) {
            card.process->GetDSPMemory()->ClearWrites();
            ApplyToBoth(host, card, s);

            const CTapeDelayMuSh& p = *card.process;
            const int32_t R = p.GetRateOffset();
            auto word = [&](int32_t i_block, int32_t i_index) {
                int64_t value = 0;
                p.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
                if (i_block == 0 && value >= 0x800000)
                    value -= 0x1000000;  // a signed 24-bit word kept unsigned
                return value;
            };
            const std::string what = std::to_string(rate) + " Hz, mode " + std::to_string(s.mode) + ", tone " +
                                     std::to_string(s.tone);
            auto& v = host.process->values;
            auto expect24 = [&](const char* i_name, int32_t i_index, double i_scale) {
                EXPECT_NEAR(Decode(word(0, i_index), c_step24, i_scale), v.at(i_name), 0.5 * c_step24 * std::fabs(i_scale) + 1e-15)
                    << i_name << ", " << what;
            };
            auto expect48 = [&](const char* i_name, int32_t i_index, double i_scale) {
                EXPECT_NEAR(Decode(word(1, i_index), c_step48, i_scale), v.at(i_name), 0.5 * c_step48 * std::fabs(i_scale) + 1e-15)
                    << i_name << ", " << what;
            };
            expect48("input", 10, -4.0);
            expect48("wet", 12, -1.0);
            expect48("dry", 14, -1.0);
            expect48("output", 16, -8.0);
            expect48("feedback", 18, -2.0);
            expect24("send", 27, 1.0);
            expect24("tone", 128, 1.0);
            expect24("dc", 129, 1.0);
            expect24("dc", R + 182, 1.0);
            expect24("drive", 131, 8.0);
            expect24("threshold", 132, 1.0);
            expect24("makeup", 135, 2.0);
            expect24("am", 137, 1.0);
            expect24("f1", 145, 1.0);
            expect24("damping", 146, 1.0);
            expect24("f2", 147, 1.0);
            expect24("bandDrive", 148, 1.0);
            expect24("bandBias", 149, 1.0);
            expect24("bandGain", 150, -1.0);
            expect24("lowDrive", 151, 2.0);
            expect24("lowBias", 152, 1.0);
            expect24("lowGain", 153, 1.0);
            expect24("highDrive", 154, 4.0);
            expect24("highOffset", 155, 1.0);
            expect24("highGain", 156, 1.0);
            expect24("record", R + 184, 16.0);
            expect24("hissCoefficient", R + 186, 1.0);
            expect24("hiss", R + 187, 1.0);
            // The read position: (L - D) / (mult 2^17) in the 48-bit word.
            const double line = 2.0 * rate + 33.0, mult = double(1 << (rate > 102000 ? 2 : rate > 51000 ? 1 : 0));
            const double position = Decode(word(1, 0), c_step48, mult * 131072.0);
            EXPECT_NEAR(line - position, v.at("delay"), 0.5 * c_step48 * mult * 131072.0 + 1e-9) << what;

            expect24("glide", 0, 1.0);
            EXPECT_NEAR(Decode(word(0, 136), c_step24, 1.0), 1.0 - v.at("am"), c_step24) << what;
            // Wow and flutter depths in samples at the card's rate multiple.
            const double multiple = double(1 << (rate > 102000 ? 2 : rate > 51000 ? 1 : 0));
            expect24("flutterDepth", 3, 32.0 * multiple);
            expect24("wowDepth", 17, 64.0 * multiple);
            // The -e words are the 1 - e words less one: one step of -e.
            for (const int32_t w : {130, R + 183}) {
                EXPECT_EQ(word(0, w), word(0, w == 130 ? 129 : R + 182) - 0x800000) << w << ", " << what;
                EXPECT_NEAR(double(word(0, w)) * c_step24, v.at("dc") - 1.0, c_step24) << w << ", " << what;
            }
            // The gains' smoothing (a 70 Hz one-pole), the compressor's floor
            // of 0.0009 and its rate 0.1 sqrt(44100 / fs), the rate word
            // carrying the rate multiple under the root as well.
            EXPECT_NEAR(Decode(word(0, 24), c_step24, 1.0), host.process->GetSmoothingCoefficient(), 0.5 * c_step24);
            EXPECT_NEAR(Decode(word(0, 133), c_step24, 1.0), 0.0009, 0.5 * c_step24);
            EXPECT_NEAR(Decode(word(0, 134), c_step24, -1.0), 0.1 * std::sqrt(44100.0 * multiple / rate),
                        0.5 * c_step24);
            // The quantiser's mask: the top `bits` bits of a 24-bit word.
            const int32_t bits = int32_t(v.at("bits"));
            EXPECT_EQ(word(0, R + 185) & 0xFFFFFF, ((1 << bits) - 1) << (24 - bits)) << what;

            // The wow oscillator's coefficient, 2 sin(2.7 pi / fs) truncated
            // to a word, with the oscillator's starting sine and cosine.
            const double wowRate = 2.0 * std::sin(2.7 * M_PI / rate);
            EXPECT_EQ(word(0, 14), int64_t(std::trunc(wowRate * 8388608.0))) << what;
            EXPECT_EQ(word(0, 15), 0x400000);
            EXPECT_EQ(word(0, 16), 0);

            // The flutter filters, halved, from the textbook biquads at the
            // flutter frequency in single precision and the host's rate: a
            // high-pass at a quarter of it (Q 1), then a low-pass (Q 10).
            {
                const float f = float(v.at("flutterFrequency"));
                const double r = double(float(rate));
                auto design = [&](double i_f, double i_damping, bool i_high) {
                    const double w0 = 6.28318530717958 * i_f / r, c = std::cos(w0), a = std::sin(w0) * i_damping;
                    const double a0 = 1.0 + a, b0 = (i_high ? 1.0 + c : 1.0 - c) / 2.0 / a0;
                    return std::array<double, 5>{b0, (i_high ? -(1.0 + c) : 1.0 - c) / a0, b0, 2.0 * c / a0,
                                                 -(1.0 - a) / a0};
                };
                const std::array<double, 5> highPass = design(double(float(f / 4.0f)), 0.5, true);
                const std::array<double, 5> lowPass = design(double(f), 0.05, false);
                for (int32_t k = 0; k < 5; ++k) {
                    EXPECT_NEAR(Decode(word(0, 4 + k), c_step24, 2.0), highPass[size_t(k)], 1.5 * c_step24)
                        << "high-pass word " << k << ", " << what;
                    EXPECT_NEAR(Decode(word(0, 9 + k), c_step24, 2.0), lowPass[size_t(k)], 1.5 * c_step24)
                        << "low-pass word " << k << ", " << what;
                }
            }

            // The head tables, as the host engine holds them once a block has
            // taken the settings.
            float in[16] = {}, out[16] = {};
            float* ins[] = {in};
            float* outs[] = {out};
            host.process->RenderAudio(ins, outs, 16);
            const CTapeDelayEngine& engine = host.process->Engine();
            for (int32_t j = 0; j < 11; ++j) {
                const int32_t w = 32 + 8 * j;
                const double period = engine.GetHeadPeriods()[j] / 32.0;
                if (period < 1.0)
                    EXPECT_NEAR(Decode(word(0, w), c_step24, 32.0), engine.GetHeadPeriods()[j], 16.0 * c_step24);
                else
                    EXPECT_EQ(word(0, w), 0x7FFFFF) << "entry " << j << ", " << what;
                const double* periods = engine.GetHeadPeriods();
                const double* gains = engine.GetHeadGains();
                const double* clips = engine.GetClipGains();
                EXPECT_NEAR(Decode(word(0, w + 1), c_step24, 32.0), periods[j + 1] - periods[j], 16.0 * c_step24)
                    << "entry " << j << ", " << what;
                EXPECT_NEAR(Decode(word(0, w + 2), c_step24, 1.0), v.at("comb"), 0.5 * c_step24) << what;
                EXPECT_NEAR(Decode(word(0, w + 4), c_step24, 1.0), gains[j + 1] - gains[j], 0.5 * c_step24)
                    << "entry " << j << ", " << what;
                EXPECT_NEAR(Decode(word(0, w + 6), c_step24, 4.0), clips[j + 1] - clips[j], 2.0 * c_step24)
                    << "entry " << j << ", " << what;
                const double gain = engine.GetHeadGains()[j];
                EXPECT_NEAR(Decode(word(0, w + 3), c_step24, 1.0), gain, 0.5 * c_step24) << "entry " << j << ", " << what;
                const double clip = engine.GetClipGains()[j] / 4.0;
                if (clip < 1.0) {
                    EXPECT_NEAR(Decode(word(0, w + 5), c_step24, 4.0), engine.GetClipGains()[j], 2.0 * c_step24)
                        << "entry " << j << ", " << what;
                }
            }
        }
    }
}

} // namespace

namespace {

// Both kinds with the two setters the echo-loop model needs opened.
struct OpenHost : CTapeDelayRTAS {
    using CTapeDelayRTAS::SetHiss;
    using CTapeDelayRTAS::SetWowFlutter;
};
struct OpenCard : CTapeDelayMuSh {
    using CTapeDelayMuSh::SetHiss;
    using CTapeDelayMuSh::SetWowFlutter;
};

// Noise bursts (a fixed-seed generator) at three levels, the last past full
// scale, then impulses of either sign on silence, so that the echoes of
// each come back within the signal.
std::vector<float> EchoSignal(int32_t i_rate)
{
    std::vector<float> signal;
    uint32_t seed = 777;
    for (const double level : {0.05, 0.5, 1.5})
        for (int32_t n = 0; n < i_rate / 10; ++n) {
            seed = seed * 1664525u + 1013904223u;
            signal.push_back(float(level * (double(seed >> 8) / 8388608.0 - 1.0)));
        }
    for (int32_t n = 0; n < 4 * i_rate / 10; ++n)
        signal.push_back(n % (i_rate / 20) == 0 ? (n % (i_rate / 10) == 0 ? 0.9f : -0.4f) : 0.0f);
    return signal;
}

} // namespace

// The decoded words run as the card's echo loop follow the host engine on
// every sample, for the loop's deterministic part: flutter depth and hiss
// level set to 0 on both kinds (the card's noise generator is its own), every
// other word as the controls leave it, at feedback settings below the loop's
// runaway (where any difference grows without bound). Wow swings the read
// position at 44.1 and 96 kHz; at 192 kHz its depth is 0 too, since the
// card's oscillator runs on 24-bit parts and its step there (k about 9e-5)
// is so small that their rounding moves the swing by a sizeable fraction of
// a sample within the signal (the oscillator still drives the amplitude
// modulation). Tolerance per sample:
// - c_tolerance: the steps of the loop's smallest coefficient words (the
//   DC blockers' 1 - e, up to 7e-5 of it at 192 kHz; the saturation
//   filter's f1 and f2, up to 1e-5) and the 24-bit words of the ring, the
//   tape and the over-sampler's histories, carried around the loop by the
//   drive, record and feedback gains: up to about 2e-5 at these settings;
// - four quanta of the tape's quantiser times the wet and output gains: the
//   quantiser is a step function, so a recorded sample an ulp apart may land
//   a quantum apart, and the mask's quantum (the top `bits` bits of a signed
//   word, 2^-13 for 14 bits) is twice the host's (2^-bits); for 24 bits the
//   term is negligible.
// A misread word moves the echoes by far more (dropping the head gain's
// steps alone: 1e-2).
TEST(TapeDelayCardWords, TheDecodedWordsRunAsTheCardsEchoLoopFollowTheHostEngine)
{
    constexpr double c_tolerance = 4e-5;
    const Setting settings[] = {
        {1, 0, 5.0, 5.0, 5.0, 4.5, 0.05}, {2, 2, 7.0, 8.0, 6.0, 6.0, 0.1},  {1, 1, 7.0, 9.0, 9.0, 3.0, 0.03},
        {2, 1, 3.0, 2.0, 3.0, 9.0, 0.25}, {0, 0, 6.0, 7.0, 7.0, 5.0, 0.07}, {0, 2, 8.0, 4.0, 5.0, 5.0, 0.005},
    };
    for (const int32_t rate : {44100, 96000, 192000}) {
        // One card instance per rate taken through the settings (placing one
        // clears the whole tape line); a fresh host-CPU instance for each, so
        // its wow oscillator starts where the card's words have it.
        tapedelaytest::TapeDelayHost<OpenCard> card(rate);
        card.process->AttachDSPInstance(CTapeDelayMuSh::MakeGenus(rate), 0);
        for (const Setting& s : settings) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, mode " << s.mode << ", tone " << s.tone << ", feedback "
                                              << s.feedback << ", time " << s.time);
            card.process->GetDSPMemory()->ClearWrites();
            tapedelaytest::TapeDelayHost<OpenHost> host(rate);
            ApplyToBoth(host, card, s);
            // The wow depth the mode gives (in samples), but none at 192 kHz;
            // no flutter, no hiss.
            const double wowDepth = rate < 192000 ? (s.mode == 2 ? 1.0 : 20.0) * rate / 44100.0 : 0.0;
            host.process->SetWowFlutter(wowDepth, 0.0, 210.0);
            card.process->SetWowFlutter(wowDepth, 0.0, 210.0);
            host.process->SetHiss(0.5, 0.0);
            card.process->SetHiss(0.5, 0.0);
            host.process->Reset();

            const tapedelaytest::STapeDelayCardWords words =
                tapedelaytest::DecodeTapeDelayCard(*card.process->GetDSPMemory(), card.process->GetRateOffset());
            ASSERT_EQ(words.flutterDepth, 0.0);
            ASSERT_EQ(words.hiss, 0.0);
            ASSERT_NEAR(words.wowDepth, wowDepth, 1e-4);
            ASSERT_GT(words.recordGain, 0.0);
            tapedelaytest::CTapeDelayCardModel model(words);

            const std::vector<float> in = EchoSignal(rate);
            std::vector<float> source = in, out(in.size());
            for (size_t at = 0; at < in.size(); at += 256) {
                const int32_t frames = int32_t(std::min<size_t>(256, in.size() - at));
                float* ins[] = {source.data() + at};
                float* outs[] = {out.data() + at};
                host.process->RenderAudio(ins, outs, frames);
            }
            double worst = 0;
            size_t where = 0;
            for (size_t n = 0; n < in.size(); ++n) {
                const double y = model.Step(in[n]);
                if (std::fabs(double(out[n]) - y) > worst) {
                    worst = std::fabs(double(out[n]) - y);
                    where = n;
                }
            }
            const double tolerance = c_tolerance + 4.0 * words.quantum * std::fabs(words.wet * words.output);
            EXPECT_LT(worst, tolerance) << "at sample " << where << " of " << in.size();
        }
    }
}
