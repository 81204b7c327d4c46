// The distortion pedal's processes built directly: the controls, the level
// display, the feedback suppression with the transport, and the DSP-card
// process's memory on a placed instance.
#include <cmath>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "Effects/Distortion/CDistortionMuSh.h"
#include "Effects/Distortion/CDistortionPedalGroup.h"
#include "Effects/Distortion/CDistortionRTAS.h"
#include "Effects/Distortion/DistortionDesign.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/TransportState.h"
#include "HostLibrary/SampleRate.h"
#include "Quanbury/LegacyViewKinds.h"
#include "Support/FakeTokenHost.h"
#include "Support/LegacyControls.h"

namespace {

using testsupport::SetControlStep;
using testsupport::SetControlValue;

// The pedal with a meter the test sets, to drive the level display.
struct MeteredPedal : CDistortionRTAS {
    // The scale is signed 32-bit: 1 << 30 displays as exactly 0.5, and 2147483647 falls just short
    // of 1.0.
    int32_t meter = 0;
    // Fills a single entry because the pedal has one meter. Declaring this override hides other
    // base overloads of the name, so the using-declaration below brings them back.
    void GetMeters(int32_t* o_values, char* o_clips) override
    {
        o_values[0] = meter;
        o_clips[0] = 0;
    }
    using CDistortionRTAS::GetMeters;
};

// Restores the library's transport flag for the tests that follow.
struct TransportReset {
    // Done in a destructor so that it also runs when a failed ASSERT returns from the test early.
    ~TransportReset() { ReportTransportState(nullptr, false); }
};

// GoogleTest constructs a new fixture for each test, so neither effect type carries anything over
// from one test to the next.
struct DistortionProcess : ::testing::Test {
    DistortionProcess()
    {
        rtasType.DefineStemFormats(0, 0, 0);
        mushType.DefineStemFormats(0, 0, 0);
    }
    // Members are constructed in declaration order, so this exists before the two effect types are
    // built and outlives them.
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS rtasType{CDistortionRTAS::c_typeID, CDistortionRTAS::c_productID, 64};
    // Shares its product ID with the RTAS type; only the type ID tells the two apart.
    CEffectTypeMuSh mushType{CDistortionMuSh::c_typeID, CDistortionRTAS::c_productID, 64};
};

TEST_F(DistortionProcess, TheHostSeesFourControlsInTheirOrder)
{
    CDistortionRTAS process;
    testsupport::PrepareProcess(process, rtasType, 44100);
    ASSERT_EQ(process.GetControlCount(), 4);
    const struct {
        uint32_t id;
        const char* name;
    } expected[] = {{zovud::FourCC("driv"), "Drive\nDrv"},
                    {zovud::FourCC("filt"), "Filter\nFltr\nFlt"},
                    {zovud::FourCC("levl"), "Level\nLevl\nLvl"},
                    {zovud::FourCC("fbak"), "Feedback Supression\nFdbk\nFbk"}};
    // Controls are numbered from 1 while the expected array starts at 0, hence the n - 1. The
    // meter description further down is looked up from 0.
    for (int32_t n = 1; n <= 4; ++n) {
        const CPluginControl* control = process.GetControl(n);
        // An ASSERT rather than an EXPECT, since the following lines dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetID(), expected[n - 1].id) << n;
        EXPECT_EQ(control->GetName(), expected[n - 1].name) << n;
        EXPECT_FALSE(control->IsAutomatable()) << n;
    }
    EXPECT_EQ(process.GetNumMeters(), 1);
    EXPECT_EQ(process.GetMeterDescription(0).m_name, "Out");
    EXPECT_STREQ(process.GetProductName(), "qhz");
    EXPECT_STREQ(process.GetVersionText(), "1.0.5");
}

TEST_F(DistortionProcess, TheLevelDisplayShowsTheMeterOnItsTenFrames)
{
    const double minus1dB = std::pow(10.0, -1.0 / 20.0);
    // -1 dB is about 0.89125, which is about 1.914e9 on the 2^31 scale. Rounding up gives the
    // lowest integer still in frame 9; one less must already show frame 8.
    const int32_t atMinus1dB = int32_t(std::ceil(minus1dB * 2147483648.0));  // the first value at or above
    // The conversions to int32_t truncate, so the -3 dB entry lands just under its threshold and
    // expects frame 7, not 8. The -39.9 and -40.1 dB entries straddle the lowest threshold, giving
    // frames 1 and 0.
    const struct {
        int32_t meter;
        int32_t frame;
    } cases[] = {
        {2147483647, 9},     {atMinus1dB, 9}, {atMinus1dB - 1, 8},
        {int32_t(std::pow(10.0, -3.0 / 20.0) * 2147483648.0), 7},
        {int32_t(std::pow(10.0, -39.9 / 20.0) * 2147483648.0), 1},
        {int32_t(std::pow(10.0, -40.1 / 20.0) * 2147483648.0), 0},
        {0, 0},
    };
    RegisterLegacyViewKinds();
    for (const auto& c : cases) {
        // A new pedal for each case, because the display falls gradually. On a shared pedal, a
        // quiet case after a loud one would show the decaying old level: one tick after full scale
        // that is 0.7, still frame 7.
        MeteredPedal pedal;
        testsupport::PrepareProcess(pedal, rtasType, 44100);
        ASSERT_NE(pedal.OpenEditorView(nullptr), nullptr);
        pedal.meter = c.meter;
        pedal.Idle(1);
        EXPECT_EQ(pedal.GetDisplayedFrame(), c.frame) << c.meter;
    }
    // The edge itself as a displayed level: exactly -1 dB is frame 9.
    EXPECT_EQ(CDistortion::LevelFrame(minus1dB), 9);
    // The next double below the edge must drop a frame, so the comparison is inclusive and has no
    // tolerance.
    EXPECT_EQ(CDistortion::LevelFrame(std::nextafter(minus1dB, 0.0)), 8);
}

TEST_F(DistortionProcess, InSilenceTheDisplayFallsBySevenTenthsATick)
{
    RegisterLegacyViewKinds();
    MeteredPedal pedal;
    testsupport::PrepareProcess(pedal, rtasType, 48000);
    ASSERT_NE(pedal.OpenEditorView(nullptr), nullptr);
    pedal.meter = 2147483647;
    pedal.Idle(10);
    const double start = pedal.GetDisplayedLevel();
    // 2147483647 / 2^31 misses 1.0 by about 4.7e-10, which the tolerance of 1e-9 covers.
    EXPECT_NEAR(start, 1.0, 1e-9);
    pedal.meter = 0;
    // Idle calls one, two and three ticks apart.
    uint32_t tick = 10, ticks = 0;
    // The decay must depend on elapsed ticks, not on the number of Idle calls: these five calls
    // cover 12 ticks, with running totals of 1, 3, 6, 7 and 12.
    for (const uint32_t step : {1u, 2u, 3u, 1u, 5u}) {
        tick += step;
        ticks += step;
        pedal.Idle(tick);
        const double expected = start * std::pow(0.7, double(ticks));
        // The tolerance scales with the expected level, so the check stays equally strict as the
        // level shrinks.
        EXPECT_NEAR(pedal.GetDisplayedLevel(), expected, 1e-12 * expected) << ticks;
        const double dB = 20.0 * std::log10(expected);
        // Repeats the frame thresholds independently of LevelFrame. After 1 tick the level is 0.7,
        // or -3.1 dB, frame 7; after 3 it is 0.343, or -9.3 dB, frame 5; after 12 it is about
        // -37.2 dB, frame 1.
        EXPECT_EQ(pedal.GetDisplayedFrame(), dB >= -1 ? 9 : dB >= -3 ? 8 : dB >= -5 ? 7 : dB >= -7 ? 6 : dB >= -10 ? 5
                                                : dB >= -15 ? 4 : dB >= -20 ? 3 : dB >= -30 ? 2 : dB >= -40 ? 1 : 0);
    }
    // 0.7^13 is below -40 dB: frame 0 after thirteen ticks.
    EXPECT_EQ(ticks, 12u);
    pedal.Idle(++tick);
    EXPECT_EQ(pedal.GetDisplayedFrame(), 0);
    // A new peak takes over at once.
    pedal.meter = 1 << 30;
    pedal.Idle(++tick);
    EXPECT_DOUBLE_EQ(pedal.GetDisplayedLevel(), 0.5);
}

TEST_F(DistortionProcess, TheLevelDisplayIsForgottenWhenTheEditorCloses)
{
    RegisterLegacyViewKinds();
    MeteredPedal pedal;
    testsupport::PrepareProcess(pedal, rtasType, 44100);
    pedal.meter = 1 << 30;
    // The second round checks that the editor can be opened again after closing and that its new
    // display works.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(pedal.OpenEditorView(nullptr), nullptr);
        ASSERT_NE(pedal.GetLevelDisplay(), nullptr);
        // The ticks run 1, 2, 11, 12 over the two rounds, so time never goes backwards for the
        // pedal.
        pedal.Idle(uint32_t(10 * round + 1));
        EXPECT_EQ(pedal.GetDisplayedFrame(), 6);  // -6 dB
        pedal.CloseEditorView();
        EXPECT_EQ(pedal.GetLevelDisplay(), nullptr);
        // Idle goes on with the editor closed (the sanitizer build sees any
        // touch of the deleted view), and the display leaves the meter to
        // the host.
        pedal.meter = 2147483647;
        pedal.Idle(uint32_t(10 * round + 2));
        // The meter now stands at full scale, which would be frame 9 if Idle still read it.
        // Staying at 6 shows that it did not.
        EXPECT_EQ(pedal.GetDisplayedFrame(), 6);
        pedal.meter = 1 << 30;
    }
}

