/*
 * Describes the tool's controls as rows of one table and turns those rows into control objects for
 * the shell. Small builders fill the fields that rows of a kind share, and the table is built
 * once, on first use. Creating a control looks up its row, joins its name with the shorter forms,
 * and picks the control class by the row's kind. User preferences replace the table's default for
 * two controls only, at creation, so the table itself stays the same for everyone.
 */
#include "PQM/Source/KbxControlTable.h"

#include <algorithm>

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_List.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/XPlatform/XStrings.h"
#include "HostABI/FourCC.h"
#include "PQM/Source/Midi/MidiNoteNames.h"

namespace {

using zovud::FourCC;
using K = EKbxControlKind;

// The note control names notes with octave offset 2 (note 36 is "C1").
constexpr int c_noteOctaveOffset = 2;

SKbxControlSpec Linear(int32_t i_index, uint32_t i_id, const char* i_name, double i_default)
{
    // The initialisers follow the field order of SKbxControlSpec, so reordering that struct would
    // put values in the wrong fields. The short forms are left out and keep their empty default.
    return {i_index, i_id, i_name, K::e_linear, 0.0, 1.0, 0.1, i_default, 1, c_siRowUnit, c_siRowExa, {}};
}

// Values run from 0 to i_max in steps of 1. Precision and prefix rows are 0 because only linear
// controls read them.
SKbxControlSpec Stepped(int32_t i_index, uint32_t i_id, const char* i_name, K i_kind, int32_t i_max,
                        int32_t i_default, std::vector<std::string> i_items = {})
{
    return {i_index, i_id, i_name, i_kind, 0.0, double(i_max), 1.0, double(i_default), 0, 0, 0, std::move(i_items)};
}

SKbxControlSpec List(int32_t i_index, uint32_t i_id, const char* i_name, int32_t i_default,
                     std::vector<std::string> i_items)
{
    // The highest step is the last item's index: the five pages give a range of 0 to 4.
    const auto max = int32_t(i_items.size()) - 1;
    return Stepped(i_index, i_id, i_name, K::e_list, max, i_default, std::move(i_items));
}

// Rows must stand in the order of the control indices, because lookups go by position and not by
// the index stored in the row. A missing row would shift those after it and leave the last one
// with a null name.
std::array<SKbxControlSpec, e_kbxControlCount> BuildTable()
{
    // This row departs from the shared linear settings: steps of a thousandth, no decimals, and
    // the milli prefix allowed. The default of 0.016 is then a whole 16 thousandths, which one
    // decimal of the plain unit could not show.
    SKbxControlSpec minLength = Linear(e_kbxMinDetectionLength, FourCC("dlen"), "Min Detection Length", 0.016);
    minLength.step = 0.001;
    minLength.precision = 0;
    minLength.firstPrefixRow = c_siRowMilli;
    std::array<SKbxControlSpec, e_kbxControlCount> table = {{
        List(e_kbxPage, FourCC("page"), "Page", 0,
             MakeStringList("Timeline", "Samples", "Inspect", "Learn", "Config.")),
        Linear(e_kbxSensitivity, FourCC("sens"), "Sensitivity", 1.0),
        Linear(e_kbxLoudness, FourCC("thrs"), "Loudness", 1.0),
        Linear(e_kbxFiltering, FourCC("corr"), "Filtering", 1.0),
        Linear(e_kbxTriggerCompression, FourCC("comp"), "Trigger Compression", 0.5),
        Linear(e_kbxTriggerLevel, FourCC("loud"), "Trigger Level", 0.6),
        Linear(e_kbxVerticalZoom, FourCC("zoom"), "Vertical Zoom", 0.0),
        Stepped(e_kbxSamplesViewHeight, FourCC("svht"), "Samples View Height", K::e_discrete, 5, 0),
        List(e_kbxMidiNote, FourCC("midi"), "MIDI Note", 36, MakeMidiNoteNames(c_noteOctaveOffset)),
        minLength,
        List(e_kbxMidiAlignment, FourCC("alin"), "MIDI Alignment", 0, MakeStringList("SESSION START", "SELECTION")),
        Linear(e_kbxProgressBar, FourCC("pbar"), "Progress Bar", 0.0),
        Stepped(e_kbxExpert, FourCC("xxxx"), "Expert", K::e_onOff, 1, 0, {"On", "Off"}),
        Linear(e_kbxGate, FourCC("gate"), "Gate", 0.0),
        Linear(e_kbxLayer, FourCC("layr"), "Layer", 0.0),
        List(e_kbxPlaySample, FourCC("plsm"), "Play Sample", 0, MakeStringList("AUDITION", "AUDITION")),
        List(e_kbxPlaybackMode, FourCC("pmod"), "Playback Mode", 1, MakeStringList("CIRCULAR", "RANDOM")),
        List(e_kbxLayerBlending, FourCC("xfad"), "Layer Blending", 0, MakeStringList("OFF", "ON")),
        List(e_kbxIntervalSpacing, FourCC("ints"), "Interval Spacing", 1, MakeStringList("NATURAL", "NORMALIZED")),
        List(e_kbxVoicing, FourCC("voic"), "Voicing", 0, MakeStringList("CHOKE", "SUSTAIN")),
        Linear(e_kbxWetDry, FourCC("wtdr"), "Wet / Dry", 1.0),
        List(e_kbxPad, FourCC("pad "), "Pad", 0, MakeStringList("0 dB", "-3 dB", "-6 dB")),
        List(e_kbxPhaseInvert, FourCC("pinv"), "Phase Invert", 0, MakeStringList("OFF", "ON")),
    }};
    // Names that begin alike would be cut by a host's narrow display into
    // one text for two controls ("Trigger", "MIDI", "Layer", "Play"): their
    // shorter forms keep what tells them apart.
    table[e_kbxTriggerCompression].shortForms = "Trig Comp\nTCmp";
    table[e_kbxTriggerLevel].shortForms = "Trig Level\nTLvl";
    table[e_kbxMidiNote].shortForms = "Note\nNte";
    table[e_kbxMidiAlignment].shortForms = "MIDI Align\nAlign\nAln";
    table[e_kbxLayerBlending].shortForms = "Blending\nBlnd";
    table[e_kbxPlaySample].shortForms = "Audition\nAudi";
    table[e_kbxPlaybackMode].shortForms = "Pb Mode\nPMod";
    return table;
}

} // namespace

