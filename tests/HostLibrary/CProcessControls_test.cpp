// The library process's control list, the host's calls on it, the user edit
// with and without the host's token server, and tokens delivered on idle.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/FicSDSDispatchToken.h"
#include "Platform/HostServices.h"
#include "Support/FakeTokenHost.h"

using zovud::FourCC;

namespace {

// A process with two controls that writes down its callbacks. ApplyControlValue lands in applied
// when a value is stored, ControlValueChanged in changed when the change is reported. With a token
// server the two happen at different times, so they are kept apart.
struct Recorder : CEffectProcessRTAS {
    Recorder()
    {
        // Numbers follow the order of adding, starting at 1, so "gain" is control 1 and "mode" is
        // control 2 in the tests below.
        AddControl(new CPluginControl_Linear(FourCC("gain"), "Gain\nGn", -12.0, 12.0, 0.1, 0.0));
        AddControl(new CPluginControl_List(FourCC("mode"), "Mode", {"Soft", "Hard"}, 0));
    }
    void RenderAudio(float**, float**, int32_t) override {}
    void ApplyControlValue(int32_t i_number) override { applied.push_back(i_number); }
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override
    {
        changed.push_back({i_number, i_value});
        return 0;
    }
    std::vector<int32_t> applied;
    std::vector<std::pair<int32_t, int32_t>> changed;
};

// Copies instead of casting the pointer, because a word in a token may start at an offset that is
// not a multiple of 4, as the value at offset 38 does.
uint32_t WordAt(const std::vector<uint8_t>& i_bytes, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_bytes.data() + i_offset, 4);
    return word;
}

} // namespace

TEST(CProcessControls, ListNumbersFromOneAndAnswersTheHost)
{
    // The host interface is shared by the whole program, so the test sets its absence itself and
    // does not rely on what ran before.
    zovud::SetHostInterface(nullptr);
    Recorder process;
    int16_t count = 0;
    process.GetNumControls(&count);
    EXPECT_EQ(count, 2);
    uint32_t id = 0;
    process.GetControlID(1, &id);
    EXPECT_EQ(id, FourCC("gain"));
    // One past the last control gives the ID 'NONE', replacing the 'gain' left in the variable.
    process.GetControlID(3, &id);
    EXPECT_EQ(id, FourCC("NONE"));
    // Adding null answers 0, which cannot be mistaken for a control because numbering starts at 1.
    EXPECT_EQ(process.AddControl(nullptr), 0);

    int32_t steps = 0, continuous = 0;
    process.GetControlNumSteps(2, &steps);
    process.IsControlContinuous(2, &continuous);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(continuous, 0);
    // Numbers without a control get the neutral answers.
    process.GetControlNumSteps(9, &steps);
    process.IsControlContinuous(9, &continuous);
    EXPECT_EQ(steps, 2);
    // The variable held 0 before the call, so this 1 was written by it: a number without a control
    // counts as continuous.
    EXPECT_EQ(continuous, 1);
    // Starts non-empty so that the check below notices whether the call really writes an empty
    // name.
    char name[32] = "x";
    process.GetControlShortName(9, name);
    EXPECT_STREQ(name, "");
    process.GetControlShortName(1, name);
    EXPECT_STREQ(name, "Gain");

    // Value text: length-prefixed form and the zero-terminated form, whose
    // length of 100 or more means length - 100.
    char text[300] = {};
    process.GetControlValueString(2, INT32_MAX, text, 31);
    EXPECT_EQ(text[0], 4);
    EXPECT_EQ(std::string(text + 1, 4), "Hard");
    // Fills the buffer with non-zero bytes, so a missing terminator would make the string
    // comparison fail.
    std::memset(text, 'z', sizeof text);
    // The cast is valid because the constructor added a linear control first.
    CPluginControl_Linear* gain = static_cast<CPluginControl_Linear*>(process.GetControl(1));
    gain->SetUnit("dB");
    // 131 asks for the zero-terminated form with at most 31 characters.
    process.GetControlValueStringOfLength(1, gain->ContinuousToLong(6.0), text, 131);
    EXPECT_STREQ(text, "6.0 dB");
    EXPECT_LE(std::strlen(text), 31u);

    int32_t value = 7;
    EXPECT_EQ(process.GetControlValueFromString(2, &value, "hard"), 0);
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_THROW(process.GetControlValueFromString(1, &value, "loud"), CDAEError);
}

