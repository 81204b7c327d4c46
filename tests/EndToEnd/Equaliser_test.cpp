// The three-band equaliser through the loaded bundle: its host-CPU type
// renders, follows automation, saves and restores; its DSP-card type writes
// its coefficient words into the card's memory and reads its peaks back.
// The references here are written from the filter's difference equations
// and its z-domain transfer function, not from the bundle's code.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "Support/HostSignals.h"

using testsupport::Noise;
using zovud::FourCC;

namespace {

constexpr uint32_t c_hostType = FourCC("eqAS");
constexpr uint32_t c_cardType = FourCC("eqMS");
using Complex = std::complex<double>;

// Gains in dB. The zero defaults match a new instance, which the automation test relies on for the
// blocks before its change.
struct Gains {
    double bass = 0.0, mid = 0.0, treble = 0.0;
};

// The equaliser's filter from its difference equations: one two-integrator
// state-variable filter at 2 kHz with damping 1.4, the bass gain gliding
// 352.8/fs of the way per sample from 0 (a new instance's start).
class ReferenceFilter {
public:
    // The coefficient is fixed by the sample rate; at 44100 Hz it is about 0.283989.
    explicit ReferenceFilter(double i_fs) : m_fs(i_fs), m_f(2.0 * std::sin(std::numbers::pi * 2000.0 / i_fs)) {}
    // Replaces the targets only. Filter state and the gliding bass gain carry on, so a change in
    // mid-signal behaves as it does in a running instance: mid and treble act on the next Step,
    // bass glides.
    void Set(const Gains& i_gains) { m_gains = i_gains; }
    float Step(float i_x)
    {
        // Decibels to a linear factor, scaled by 0.8: 0 dB gives 0.8 and 20 dB gives 8.
        const double gL = 0.8 * std::pow(10.0, m_gains.bass / 20.0);
        const double gB = 0.8 * std::pow(10.0, m_gains.mid / 20.0);
        // Negative because e in Step is the high band with its sign turned (low and band minus the
        // input); the two signs cancel in the output.
        const double gH = -std::pow(10.0, m_gains.treble / 20.0) / 1.4;
        const double x = std::clamp(double(i_x), -1.0, 1.0);
        // The order of these updates is part of the filter. The low state takes the band of the
        // previous sample, e takes the new low and still the old band, and only then does the band
        // move. Swapping any two gives another response and breaks the match with Response.
        m_low += m_f * m_band;
        const double e = m_low / 1.4 + m_band - x;
        m_band += -1.4 * m_f * e;
        const double y = gH * e + (m_low * m_g + m_band * gB);
        // Moved after the output is formed, so the first sample has no bass at all. At 44100 Hz
        // the step is 0.008 of the distance: with a target of 0.8 the second sample uses 0.0064.
        m_g += (gL - m_g) * 352.8 / m_fs;
        // The limit is the first float above 1, that is 1 + 2^-23, and not 1 itself.
        if (y > 1.0000001)
            return 1.0000001192092896f;
        if (y < -1.0000001)
            return -1.0000001192092896f;
        return float(y);
    }

private:
    double m_fs;
    double m_f;
    Gains m_gains;
    double m_low = 0.0, m_band = 0.0, m_g = 0.0;
};

// The filter's response at one frequency (z domain, settled glide).
Complex Response(double i_freq, double i_fs, const Gains& i_gains)
{
    // The steps of ReferenceFilter with u as a delay of one sample. L * (1 - u) = f * u * B, e = k
    // * L + u * B - 1 for a unit input, and B * (1 - u) = c * e. Putting the first two into the
    // third and solving for B gives the line below. The frequency must not be 0, where 1 - u
    // vanishes and the divisions fail.
    const double f = 2.0 * std::sin(std::numbers::pi * 2000.0 / i_fs);
    const double k = 1.0 / 1.4;
    const double c = -1.4 * f;
    const Complex u = std::polar(1.0, -2.0 * std::numbers::pi * i_freq / i_fs);
    const Complex B = -1.0 / ((1.0 - u) / c - k * f * u / (1.0 - u) - u);
    const Complex L = f * u * B / (1.0 - u);
    const Complex e = B * (1.0 - u) / c;
    return -k * std::pow(10.0, i_gains.treble / 20.0) * e + 0.8 * std::pow(10.0, i_gains.bass / 20.0) * L +
           0.8 * std::pow(10.0, i_gains.mid / 20.0) * B;
}

// In-place radix-2 FFT.
void FFT(std::vector<Complex>& io_x)
{
    // The length must be a power of two, since both the reordering and the halving below depend on
    // it.
    const size_t n = io_x.size();
    // Puts the samples into bit-reversed order. j counts in reverse, with the carry running from
    // the top bit down: for n = 8 it goes 4, 2, 6, 1 and so on while i goes 1, 2, 3, 4. The test i
    // < j swaps each pair once; without it the second visit would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(io_x[i], io_x[j]);
    }
    // Joins transforms of half the length into whole ones, doubling each time; 16384 points take
    // 14 passes.
    for (size_t length = 2; length <= n; length <<= 1) {
        const Complex w = std::polar(1.0, -2.0 * std::numbers::pi / double(length));
        for (size_t i = 0; i < n; i += length) {
            Complex wk = 1.0;
            for (size_t j = 0; j < length / 2; ++j) {
                // Both old values are taken before either place is overwritten, because each
                // result needs both.
                const Complex a = io_x[i + j];
                const Complex b = io_x[i + j + length / 2] * wk;
                io_x[i + j] = a + b;
                io_x[i + j + length / 2] = a - b;
                wk *= w;
            }
        }
    }
}