TEST_F(DistortionProcess, FeedbackSuppressionFollowsTheModeAndTheTransport)
{
    const TransportReset reset;
    // A loud input, together with the drive at 11 below, gives the loop a signal that leaves a
    // nonzero feedback state when it is on.
    const std::vector<float> loud(2048, 0.8f);
    std::vector<float> out(loud.size());
    // The modes name the suppression, not the loop. "None" therefore leaves the loop on, "Enabled"
    // holds it off, and "Transport" turns it on only while the transport runs.
    struct {
        int32_t mode;
        bool running;
        bool loopOn;
    } const cases[] = {
        {CDistortion::e_feedbackNone, false, true},       {CDistortion::e_feedbackNone, true, true},
        {CDistortion::e_feedbackEnabled, false, false},   {CDistortion::e_feedbackEnabled, true, false},
        {CDistortion::e_feedbackTransport, false, false}, {CDistortion::e_feedbackTransport, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDistortion::FeedbackLoopOn(c.mode, c.running), c.loopOn);
        CDistortionRTAS pedal;
        testsupport::PrepareProcess(pedal, rtasType, 44100);
        SetControlValue(pedal, CDistortion::c_driveControl, 11.0);
        // The mode has to be set before the transport is reported. Choosing a mode applies it as
        // for a stopped transport, so in the reverse order the "Transport" case with a running
        // transport would end with the loop off.
        SetControlStep(pedal, CDistortion::c_feedbackControl, c.mode);
        ReportTransportState(nullptr, c.running);
        pedal.SetTransportState(c.running);
        const float* in[] = {loud.data()};
        float* outs[] = {out.data()};
        ASSERT_EQ(pedal.Render(in, 1, outs, 1, int32_t(loud.size())), 0);
        EXPECT_EQ(pedal.GetEngine().GetFeedbackState() != 0.0, c.loopOn) << c.mode << " " << c.running;
    }
    // Starting the transport switches the loop on in "Transport" mode, and
    // choosing "Enabled" switches it off whatever the transport.
    ReportTransportState(nullptr, false);
    CDistortionRTAS pedal;
    testsupport::PrepareProcess(pedal, rtasType, 44100);
    SetControlStep(pedal, CDistortion::c_feedbackControl, CDistortion::e_feedbackTransport);
    // m_k2 serves as the sign of the loop here: zero while it is off, positive while it is on.
    EXPECT_EQ(pedal.GetEngine().GetParameters().m_k2, 0.0);
    ReportTransportState(nullptr, true);
    pedal.SetTransportState(true);
    EXPECT_GT(pedal.GetEngine().GetParameters().m_k2, 0.0);
    SetControlStep(pedal, CDistortion::c_feedbackControl, CDistortion::e_feedbackEnabled);
    EXPECT_EQ(pedal.GetEngine().GetParameters().m_k2, 0.0);
    // A mode chosen while the transport runs applies as for a stopped
    // transport: in "Transport" the loop stays off until the host next
    // reports the transport running.
    SetControlStep(pedal, CDistortion::c_feedbackControl, CDistortion::e_feedbackTransport);
    EXPECT_EQ(pedal.GetEngine().GetParameters().m_k2, 0.0);
    SetControlStep(pedal, CDistortion::c_feedbackControl, CDistortion::e_feedbackNone);
    EXPECT_GT(pedal.GetEngine().GetParameters().m_k2, 0.0);
    SetControlStep(pedal, CDistortion::c_feedbackControl, CDistortion::e_feedbackTransport);
    EXPECT_EQ(pedal.GetEngine().GetParameters().m_k2, 0.0);
    // The pedal was last told the transport was running, with no stop in between. This repeated
    // report must still take effect, so it cannot be skipped as unchanged.
    pedal.SetTransportState(true);
    EXPECT_GT(pedal.GetEngine().GetParameters().m_k2, 0.0);
}

