// A framework product's instance with the workstation through the loaded
// bundle (the test product): automation and its tokens, control texts,
// render at any block size, offline passes, and state chunks saved, restored,
// compared and refused when damaged.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "Support/HostSignals.h"
#include "HostSim/TokenServer.h"

using testsupport::ControlValues;
using zovud::FourCC;

namespace {

constexpr uint32_t c_stereo = FourCC("zvS1");
constexpr uint32_t c_offline = FourCC("zvA1");
constexpr uint32_t c_elck = FourCC("elck");

// Copies the bytes because the offset need not be a multiple of four, as with 38 in the token
// record. Four bytes must be left from the offset on; nothing here checks that.
uint32_t WordAt(const std::vector<uint8_t>& i_bytes, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_bytes.data() + i_offset, 4);
    return word;
}

// Two channels drawn one after the other from a single generator, so they differ from each other,
// while the same seed always gives the same signal.
hostsim::Channels Noise(size_t i_frames, uint32_t i_seed)
{
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    hostsim::Channels signal(2, std::vector<float>(i_frames));
    for (auto& channel : signal)
        for (float& value : channel)
            value = sample(random);
    return signal;
}

// The token server is declared before the host and so outlives it. The test types are offered
// before Load, and withTokens is read only in SetUp, after a derived fixture's constructor has had
// its say.
struct Workstation : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        if (withTokens)
            tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
    }
    std::unique_ptr<hostsim::Instance> Make(uint32_t i_type = c_stereo) { return host.CreateInstance(i_type); }

    bool withTokens = true;
    hostsim::TokenServer tokens;
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

// Clearing the flag in the constructor is early enough, as SetUp runs later. Without a server a
// restored value is in place as soon as RestoreState returns; with one it waits for the idle pass.
struct WithoutTokens : Workstation {
    WithoutTokens() { withTokens = false; }
};

} // namespace

TEST_F(Workstation, HostSetPostsTheCurrentValueRecordAndTheEditReturnsOnIdle)
{
    auto instance = Make();
    hostsim::InstanceControls controls(*instance);
    // Names are matched without regard to case, and an unknown name gives 0, which is no control's
    // number.
    const int32_t gain = controls.FindByName("gain");
    ASSERT_EQ(gain, 1);
    EXPECT_EQ(controls.FindByName("Mode"), 2);
    EXPECT_EQ(controls.FindByName("Gain"), controls.FindByName("GAIN"));
    EXPECT_EQ(controls.FindByName("Gn"), 0);  // only the long form names it

    int32_t six = 0;
    ASSERT_EQ(controls.ValueFromText(gain, "6", &six), 0);
    // Events from making the instance would spoil the count of one below.
    tokens.ClearEvents();
    ASSERT_EQ(controls.SetValue(gain, six), 0);
    EXPECT_EQ(controls.Value(gain), six);
    const auto events = tokens.Events();
    ASSERT_EQ(events.size(), 1u);
    // Nine words fill bytes 0 to 35, the record's own length follows in two bytes with the low one
    // first, and the value takes the last four: 36 + 2 + 4 = 42.
    const std::vector<uint8_t>& record = events[0].bytes;
    ASSERT_EQ(record.size(), 42u);
    EXPECT_EQ(events[0].process, static_cast<const void*>(instance->Handle()));
    EXPECT_EQ(WordAt(record, 0), FourCC("Gain"));
    EXPECT_EQ(WordAt(record, 4), FourCC("CURV"));
    EXPECT_EQ(WordAt(record, 8), FourCC("CAVL"));
    EXPECT_EQ(WordAt(record, 12), FourCC("DGDN"));
    EXPECT_EQ(WordAt(record, 16), FourCC("Ctrl"));
    EXPECT_EQ(WordAt(record, 20), FourCC("Gain"));
    EXPECT_EQ(WordAt(record, 24), 0u);
    EXPECT_EQ(WordAt(record, 28), 0u);
    EXPECT_EQ(WordAt(record, 32), 0u);
    EXPECT_EQ(record[36] | (record[37] << 8), 42);
    EXPECT_EQ(int32_t(WordAt(record, 38)), six);
    // The current value goes back to the instance on its idle tick.
    EXPECT_EQ(tokens.PendingDeliveries(instance->Handle()), 1u);
    ASSERT_EQ(tokens.Idle(*instance, 1), 0);
    EXPECT_EQ(tokens.PendingDeliveries(instance->Handle()), 0u);
}

