// The process adapter with the host: control queries and values both ways,
// the editor's display, the audio paths' blocks and processor mode, and the
// state chunks.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>
#include <xmmintrin.h>

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/Digidesign/CQGfxDigiAdapter.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"
#include "HostABI/AudioEntries.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Platform/HostServices.h"
#include "Support/FakeTokenHost.h"
#include "tests/Common/QPlugIn/PlugInRecorder.h"

using qplugin_test::CRecordingPlugIn;
using qplugin_test::Log;
using zovud::FourCC;

namespace {

// The base algorithm, recording its blocks; it can be told to throw.
class CBlockAlgorithm : public CPlugInAlgorithm {
public:
    // Records before it can throw, so a block that fails is still counted. Reading i_in[0] needs
    // at least one channel pointer in the array, though that pointer itself may be null.
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override
    {
        blocks.push_back(i_frames);
        channels = i_channels;
        firstInputs.push_back(i_in[0]);
        // Sampled inside the call, because the register is restored by the time Render returns to
        // the test.
        mxcsr = _mm_getcsr();
        if (throwInProcess)
            throw std::runtime_error("algorithm failed");
        // With recordOnly set the base class never sees the buffers, so a test can pass null
        // channel pointers without their being read.
        if (!recordOnly)
            CPlugInAlgorithm::Process(i_in, i_out, i_frames, i_channels);
    }
    void Analyze(float**, float**, int32_t i_frames, int32_t i_channels) override
    {
        // The base class is not called, so an analysis leaves the output buffers as the test
        // filled them.
        analyzed.push_back(i_frames);
        channels = i_channels;
    }
    void Reset() override
    {
        ++resets;
        CMeterCache::Reset();
    }
    // An arbitrary fixed number that the latency query must bring back unchanged.
    int32_t GetLatency() override { return 17; }
    std::vector<int32_t> blocks, analyzed;
    std::vector<float*> firstInputs;
    int32_t channels = 0;
    int32_t resets = 0;
    uint32_t mxcsr = 0;
    bool throwInProcess = false;
    bool recordOnly = false;
};

class CRecordingUI : public CKelvoyPlugInUI {
public:
    // Keeps each update in arrival order instead of drawing it; the base class is not called.
    void OnControlUpdated(int32_t i_index, float i_value, int32_t i_step) override
    {
        shown.push_back({i_index, i_value, i_step});
    }
    struct Shown {
        int32_t index;
        float value;
        int32_t step;
    };
    std::vector<Shown> shown;
};

// Fixes the third constructor argument at true, which leaves deleting the algorithm to the
// adapter. That is why the fixture can hold plain pointers and never delete them.
template <typename Base>
class CProcessOf : public Base {
public:
    CProcessOf(CRecordingPlugIn* i_plugIn, CBlockAlgorithm* i_algorithm, CRecordingUI* i_ui)
        : Base(i_plugIn, i_algorithm, true, i_ui)
    {
    }
};
using CHostProcess = CProcessOf<CQProcessAdapterRTAS>;
using COfflineProcess = CProcessOf<CQProcessAdapterAS>;

// The three plain pointers refer to the parts of the process made last: each Make call overwrites
// them, and they dangle once that process is gone. The log and the bypass control belong to the
// fixture and are shared by every process a test makes, so a bypass value set through one process
// is seen by the next.
struct Adapter : ::testing::Test {
    Log log;
    QPluginControl_OnOff bypass{FourCC("MBps"), "Master Bypass\nBypass", 0, true};
    CEffectTypeRTAS stereo{FourCC("tstS"), FourCC("tst "), 0};
    CEffectTypeAS offline{FourCC("tstA"), FourCC("tst "), 0};
    CBlockAlgorithm* algorithm = nullptr;
    CRecordingUI* ui = nullptr;
    CRecordingPlugIn* plugIn = nullptr;
    // Read when the shell callback runs, which happens within Make, so a test must set it before
    // making the process it is meant for.
    bool withPersistent = false;

    Adapter()
    {
        // Starts each test without a host interface, so values take the direct path unless the
        // test builds a FakeTokenHost.
        zovud::SetHostInterface(nullptr);
        stereo.DefineStemFormats(1, 1, 0);
        offline.DefineStemChannels(2, 2);
    }