// Magnitude in dB of bin i_bin over the last i_n samples.
double BinDB(const std::vector<float>& i_signal, size_t i_n, size_t i_bin)
{
    // The signal must hold at least i_n samples, or the unsigned start below wraps round, and i_n
    // must be a power of two for FFT.
    std::vector<Complex> x(i_n);
    const size_t start = i_signal.size() - i_n;
    for (size_t i = 0; i < i_n; ++i)
        x[i] = i_signal[start + i];
    FFT(x);
    // The magnitude is not divided by the length, so a single value means little; callers subtract
    // two results of the same length and the factor drops out.
    return 20.0 * std::log10(std::abs(x[i_bin]));
}

struct Equaliser : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
    }

    std::unique_ptr<hostsim::Instance> Make(uint32_t i_type = c_hostType) { return host.CreateInstance(i_type); }

    // The host's set of a gain by its name and a value text, as a control
    // surface or an automation lane would.
    static void Set(hostsim::Instance& io_instance, const std::string& i_name, double i_dB)
    {
        // FindByName gives 0 for an unknown name, as control numbers start at 1. A failed ASSERT
        // leaves only this helper and the test goes on, so the name and the text are put in the
        // messages.
        hostsim::InstanceControls controls(io_instance);
        const int32_t number = controls.FindByName(i_name);
        ASSERT_GT(number, 0) << i_name;
        int32_t value = 0;
        std::ostringstream text;
        // The stream writes the shortest usual form, so 6.0 becomes "6" and -2.5 stays "-2.5".
        text << i_dB;
        ASSERT_EQ(controls.ValueFromText(number, text.str(), &value), 0) << text.str();
        ASSERT_EQ(controls.SetValue(number, value), 0);
    }

    static void Set(hostsim::Instance& io_instance, const Gains& i_gains)
    {
        Set(io_instance, "Bass", i_gains.bass);
        Set(io_instance, "Mid", i_gains.mid);
        Set(io_instance, "Treble", i_gains.treble);
    }

    // Gives the first output channel, or an empty vector if there is none, which the callers' size
    // checks catch. The status is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    static std::vector<float> Render(hostsim::Instance& io_instance, const std::vector<float>& i_in,
                                     int32_t i_block, const std::function<void()>& i_afterBlock = {})
    {
        hostsim::Channels out;
        EXPECT_EQ(hostsim::RenderSignal(io_instance, {i_in}, out, i_block, i_afterBlock), 0);
        return out.empty() ? std::vector<float>() : out[0];
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

} // namespace