TEST_F(Workstation, TextsRoundTripAndFitTheirLength)
{
    auto instance = Make();
    hostsim::InstanceControls controls(*instance);
    // Each round goes from text to value, back to text and to a value again, and the two values
    // must be the same. "warm" comes back as "Warm", so choices are read in any case but shown in
    // one spelling.
    for (const auto& [name, text, shown] : {std::tuple{"Gain", "6", "6.0"}, std::tuple{"Gain", "-12.5", "-12.5"},
                                            std::tuple{"Mode", "Hot", "Hot"}, std::tuple{"Mode", "warm", "Warm"}}) {
        const int32_t number = controls.FindByName(name);
        int32_t value = 0;
        ASSERT_EQ(controls.ValueFromText(number, text, &value), 0) << text;
        const std::string back = controls.ValueText(number, value);
        EXPECT_NE(back.find(shown), std::string::npos) << back;
        int32_t again = 0;
        ASSERT_EQ(controls.ValueFromText(number, back, &again), 0) << back;
        EXPECT_EQ(again, value) << back;
        EXPECT_LE(controls.ValueText(number, value, 131).size(), 31u);
    }
    // The 77 shows that a refused text leaves the caller's variable alone.
    int32_t untouched = 77;
    EXPECT_EQ(controls.ValueFromText(1, "loud", &untouched), -7401);
    EXPECT_EQ(untouched, 77);
}

TEST_F(Workstation, RenderOfTheBaseAlgorithmIsBitExactAtEveryBlockSize)
{
    auto instance = Make();
    // 10007 is a prime, so each block size except 1 ends in a short block: 7 leaves 4 frames and
    // 4096 leaves 1815.
    const hostsim::Channels input = Noise(10007, 11);
    for (const int32_t block : {1, 7, 64, 1024, 4096}) {
        hostsim::Channels output;
        ASSERT_EQ(hostsim::RenderSignal(*instance, input, output, block), 0) << block;
        EXPECT_EQ(output, input) << "block " << block;
    }
    // The meters see the signal (read before the meter history wraps).
    ASSERT_EQ(instance->Idle(2), 0);
    hostsim::Channels output;
    ASSERT_EQ(hostsim::RenderSignal(*instance, Noise(4096, 12), output, 512), 0);
    const std::vector<int32_t> meters = instance->ReadMeters();
    // The size is asserted first because the next line indexes the result.
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_GT(meters[0], 0);
}

TEST_F(Workstation, OfflinePassOverASelection)
{
    auto instance = Make(c_offline);
    const hostsim::Channels input = Noise(3000, 5);
    hostsim::Channels output;
    int64_t frames = 0;
    // The delivery size must not show in the result. With 7 the selection does not divide evenly:
    // 428 deliveries make 2996 frames and 4 remain.
    for (const int32_t delivery : {0, 1000, 7}) {
        ASSERT_EQ(hostsim::ProcessSelection(*instance, input, output, delivery, &frames), 0);
        EXPECT_EQ(frames, 3000);
        EXPECT_EQ(output, input);
    }
    ASSERT_EQ(hostsim::AnalyzeSelection(*instance, input, 0, &frames), 0);
    EXPECT_EQ(frames, 3000);
    EXPECT_EQ(hostsim::SetBypass(*instance, false), 0);
}

TEST_F(Workstation, AnUnrecognizedRateMakesNoInstance)
{
    // Before, such an instance was made and its first offline pass failed.
    ASSERT_EQ(host.SetSampleRate(210000), 0);
    try {
        Make(c_offline);
        ADD_FAILURE() << "an instance at 210 kHz was made";
    } catch (const hostsim::HostError& error) {
        EXPECT_EQ(error.Code(), -7401);
        EXPECT_NE(std::string(error.what()).find("unsupported sample rate 210000 Hz"), std::string::npos)
            << error.what();
    }
}

