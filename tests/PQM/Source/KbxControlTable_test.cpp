/*
 * Checks the control table that AddKbxControls puts into a plug-in shell against a second,
 * handwritten list of the same controls. The fixture gives each test its own shell, which a test
 * fills whole or in pieces and then queries by control index. One test walks the handwritten rows
 * and compares identity, range, steps and default, choosing further checks by the kind of control.
 * The others cover displayed texts, defaults taken from preferences, and index ranges that overlap
 * or run past the end.
 */
#include "PQM/Source/KbxControlTable.h"

#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_List.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "HostABI/FourCC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zovud::FourCC;

enum class Kind { linear, list, discrete, onOff };

// The drum tool's controls as its design lists them, written out here
// rather than taken from the table under test.
struct SRow {
    // Position in the shell, counted from 0; the test looks the control up by this number, so it
    // must match the index the table registers.
    int32_t index;
    const char* id;
    const char* name;
    Kind kind;
    double min, max, step, defaultValue;
    // Number of selectable positions, both ends included: 0 to 1 in steps of 0.1 gives 11, in
    // steps of 0.001 gives 1001.
    int32_t steps;
    // Entry texts of a list in value order; for an on/off control the on text comes first, then
    // the off text. Empty means that the row makes no claim about texts.
    std::vector<std::string> items;
};

const std::vector<SRow>& ExpectedRows()
{
    static const std::vector<SRow> rows = {
        {0, "page", "Page", Kind::list, 0, 4, 1, 0, 5, {"Timeline", "Samples", "Inspect", "Learn", "Config."}},
        {1, "sens", "Sensitivity", Kind::linear, 0, 1, 0.1, 1.0, 11, {}},
        {2, "thrs", "Loudness", Kind::linear, 0, 1, 0.1, 1.0, 11, {}},
        {3, "corr", "Filtering", Kind::linear, 0, 1, 0.1, 1.0, 11, {}},
        {4, "comp", "Trigger Compression", Kind::linear, 0, 1, 0.1, 0.5, 11, {}},
        {5, "loud", "Trigger Level", Kind::linear, 0, 1, 0.1, 0.6, 11, {}},
        {6, "zoom", "Vertical Zoom", Kind::linear, 0, 1, 0.1, 0.0, 11, {}},
        {7, "svht", "Samples View Height", Kind::discrete, 0, 5, 1, 0, 6, {}},
        {8, "midi", "MIDI Note", Kind::list, 0, 127, 1, 36, 128, {}},
        {9, "dlen", "Min Detection Length", Kind::linear, 0, 1, 0.001, 0.016, 1001, {}},
        {10, "alin", "MIDI Alignment", Kind::list, 0, 1, 1, 0, 2, {"SESSION START", "SELECTION"}},
        {11, "pbar", "Progress Bar", Kind::linear, 0, 1, 0.1, 0.0, 11, {}},
        {12, "xxxx", "Expert", Kind::onOff, 0, 1, 1, 0, 2, {"On", "Off"}},
        {13, "gate", "Gate", Kind::linear, 0, 1, 0.1, 0.0, 11, {}},
        {14, "layr", "Layer", Kind::linear, 0, 1, 0.1, 0.0, 11, {}},
        {15, "plsm", "Play Sample", Kind::list, 0, 1, 1, 0, 2, {"AUDITION", "AUDITION"}},
        {16, "pmod", "Playback Mode", Kind::list, 0, 1, 1, 1, 2, {"CIRCULAR", "RANDOM"}},
        {17, "xfad", "Layer Blending", Kind::list, 0, 1, 1, 0, 2, {"OFF", "ON"}},
        {18, "ints", "Interval Spacing", Kind::list, 0, 1, 1, 1, 2, {"NATURAL", "NORMALIZED"}},
        {19, "voic", "Voicing", Kind::list, 0, 1, 1, 0, 2, {"CHOKE", "SUSTAIN"}},
        {20, "wtdr", "Wet / Dry", Kind::linear, 0, 1, 0.1, 1.0, 11, {}},
        {21, "pad ", "Pad", Kind::list, 0, 2, 1, 0, 3, {"0 dB", "-3 dB", "-6 dB"}},
        {22, "pinv", "Phase Invert", Kind::list, 0, 1, 1, 0, 2, {"OFF", "ON"}},
    };
    return rows;
}

// Reads exactly four characters, so an identifier needs its padding: "pad " keeps its trailing
// space. The fifth, zeroed element gives the array the size of a four-letter literal.
uint32_t IdOf(const char* i_text)
{
    char four[5] = {};
    std::copy(i_text, i_text + 4, four);
    return FourCC(four);
}

// The value is passed in the control's normalized integer form, so callers convert a real value
// with ValueToNormalized first.
std::string ValueText(QPluginControl& i_control, int32_t i_normalized)
{
    char text[256] = {};
    i_control.GetValueString(text, sizeof text, i_normalized);
    return text;
}

struct KbxControlTableTest : ::testing::Test {
    CQPlugInShell shell{new CKelvoyPlugIn()};

    // Both ends of the index range are inclusive, hence the count minus one. A failed assertion
    // here leaves only this helper, and the calling test runs on.
    void AddAll(const SKbxControlPreferences& i_preferences = {})
    {
        ASSERT_TRUE(AddKbxControls(shell, 0, e_kbxControlCount - 1, i_preferences));
    }
};

} // namespace

