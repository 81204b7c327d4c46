/*
 * Builds the probe's editor from layout strings and links its views to the process and to this
 * object. Build creates the views in table order, picks the ones it needs by index and registers
 * this object as receiver for clicks and taps. Afterwards UpdateDisplays moves the needle and
 * counts down the held tempo. The kept view pointers can be null, so TapTempo and UpdateDisplays
 * test them before use.
 */
#include "Effects/LegacyProbe/CLegacyProbeEditor.h"

#include <memory>

#include "Common/EffectLayerAddon/CKelvoyProcess.h"
#include "Effects/Legacy/CBPMTapButton.h"
#include "Effects/Legacy/CClickArea.h"
#include "Effects/Legacy/CLEDDisplay.h"
#include "Effects/Legacy/CNeedleMeter.h"
#include "Effects/Legacy/CZLibView.h"
#include "Effects/Legacy/CZonedButton.h"
#include "Effects/Legacy/LegacyLayout.h"
#include "HostLibrary/CNoResourceView.h"

namespace {

struct SLayoutEntry {
    const char* text;
    int16_t left, top, width, height;
};

// Panel colour behind the art.
constexpr uint32_t c_panel = 0x2a2e35;

// Background first: later views lie above it.
const SLayoutEntry c_layout[] = {
    {"!ZView[('back')('NoID')(0 `zfile` `lprobe.background.320x180.z` 1)]", 0, 0, CLegacyProbeEditor::c_width,
     CLegacyProbeEditor::c_height},
    {"!ZView[('knob')('gain')(0 `zfile` `lprobe.knob.64x64.z`)]", 20, 28, 64, 64},
    {"!ToggleSwitch[('togl')('mode')(1001)]", 104, 36, 40, 48},
    {"!ZonedButton[('zone')('mode')(0 `zfile` `lprobe.zones.90x30.z`)]", 160, 40, 90, 30},
    {"!CPushButton[('push')('mode')(0 `zfile` `lprobe.push.40x30.z`)]", 264, 40, 40, 30},
    {"!CClickArea[('rset')('NoID')()]", 20, 96, 64, 16},
    {"!NeedleMeter[('ndle')('NoID')(0 `zfile` `lprobe.needle.100x50.z` 1)]", 20, 124, 100, 50},
    {"!LEDDisplay[('disp')('gain')]", 140, 140, 79, 26},
    {"!BPMTapButton[('tapb')('NoID')(0 `zfile` `lprobe.tap.60x26.z`)]", 240, 140, 60, 26},
};
// These are indexes into c_layout. Adding or moving a row there means changing them too, or the
// casts in Build meet the wrong view.
constexpr size_t c_knobEntry = 1;
constexpr size_t c_zonesEntry = 3;
constexpr size_t c_clickEntry = 5;
constexpr size_t c_needleEntry = 6;
constexpr size_t c_displayEntry = 7;
constexpr size_t c_tapEntry = 8;

// The display's children, in its own coordinates: digit, point, digit, ...
const SLayoutEntry c_displayLayout[] = {
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.digit.16x26.z` 1)]", 0, 0, 16, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.point.5x26.z` 1)]", 16, 0, 5, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.digit.16x26.z` 1)]", 21, 0, 16, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.point.5x26.z` 1)]", 37, 0, 5, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.digit.16x26.z` 1)]", 42, 0, 16, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.point.5x26.z` 1)]", 58, 0, 5, 26},
    {"!LEDNumber[('NoID')('NoID')(0 `zfile` `lprobe.digit.16x26.z` 1)]", 63, 0, 16, 26},
};

// Full scale of a meter reading.
constexpr double c_meterFullScale = 2147483647.0;

// The zoned button's three zones, 30 pixels each from the left edge.
constexpr int32_t c_zoneStart = 30;
// Zone 0 covers pixels 0 to 29, zone 1 covers 30 to 59 and zone 2 covers 60 to 89, which fills the
// 90-pixel button.
constexpr int32_t c_zoneSize = 30;

} // namespace