    CRecordingPlugIn* NewProduct()
    {
        plugIn = new CRecordingPlugIn(log);
        plugIn->m_onSetShell = [this](IQPlugInShellInterface& s) {
            // The range is 40 wide and starts at -20, so the editor position of a value v is (v +
            // 20) / 40.
            auto* gain = new QPluginControl_Linear(FourCC("gain"), "Gain\nGn", -20.0, 20.0, 0.01, 0.0, true,
                                                   &SIPrefixTable[c_siRowUnit], &SIPrefixTable[c_siRowUnit]);
            // Two decimals set both the text form, such as "6.00", and how close two values must
            // be for CompareChunk to call them equal.
            gain->SetPrecision(2);
            s.AddControl(0, gain, true);
            // The range 0 to 3 includes both ends, which makes four steps; the start value 1 is
            // the one found later in the persistent chunk.
            s.AddControl(1, new QPluginControl_Discrete(FourCC("mode"), "Mode\nMd", 0, 3, 1, true), true);
            // Passing false keeps the control from being announced, yet it still takes index 2 and
            // so host number 3.
            s.AddControl(2, new QPluginControl_Discrete(FourCC("hide"), "Hidden", 0, 1, 0, true), false);
            s.SetBypassControl(&bypass, true);
            s.AddMeter(0, "Out L", 1, 0, 60.0f, 0);
            // Index 1 is the "mode" control, but it is registered under the name "gain". The chunk
            // carries the registered name, which shows that it is not taken from the control.
            if (withPersistent)
                s.RegisterPersistentLong(1, 0, "gain");
            s.NotifyAll();
        };
        return plugIn;
    }

    // Builds a process in the order it needs: construct, set up from the type and rate, then
    // initialise. The log is cleared at the end so that tests see only their own calls; the UI's
    // list is not cleared, so a test that counts from here also checks that initialising showed
    // nothing.
    template <typename Process>
    std::unique_ptr<Process> Make(const CEffectType& i_type, int32_t i_rate = 48000)
    {
        algorithm = new CBlockAlgorithm;
        ui = new CRecordingUI;
        auto process = std::make_unique<Process>(NewProduct(), algorithm, ui);
        process->SetUpFromType(i_type, i_rate);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(process->InitializeEffect(), 0);
        log.clear();
        return process;
    }
};

// Saves as a host would: ask for the size, provide a buffer of exactly that size, then have it
// filled. The id is written into the header at bytes 20 to 23 afterwards, so the chunk must be at
// least 24 bytes long.
std::vector<uint8_t> Save(CQProcessAdapter& i_process, uint32_t i_id)
{
    uint32_t size = 0;
    EXPECT_EQ(i_process.GetChunkSize(i_id, &size), 0);
    // Zero filling makes bytes that GetChunk does not write the same in each saved chunk, so whole
    // chunks can be compared.
    std::vector<uint8_t> chunk(size, 0);
    EXPECT_EQ(i_process.GetChunk(i_id, chunk.data(), size), 0);
    std::memcpy(chunk.data() + 20, &i_id, 4);
    return chunk;
}

// Reads host numbers 1 to 3, the product's own controls including the hidden one. The master
// bypass, number 4, is left out.
std::vector<int32_t> Values(CQProcessAdapter& i_process)
{
    std::vector<int32_t> values;
    for (int32_t number = 1; number <= 3; ++number) {
        int32_t value = 0;
        i_process.GetControlValue(number, &value);
        values.push_back(value);
    }
    return values;
}

} // namespace