TEST(CProcessControls, DispatchAnswersNoEngineAndNoEntry)
{
    zovud::SetHostInterface(nullptr);
    // 42 bytes is the size of an encoded control token. The content does not matter here, since
    // both calls fail for want of a host.
    const uint8_t record[42] = {};
    EXPECT_EQ(FicSDSDispatchToken(nullptr, record, 42), HostErr::kNoEngine);
    EXPECT_FALSE(HostHasTokenServer());
    // With false the fake host is present but offers no token entry, so the answer changes from
    // kNoEngine to kNoEntry. HostHasTokenServer reports false in both situations.
    testsupport::FakeTokenHost host(false);
    EXPECT_EQ(FicSDSDispatchToken(nullptr, record, 42), HostErr::kNoEntry);
    EXPECT_FALSE(HostHasTokenServer());
}

TEST(CProcessControls, UserEditWithoutTokenServerSetsAndReports)
{
    testsupport::FakeTokenHost host(false);
    Recorder process;
    // With no token server the process does the whole edit at once: it stores the value, applies
    // it, reports the change and counts it.
    EXPECT_EQ(process.UserEditControl(1, 12345), 0);
    EXPECT_EQ(process.GetControl(1)->GetValue(), 12345);
    EXPECT_EQ(process.applied, std::vector<int32_t>{1});
    ASSERT_EQ(process.changed.size(), 1u);
    EXPECT_EQ(process.changed[0], std::make_pair(1, 12345));
    EXPECT_EQ(process.GetControlChangeCount(), 1u);
    EXPECT_TRUE(host.posted.empty());
}

TEST(CProcessControls, UserEditWithTokenServerPostsTouchEditRelease)
{
    testsupport::FakeTokenHost host;
    Recorder process;
    // Kept to show that the edit below is only a request to the host; the control holds its old
    // value until the host answers with a set.
    const int32_t before = process.GetControl(2)->GetValue();
    EXPECT_EQ(process.UserEditControl(2, -5), 0);
    // Nothing changes until the host sets the value.
    EXPECT_EQ(process.GetControl(2)->GetValue(), before);
    EXPECT_TRUE(process.applied.empty());
    ASSERT_EQ(host.posted.size(), 3u);
    // The order matters to the host: the value has to arrive between the touch and the release.
    const uint32_t selectors[] = {SControlToken::c_touch, SControlToken::c_value, SControlToken::c_release};
    for (size_t i = 0; i < 3; ++i) {
        const auto token = SControlToken::Decode(host.posted[i].bytes.data(), int32_t(host.posted[i].bytes.size()));
        ASSERT_TRUE(token) << i;
        EXPECT_EQ(token->kind, SControlToken::c_userEdit);
        EXPECT_EQ(token->selector, selectors[i]);
        EXPECT_EQ(token->controlID, FourCC("mode"));
        // The process's own handle goes with the token, which lets tokens be sorted by process
        // when they come back.
        EXPECT_EQ(host.posted[i].process, process.GetHostHandle());
    }
    EXPECT_EQ(SControlToken::Decode(host.posted[1].bytes.data(), 42)->value, -5);
    // No touch is left counted on the control once the edit is over.
    EXPECT_EQ(process.GetTouchCount(2), 0);
}