TEST_F(Workstation, UserEditsFromStateGoThroughTheHostOnIdle)
{
    auto source = Make();
    hostsim::InstanceControls sourceControls(*source);
    int32_t value = 0;
    // The values must differ from a new instance's defaults, or the check below that the restore
    // has not yet taken effect would fail.
    ASSERT_EQ(sourceControls.ValueFromText(1, "-7.3", &value), 0);
    ASSERT_EQ(sourceControls.SetValue(1, value), 0);
    ASSERT_EQ(sourceControls.ValueFromText(2, "Hot", &value), 0);
    ASSERT_EQ(sourceControls.SetValue(2, value), 0);
    const std::vector<hostsim::StateChunk> saved = hostsim::SaveState(*source);

    auto fresh = Make();
    tokens.ClearEvents();
    hostsim::RestoreState(*fresh, saved);
    // Touch, edit and release per control, set by the host on the idle.
    EXPECT_EQ(tokens.PendingEdits(fresh->Handle()), 2u);
    // RestoreState only queues the edits here. The controls keep their old values until Idle lets
    // the host set them.
    EXPECT_NE(ControlValues(*fresh), ControlValues(*source));
    ASSERT_EQ(tokens.Idle(*fresh, 1), 0);
    EXPECT_EQ(ControlValues(*fresh), ControlValues(*source));
    EXPECT_EQ(tokens.TouchCount(fresh->Handle(), FourCC("Gain")), 0);
}

TEST_F(WithoutTokens, SaveRestoreSaveGivesTheSameBytesAndValues)
{
    auto source = Make();
    hostsim::InstanceControls controls(*source);
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(1, "3.3", &value), 0);
    ASSERT_EQ(controls.SetValue(1, value), 0);
    ASSERT_EQ(controls.ValueFromText(2, "Warm", &value), 0);
    ASSERT_EQ(controls.SetValue(2, value), 0);
    const std::vector<hostsim::StateChunk> saved = hostsim::SaveState(*source);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, c_elck);
    // The chunk repeats its id at byte 20 and has its name from byte 24, ended by a zero, as the
    // string built below requires.
    EXPECT_EQ(WordAt(saved[0].bytes, 20), c_elck);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved[0].bytes.data()) + 24), "Complete Controls State");

    auto fresh = Make();
    hostsim::RestoreState(*fresh, saved);
    EXPECT_EQ(ControlValues(*fresh), ControlValues(*source));
    // Equal bytes mean that the chunk holds nothing that varies between instances or from one save
    // to the next.
    const std::vector<hostsim::StateChunk> again = hostsim::SaveState(*fresh);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].bytes, saved[0].bytes);

    bool matches = false;
    ASSERT_EQ(hostsim::CompareChunk(*fresh, saved[0], &matches), 0);
    EXPECT_TRUE(matches);
    hostsim::InstanceControls freshControls(*fresh);
    // A tenth is enough to make the comparison fail. The variable was true before, so the call
    // must have written the false.
    ASSERT_EQ(freshControls.ValueFromText(1, "3.4", &value), 0);
    ASSERT_EQ(freshControls.SetValue(1, value), 0);
    ASSERT_EQ(hostsim::CompareChunk(*fresh, saved[0], &matches), 0);
    EXPECT_FALSE(matches);

    // A session file of the chunks brings the state back in a new instance.
    const std::string path = ::testing::TempDir() + "zovud-framework-session";
    hostsim::WriteSession(path, {{c_stereo, saved}});
    auto restored = Make();
    hostsim::RestoreState(*restored, hostsim::ReadSession(path).at(0).chunks);
    EXPECT_EQ(ControlValues(*restored), ControlValues(*source));
    std::remove(path.c_str());
}

