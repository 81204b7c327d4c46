/*
 * Tests how an effect group registers its types, answers the host's questions about them, and
 * creates and deletes their processes. A local group supplies three types: one that works, one
 * that refuses its group value and has no factory, and one whose process fails to initialise.
 * Initialize has to come first, and SetGroupValue before CreateProcess, because a new process
 * takes its sample rate from the group value. A shared count of live processes shows whether the
 * group deletes what it owns. Queries answer with error codes, whereas CreateProcess throws.
 */
#include "HostLibrary/CEffectGroup.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectGroupMuSh.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

namespace {

// Raised by the constructor and lowered by the destructor below. It is shared by all tests here,
// so a test that checks it first sets it to 0.
int s_liveProcesses = 0;

class CCountingProcess : public CEffectProcessRTAS {
public:
    CCountingProcess() { ++s_liveProcesses; }
    ~CCountingProcess() override { --s_liveProcesses; }
    void RenderAudio(float**, float**, int32_t) override {}
};

// Fails only after it has been constructed, so the group already holds an object that it has to
// delete.
class CFailingProcess : public CCountingProcess {
public:
    int32_t InitializeEffect() override { return -7401; }
};

CEffectProcess* MakeCounting() { return new CCountingProcess(); }
CEffectProcess* MakeFailing() { return new CFailingProcess(); }

class CRefusingType : public CEffectTypeRTAS {
public:
    using CEffectTypeRTAS::CEffectTypeRTAS;
    // Stores the value before answering with an error, so a test can see both that the value
    // arrived and that the failure was passed on.
    int32_t SetGroupValue(int32_t i_value) override
    {
        CEffectType::SetGroupValue(i_value);
        return -1234;
    }
};

class CTestGroup : public CEffectGroupMuSh {
public:
    CTestGroup()
    {
        DefineManufacturerName("Maker", FourCC("MAKR"));
        // Longer than the host's field on purpose, to show how the name is cut.
        DefineProductName("A product name that is much longer than the host's sixty-three character field", 3);
    }
    // Called through Initialize. The order of the AddType calls fixes the indexes the tests use: 0
    // for typA, 1 for typB and 2 for typC.
    int32_t CreateEffectTypes() override
    {
        auto a = std::make_unique<CEffectTypeRTAS>(FourCC("typA"), FourCC("prdA"), 1);
        a->DefineTypeName("Type A");
        a->DefineStemFormats(1, 1, 1);
        a->AddGestalt(48);
        a->DefineProcessFactory(&MakeCounting);
        // The group owns the type from here on. Until then the unique_ptr would free it if one of
        // the Define calls threw.
        AddType(a.release());
        auto b = std::make_unique<CRefusingType>(FourCC("typB"), FourCC("prdA"), 1);
        // No process factory is defined for this type, so creating a process from it has to fail.
        b->DefineStemFormats(0, 0, 0);
        AddType(b.release());
        auto c = std::make_unique<CEffectTypeMuSh>(FourCC("typC"), FourCC("prdA"), 1);
        c->DefineStemFormats(0, 0, 0);
        c->DefineProcessFactory(&MakeFailing);
        AddType(c.release());
        return 0;
    }
};

struct GroupFixture : ::testing::Test {
    void SetUp() override { ASSERT_EQ(group.Initialize(), 0); }
    CTestGroup group;
};

} // namespace

TEST_F(GroupFixture, InitializeDefinesTypesOnce)
{
    // SetUp has already initialised the group. This second call succeeds without adding the three
    // types again.
    EXPECT_EQ(group.Initialize(), 0);
    EXPECT_EQ(group.NumTypes(), 3);
    EXPECT_EQ(group.AddType(nullptr), -7401);
}