TEST_F(Adapter, QueriesAnswerFromTheControlOrNeutrally)
{
    auto process = Make<CHostProcess>(stereo);
    int16_t count = 0;
    process->GetNumControls(&count);
    // The hidden control is counted too.
    EXPECT_EQ(count, 3);
    // Number 4 before a master bypass is set: no control.
    int32_t steps = 0, value = 5, continuous = 0;
    uint32_t id = 0;
    // The starting values differ from the neutral answers, for example 5 against 0 and "x" against
    // an empty name, so a query that leaves its output alone fails the checks below.
    char name[64] = "x";
    process->GetControlNumSteps(4, &steps);
    process->GetControlID(4, &id);
    process->GetControlShortName(4, name);
    process->GetControlValue(4, &value);
    process->IsControlContinuous(4, &continuous);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(id, FourCC("NONE"));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(value, 0);
    EXPECT_EQ(continuous, 1);

    // Number 4 is the first one after the three product controls, so the host's count grows from 3
    // to 4.
    EXPECT_TRUE(process->SetMasterBypassControl(4));
    process->GetNumControls(&count);
    EXPECT_EQ(count, 4);
    process->GetControlID(4, &id);
    EXPECT_EQ(id, FourCC("MBps"));
    // The control's name holds two forms separated by a newline, "Master Bypass" and "Bypass";
    // this query returns the first, longer one.
    process->GetControlShortName(4, name);
    EXPECT_STREQ(name, "Master Bypass");

    process->GetControlNumSteps(2, &steps);
    EXPECT_EQ(steps, 4);
    process->GetControlShortName(1, name);
    EXPECT_STREQ(name, "Gain");
    char small[8];
    int16_t extra = 9;
    // "Gain" has four characters and does not fit a limit of 3, so the second form "Gn" is chosen.
    process->GetControlNameOfLength(1, small, 3, 0, &extra);
    EXPECT_STREQ(small, "Gn");
    EXPECT_EQ(extra, 0);

    // Texts round-trip; a length of 100 or more asks for that length less
    // 100: 131 for 31 characters, and 103 for 3, shorter than the value's
    // full text "6.00", so the limit shows.
    int32_t parsed = 0;
    ASSERT_EQ(process->GetControlValueFromString(1, &parsed, "6"), 0);
    char text[300];
    // The filler exposes stale characters: a terminator written too late gives a length above the
    // limit.
    std::memset(text, 'z', sizeof text);
    process->GetControlValueStringOfLength(1, parsed, text, 103);
    EXPECT_LE(std::strlen(text), 3u) << text;
    char three[8];
    process->GetControlValueStringOfLength(1, parsed, three, 3);
    // A length of 103 must give exactly the text that a plain length of 3 gives.
    EXPECT_STREQ(text, three);
    std::memset(text, 'z', sizeof text);
    process->GetControlValueStringOfLength(1, parsed, text, 131);
    EXPECT_LE(std::strlen(text), 31u);
    int32_t again = 0;
    // Reading the text back must return the identical host value, so the text keeps enough digits
    // for this value.
    ASSERT_EQ(process->GetControlValueFromString(1, &again, text), 0) << text;
    EXPECT_EQ(again, parsed);
    char plain[64];
    process->GetControlValueStringOfLength(1, parsed, plain, 31);
    EXPECT_STREQ(plain, "6.00");
    process->GetControlValueString(1, parsed, text, 31);
    // This query writes a length byte followed by the characters, so the text starts at offset 1.
    // The cast to uint8_t keeps a length above 127 from turning negative.
    EXPECT_EQ(std::string(text + 1, uint8_t(text[0])), std::string(plain));
    // Text that does not parse raises -7401, the output untouched.
    int32_t untouched = 123;
    // A try block is used rather than EXPECT_THROW because the error's code has to be read as
    // well.
    try {
        process->GetControlValueFromString(1, &untouched, "loud");
        ADD_FAILURE() << "no error";
    } catch (const CDAEError& error) {
        EXPECT_EQ(error.Code(), -7401);
    }
    EXPECT_EQ(untouched, 123);
}