TEST_F(Equaliser, RenderFollowsTheFilterEquationsAtAnyBlockSize)
{
    const Gains gains{6.0, -3.0, 4.0};
    const std::vector<float> in = Noise(6000, 11, 0.7f);
    // One reference run serves all the block sizes, as the output must not depend on how the
    // signal is cut. Each round makes a new instance so that it starts from rest like the
    // reference.
    ReferenceFilter reference(44100.0);
    reference.Set(gains);
    std::vector<float> expected;
    for (float x : in)
        expected.push_back(reference.Step(x));
    // 6000 takes the signal in one block, while 64 and 441 end with short blocks of 48 and 267
    // samples.
    for (const int32_t block : {1, 64, 441, 6000}) {
        SCOPED_TRACE(block);
        auto instance = Make();
        Set(*instance, gains);
        const std::vector<float> out = Render(*instance, in, block);
        ASSERT_EQ(out.size(), in.size());
        double worst = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(double(out[i]) - double(expected[i])));
        // The tolerance covers the rounding between the reference's double arithmetic and the
        // float output.
        EXPECT_LT(worst, 1e-6);
        // The output meter saw the signal.
        EXPECT_GT(instance->ReadMeters().at(0), 0);
    }
}

TEST_F(Equaliser, AutomatedTrebleIsHeardFromTheNextBlock)
{
    const int32_t block = 512;
    const std::vector<float> in = Noise(8 * size_t(block), 5, 0.5f);
    auto steady = Make();
    const std::vector<float> before = Render(*steady, in, block);

    auto automated = Make();
    int blocks = 0;
    const std::vector<float> out = Render(*automated, in, block, [&] {
        // The callback runs after a block, so the third call comes when samples 0 to 1535 are done
        // and the first sample with the new treble is 1536.
        if (++blocks == 3)
            Set(*automated, "Treble", 12.0);
    });
    const size_t change = 3 * size_t(block);
    // Exact equality is fair here: both instances got the same input in the same blocks with the
    // same settings.
    for (size_t i = 0; i < change; ++i)
        ASSERT_EQ(out[i], before[i]) << "sample " << i << " before the change";
    // The reference runs from the first sample, not from the change, because its state and the
    // half-finished bass glide at sample 1536 matter to what follows.
    ReferenceFilter reference(44100.0);
    std::vector<float> expected;
    for (size_t i = 0; i < in.size(); ++i) {
        if (i == change)
            reference.Set(Gains{0.0, 0.0, 12.0});
        expected.push_back(reference.Step(in[i]));
    }
    // Treble has no glide, so the very first sample after the change already differs.
    EXPECT_NE(out[change], before[change]);
    for (size_t i = change; i < in.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-6) << "sample " << i;
    // The host reads the new value back.
    hostsim::InstanceControls controls(*automated);
    EXPECT_NE(controls.ValueText(controls.FindByName("Treble"), controls.Value(controls.FindByName("Treble")))
                  .find("12"),
              std::string::npos);
}

TEST_F(Equaliser, SavedStateRestoresIntoAFreshInstanceWithTheSameOutput)
{
    auto first = Make();
    // Two of the gains have fractions, so a state that kept whole decibels only would show.
    Set(*first, Gains{6.0, -2.5, 3.3});
    const std::vector<hostsim::StateChunk> state = hostsim::SaveState(*first);
    ASSERT_FALSE(state.empty());

    auto second = Make();
    hostsim::RestoreState(*second, state);
    hostsim::InstanceControls a(*first), b(*second);
    ASSERT_EQ(a.Count(), 3);
    ASSERT_EQ(b.Count(), 3);
    for (int32_t number = 1; number <= 3; ++number)
        EXPECT_EQ(b.Value(number), a.Value(number)) << number;
    for (const hostsim::StateChunk& chunk : state) {
        bool matches = false;
        EXPECT_EQ(hostsim::CompareChunk(*second, chunk, &matches), 0);
        EXPECT_TRUE(matches);
    }
    // Neither instance has rendered: from rest, the same settings give the
    // same output sample for sample.
    const std::vector<float> in = Noise(3000, 9, 0.6f);
    EXPECT_EQ(Render(*second, in, 300), Render(*first, in, 300));
}