TEST_F(KbxControlTableTest, DeclaresEveryControlAsDesigned)
{
    AddAll();
    ASSERT_EQ(shell.GetNumControls(), e_kbxControlCount);
    for (const SRow& row : ExpectedRows()) {
        SCOPED_TRACE(row.name);
        QPluginControl* control = shell.GetControl(row.index);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetID(), IdOf(row.id));
        EXPECT_FALSE(control->IsAutomatable());
        EXPECT_EQ(control->GetNumSteps(), row.steps);
        char name[64] = {};
        control->GetNameOfLength(name, sizeof name, 0);
        EXPECT_STREQ(name, row.name);
        if (row.kind == Kind::linear) {
            auto* linear = dynamic_cast<QPluginControl_Linear*>(control);
            ASSERT_NE(linear, nullptr);
            EXPECT_EQ(linear->GetMin(), row.min);
            EXPECT_EQ(linear->GetMax(), row.max);
            // The control keeps its value in 32 bits.
            EXPECT_NEAR(linear->GetValue(), row.defaultValue, 1e-8);
            // Adjacent steps lie one step size apart.
            EXPECT_NEAR(linear->NormalizedToValue(linear->ValueToNormalized(row.step)), row.step, 1e-9);
            // Linear controls fail the cast to the discrete type below, so their row ends here.
            continue;
        }
        auto* discrete = dynamic_cast<QPluginControl_Discrete*>(control);
        ASSERT_NE(discrete, nullptr);
        EXPECT_EQ(discrete->GetMin(), row.min);
        EXPECT_EQ(discrete->GetMax(), row.max);
        EXPECT_EQ(discrete->GetValue(), int32_t(row.defaultValue));
        if (row.kind == Kind::list) {
            auto* list = dynamic_cast<QPluginControl_List*>(control);
            ASSERT_NE(list, nullptr);
            // Only the MIDI Note row has no items; its 128 names are sampled in the next test.
            if (!row.items.empty()) {
                EXPECT_EQ(list->GetItems(), row.items);
            }
        } else if (row.kind == Kind::onOff) {
            auto* onOff = dynamic_cast<QPluginControl_OnOff*>(control);
            ASSERT_NE(onOff, nullptr);
            EXPECT_STREQ(onOff->GetOnText(), row.items[0].c_str());
            EXPECT_STREQ(onOff->GetOffText(), row.items[1].c_str());
        } else {
            // Lists and on/off controls also pass the discrete cast above, so a plain stepped
            // control is recognised by being neither.
            EXPECT_EQ(dynamic_cast<QPluginControl_List*>(control), nullptr);
            EXPECT_EQ(dynamic_cast<QPluginControl_OnOff*>(control), nullptr);
        }
    }
}

TEST_F(KbxControlTableTest, ValueTextsAndNoteNames)
{
    AddAll();
    // One decimal and no unit; the detection length without decimals and
    // with prefixes from milli upward.
    QPluginControl_Continuous* level = shell.GetContinuousControl(e_kbxTriggerLevel);
    EXPECT_EQ(ValueText(*level, level->ValueToNormalized(0.6)), "0.6");
    QPluginControl_Continuous* length = shell.GetContinuousControl(e_kbxMinDetectionLength);
    EXPECT_EQ(length->GetPrecision(), 0);
    EXPECT_EQ(ValueText(*length, length->ValueToNormalized(0.016)), "16m");

    auto* notes = dynamic_cast<QPluginControl_List*>(shell.GetControl(e_kbxMidiNote));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->GetItems().size(), 128u);
    EXPECT_EQ(notes->GetItems()[0], "C-2");
    // Twelve notes make an octave, starting at C-2: 36 is three octaves up, C1, and 127 is ten
    // octaves and seven semitones up, G8.
    EXPECT_EQ(notes->GetItems()[36], "C1");
    EXPECT_EQ(notes->GetItems()[127], "G8");
}

TEST_F(KbxControlTableTest, PreferencesGiveTheViewHeightAndExpertDefaults)
{
    struct SCase {
        SKbxControlPreferences preferences;
        int32_t height;
        int32_t expert;
    };
    // The height is limited to 0 to 5, so 9 becomes 5 and -2 becomes 0. Any nonzero expert
    // preference, 7 or -1 here, switches the control on.
    for (const SCase& c : {SCase{{0, 0}, 0, 0}, SCase{{3, 1}, 3, 1}, SCase{{9, 7}, 5, 1}, SCase{{-2, -1}, 0, 1}}) {
        // A new shell for each case, since an index that is already taken makes the call fail.
        CQPlugInShell fresh{new CKelvoyPlugIn()};
        ASSERT_TRUE(AddKbxControls(fresh, e_kbxSamplesViewHeight, e_kbxExpert, c.preferences));
        EXPECT_EQ(fresh.GetDiscreteControl(e_kbxSamplesViewHeight)->GetValue(), c.height);
        EXPECT_EQ(fresh.GetDiscreteControl(e_kbxExpert)->GetValue(), c.expert);
        // Controls added from the middle of the table keep their table index rather than counting
        // from the first one added.
        EXPECT_EQ(fresh.GetControl(e_kbxMinDetectionLength)->GetID(), FourCC("dlen"));
    }
}

TEST_F(KbxControlTableTest, AddsInPiecesAndReportsATakenIndex)
{
    ASSERT_TRUE(AddKbxControls(shell, 0, 6, {}));
    // Index 6 is already present, so the call reports failure, yet it still goes on to add 7, as
    // the next check shows.
    EXPECT_FALSE(AddKbxControls(shell, 6, 7, {}));
    EXPECT_EQ(shell.GetControl(7)->GetID(), FourCC("svht"));
    // An end beyond the table is no error: only the indexes up to the last control are added.
    ASSERT_TRUE(AddKbxControls(shell, 8, 40, {}));
    EXPECT_EQ(shell.GetNumControls(), e_kbxControlCount);
}