TEST_F(Adapter, SetValueReachesThePlugInObjectAndPostsTheCurrentValue)
{
    // Built before the process, so it is in place while the process initialises and is destroyed
    // after it.
    testsupport::FakeTokenHost host;
    auto process = Make<CHostProcess>(stereo);
    const auto* gain = process->GetPlugInShell()->GetContinuousControl(0);
    // The host value is a signed 32-bit number spread over the control's range, so 6.0 is
    // converted by the control itself.
    const int32_t six = gain->ValueToNormalized(6.0);
    EXPECT_EQ(process->SetControlValue(1, six), 0);
    // The plug-in object hears the value during the call, before any token has come back.
    EXPECT_EQ(log, Log{"value 0=6.000000"});
    int32_t value = 0;
    process->GetControlValue(1, &value);
    EXPECT_EQ(value, six);
    // The plug-in object is told directly, while the editor depends on this one posted token.
    ASSERT_EQ(host.posted.size(), 1u);
    const auto token = SControlToken::Decode(host.posted[0].bytes.data(), 42);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->kind, SControlToken::c_currentValue);
    EXPECT_EQ(token->controlID, FourCC("gain"));
    EXPECT_EQ(token->value, six);
    EXPECT_EQ(process->GetControlChangeCount(), 1u);

    // The token comes back on idle and the editor follows.
    host.EchoCurrentValues();
    // Drops anything shown so far, so the single entry counted below must come from CallIdle.
    ui->shown.clear();
    process->CallIdle(1);
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(ui->shown[0].index, 0);
    // The editor receives a position from 0 to 1: (6 + 20) / 40 = 0.65.
    EXPECT_NEAR(ui->shown[0].value, 0.65f, 1e-4);

    // A non-zero dispatch status is the answer; the value is stored anyway.
    host.dispatchStatus = -9;
    // Host number 2 is framework index 1, which is why the shell is asked for control 1 below.
    EXPECT_EQ(process->SetControlValue(2, DiscreteToNormalized(3, 0, 3)), -9);
    EXPECT_EQ(process->GetPlugInShell()->GetDiscreteControl(1)->GetValue(), 3);
}

TEST_F(Adapter, PlugInValuesGoThroughTheHostAsUserEdits)
{
    {
        // Each half has its own scope, so the first process and its fake host are gone before the
        // second host is built.
        testsupport::FakeTokenHost host;
        auto process = Make<CHostProcess>(stereo);
        // Framework indices start at 0 while host numbers start at 1, so index 1 is the "mode"
        // control.
        process->PostControlStep(1, 2);
        // Nothing reaches the plug-in object until the host sets it.
        EXPECT_TRUE(log.empty());
        ASSERT_EQ(host.posted.size(), 3u);
        // One change posts three tokens, and the new value travels in the middle one.
        const auto edit = SControlToken::Decode(host.posted[1].bytes.data(), 42);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->kind, SControlToken::c_userEdit);
        EXPECT_EQ(edit->controlID, FourCC("mode"));
        EXPECT_EQ(edit->value, DiscreteToNormalized(2, 0, 3));
    }
    {
        // With false, nothing has to come back from the host: the value reaches the plug-in object
        // and the editor within the call itself.
        testsupport::FakeTokenHost host(false);
        auto process = Make<CHostProcess>(stereo);
        process->PostControlValue(0, -3.0);
        EXPECT_EQ(log, Log{"value 0=-3.000000"});
        ASSERT_EQ(ui->shown.size(), 1u);
        // (-3 + 20) / 40 = 0.425.
        EXPECT_NEAR(ui->shown[0].value, 0.425f, 1e-4);
        // A step beyond the range is clamped.
        log.clear();
        process->PostControlStep(1, 99);
        EXPECT_EQ(log, Log{"step 1=3"});
    }
}

TEST_F(Adapter, EditorShowsStepsAndValuesAndMasterBypassIsSkipped)
{
    auto process = Make<CHostProcess>(stereo);
    // Four steps, value 0: step 2 and 0.5.
    process->UpdateAlgorithmControl(2, 0);
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(ui->shown[0].index, 1);
    EXPECT_EQ(ui->shown[0].step, 2);
    // Host value 0 is the middle of the signed 32-bit range, so the position is 0.5. It is not
    // derived from the step, which would give 2 / 3, about 0.67.
    EXPECT_FLOAT_EQ(ui->shown[0].value, 0.5f);
    process->SetMasterBypassControl(4);
    process->UpdateAlgorithmControl(4, INT32_MAX);
    // The count stays at 1, so the master bypass was not passed to the UI.
    EXPECT_EQ(ui->shown.size(), 1u);

    // The first port shows every control once; later ports do not.
    ui->shown.clear();
    ZvWindowPort dummy{};
    process->SetViewPort(&dummy);
    // Three entries include the hidden control; announcing a control and showing its value are
    // separate matters.
    EXPECT_EQ(ui->shown.size(), 3u);
    EXPECT_EQ(log, Log{"editor 1"});
    process->SetViewPort(nullptr);
    process->SetViewPort(&dummy);
    EXPECT_EQ(ui->shown.size(), 3u);
    // The null port added "editor 0"; reopening with a port adds neither a second "editor 1" nor a
    // new round of values.
    EXPECT_EQ(log, (Log{"editor 1", "editor 0"}));

    int32_t number = 0;
    // The point is packed into one number, 10 in the high half and 20 in the low half.
    process->GetControlAtPoint(int32_t((10u << 16) | 20u), &number);
    EXPECT_EQ(number, 1);
    // The editor view is a view adapter over the UI shell.
    std::unique_ptr<CPlugInView> view(process->CreateView());
    EXPECT_NE(dynamic_cast<CQGfxDigiAdapter*>(view.get()), nullptr);
}