TEST(CProcessControls, HostSetPostsTheCurrentValueRecordFieldByField)
{
    testsupport::FakeTokenHost host;
    host.dispatchStatus = -3;
    Recorder process;
    // The host's status, sign-extended, is the answer; the value is stored.
    EXPECT_EQ(process.SetControlValue(1, 0x01020304), -3);
    EXPECT_EQ(process.GetControl(1)->GetValue(), 0x01020304);
    EXPECT_EQ(process.applied, std::vector<int32_t>{1});
    ASSERT_EQ(host.posted.size(), 1u);
    const std::vector<uint8_t>& bytes = host.posted[0].bytes;
    ASSERT_EQ(bytes.size(), 42u);
    // The control's ID stands twice in the record, at offset 0 and again at 20. The fields are
    // compared one by one so that a change of layout cannot hide behind Encode and Decode agreeing
    // with each other.
    EXPECT_EQ(WordAt(bytes, 0), FourCC("gain"));
    EXPECT_EQ(WordAt(bytes, 4), FourCC("CURV"));
    EXPECT_EQ(WordAt(bytes, 8), FourCC("CAVL"));
    EXPECT_EQ(WordAt(bytes, 12), FourCC("DGDN"));
    EXPECT_EQ(WordAt(bytes, 16), FourCC("Ctrl"));
    EXPECT_EQ(WordAt(bytes, 20), FourCC("gain"));
    EXPECT_EQ(WordAt(bytes, 24), 0u);
    EXPECT_EQ(WordAt(bytes, 28), 0u);
    EXPECT_EQ(WordAt(bytes, 32), 0u);  // reserved: zero
    // A 16-bit length, low byte first, covers the whole record. The value follows directly at 38
    // with no padding, which gives 38 + 4 = 42 bytes.
    EXPECT_EQ(bytes[36] | (bytes[37] << 8), 42);
    EXPECT_EQ(WordAt(bytes, 38), 0x01020304u);
    // The set itself counts as a change, before any idle call has delivered the token.
    EXPECT_EQ(process.GetControlChangeCount(), 1u);
}

TEST(CProcessControls, IdleDeliversCurrentValueTokensOnly)
{
    testsupport::FakeTokenHost host;
    Recorder process;
    Recorder other;
    process.SetControlValue(2, 77);
    other.SetControlValue(1, 88);
    // Turns the two records posted by the sets above into waiting tokens, one for each process.
    host.EchoCurrentValues();
    // A stray user-edit record and a damaged one are passed over.
    SControlToken edit;
    edit.controlID = FourCC("gain");
    edit.kind = SControlToken::c_userEdit;
    auto bytes = edit.Encode();
    host.waiting.push_back({process.GetHostHandle(), {bytes.begin(), bytes.end()}});
    host.waiting.push_back({process.GetHostHandle(), {1, 2, 3}});
    process.CallIdle(5);
    // Of the three tokens waiting for this process, the current value alone is reported.
    ASSERT_EQ(process.changed.size(), 1u);
    EXPECT_EQ(process.changed[0], std::make_pair(2, 77));
    EXPECT_EQ(process.GetIdleCount(), 1u);
    EXPECT_EQ(process.GetLastIdleTick(), 5u);
    // The other process's token waits for its own idle.
    ASSERT_EQ(host.waiting.size(), 1u);
    other.CallIdle(6);
    ASSERT_EQ(other.changed.size(), 1u);
    EXPECT_EQ(other.changed[0], std::make_pair(1, 88));
}

TEST(CProcessControls, LibraryMasterBypassAnnouncesItsControl)
{
    zovud::SetHostInterface(nullptr);
    Recorder process;
    // There is no control 5, so the call is refused.
    EXPECT_FALSE(process.SetMasterBypassControl(5));
    EXPECT_TRUE(process.SetMasterBypassControl(2));
    EXPECT_EQ(process.GetMasterBypassNumber(), 2);
    // Control 2 is the "mode" list, so this is the ID that must now be registered.
    EXPECT_TRUE(process.IsControlIDRegistered(FourCC("mode")));
}