TEST_F(GroupFixture, SpecSearchNeedsManufacturerProductAndType)
{
    int32_t index = -1;
    EXPECT_EQ(group.FindTypeIndexBySpec({FourCC("MAKR"), FourCC("prdA"), FourCC("typB")}, &index), 0);
    EXPECT_EQ(index, 1);
    // Each of these three searches has exactly one field wrong, so each field is shown to count.
    EXPECT_EQ(group.FindTypeIndexBySpec({FourCC("OTHR"), FourCC("prdA"), FourCC("typB")}, &index), -7055);
    EXPECT_EQ(group.FindTypeIndexBySpec({FourCC("MAKR"), FourCC("prdX"), FourCC("typB")}, &index), -7055);
    EXPECT_EQ(group.FindTypeIndexBySpec({FourCC("MAKR"), FourCC("prdA"), FourCC("typX")}, &index), -7055);

    ZvTypeSpec spec{};
    EXPECT_EQ(group.GetTypeSpec(0, &spec), 0);
    EXPECT_EQ(spec.manufacturerID, FourCC("MAKR"));
    EXPECT_EQ(spec.typeID, FourCC("typA"));
    // With three types, index 3 is the first one past the end.
    EXPECT_EQ(group.GetTypeSpec(3, &spec), -7055);
    EXPECT_EQ(group.GetTypeSpec(-1, &spec), -7055);
}

TEST_F(GroupFixture, ProductInfoFitsTheHostFields)
{
    ZvProductInfo info{};
    ASSERT_EQ(group.FillProductInfo(FourCC("typA"), &info), 0);
    EXPECT_STREQ(info.manufacturerName, "Maker");
    EXPECT_STREQ(info.typeName, "Type A");
    // The long name is cut to one character less than the field, which leaves room for the
    // terminator.
    EXPECT_EQ(std::string(info.productName).size(), size_t(ZV_NAME_CAPACITY - 1));
    EXPECT_EQ(info.productValue, 3);
    EXPECT_EQ(info.manufacturerID, FourCC("MAKR"));
    EXPECT_EQ(group.FillProductInfo(FourCC("none"), &info), -7055);
}

TEST_F(GroupFixture, TypeRequestsCheckTheManufacturer)
{
    ZvTypeRequest request{FourCC("MAKR"), FourCC("typA"), ZV_TYPE_OUTPUT_CHANNELS, 0, 0};
    EXPECT_EQ(group.ForwardTypeRequest(&request), 0);
    EXPECT_EQ(request.answer, 2);
    request.selector = ZV_TYPE_SIDECHAIN_FORMAT;
    EXPECT_EQ(group.ForwardTypeRequest(&request), 0);
    EXPECT_EQ(request.answer, 1);

    // The maker differs from MAKR only in case, so IDs are compared exactly. The answer starts at
    // 77 to show that a refused request leaves it untouched.
    ZvTypeRequest wrongMaker{FourCC("Makr"), FourCC("typA"), ZV_TYPE_KIND, 0, 77};
    EXPECT_EQ(group.ForwardTypeRequest(&wrongMaker), -7157);
    EXPECT_EQ(wrongMaker.answer, 77);
    wrongMaker.selector = ZV_TYPE_GESTALT;
    EXPECT_EQ(group.ForwardTypeGestaltRequest(&wrongMaker), -7157);

    ZvTypeRequest gestalt{FourCC("MAKR"), FourCC("typA"), ZV_TYPE_GESTALT, 48, 0};
    EXPECT_EQ(group.ForwardTypeGestaltRequest(&gestalt), 0);
    EXPECT_EQ(gestalt.answer, 1);
    // typA was given gestalt 48 only. Asking for another one is a valid question answered with 0,
    // not an error.
    gestalt.argument = 7;
    EXPECT_EQ(group.ForwardTypeGestaltRequest(&gestalt), 0);
    EXPECT_EQ(gestalt.answer, 0);

    ZvTypeRequest unknown{FourCC("MAKR"), FourCC("typA"), FourCC("????"), 0, 0};
    EXPECT_EQ(group.ForwardTypeRequest(&unknown), -7401);
    ZvTypeRequest noType{FourCC("MAKR"), FourCC("none"), ZV_TYPE_KIND, 0, 0};
    EXPECT_EQ(group.ForwardTypeRequest(&noType), -7055);
}

TEST_F(GroupFixture, GroupValueReachesEveryTypeAndFirstFailureIsAnswered)
{
    // The error comes from typB, the second of three. The loop below shows that typC still got the
    // value, and the group keeps it too.
    EXPECT_EQ(group.SetGroupValue(96000), -1234);
    EXPECT_EQ(group.GroupValue(), 96000);
    for (int32_t i = 0; i < group.NumTypes(); ++i)
        EXPECT_EQ(group.GetType(i)->GroupValue(), 96000);
}