const std::array<SKbxControlSpec, e_kbxControlCount>& KbxControlTable()
{
    // A function-local static is built on the first call, whatever the initialisation order of
    // other files, and references to its rows stay valid until the program's static objects are
    // destroyed.
    static const std::array<SKbxControlSpec, e_kbxControlCount> table = BuildTable();
    return table;
}

const SKbxControlSpec& KbxControlSpec(int32_t i_index)
{
    // The bounds check also catches negative indices: -1 converts to a huge size_t, so it throws
    // std::out_of_range just as 23 does.
    return KbxControlTable().at(size_t(i_index));
}

std::string KbxControlNameText(const SKbxControlSpec& i_spec)
{
    std::string text = i_spec.name;
    // The short forms are dereferenced unchecked, so a row must use an empty text and not null for
    // none. Trigger Level yields three lines, Trigger Level, Trig Level and TLvl, while Pad yields
    // its name alone.
    if (*i_spec.shortForms)
        text.append("\n").append(i_spec.shortForms);
    return text;
}

// Each call allocates a new control and hands the caller the raw pointer; an index outside the
// table throws before anything is allocated.
QPluginControl* MakeKbxControl(int32_t i_index, const SKbxControlPreferences& i_preferences)
{
    const SKbxControlSpec& spec = KbxControlSpec(i_index);
    // Held in a named local because the pointer taken from it must stay valid through the
    // constructor calls below.
    const std::string nameText = KbxControlNameText(spec);
    const char* const name = nameText.c_str();
    constexpr bool automatable = false;
    switch (spec.kind) {
    case K::e_linear: {
        auto* control = new QPluginControl_Linear(spec.id, name, spec.min, spec.max, spec.step,
                                                  spec.defaultValue, automatable, &SIPrefixTable[spec.firstPrefixRow],
                                                  &SIPrefixTable[spec.lastPrefixRow]);
        control->SetPrecision(spec.precision);
        return control;
    }
    case K::e_list: return new QPluginControl_List(spec.id, name, spec.items, int32_t(spec.defaultValue), automatable);
    case K::e_discrete: {
        // A stored preference can be any integer, so it is brought into the row's range: 9 becomes
        // 5 and -1 becomes 0.
        const int32_t height = i_index == e_kbxSamplesViewHeight
                                   ? std::clamp(i_preferences.samplesViewHeight, int32_t(spec.min), int32_t(spec.max))
                                   : int32_t(spec.defaultValue);
        return new QPluginControl_Discrete(spec.id, name, int32_t(spec.min), int32_t(spec.max), height,
                                           automatable);
    }
    case K::e_onOff: {
        const int32_t on = i_index == e_kbxExpert ? (i_preferences.expert != 0 ? 1 : 0) : int32_t(spec.defaultValue);
        // The on text is item 0 although on is value 1, so the items do not follow the order of
        // the values.
        return new QPluginControl_OnOff(spec.id, name, on, automatable, spec.items.at(0).c_str(),
                                        spec.items.at(1).c_str());
    }
    }
    // Reached only by a kind outside the enumerators. With no default case, compilers can warn
    // when a new kind is not handled.
    return nullptr;
}

bool AddKbxControls(IQPlugInShellInterface& io_shell, int32_t i_first, int32_t i_last,
                    const SKbxControlPreferences& i_preferences)
{
    bool added = true;
    // The range is cut to the table, so -3 to 99 adds 0 to 22, and a first index above the last
    // adds nothing and answers true. AddControl stands left of the && so that one refusal does not
    // keep the later controls from being added.
    for (int32_t index = std::max(i_first, 0); index <= std::min(i_last, e_kbxControlCount - 1); ++index)
        added = io_shell.AddControl(index, MakeKbxControl(index, i_preferences), true) && added;
    return added;
}