TEST_F(Adapter, MasterBypassSetsTheLibraryFlagAndTheAlgorithm)
{
    auto process = Make<CHostProcess>(stereo);
    process->SetMasterBypassControl(4);
    // The top of the host range turns the bypass on and INT32_MIN turns it off. CBlockAlgorithm
    // does not log its flag, so the test asks it directly.
    process->SetControlValue(4, INT32_MAX);
    EXPECT_TRUE(process->IsBypassed());
    EXPECT_TRUE(algorithm->IsBypassed());
    EXPECT_EQ(log, Log{"bypass 1"});
    process->SetControlValue(4, INT32_MIN);
    EXPECT_FALSE(process->IsBypassed());

    log.clear();
    // A separate path from the bypass control: it reaches the plug-in object as "process bypass"
    // rather than "bypass", and has its own flag.
    EXPECT_EQ(process->SetBypass(1), 0);
    EXPECT_EQ(log, Log{"process bypass 1"});
    EXPECT_EQ(process->GetBypassFlag(), 1);
    int32_t latency = 0;
    process->GetLatency(&latency);
    EXPECT_EQ(latency, 17);
}

TEST_F(Adapter, RenderFlushesDenormalsAndRestoresTheRegisterOnEveryWayOut)
{
    auto process = Make<CHostProcess>(stereo);
    std::vector<float> a(64, 0.25f), b(64, -0.5f), out1(64), out2(64);
    const float* in[2] = {a.data(), b.data()};
    float* out[2] = {out1.data(), out2.data()};
    const uint32_t before = _mm_getcsr();
    // A start state with both bits clear is where a missing set or a missing restore would show.
    const uint32_t cleared = before & ~CDenormalScope::c_flushBits;
    // Neither bit, both, and flush-to-zero alone (which still needs the write).
    for (const uint32_t start : {cleared, before | CDenormalScope::c_flushBits, cleared | 0x8000u}) {
        _mm_setcsr(start);
        ASSERT_EQ(process->Render(in, 2, out, 2, 64), 0);
        // The whole register is compared, not just the two flush bits, so the other bits must come
        // back unchanged as well.
        EXPECT_EQ(_mm_getcsr(), start);
        EXPECT_EQ(algorithm->mxcsr & CDenormalScope::c_flushBits, CDenormalScope::c_flushBits);
        EXPECT_EQ(out1, a);
    }
    _mm_setcsr(before & ~CDenormalScope::c_flushBits);
    algorithm->throwInProcess = true;
    // The exception must pass through Render to the caller, with the register restored on the way.
    EXPECT_THROW(process->Render(in, 2, out, 2, 64), std::runtime_error);
    EXPECT_EQ(_mm_getcsr(), before & ~CDenormalScope::c_flushBits);
    // Later tests run on the same thread, so the value found at the start is put back.
    _mm_setcsr(before);
}