TEST_F(GroupFixture, ProcessesTakeTypeChannelsAndGroupRate)
{
    group.SetGroupValue(48000);
    s_liveProcesses = 0;
    CEffectProcess* process = group.CreateProcess(0);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->GetSampleRate(), 48000);
    EXPECT_EQ(process->GetNumOutputs(), 2);
    // Stem format 1 gives two channels each way here; the side chain adds a third input, placed
    // last at index 2.
    EXPECT_EQ(process->GetNumInputs(), 3) << "two inputs and the side chain";
    EXPECT_EQ(process->GetSideChainIndex(), 2);
    EXPECT_EQ(process->GetProcessKind(), 3);
    // Left undeleted on purpose, for ReleaseTypeLists to clean up below.
    group.CreateProcess(0);
    EXPECT_EQ(s_liveProcesses, 2);
    EXPECT_EQ(group.DestroyProcess(process), 0);
    // The pointer no longer refers to an object, so the group has to recognise it by its address
    // without looking inside.
    EXPECT_EQ(group.DestroyProcess(process), -7401) << "a process is deleted once";
    EXPECT_EQ(s_liveProcesses, 1);
    group.ReleaseTypeLists();
    EXPECT_EQ(s_liveProcesses, 0) << "the group deletes what the host left";
}

TEST_F(GroupFixture, ProcessCreationFailuresLeaveNothing)
{
    group.SetGroupValue(48000);
    s_liveProcesses = 0;
    // Turns the exception into its code, so that the three failures can be compared side by side.
    // 0 would mean that nothing was thrown.
    auto codeOf = [&](int32_t i_index) {
        try {
            group.CreateProcess(i_index);
        } catch (const CDAEError& error) {
            return error.Code();
        }
        return 0;
    };
    EXPECT_EQ(codeOf(1), -7157) << "no factory";
    EXPECT_EQ(codeOf(2), -7401) << "initialisation failed";
    EXPECT_EQ(codeOf(9), -7055);
    // The process of index 2 had been constructed before it failed, so a count of zero shows that
    // it was deleted again.
    EXPECT_EQ(s_liveProcesses, 0);
    EXPECT_EQ(group.NumProcesses(), 0);
}

TEST_F(GroupFixture, OnlyTheRatesOfTheThreeClassesMakeAProcess)
{
    s_liveProcesses = 0;
    for (const int32_t rate : {0, 1, 8000, 22050, 32000, 50000, 64000, 100000, 200000, 384000, -44100}) {
        // The group stores any value it is given; the rate is judged when a process is created.
        // That error is a std::invalid_argument and not a CDAEError.
        group.SetGroupValue(rate);
        EXPECT_THROW(group.CreateProcess(0), std::invalid_argument) << rate << " Hz";
    }
    EXPECT_EQ(s_liveProcesses, 0) << "the factory is not called";
    for (const int32_t rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
        group.SetGroupValue(rate);
        EXPECT_EQ(group.CreateProcess(0)->GetSampleRate(), rate);
    }
    // One process for each accepted rate. The refused rates added none.
    EXPECT_EQ(group.NumProcesses(), 6);
}

TEST(CEffectProcessRTAS, RenderChecksWhatTheHostHands)
{
    CTestGroup group;
    group.Initialize();
    group.SetGroupValue(48000);
    CEffectProcess* process = group.CreateProcess(0);
    auto* rtas = dynamic_cast<CEffectProcessRTAS*>(process);
    ASSERT_NE(rtas, nullptr);
    float a[4] = {}, b[4] = {}, c[4] = {};
    const float* in[3] = {a, b, c};
    // The outputs are the same buffers as the first two inputs, so rendering in place is accepted.
    float* out[2] = {a, b};
    EXPECT_EQ(rtas->Render(in, 3, out, 2, 4), 0);
    // Connection 2 is the side chain, which shows that the frame count reaches the last input as
    // well.
    EXPECT_EQ(process->GetInputConnection(2).frames, 4);
    EXPECT_EQ(rtas->Render(in, 2, out, 2, 4), -7401) << "too few inputs";
    EXPECT_EQ(rtas->Render(in, 3, out, 1, 4), -7401) << "too few outputs";
    EXPECT_EQ(rtas->Render(in, 3, out, 2, -1), -7401);
    const float* withNull[3] = {a, nullptr, c};
    EXPECT_EQ(rtas->Render(withNull, 3, out, 2, 4), -7401);
    EXPECT_EQ(rtas->Render(withNull, 3, out, 2, 0), 0) << "an empty block needs no buffers";
}
