/*
 * Drives the equaliser with constants, sines, noise-free impulses and single samples, and compares
 * outputs, filter states and DSP words with values derived by hand. Most tests build a CNB7Probe,
 * set the three gains, call Reset so that the bass glide starts at its target, and then send audio
 * through RunEq. Filter state carries over between RunEq calls on one instance, which the glide
 * and gain-change tests rely on. The bypass tests replace the tick clock before Initialize, and
 * the last tests decode the words and run the card's filter on them in plain arithmetic.
 */
#include "Effects/Equaliser/CNB7Algorithm.h"

#include "Common/XPlatform/XTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Exposes the filter states the outputs are built from.
class CNB7Probe : public CNB7Algorithm {
public:
    // Initialises at construction but sets no gains, so a test that needs settled gains must call
    // the setters and then Reset.
    explicit CNB7Probe(int32_t i_rate, int32_t i_channels = 1) { Initialize(i_channels, i_channels, i_rate, false); }
    double Band(int32_t i_ch) const { return m_band[i_ch]; }
    double Low(int32_t i_ch) const { return m_low[i_ch]; }
};

// Runs a mono signal through the equaliser in one block.
std::vector<float> RunEq(CNB7Algorithm& io_eq, std::vector<float> i_in)
{
    // The filler lies outside the clipped output range, so a sample that Process failed to write
    // would stand out.
    std::vector<float> out(i_in.size(), 123.0f);
    float* in = i_in.data();
    float* o = out.data();
    io_eq.Process(&in, &o, int32_t(i_in.size()), 1);
    return out;
}

// The state-variable filter written in the z domain, derived by hand from
// the difference equations
//   L[n] = L[n-1] + f B[n-1]
//   e[n] = k L[n] + B[n-1] - x[n]
//   B[n] = B[n-1] + c e[n]
//   y[n] = gH e[n] + gL L[n] + gB B[n]
// with u = z^-1: L = f u B / (1 - u), e = B (1 - u) / c, which gives B.
Complex ReferenceResponse(double i_freq, double i_fs, double i_bassDB, double i_midDB, double i_trebleDB)
{
    // Places the centre at 2000 Hz; at 44100 Hz f is about 0.28399 and c about -0.39758. The high
    // gain is negative because e contains -x, so the two signs cancel in the output.
    const double f = 2.0 * std::sin(std::numbers::pi * 2000.0 / i_fs);
    const double k = 1.0 / 1.4;
    const double c = -1.4 * f;
    const double gL = 0.8 * std::pow(10.0, i_bassDB / 20.0);
    const double gB = 0.8 * std::pow(10.0, i_midDB / 20.0);
    const double gH = -k * std::pow(10.0, i_trebleDB / 20.0);
    const Complex u = std::polar(1.0, -2.0 * std::numbers::pi * i_freq / i_fs);
    // Substituting L and e into e = k L + u B - 1 and solving for B gives this. The 1 - u divisor
    // vanishes at 0 Hz, so callers must pass a frequency above zero.
    const Complex B = -1.0 / ((1.0 - u) / c - k * f * u / (1.0 - u) - u);
    const Complex L = f * u * B / (1.0 - u);
    const Complex e = B * (1.0 - u) / c;
    return gH * e + gL * L + gB * B;
}

// Discrete-time Fourier transform of a finite response at one frequency.
Complex Dtft(const std::vector<float>& i_h, double i_freq, double i_fs)
{
    Complex sum = 0.0;
    const double w = 2.0 * std::numbers::pi * i_freq / i_fs;
    for (size_t n = 0; n < i_h.size(); ++n)
        sum += double(i_h[n]) * std::polar(1.0, -w * double(n));
    return sum;
}

double DB(double i_gain)
{
    return 20.0 * std::log10(i_gain);
}

TEST(CNB7Algorithm, ConstantInputAtZeroDBSettlesToGainOf1_12)
{
    CNB7Probe eq(44100);
    eq.SetBass(0.0);
    eq.SetMid(0.0);
    eq.SetTreble(0.0);
    eq.Reset();
    const std::vector<float> out = RunEq(eq, std::vector<float>(4000, 0.5f));
    EXPECT_NEAR(out.back(), 0.56f, 1e-6f);
    EXPECT_NEAR(eq.Low(0), 0.7, 1e-9);
    EXPECT_NEAR(eq.Band(0), 0.0, 1e-9);
}