TEST_F(Equaliser, ACardInstanceWritesItsCoefficientWords)
{
    auto instance = Make(c_cardType);
    hostsim::DSPCard card(*instance);
    EXPECT_EQ(card.InstanceIndex(), -1);
    // Without a place on the card the read must throw HostError. ADD_FAILURE is reached only if it
    // does not, and it lets the test continue.
    try {
        card.ReadBlock(0);
        ADD_FAILURE() << "no DSP memory without an instance";
    } catch (const hostsim::HostError& error) {
        EXPECT_EQ(error.Code(), -1);
    }
    card.Place(2);
    EXPECT_EQ(card.InstanceIndex(), 2);
    // The library's own connection record: one connection per channel.
    const std::vector<int32_t> host = hostsim::DSPCard::HostConnectionRecord(2);
    const int32_t channels = instance->Type().outputChannels;
    EXPECT_EQ(card.ConnectionRecord(), (std::vector<int32_t>{host[23], host[22], host[17] * channels, host[0],
                                                             host[1], host[2], host[3], host[4]}));
    EXPECT_EQ(card.Block(0).kind, 65);
    EXPECT_EQ(card.Block(0).instanceWords, 8);
    EXPECT_EQ(card.Block(1).kind, 67);
    EXPECT_EQ(card.Block(1).instanceWords, 3);

    // Words are fractions of 2^23, cut towards zero: f is 0.283989 and gives 2382269. Word 1 is
    // 1/1.4 and word 2 is -1.4 * f in the same scale.
    const double f = 2.0 * std::sin(std::numbers::pi * 2000.0 / 44100.0);
    EXPECT_EQ(card.Word(0, 0), 2382269);
    EXPECT_EQ(card.Word(0, 0), int64_t(std::trunc(f * 8388608.0)));
    EXPECT_EQ(card.Word(0, 1), 5991862);
    EXPECT_EQ(card.Word(0, 2), -3335177);
    // Two 24-bit halves in one word. The upper half is 67108, the bass glide step 0.008 times
    // 2^23; the lower half 0xF33334 is -838860 as a signed number, the bass gain at 0 dB.
    EXPECT_EQ(card.Word(1, 2), 0x10624F33334);
    // Gains are stored negated and at an eighth. Treble at 0 dB is 1/1.4, an eighth of it is
    // 0.0892857, and times 2^23 that is 748982.
    EXPECT_EQ(card.Word(0, 3), -748982);
    EXPECT_EQ(card.Word(0, 4), -838860);

    // At 20 dB the bass and mid factor is 8, which at an eighth is exactly one: -8388608, or
    // 0x800000 as a 24-bit half. That is the lowest value 24 bits hold, so the scale leaves no
    // room above 20 dB.
    const struct {
        const char* name;
        double dB;
        int32_t block, index;
        int64_t value;
    } cases[] = {
        {"Bass", 20.0, 1, 2, (int64_t(67108) << 24) | 0x800000},
        {"Bass", 0.0, 1, 2, 0x10624F33334},
        {"Mid", 20.0, 0, 4, -8388608},
        {"Mid", 0.0, 0, 4, -838860},
        {"Mid", -20.0, 0, 4, -83886},
        {"Treble", 20.0, 0, 3, -7489828},
        {"Treble", 0.0, 0, 3, -748982},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dB));
        // Empties the list so that the single write expected below can only come from this one
        // set.
        card.ClearWrites();
        Set(*instance, c.name, c.dB);
        EXPECT_EQ(card.Word(c.block, c.index), c.value);
        const std::vector<ZvDSPWrite> writes = card.Writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].block, c.block);
        EXPECT_EQ(writes[0].index, c.index);
    }
}