TEST_F(DistortionProcess, TheLoopAndLatencyFollowTheRate)
{
    for (const int32_t rate : c_acceptedSampleRates) {
        CDistortionRTAS pedal;
        testsupport::PrepareProcess(pedal, rtasType, rate);
        EXPECT_EQ(pedal.UsesLowRateLoop(), rate <= 48000) << rate;
        // Starts at a value no valid latency has, so a call that returns 0 without writing its
        // result fails the check.
        int32_t latency = -1;
        ASSERT_EQ(pedal.GetLatency(&latency), 0);
        EXPECT_EQ(latency, rate <= 48000 ? 77 : 12) << rate;
        CDistortionMuSh card;
        testsupport::PrepareProcess(card, mushType, rate);
        int32_t cardLatency = -1;
        ASSERT_EQ(card.GetLatency(&cardLatency), 0);
        // The card reports two samples more than the RTAS process at the same rate: 79 up to 48
        // kHz and 14 above.
        EXPECT_EQ(cardLatency, latency + 2) << rate;
    }
}

// ---- The DSP-card process ----

struct DistortionCard : DistortionProcess {
    // A placed card instance at the rate.
    std::unique_ptr<CDistortionMuSh> Place(int32_t i_rate)
    {
        auto card = std::make_unique<CDistortionMuSh>();
        testsupport::PrepareProcess(*card, mushType, i_rate);
        // The genus follows the rate because the memory layout does: index 0 declares eight
        // blocks, the higher indices six.
        card->AttachDSPInstance(CDistortionPedalGroup::MakeGenus(GetSampleRateIndex(i_rate)), 0);
        return card;
    }
    // i_instance selects the instance's own words or the shared ones. The table in block 1 is
    // shared, so its readers pass false.
    static int64_t Word(const CMultiShellProcess& i_card, int32_t i_block, int32_t i_index, bool i_instance = true)
    {
        int64_t value = 0;
        i_card.GetDSPMemory()->Read(i_block, i_index, &value, 1, i_instance);
        return value;
    }
};