// A pass of 3000 frames is cut into blocks whose limit grows with the sample rate, and the last
// block takes the remainder: 1024 + 1024 + 952 at 44100, 2048 + 952 at 96000, and a single block
// at 192000.
TEST_F(Adapter, OfflinePassesRunInBoundedBlocks)
{
    const struct {
        int32_t rate;
        std::vector<int32_t> blocks;
    } cases[] = {{44100, {1024, 1024, 952}}, {96000, {2048, 952}}, {192000, {3000}}};
    for (const auto& c : cases) {
        // A new process for each rate starts with an empty block list and a frame total of zero.
        auto process = Make<COfflineProcess>(offline, c.rate);
        std::vector<float> left(3000, 0.5f), right(3000, -0.25f), outLeft(3000), outRight(3000);
        const float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        int32_t frames = 0;
        ASSERT_EQ(process->RunPass(ZV_PASS_PROCESS, in, 2, out, 2, 3000, &frames), 0);
        EXPECT_EQ(frames, 3000);
        EXPECT_EQ(algorithm->blocks, c.blocks) << c.rate;
        EXPECT_EQ(algorithm->channels, 2);
        EXPECT_EQ(outLeft, left);
        EXPECT_EQ(outRight, right);
        EXPECT_EQ(process->GetTotalFrames(), 3000);
    }
    // A rate outside the classes fails before any block.
    auto process = Make<COfflineProcess>(offline, 44100);
    // The process is initialised at a valid rate and only then given 210000, so the refusal has to
    // come from RunPass itself.
    process->SetUpFromType(offline, 210000);
    std::vector<float> buffer(100);
    const float* in[2] = {buffer.data(), buffer.data()};
    float* out[2] = {buffer.data(), buffer.data()};
    int32_t frames = 0;
    try {
        process->RunPass(ZV_PASS_PROCESS, in, 2, out, 2, 100, &frames);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "unrecognized sample rate");
    }
    EXPECT_TRUE(algorithm->blocks.empty());
}

TEST_F(Adapter, AnalysisIsOneCallAndEnableResets)
{
    auto process = Make<COfflineProcess>(offline, 48000);
    // The outputs start at 7.0, a value no input holds, so a pass that wrote to them would be
    // noticed.
    std::vector<float> left(5000, 0.5f), right(5000), outLeft(5000, 7.0f), outRight(5000, 7.0f);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    int32_t frames = 0;
    ASSERT_EQ(process->RunPass(ZV_PASS_ANALYZE, in, 2, out, 2, 5000, &frames), 0);
    EXPECT_EQ(frames, 5000);
    // 5000 frames at 48000 is well above the 1024-frame block used for processing at that rate,
    // yet analysis receives them in one call.
    EXPECT_EQ(algorithm->analyzed, std::vector<int32_t>{5000});
    EXPECT_TRUE(algorithm->blocks.empty());
    EXPECT_EQ(outLeft[0], 7.0f);

    // Initialising may already have reset the algorithm, so the count is compared with this
    // starting point.
    const int32_t resets = algorithm->resets;
    process->SetBypass(1);
    EXPECT_EQ(algorithm->resets, resets + 1);
    process->SetBypass(0);
    // Leaving the bypass state adds no reset; entering it did.
    EXPECT_EQ(algorithm->resets, resets + 1);
}

TEST_F(Adapter, PersistentChunkIsByteForByteTheBodyFormat)
{
    auto empty = Make<CHostProcess>(stereo);
    uint32_t size = 0;
    ASSERT_EQ(empty->GetChunkSize(FourCC("midi"), &size), 0);
    // With nothing registered the chunk is the 56-byte header and the four bytes that open the
    // body.
    EXPECT_EQ(size, 60u);

    withPersistent = true;
    auto process = Make<CHostProcess>(stereo);
    ASSERT_EQ(process->GetChunkTypes().size(), 2u);
    EXPECT_EQ(process->GetChunkTypes()[1].name, "persistent controls");
    EXPECT_EQ(process->GetChunkTypes()[1].sizeHint, -152);
    // Control index 1 stands at step 1.
    const std::vector<uint8_t> chunk = Save(*process, FourCC("midi"));
    ASSERT_EQ(chunk.size(), 72u);
    // After four opening bytes comes "l_gain" padded with zeros to eight bytes, then step 1 as a
    // four-byte integer with the highest byte first: 4 + 8 + 4 = 16 bytes.
    const uint8_t body[] = {1, 1, 1, 1, 'l', '_', 'g', 'a', 'i', 'n', 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 56, chunk.end()), std::vector<uint8_t>(body, body + 16));
    uint32_t sizeField = 0;
    std::memcpy(&sizeField, chunk.data(), 4);
    // The size in the first four bytes counts the header too: 56 + 16 = 72.
    EXPECT_EQ(sizeField, 72u);

    // Restoring sets the step through the host (directly: no token server).
    std::vector<uint8_t> three = chunk;
    // Byte 71 is the last and lowest byte of the stored step, so this changes step 1 to step 3.
    three[71] = 3;
    ASSERT_EQ(process->SetChunk(FourCC("midi"), three.data(), uint32_t(three.size())), 0);
    EXPECT_EQ(process->GetPlugInShell()->GetDiscreteControl(1)->GetValue(), 3);
}