TEST_F(Equaliser, AMonoCardInstanceNeverWritesASecondChannel)
{
    auto instance = Make(c_cardType);
    hostsim::DSPCard card(*instance);
    card.Place(0);
    // The last round leaves bass at 20, mid at -20 and treble at 10 dB, which the final check
    // builds on.
    for (const double dB : {-20.0, -7.3, 0.0, 11.1, 20.0})
        Set(*instance, Gains{dB, -dB, dB / 2});
    card.ResetMeters();
    card.Remove();
    card.Place(1);
    const std::vector<ZvDSPWrite> writes = card.Writes();
    ASSERT_FALSE(writes.empty());
    // The limits 8 and 3 are the words one channel has in each block, as the test above reads from
    // instanceWords; a higher index would belong to a second channel. The instance number must be
    // that of the second Place.
    for (const ZvDSPWrite& write : writes) {
        EXPECT_EQ(write.instance, 1);
        if (write.block == 0)
            EXPECT_LT(write.index, 8);
        else
            EXPECT_LT(write.index, 3);
    }
    // Placing the instance again rewrote everything from the settings kept.
    EXPECT_EQ(card.Word(0, 4), int64_t(std::trunc(0.125 * 0.8 * std::pow(10.0, -20.0 / 20.0) * -8388608.0)));
}

TEST_F(Equaliser, CardMetersReadThePeakWordTheProgramWrites)
{
    auto instance = Make(c_cardType);
    ASSERT_EQ(instance->CountMeters(), 1);
    EXPECT_EQ(instance->Meter(0).name, "Out");
    EXPECT_EQ(instance->ReadMeters().at(0), 0) << "no instance, no peak";
    hostsim::DSPCard card(*instance);
    card.Place(0);
    // The meter is the word's magnitude times 256 less one: 4194304 * 256 - 1 = 1073741823. Full
    // scale thus just fits into 32 signed bits, and 0 stays 0 instead of becoming -1.
    const struct {
        int64_t word;
        int32_t meter;
    } cases[] = {{8388608, 2147483647}, {-4194304, 1073741823}, {83886, 21474815}, {0, 0}};
    for (const auto& c : cases) {
        card.StoreWord(0, 7, c.word);
        EXPECT_EQ(instance->ReadMeters().at(0), c.meter) << c.word;
    }
    // A peak has to be there first, or the reset would have nothing to show.
    card.StoreWord(0, 7, 5000000);
    card.ResetMeters();
    EXPECT_EQ(card.Word(0, 7), 0);
    EXPECT_EQ(instance->ReadMeters().at(0), 0);
}

TEST_F(Equaliser, LatencyIsTwoSamplesOnTheCardAndNoneOnTheHost)
{
    auto hostCPU = Make();
    auto dspCard = Make(c_cardType);
    // Starts at a value that is no latency, so a call that left it alone would fail the first
    // check.
    int32_t latency = -1;
    ASSERT_EQ(hostsim::Latency(*hostCPU, &latency), 0);
    EXPECT_EQ(latency, 0);
    ASSERT_EQ(hostsim::Latency(*dspCard, &latency), 0);
    EXPECT_EQ(latency, 2);
}