// Only the reference is stored: CLegacyProbe creates this member while it is itself still under
// construction, so the process must not be called here.
CLegacyProbeEditor::CLegacyProbeEditor(CKelvoyProcess& io_process) : m_process(io_process) {}

CLegacyProbeEditor::~CLegacyProbeEditor() = default;

CPlugInView* CLegacyProbeEditor::Build()
{
    // The unique_ptr owns the root until the return, so an exception during building destroys it.
    auto root = std::make_unique<CNoResourceView>(c_width, c_height);
    root->SetFillColour(c_panel);
    CPlugInView* views[std::size(c_layout)] = {};
    for (size_t i = 0; i < std::size(c_layout); ++i) {
        const SLayoutEntry& entry = c_layout[i];
        views[i] = CPlugInView::NewItemView(root.get(), entry.text, entry.left, entry.top, entry.width, entry.height,
                                            true);
    }
    m_process.HoldEditorView(m_knob, dynamic_cast<CZLibView*>(views[c_knobEntry]));
    // The cast gives null when the entry produced no view or one of another class, hence the test
    // before the zones are set up.
    if (m_process.HoldEditorView(m_zones, dynamic_cast<CZonedButton*>(views[c_zonesEntry]))) {
        m_zones->SetZones(CZonedButton::e_axisHorizontal, c_zoneStart, c_zoneSize);
        m_zones->SetMode(CZonedButton::e_modeSingle);
    }
    if (m_process.HoldEditorView(m_clickArea, dynamic_cast<CClickArea*>(views[c_clickEntry])))
        m_clickArea->SetReceiver(this, c_resetTag);
    m_process.HoldEditorView(m_needle, dynamic_cast<CNeedleMeter*>(views[c_needleEntry]));
    if (m_process.HoldEditorView(m_display, dynamic_cast<CLEDDisplay*>(views[c_displayEntry]))) {
        // The digits are children of the display, not of the root, so their coordinates start at
        // its left edge. The last one ends at 63 + 16 = 79, the display's width.
        for (const SLayoutEntry& entry : c_displayLayout)
            CPlugInView::NewItemView(m_display, entry.text, entry.left, entry.top, entry.width, entry.height, true);
    }
    if (m_process.HoldEditorView(m_tap, dynamic_cast<CBPMTapButton*>(views[c_tapEntry])))
        m_tap->SetReceiver(this);
    // Clears a hold left over from an earlier editor; the new display has not been given a tempo.
    m_tempoHeld = 0;
    return root.release();
}

void CLegacyProbeEditor::TapTempo(double i_beatsPerMinute)
{
    if (!m_display)
        return;
    m_display->HoldNumber(float(i_beatsPerMinute));
    // A further tap during a hold starts the full 120 ticks again.
    m_tempoHeld = c_tempoHoldTicks;
}

void CLegacyProbeEditor::UpdateDisplays(uint32_t i_elapsed, const int32_t* i_meters, size_t i_meterCount)
{
    if (m_needle && i_meterCount > 0)
        m_needle->SetLevel(float(double(i_meters[0]) / c_meterFullScale));
    if (m_tempoHeld == 0)
        return;
    // Comparing first keeps the unsigned subtraction from wrapping: 120 held and 50 elapsed leave
    // 70, while 20 held and 30 elapsed leave 0.
    m_tempoHeld = i_elapsed >= m_tempoHeld ? 0 : m_tempoHeld - i_elapsed;
    // Runs once per hold, on the call that reaches 0; later calls return early above.
    if (m_tempoHeld == 0 && m_display)
        m_display->ReleaseNumber();
}

void CLegacyProbeEditor::ClickAreaClicked(int32_t i_tag)
{
    if (i_tag != c_resetTag)
        return;
    int32_t value = 0;
    // The gain is edited only if the default could be read, which a result of 0 signals; otherwise
    // it keeps its value.
    if (m_process.GetControlDefault(c_gainNumber, &value) == 0)
        m_process.UserEditControl(c_gainNumber, value);
}