TEST_F(Adapter, ControlsChunkRestoresTheSavedValuesAndSavesTheCurrentOnes)
{
    auto process = Make<CHostProcess>(stereo);
    process->SetMasterBypassControl(4);
    // This control belongs to the first process, which stays alive for the whole test. It is used
    // further down just to convert values for the second one, whose gain has the same range.
    const auto* gain = process->GetPlugInShell()->GetContinuousControl(0);
    process->SetControlValue(1, gain->ValueToNormalized(4.25));
    process->SetControlValue(2, DiscreteToNormalized(3, 0, 3));
    process->SetControlValue(3, INT32_MAX);
    const std::vector<uint8_t> saved = Save(*process, FourCC("elck"));
    // Three controls, the master bypass left out: 'd_gain' 8+8, two 'l' 8+4.
    EXPECT_EQ(saved.size(), 56u + 4u + 16u + 12u + 12u);

    auto fresh = Make<CHostProcess>(stereo);
    fresh->SetMasterBypassControl(4);
    ASSERT_EQ(fresh->SetChunk(FourCC("elck"), saved.data(), uint32_t(saved.size())), 0);
    EXPECT_EQ(Values(*fresh), Values(*process));
    // The restored bytes are kept exactly as given, and saving again produces the same bytes from
    // the current values.
    EXPECT_EQ(fresh->GetKeptChunk(), saved);
    EXPECT_EQ(Save(*fresh, FourCC("elck")), saved);
    // The plug-in object heard every restored value.
    EXPECT_NE(std::find(log.begin(), log.end(), "value 0=4.250000"), log.end());

    bool matches = false;
    ASSERT_EQ(fresh->CompareChunk(saved.data(), uint32_t(saved.size()), &matches), 0);
    EXPECT_TRUE(matches);
    // Within the display precision (two decimals) still the same.
    fresh->SetControlValue(1, gain->ValueToNormalized(4.254));
    ASSERT_EQ(fresh->CompareChunk(saved.data(), uint32_t(saved.size()), &matches), 0);
    EXPECT_TRUE(matches);
    // 4.254 still reads 4.25 at two decimals, while 4.3 reads 4.30 and counts as a change.
    fresh->SetControlValue(1, gain->ValueToNormalized(4.3));
    ASSERT_EQ(fresh->CompareChunk(saved.data(), uint32_t(saved.size()), &matches), 0);
    EXPECT_FALSE(matches);
    // The gain goes back to its saved value first, so the mismatch that follows comes from the
    // mode control alone.
    fresh->SetControlValue(1, gain->ValueToNormalized(4.25));
    fresh->SetControlValue(2, DiscreteToNormalized(0, 0, 3));
    ASSERT_EQ(fresh->CompareChunk(saved.data(), uint32_t(saved.size()), &matches), 0);
    EXPECT_FALSE(matches);
}

TEST_F(Adapter, OfflineControlsChunkIsTheLibrarysAndEmptyIsNothingToSave)
{
    auto process = Make<COfflineProcess>(offline);
    const std::vector<uint8_t> saved = Save(*process, FourCC("elck"));
    EXPECT_EQ(saved.size(), 56u + 4u + 16u + 12u + 12u);
    auto fresh = Make<COfflineProcess>(offline);
    // Moves the mode control away from its start value; otherwise a restore that did nothing would
    // also pass.
    fresh->SetControlValue(2, INT32_MIN);
    ASSERT_EQ(fresh->SetChunk(FourCC("elck"), saved.data(), uint32_t(saved.size())), 0);
    EXPECT_EQ(Values(*fresh), Values(*process));
}

