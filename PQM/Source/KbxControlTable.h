#pragma once
// The drum tool's 23 controls as data: index, four-character ID, name, kind,
// range, step, default and item texts. The plug-in object declares them from
// this table, and the state chunks take the settings controls and the
// defaults from it, so the three never disagree.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IQPlugInShellInterface;
class QPluginControl;

enum EKbxControlIndex : int32_t {
    e_kbxPage = 0,
    e_kbxSensitivity = 1,
    e_kbxLoudness = 2,
    e_kbxFiltering = 3,
    e_kbxTriggerCompression = 4,
    e_kbxTriggerLevel = 5,
    e_kbxVerticalZoom = 6,
    e_kbxSamplesViewHeight = 7,
    e_kbxMidiNote = 8,
    e_kbxMinDetectionLength = 9,
    e_kbxMidiAlignment = 10,
    e_kbxProgressBar = 11,
    e_kbxExpert = 12,
    e_kbxGate = 13,
    e_kbxLayer = 14,
    e_kbxPlaySample = 15,
    e_kbxPlaybackMode = 16,
    e_kbxLayerBlending = 17,
    e_kbxIntervalSpacing = 18,
    e_kbxVoicing = 19,
    e_kbxWetDry = 20,
    e_kbxPad = 21,
    e_kbxPhaseInvert = 22,
    e_kbxControlCount = 23,
};

enum class EKbxControlKind { e_linear, e_list, e_discrete, e_onOff };

struct SKbxControlSpec {
    int32_t index;
    uint32_t id;
    const char* name;
    EKbxControlKind kind;
    double min;
    double max;
    double step;          // linear controls; 1 for the others
    double defaultValue;  // a value for linear controls, a step for the others
    int32_t precision;    // decimals of a linear control's text
    int32_t firstPrefixRow;  // SI prefix rows a linear control's text may use
    int32_t lastPrefixRow;
    std::vector<std::string> items;  // list and on/off controls (on text first)
    // Shorter forms of the name, longest first, one a line; empty when the
    // name's own cuts already name this control alone.
    const char* shortForms = "";

    bool IsContinuous() const { return kind == EKbxControlKind::e_linear; }
};

// The tool's preference keys (integers in the drum tool's preference domain).
inline constexpr const char* c_kbxPrefPT10Warned = "PT10Warned";
inline constexpr const char* c_kbxPrefSamplesViewHeight = "SamplesViewHeight";
inline constexpr const char* c_kbxPrefExpert = "Expert";

// The two defaults that come from the user's preferences.
struct SKbxControlPreferences {
    int32_t samplesViewHeight = 0;
    int32_t expert = 0;
};

// The name the control answers with: the name, then its shorter forms.
std::string KbxControlNameText(const SKbxControlSpec& i_spec);

// The table in index order, with the default defaults for 'svht' and 'xxxx'.
const std::array<SKbxControlSpec, e_kbxControlCount>& KbxControlTable();
const SKbxControlSpec& KbxControlSpec(int32_t i_index);

// The four sample-playback controls the settings chunk holds, in its order.
inline constexpr std::array<int32_t, 4> c_kbxSettingsControls = {e_kbxPlaybackMode, e_kbxLayerBlending,
                                                                 e_kbxIntervalSpacing, e_kbxVoicing};

// A new control for the row, not automatable; the preferences give the
// defaults of 'svht' (clamped into 0..5) and 'xxxx' (non-zero is on).
QPluginControl* MakeKbxControl(int32_t i_index, const SKbxControlPreferences& i_preferences);

// Adds the controls i_first .. i_last (both included) to the shell at their
// indices, in order; false when the shell refused one.
bool AddKbxControls(IQPlugInShellInterface& io_shell, int32_t i_first, int32_t i_last,
                    const SKbxControlPreferences& i_preferences);