TEST_F(WithoutTokens, DamagedChunksAreRefusedAndChangeNothing)
{
    auto instance = Make();
    // Saved before the gain moves to -4, so a chunk that got through even in part would show as a
    // change from the values noted below.
    const std::vector<uint8_t> good = hostsim::SaveState(*instance).at(0).bytes;
    hostsim::InstanceControls controls(*instance);
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(1, "-4", &value), 0);
    ASSERT_EQ(controls.SetValue(1, value), 0);
    const std::vector<int32_t> before = ControlValues(*instance);
    // The fixed seed makes every run damage the same bytes, so a failing round number can be found
    // again.
    std::mt19937 random(1234);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        switch (round % 4) {
        case 0:
            // The remainder is at most one less than the size, so the chunk is always cut short,
            // possibly to nothing.
            bad.resize(random() % good.size());
            break;
        case 1: {
            // A false size, 56 to 255, in the first word, while the number of bytes actually
            // passed stays the same.
            const uint32_t size = 56 + uint32_t(random() % 200);
            std::memcpy(bad.data(), &size, 4);
            break;
        }
        case 2:
            // Leaves the first 56 bytes whole, so the damage reaches the entries behind them. Such
            // a chunk may still be readable and be accepted.
            for (int i = 0; i < 5; ++i)
                bad[56 + random() % (bad.size() - 56)] = uint8_t(random());
            break;
        default:
            // Noise of 0 to 299 bytes, with no valid start to rely on.
            bad.assign(random() % 300, 0);
            for (uint8_t& byte : bad)
                byte = uint8_t(random());
            break;
        }
        const int32_t status = hostsim::RestoreChunk(*instance, {c_elck, "", bad});
        if (status != 0) {
            ++refused;
            ASSERT_EQ(ControlValues(*instance), before) << "round " << round;
        } else {
            // An accepted chunk may have moved the controls, so they are put back for the next
            // round to compare against. Control numbers start at 1, the vector at 0.
            for (int32_t number = 1; number <= int32_t(before.size()); ++number)
                ASSERT_EQ(controls.SetValue(number, before[size_t(number - 1)]), 0);
        }
    }
    // More than a third of the 3000 rounds must end in a refusal, so the loop cannot pass by
    // accepting nearly everything.
    EXPECT_GT(refused, 1000);
}

TEST_F(WithoutTokens, TheOfflineKindChecksItsChunkWholeBeforeApplyingAnyValue)
{
    auto source = Make(c_offline);
    hostsim::InstanceControls sourceControls(*source);
    int32_t value = 0;
    ASSERT_EQ(sourceControls.ValueFromText(1, "2.5", &value), 0);
    ASSERT_EQ(sourceControls.SetValue(1, value), 0);
    ASSERT_EQ(sourceControls.ValueFromText(2, "Hot", &value), 0);
    ASSERT_EQ(sourceControls.SetValue(2, value), 0);
    const std::vector<uint8_t> good = hostsim::SaveState(*source).at(0).bytes;

    auto instance = Make(c_offline);
    const std::vector<int32_t> before = ControlValues(*instance);
    // The last entry of the wrong kind (a float where the discrete 'Mode'
    // keeps a long): refused whole, although the entries before it hold.
    const size_t lastName = good.size() - 4 - 8 + 2;
    // Both asserts confirm the layout, so that the changes below hit the bytes they are meant for.
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(good.data()) + lastName, 4), "Mode");
    ASSERT_EQ(good[lastName - 2], 'l');
    std::vector<uint8_t> mistyped = good;
    mistyped[lastName - 2] = 'f';
    hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", mistyped});
    EXPECT_EQ(report.status, -7401);
    EXPECT_EQ(report.reason, "the chunk holds control 'Mode' as the wrong kind of value");
    EXPECT_EQ(ControlValues(*instance), before);

    // The last entry's name changed (a session of another version): 'Mode'
    // keeps its value, the others take theirs, and the restore says so.
    std::vector<uint8_t> renamed = good;
    // Turns "Mode" into "Modx" and leaves the rest of the entry as it was.
    renamed[lastName + 3] = 'x';
    report = hostsim::RestoreChunkReporting(*instance, {c_elck, "", renamed});
    ASSERT_EQ(report.status, 0) << report.reason;
    // The restore counts as a success, with status 0, so the kept control is reported only in this
    // list.
    EXPECT_EQ(report.clamped, std::vector<std::string>{"control 'Mode' is not in the chunk and keeps its value"});
    std::vector<int32_t> expected = ControlValues(*source);
    const std::vector<int32_t> after = ControlValues(*instance);
    ASSERT_EQ(after.size(), expected.size());
    hostsim::InstanceControls controls(*instance);
    const int32_t mode = controls.FindByName("Mode");
    ASSERT_GT(mode, 0);
    // The expected result is the source's values with one exception, the mode this instance had
    // from the start.
    expected[size_t(mode - 1)] = before[size_t(mode - 1)];
    EXPECT_EQ(after, expected);

    // The intact chunk still restores everything afterwards, so neither the refusal nor the
    // partial restore left anything behind in the instance.
    ASSERT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", good}), 0);
    EXPECT_EQ(ControlValues(*instance), ControlValues(*source));
}