namespace {

// Every file of a test lies in one directory named after the process; TearDown removes it even
// when an ASSERT ended the test early.
struct EqualiserCommand : ::testing::Test {
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("zovud-eq-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& i_name) const { return (dir / i_name).string(); }

    int Run(const std::string& i_arguments, std::string* o_err = nullptr) const
    {
        // The shell splits this line, so the paths stand in single quotes. The arguments go in as
        // they are, and callers quote their own paths. The error text goes to a file that each run
        // overwrites.
        const std::string command = std::string("'") + ZOVUD_HOST_EXE + "' --bundle '" + ZOVUD_BUNDLE_DIR +
                                    "' process " + i_arguments + " 2>'" + Path("err") + "' >/dev/null";
        const int raw = std::system(command.c_str());
        if (o_err) {
            std::ifstream in(Path("err"));
            std::stringstream text;
            text << in.rdbuf();
            *o_err = text.str();
        }
        // std::system returns a wait status, from which the macros take the exit code. The -1 for
        // a shell that did not exit normally cannot be mistaken for a code.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static void Write(const std::string& i_path, const std::vector<float>& i_samples, int i_rate)
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = i_rate;
        // Float samples keep the file from adding rounding of its own to the comparison.
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        sf_writef_float(file, i_samples.data(), sf_count_t(i_samples.size()));
        sf_close(file);
    }

    static std::vector<float> Read(const std::string& i_path)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
        if (!file)
            return {};
        // One float per frame, so the file must be mono; more channels would write past the end.
        std::vector<float> samples(size_t(info.frames));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(EqualiserCommand, BassSixRaisesTheLowBandByTheFiltersAmount)
{
    // Two tones on FFT bins (no leakage over the analysed stretch) and a
    // little noise; the first half lets the bass glide settle.
    const int rate = 44100;
    // Bin 37 of 16384 at 44100 Hz is about 99.6 Hz and bin 3715 about 9999.5 Hz, one well below
    // and one well above the filter's 2 kHz.
    const size_t n = 16384, lowBin = 37, highBin = 3715;
    std::vector<float> tone = Noise(2 * n, 21, 0.01f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] += float(0.3 * std::sin(2.0 * std::numbers::pi * double(lowBin) * double(i) / double(n)) +
                         0.2 * std::sin(2.0 * std::numbers::pi * double(highBin) * double(i) / double(n)));
    Write(Path("tone.wav"), tone, rate);
    std::string err;
    // The run without a set is the baseline. Only the difference between the two files is judged,
    // so the levels of the tones and the scale of the FFT do not matter.
    ASSERT_EQ(Run("--type eqAS --in '" + Path("tone.wav") + "' --out '" + Path("flat.wav") + "'", &err), 0) << err;
    ASSERT_EQ(Run("--type eqAS --set Bass=6 --in '" + Path("tone.wav") + "' --out '" + Path("bass.wav") + "'", &err),
              0)
        << err;
    const std::vector<float> flat = Read(Path("flat.wav"));
    const std::vector<float> bass = Read(Path("bass.wav"));
    ASSERT_EQ(flat.size(), tone.size());
    ASSERT_EQ(bass.size(), tone.size());

    const double lowFreq = double(lowBin) * rate / double(n);
    const double highFreq = double(highBin) * rate / double(n);
    const double expectedLow = 20.0 * std::log10(std::abs(Response(lowFreq, rate, Gains{6.0, 0, 0})) /
                                                 std::abs(Response(lowFreq, rate, Gains{})));
    const double expectedHigh = 20.0 * std::log10(std::abs(Response(highFreq, rate, Gains{6.0, 0, 0})) /
                                                  std::abs(Response(highFreq, rate, Gains{})));
    // Checks the expectation itself: were it near zero, the comparison below could pass without
    // any bass boost.
    EXPECT_GT(expectedLow, 5.5);
    EXPECT_NEAR(BinDB(bass, n, lowBin) - BinDB(flat, n, lowBin), expectedLow, 0.05);
    EXPECT_NEAR(BinDB(bass, n, highBin) - BinDB(flat, n, highBin), expectedHigh, 0.05);
    // Far above the filter's corner the bass hardly reaches.
    EXPECT_LT(std::fabs(expectedHigh), 1.0);
}

TEST_F(EqualiserCommand, TheCardTypeRendersNothingOnTheHost)
{
    Write(Path("in.wav"), std::vector<float>(100, 0.1f), 44100);
    std::string err;
    EXPECT_NE(Run("--type eqMS --in '" + Path("in.wav") + "' --out '" + Path("out.wav") + "'", &err), 0);
    EXPECT_NE(err.find("DSP cards"), std::string::npos) << err;
    // The same input with a type that does render, so that only the unknown control name can make
    // this run fail.
    EXPECT_NE(Run("--type eqAS --set Presence=3 --in '" + Path("in.wav") + "' --out '" + Path("out.wav") + "'", &err),
              0);
    EXPECT_NE(err.find("no control 'Presence'"), std::string::npos) << err;
}