// At +20 dB the bass gain is 8, so the settled sum is 8 * 0.7 = 5.6 and must be clipped. The limit
// is 1 + 2^-23, the next float above one, with the sign of the signal.
TEST(CNB7Algorithm, OutputBeyondFullScaleLeavesAsTheFloatAboveOne)
{
    for (const float level : {0.5f, -0.5f}) {
        CNB7Probe eq(44100);
        eq.SetBass(20.0);
        eq.SetMid(0.0);
        eq.SetTreble(0.0);
        eq.Reset();
        const std::vector<float> out = RunEq(eq, std::vector<float>(4000, level));
        EXPECT_NEAR(eq.Low(0) * eq.GetSmoothedLowGain(0), 5.6 * (level > 0 ? 1 : -1), 1e-6);
        EXPECT_EQ(out.back(), level > 0 ? 1.0000001192092896f : -1.0000001192092896f);
    }
}

// Exact equality is fair here: after the clamp both instances see identical input with identical
// settings, so their arithmetic matches bit for bit.
TEST(CNB7Algorithm, InputIsClampedToFullScaleBeforeFiltering)
{
    CNB7Probe a(48000);
    CNB7Probe b(48000);
    for (CNB7Probe* eq : {&a, &b}) {
        eq->SetBass(-6.0);
        eq->SetMid(3.0);
        eq->SetTreble(-9.0);
        eq->Reset();
    }
    std::vector<float> big{3.0f, -3.0f, 0.2f, 1.5f, -7.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> clamped{1.0f, -1.0f, 0.2f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(RunEq(a, big), RunEq(b, clamped));
}

// Neither a gain setter nor Reset has run, and the input is not silent, so the zeros show that an
// initialised instance starts muted.
TEST(CNB7Algorithm, OutputIsSilentRightAfterInitialise)
{
    CNB7Probe eq(44100);
    std::vector<float> in(256);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(std::sin(0.05 * double(i)) * 0.9);
    for (float y : RunEq(eq, in))
        ASSERT_EQ(y, 0.0f);
}

TEST(CNB7Algorithm, BassGlidesByTheStepFractionPerSample)
{
    for (const int32_t rate : {44100, 96000}) {
        CNB7Probe eq(rate);
        eq.SetBass(0.0);
        eq.Reset();
        ASSERT_DOUBLE_EQ(eq.GetSmoothedLowGain(0), 0.8);
        eq.SetBass(20.0);
        // Each sample covers the fraction s of the remaining gap: 0.008 at 44100 Hz, 0.003675 at
        // 96000 Hz. From 0.8 towards 8 the gap is 7.2, so at 44100 Hz the first sample gives 0.8 +
        // 7.2 * 0.008 = 0.8576.
        const double s = 352.8 / rate;
        if (rate == 44100) {
            EXPECT_NEAR(s, 0.008, 1e-15);
        }
        double expected = 0.8;
        for (int n = 1; n <= 500; ++n) {
            // Blocks of one sample let the gain be read after each step; the constant glide
            // fraction makes the closed form below hold.
            RunEq(eq, {0.1f});
            expected += (8.0 - expected) * s;
            ASSERT_NEAR(eq.GetSmoothedLowGain(0), 8.0 - 7.2 * std::pow(1.0 - s, n), 1e-9) << n;
        }
        EXPECT_NEAR(eq.GetSmoothedLowGain(0), expected, 1e-12);
    }
}

TEST(CNB7Algorithm, MidAndTrebleChangesApplyFromTheNextSample)
{
    std::vector<float> in(64);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(0.3 * std::sin(0.7 * double(i)));
    CNB7Probe a(44100);
    CNB7Probe b(44100);
    for (CNB7Probe* eq : {&a, &b}) {
        eq->SetBass(0.0);
        eq->SetMid(0.0);
        eq->SetTreble(0.0);
        eq->Reset();
        RunEq(*eq, std::vector<float>(in.begin(), in.begin() + 32));
    }
    const double before = b.GetBandGain();
    b.SetMid(12.0);
    // Both instances have the same history and get the same sample, so their band states agree.
    // Band is read after the call, since the output uses the updated B; the gain rises from 0.8 to
    // about 3.185.
    const float ya = RunEq(a, {in[32]})[0];
    const float yb = RunEq(b, {in[32]})[0];
    // The filter is untouched; only the band term's gain differs.
    EXPECT_NEAR(double(yb) - double(ya), b.Band(0) * (b.GetBandGain() - before), 1e-6);
    EXPECT_NE(ya, yb);

    // Mid goes back to its old value so that treble alone can account for the difference.
    b.SetMid(0.0);
    b.SetTreble(-20.0);
    const float za = RunEq(a, {in[33]})[0];
    const float zb = RunEq(b, {in[33]})[0];
    EXPECT_NE(za, zb);
}

TEST(CNB7Algorithm, GainSettersMatchTheirFormulas)
{
    CNB7Probe eq(44100);
    eq.SetBass(-20.0);
    EXPECT_NEAR(eq.GetLowGainTarget(), 0.08, 1e-15);
    eq.SetBass(20.0);
    EXPECT_NEAR(eq.GetLowGainTarget(), 8.0, 1e-14);
    eq.SetMid(0.0);
    EXPECT_DOUBLE_EQ(eq.GetBandGain(), 0.8);
    eq.SetTreble(0.0);
    EXPECT_DOUBLE_EQ(eq.GetHighGain(), -1.0 / 1.4);
    eq.SetTreble(6.0);
    EXPECT_NEAR(eq.GetHighGain(), -std::pow(10.0, 0.3) / 1.4, 1e-14);
    EXPECT_DOUBLE_EQ(eq.GetTrebleSetting(), 6.0);
}

TEST(CNB7Algorithm, ResetJumpsTheGlideAndClearsTheFilter)
{
    CNB7Probe eq(44100, 2);
    eq.SetBass(10.0);
    std::vector<float> l(300, 0.4f), r(300, -0.2f), ol(300), orr(300);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.Process(in, out, 300, 2);
    // These two checks make sure there is something for Reset to undo. After 300 samples the glide
    // still has 0.992^300, about 9%, of its gap left.
    ASSERT_NE(eq.Low(1), 0.0);
    ASSERT_NE(eq.GetSmoothedLowGain(1), eq.GetLowGainTarget());
    eq.Reset();
    for (int32_t ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(eq.Low(ch), 0.0);
        EXPECT_EQ(eq.Band(ch), 0.0);
        EXPECT_EQ(eq.GetSmoothedLowGain(ch), eq.GetLowGainTarget());
    }
}

// The impulse response's spectrum against the transfer function above, at
// several settings and rates, across the audio band.
TEST(CNB7Algorithm, ImpulseResponseMatchesTheTransferFunction)
{
    struct Setting {
        double bass, mid, treble;
    };
    const Setting settings[] = {{0, 0, 0}, {6, -3, 9}, {-20, 20, -10}, {20, -20, 20}, {-12, 0, 0}};
    const double freqs[] = {20, 50, 100, 200, 500, 1000, 1500, 2000, 2500, 3000, 5000, 8000, 12000, 16000, 20000};
    for (const int32_t rate : {44100, 48000, 96000}) {
        for (const Setting& s : settings) {
            CNB7Probe eq(rate);
            eq.SetBass(s.bass);
            eq.SetMid(s.mid);
            eq.SetTreble(s.treble);
            // Without this the bass gain would glide during the response, and a filter that
            // changes with time has no single transfer function to compare with.
            eq.Reset();
            // A small impulse keeps every output far from the clip.
            constexpr float c_amplitude = 1.0f / 1024.0f;
            // Long enough for the tail to vanish: the slowest decay is at 96000 Hz, where the pole
            // radius is sqrt(1 + c), about 0.904.
            std::vector<float> in(8192, 0.0f);
            in[0] = c_amplitude;
            std::vector<float> h = RunEq(eq, in);
            // The amplitude is a power of two, so scaling back adds no rounding error.
            for (float& v : h)
                v /= c_amplitude;
            for (const double f : freqs) {
                const double measured = DB(std::abs(Dtft(h, f, rate)));
                const double expected = DB(std::abs(ReferenceResponse(f, rate, s.bass, s.mid, s.treble)));
                EXPECT_NEAR(measured, expected, 0.01)
                    << "rate " << rate << " f " << f << " settings " << s.bass << "/" << s.mid << "/" << s.treble;
            }
        }
    }
}

TEST(CNB7Algorithm, ZeroDBResponseDipsNearTheCentre)
{
    // 1 Hz stands for DC, where the reference would divide by zero. The gain there is 1.12, or
    // +0.98 dB, against about -1.8 dB at 2000 Hz.
    const double dc = std::abs(ReferenceResponse(1.0, 44100, 0, 0, 0));
    EXPECT_NEAR(dc, 1.12, 1e-4);
    CNB7Probe eq(44100);
    eq.SetBass(0);
    eq.SetMid(0);
    eq.SetTreble(0);
    eq.Reset();
    std::vector<float> in(8192, 0.0f);
    in[0] = 0.001f;
    std::vector<float> h = RunEq(eq, in);
    for (float& v : h)
        v *= 1000.0f;
    const double dip = DB(std::abs(Dtft(h, 2000.0, 44100)));
    EXPECT_NEAR(dip, -1.8, 0.1);
}

TEST(CNB7Algorithm, MetersTakeEachChannelsOutputPeak)
{
    CNB7Probe eq(44100, 2);
    eq.SetBass(0);
    eq.SetMid(0);
    eq.SetTreble(0);
    eq.Reset();
    const int32_t n = eq.GetBlockLength();
    const size_t len = size_t(n);
    // The right input is silent, so a meter that mixed channels would show. The third output
    // starts at 9, so its zeros must have been written.
    std::vector<float> l(len), r(len, 0.0f), ol(len), orr(len), o3(len, 9.0f);
    for (int32_t i = 0; i < n; ++i)
        l[size_t(i)] = float(0.5 * std::sin(0.01 * i));
    float* in[3] = {l.data(), r.data(), r.data()};
    float* out[3] = {ol.data(), orr.data(), o3.data()};
    // A third channel is beyond the equaliser: it is written as silence.
    eq.Process(in, out, n, 3);
    eq.PushBlock(n);
    float peak = 0.0f;
    for (float v : ol)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_FLOAT_EQ(eq.GetMeter(0), peak);
    EXPECT_EQ(eq.GetMeter(1), 0.0f);
    EXPECT_EQ(eq.GetMeterCount(), 2);
    for (float v : o3)
        ASSERT_EQ(v, 0.0f);
}

// A clock that moves 6 ms each time it is read, and records each hook's
// tick in the order of the calls.
class CSteppingClock final : public IXClock {
public:
    // Time advances on each read, including those made by Log, so a loop polling this clock for a
    // later tick comes to an end.
    int64_t NowMicroseconds() const override { return m_now += 6000; }
    mutable int64_t m_now = 0;
};

// The setters run the base version first and then log, so their settings still take effect.
// UpdateCoefficients only logs, which makes this class fit for checking call order, not sound. The
// clock is held by reference and must outlive the instance.
class CRecordingEq : public CNB7Algorithm {
public:
    explicit CRecordingEq(const IXClock& i_clock) : m_clock(i_clock) {}
    void UpdateCoefficients() override { Log("coef"); }
    void SetBass(double i_dB) override { CNB7Algorithm::SetBass(i_dB); Log("bass"); }
    void SetMid(double i_dB) override { CNB7Algorithm::SetMid(i_dB); Log("mid"); }
    void SetTreble(double i_dB) override { CNB7Algorithm::SetTreble(i_dB); Log("treble"); }

    struct Call {
        std::string name;
        uint64_t tick;
    };
    std::vector<Call> m_calls;

private:
    void Log(const char* i_name) { m_calls.push_back({i_name, GetTickCount(m_clock)}); }
    const IXClock& m_clock;
};

// Entering bypass must change the gains first and the filter a tick later; leaving it restores the
// filter first and the gains a tick later.
TEST(CNB7Algorithm, BypassChangesFilterAndGainsOneTickApart)
{
    CSteppingClock clock;
    for (const bool bypass : {true, false}) {
        CRecordingEq eq(clock);
        eq.SetTickClock(clock);
        eq.Initialize(1, 1, 44100, false);
        eq.SetBass(3.0);
        eq.SetMid(-2.0);
        eq.SetTreble(1.0);
        // Drops the calls logged during set-up, so that just those made by SetFlag are counted.
        eq.m_calls.clear();
        eq.SetFlag(bypass);
        ASSERT_EQ(eq.m_calls.size(), 4u);
        const std::vector<std::string> order = bypass ? std::vector<std::string>{"bass", "mid", "treble", "coef"}
                                                      : std::vector<std::string>{"coef", "bass", "mid", "treble"};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(eq.m_calls[i].name, order[i]);
        // The gains keep their settings through the sequence.
        EXPECT_DOUBLE_EQ(eq.GetBassSetting(), 3.0);
        EXPECT_DOUBLE_EQ(eq.GetMidSetting(), -2.0);
        EXPECT_DOUBLE_EQ(eq.GetTrebleSetting(), 1.0);
        // Index of the first call after the wait: the coefficients at 3 on entering, the bass at 1
        // on leaving.
        const size_t gap = bypass ? 3 : 1;
        EXPECT_GT(eq.m_calls[gap].tick, eq.m_calls[gap - 1].tick);
        EXPECT_EQ(eq.IsBypassed(), bypass);
    }
}

// Elapsed time is taken from the real steady clock, because the frozen one could not show a stall.
TEST(CNB7Algorithm, BypassDoesNotHangOnAClockThatNeverMoves)
{
    CXManualClock frozen(1000000);
    CNB7Algorithm eq;
    eq.SetTickClock(frozen);
    eq.Initialize(1, 1, 44100, false);
    const auto start = std::chrono::steady_clock::now();
    eq.SetFlag(true);
    eq.SetFlag(false);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Each wait gives up after about one tick of real time.
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

TEST(CNB7Algorithm, DspWordsAt44100)
{
    CNB7Algorithm eq;
    eq.Initialize(1, 1, 44100, false);
    // Words are fractions of 2^23 cut towards zero: 1 / 1.4 gives 5991862.86, stored as 5991862,
    // and the glide 0.008 gives 67108.86, stored as 67108.
    EXPECT_EQ(eq.FrequencyWord(), 2382269);
    EXPECT_EQ(eq.LowScaleWord(), 5991862);
    EXPECT_EQ(eq.FeedbackWord(), -3335177);
    EXPECT_EQ(eq.GlideWord(), 67108);
    eq.SetBass(0.0);
    // The glide word 0x10624 sits above the low 24 bits, which hold the bass word -838860 in two's
    // complement, 0xF33334.
    EXPECT_EQ(CNB7Algorithm::PackBassEntry(eq.GlideWord(), eq.BassWord()), int64_t(0x10624F33334));

    struct Case {
        double dB;
        int32_t bassOrMid;
    };
    // Bass and mid are stored negated and divided by 8: at +20 dB the gain 8 becomes -1, or
    // -8388608, whereas +1 would exceed the largest signed 24-bit value, 8388607. Treble is
    // already negative and keeps its sign.
    for (const Case& c : {Case{20.0, -8388608}, Case{0.0, -838860}, Case{-20.0, -83886}}) {
        eq.SetBass(c.dB);
        eq.SetMid(c.dB);
        EXPECT_EQ(eq.BassWord(), c.bassOrMid) << c.dB;
        EXPECT_EQ(eq.MidWord(), c.bassOrMid) << c.dB;
    }
    eq.SetTreble(0.0);
    EXPECT_EQ(eq.TrebleWord(), -748982);
    eq.SetTreble(20.0);
    EXPECT_EQ(eq.TrebleWord(), -7489828);
}

// The card's filter, run on the words decoded back to numbers (gains carry
// the 1/8 scaling the card undoes): at any setting it agrees with the host
// filter to word resolution, and the bypass words make it a pass-through.
TEST(CNB7Algorithm, DecodedDspWordsRebuildTheFilterAndBypassPassesThrough)
{
    auto decode = [](int64_t i_word) { return double(i_word) / 8388608.0; };
    for (const bool bypass : {false, true}) {
        CNB7Probe eq(48000);
        eq.SetBass(4.0);
        eq.SetMid(-7.0);
        eq.SetTreble(2.5);
        eq.Reset();
        // The qualified name calls the base class's SetFlag directly, without virtual dispatch. It
        // must come before the words are read, as they depend on the bypass state.
        if (bypass)
            eq.CPlugInAlgorithm::SetFlag(true);
        const double f = decode(eq.FrequencyWord());
        const double k = decode(eq.LowScaleWord());
        const double c = decode(eq.FeedbackWord());
        const double gH = 8.0 * decode(eq.TrebleWord());
        const double gB = -8.0 * decode(eq.MidWord());
        const double gL = -8.0 * decode(eq.BassWord());
        std::vector<float> in(200);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(0.6 * std::sin(0.3 * double(i)) * std::cos(0.011 * double(i)));
        const std::vector<float> host = RunEq(eq, in);
        double L = 0.0, B = 0.0;
        for (size_t i = 0; i < in.size(); ++i) {
            // The order matters: L takes the previous B, e takes the new L and the previous B, and
            // the output takes the new B. In bypass, f and c at 0 hold L and B at 0, so e = -x and
            // a treble gain of -1 returns x exactly.
            L += f * B;
            const double e = k * L + B - in[i];
            B += c * e;
            const double y = gH * e + gL * L + gB * B;
            if (bypass)
                ASSERT_EQ(y, double(in[i])) << i;
            else
                ASSERT_NEAR(y, host[i], 1e-5) << i;
        }
    }
}

}  // namespace