TEST_F(DistortionCard, TheSetUpWritesTheWholeTableForItsLayout)
{
    for (const int32_t rate : c_acceptedSampleRates) {
        auto card = Place(rate);
        const bool lowRate = rate <= 48000;
        // A set counts an index written twice only once. Its size, a first index of 0 and a last
        // index of words - 1 together show that the table has no gaps.
        std::set<int32_t> written;
        for (const CDSPMemory::SWrite& write : card->GetDSPMemory()->Writes())
            if (write.block == CDistortionMuSh::e_blockTable) {
                EXPECT_FALSE(write.instance);
                written.insert(write.index);
            }
        const int32_t words = lowRate ? 492 : 106;
        ASSERT_EQ(int32_t(written.size()), words) << rate;
        EXPECT_EQ(*written.begin(), 0);
        EXPECT_EQ(*written.rbegin(), words - 1) << rate;
        // Descriptors: (16, 10), (8, 6), then the rings' pairs.
        const std::vector<int64_t> pairs = lowRate ? std::vector<int64_t>{16, 10, 8, 6, 128, 70, 256, 141, 8, 7, 64, 63}
                                                   : std::vector<int64_t>{16, 10, 8, 6, 8, 7, 64, 63};
        // In the rings' pairs the second number is one less than a kernel's length: 70 for 71
        // taps, 141 for 142, 7 for 8 and 63 for 64. The first is a larger power of two.
        for (size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(Word(*card, 1, int32_t(i), false), pairs[i]) << rate << " word " << i;
        // The last word: the 142 kernel's last tap doubled, or the 64
        // kernel's last tap.
        SDistortionKernels kernels{};
        BuildDistortionKernels(kernels);
        const double last = lowRate ? 2.0 * kernels.m_decim142[141] : kernels.m_decim64[63];
        // Table words are fractions scaled by 2^23 and truncated toward zero, so the expected
        // value must truncate too; rounding could differ by one.
        EXPECT_EQ(Word(*card, 1, words - 1, false), int64_t(std::trunc(last * 8388608.0))) << rate;
    }
}

TEST_F(DistortionCard, LevelElevenIsAWordWideItemAndTheShapeItemsAreLong)
{
    auto card = Place(44100);
    SetControlValue(*card, CDistortion::c_levelControl, 11.0);
    const double level = std::pow(10.0, 3.1) / 256.0;  // about 4.92
    // A 24-bit signed fraction stays below 1, so the level is stored divided by 8: 4.92 becomes
    // about 0.615, which fits.
    EXPECT_EQ(Word(*card, 6, 4), int64_t(std::trunc(level * 0.125 * 8388608.0)));
    // The shape items are scaled by 2^47 instead of 2^23. At 2^23 this value, about 2.2e-5, would
    // keep only some 182 steps.
    EXPECT_EQ(Word(*card, 6, 0), int64_t(std::trunc(2.173913043478261e-5 / 1.0005 * 140737488355328.0)));
    EXPECT_EQ(Word(*card, 6, 3), int64_t(std::trunc(1.0 / 1.0005 * 140737488355328.0)));
    // 352800 is 44100 times 8, the working rate of the low-rate loop. This word is back on the
    // 2^23 scale.
    EXPECT_EQ(Word(*card, 0, 6), int64_t(std::trunc((1.0 - 80.0 / 352800.0) * 8388608.0)));
}

TEST_F(DistortionCard, EnabledModeKeepsTheFeedbackWordsAtZero)
{
    auto card = Place(48000);
    SetControlStep(*card, CDistortion::c_feedbackControl, CDistortion::e_feedbackEnabled);
    EXPECT_EQ(Word(*card, 0, 9), 0);
    EXPECT_EQ(Word(*card, 0, 10), 0);
    // Running the set-up again must use the chosen mode and not bring back nonzero feedback words.
    card->InitializeDSP();
    EXPECT_EQ(Word(*card, 0, 9), 0);
    EXPECT_EQ(Word(*card, 0, 10), 0);
    // Switching the loop on makes both words positive, so the zeros above come from the mode and
    // not from words that are never written.
    SetControlStep(*card, CDistortion::c_feedbackControl, CDistortion::e_feedbackNone);
    EXPECT_GT(Word(*card, 0, 10), 0);
    EXPECT_GT(Word(*card, 0, 9), 0);
}

TEST_F(DistortionCard, ThePeakWordReadsAsAMeterWithoutOverflow)
{
    auto card = Place(44100);
    // Nonzero peaks read as the magnitude times 256, less one: 4194304 x 256 is 2^30, giving
    // 1073741823. Only the low 24 bits count, as a signed number, so 0x12400000 reads as 0x400000,
    // the same half scale.
    const struct {
        int64_t word;
        int32_t value;
    } cases[] = {
        {0, 0},
        {4194304, 1073741823},          // half scale
        {-4194304, 1073741823},         // a negative peak is its magnitude
        {8388607, 2147483391},          // full scale
        {0xFF800000LL, 2147483647},     // -8388608: |w x 256| does not fit 32 bits; saturated
        {0x12400000LL, 1073741823},     // bits above the 24 are not the peak's
    };
    for (const auto& c : cases) {
        card->StoreDSPWordFromProgram(6, 5, c.word, 1);
        int32_t value = -1;
        // Starts set, so the check below shows that GetMeters really clears it.
        char clip = 1;
        card->GetMeters(&value, &clip);
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(clip, 0);
    }
    // The last case left a nonzero peak in the word, so reading zero afterwards is the work of the
    // reset.
    card->ResetMeters();
    EXPECT_EQ(Word(*card, 6, 5), 0);
}

TEST_F(DistortionCard, TheConnectionRecordTakesTheProgramsWords)
{
    auto card = Place(44100);
    // Each host word is 1000 plus its index, so a value in the record tells where it came from:
    // 1023 is host word 23. The record takes words 23, 22, 16, 0, 1, 6 and 7, then a zero.
    std::vector<int32_t> host(24);
    for (int32_t i = 0; i < 24; ++i)
        host[size_t(i)] = 1000 + i;
    card->ConnectDSPInstance(host.data(), 24);
    const std::vector<uint8_t>& record = card->GetDSPConnectionRecord();
    ASSERT_EQ(record.size(), 8 * sizeof(int32_t));
    std::vector<int32_t> words(8);
    // The record is a byte vector, so its words are copied out rather than read through a cast
    // pointer.
    std::memcpy(words.data(), record.data(), record.size());
    EXPECT_EQ(words, (std::vector<int32_t>{1023, 1022, 1016, 1000, 1001, 1006, 1007, 0}));
}

TEST(DistortionGenus, DeclaresEightBlocksAt48kHzAndSixAbove)
{
    for (int32_t k = 0; k < 3; ++k) {
        const CGenusAdapter genus = CDistortionPedalGroup::MakeGenus(k);
        EXPECT_EQ(genus.ID(), 601 + k);
        EXPECT_EQ(genus.Name(), "QHZ");
        std::vector<int32_t> numbers;
        for (const CMemAdapter& block : genus.MemBlocks())
            numbers.push_back(block.BlockNumber());
        // Blocks 2 and 3 exist only at index 0; the others keep their numbers, so the higher rates
        // leave a gap instead of renumbering.
        EXPECT_EQ(numbers, k == 0 ? (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7})
                                  : (std::vector<int32_t>{0, 1, 4, 5, 6, 7}));
        // Must agree with the table length that the card's set-up writes: 492 words up to 48 kHz
        // and 106 above.
        EXPECT_EQ(genus.FindMemBlock(1)->SharedWords(), k == 0 ? 492 : 106);
        ASSERT_EQ(genus.Species().size(), 4u);
        for (const CSpeciesAdapter& species : genus.Species()) {
            EXPECT_EQ(species.InstanceCycles(), k == 0 ? 1715 : 715);
            EXPECT_EQ(species.SharedCycles(), 75);
            // The count equals the number of memory blocks, so a block added to the genus needs a
            // matching RAM type in each species.
            EXPECT_EQ(species.RAMTypes().size(), k == 0 ? 8u : 6u);
        }
    }
}

} // namespace