TEST_F(Adapter, DamagedChunksLeaveTheControlsAsTheyWere)
{
    auto source = Make<CHostProcess>(stereo);
    // Set after the source is made, so only the second process has a registered persistent control
    // and a midi chunk with an entry in it.
    withPersistent = true;
    const std::vector<uint8_t> good = Save(*source, FourCC("elck"));
    auto process = Make<CHostProcess>(stereo);
    const std::vector<uint8_t> goodMidi = Save(*process, FourCC("midi"));
    process->SetControlValue(1, 12345);
    process->SetControlValue(2, DiscreteToNormalized(0, 0, 3));
    // A fixed seed makes each round repeatable, so a reported round number is enough to find a
    // failing chunk.
    std::mt19937 random(99);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        // The chunk alternates by round and the kind of damage follows the round modulo 3, so the
        // six combinations each come up 666 or 667 times.
        const std::vector<uint8_t>& base = round % 2 ? good : goodMidi;
        std::vector<uint8_t> bad = base;
        switch (round % 3) {
        case 0:
            // The new length is always shorter than the original and can be zero, while the size
            // field, if it survives, still states the old length.
            bad.resize(random() % base.size());
            break;
        case 1: {
            // A stated size from 0 to 399 can be too small, too large or by chance correct, so
            // some of these rounds are accepted.
            const uint32_t size = uint32_t(random() % 400);
            std::memcpy(bad.data(), &size, 4);
            break;
        }
        default:
            // The header stays intact and up to six body bytes change. The result may still be a
            // valid chunk with other values, so success is allowed here.
            for (int i = 0; i < 6; ++i)
                bad[56 + random() % (bad.size() - 56)] = uint8_t(random());
            break;
        }
        const std::vector<int32_t> before = Values(*process);
        const int32_t status =
            process->SetChunk(round % 2 ? FourCC("elck") : FourCC("midi"), bad.data(), uint32_t(bad.size()));
        if (status != 0) {
            ++refused;
            // A refused chunk must change nothing, not even the controls whose entries come before
            // the damaged one.
            ASSERT_EQ(Values(*process), before) << "round " << round;
        } else {
            // An accepted chunk may have moved the controls, so they return to the known values
            // before the next round.
            process->SetControlValue(1, 12345);
            process->SetControlValue(2, DiscreteToNormalized(0, 0, 3));
        }
    }
    // Shortened chunks account for 1334 of the 4000 rounds, so passing 1500 needs refusals from
    // the other kinds of damage too.
    EXPECT_GT(refused, 1500);
}

TEST_F(Adapter, OfflinePassGathersTheRecordsItFinds)
{
    auto process = Make<COfflineProcess>(offline, 48000);
    // Channel 0 arrives with null pointers, which the base algorithm must not be asked to process.
    algorithm->recordOnly = true;
    std::vector<float> right(3000), outLeft(3000), outRight(3000);
    // Channel 0's input record is missing: channel 1 is processed with
    // channel 0's pointers null.
    process->GetInputConnection(0) = {nullptr, 0};
    process->GetOutputConnection(0) = {outLeft.data(), 0};
    process->GetInputConnection(1) = {right.data(), 3000};
    process->GetOutputConnection(1) = {outRight.data(), 0};
    EXPECT_EQ(process->ProcessAudioSuite(0), 3000);
    // The channel count reaches up to the last complete record, so the gap at channel 0 is
    // included rather than closed up.
    EXPECT_EQ(algorithm->channels, 2);
    EXPECT_EQ(algorithm->firstInputs.front(), nullptr);
    EXPECT_EQ(algorithm->blocks, (std::vector<int32_t>{1024, 1024, 952}));
    // The input records are consumed; the output records report the frames.
    EXPECT_EQ(process->GetInputConnection(1).frames, 0);
    EXPECT_EQ(process->GetOutputConnection(1).frames, 3000);
    // The record without a matching input reports no frames, although it had an output buffer.
    EXPECT_EQ(process->GetOutputConnection(0).frames, 0);

    // No complete record: nothing is processed.
    algorithm->blocks.clear();
    // Channel 1 loses its input while its output record stays, which leaves no channel with both.
    process->GetInputConnection(1) = {nullptr, 0};
    EXPECT_EQ(process->ProcessAudioSuite(0), 0);
    EXPECT_TRUE(algorithm->blocks.empty());
}
