// The tape delay's 463 x 435 editor, built from layout strings: the views
// it keeps are held through HoldEditorView and are null once it closes.
// The two LED displays (tempo and time) share one place and one set of
// digit images, as do the free and the locked delay-time strips; which of
// each pair shows follows the note value (ShowTempoViews).
#include <iterator>
#include <memory>

#include "Effects/Legacy/CBPMTapButton.h"
#include "Effects/Legacy/CLEDDisplay.h"
#include "Effects/Legacy/CNoteValueButtons.h"
#include "Effects/Legacy/CZLibView.h"
#include "Effects/Legacy/CZonedButton.h"
#include "Effects/TapeDelay/CTapeDelay.h"
#include "HostLibrary/CNoResourceView.h"

namespace {

// One row of the layout tables: the layout string handed to NewItemView, then the view's place and
// size. left and top count from the parent view, so rows made on the root use editor pixels while
// the digit rows count from their display's corner.
struct SItem {
    const char* text;
    int16_t left, top, width, height;
    bool enabled;
};

// A QuickDraw red of 0x0330 (of 0xFFFF), green and blue 0.
constexpr uint32_t c_rootColour = 0x030000;

// Centred in the editor: 40 + 383 = 423 leaves 40 of the 463 pixels on the right as well, and the
// root's fill colour covers both margins.
const SItem c_background = {"!ZView[('NoID')('NoID')(545 `zfile` `background.z` 1)]", 40, 0, 383, 435, false};
const SItem c_tap = {"!BPMTapButton[('NoID')('NoID')(506 `zfile` `tap.z` 1)]", 258, 53, 65, 31, true};
const SItem c_session = {"!ToggleSwitch[('NoID')('tlok')(507 `zfile` `session.z` 1)]", 328, 54, 68, 31, true};
const SItem c_locked = {"!ToggleSwitch[('NoID')('tlok')(530 `zfile` `locked.z` 1)]", 217, 36, 16, 8, true};
const SItem c_notes = {"!NoteValueButtons[('NoID')('nval')(512 `zfile` `notevalue.z`)]", 72, 88, 251, 33, true};
const SItem c_dotted = {"!ZonedButton[('NoID')('dot3')(543 `zfile` `dt.z` 1)]", 328, 88, 66, 33, true};
const SItem c_knobs[] = {
    {"!ZView[('NoID')('inpt')(501 `zfile` `input.z`)]", 70, 196, 100, 81, true},
    {"!ZView[('NoID')('blnd')(502 `zfile` `blend.z`)]", 184, 196, 101, 81, true},
    {"!ZView[('NoID')('oput')(505 `zfile` `output.z`)]", 299, 196, 101, 81, true},
};
// This rectangle must stay equal to the free strip's below, because the two are swapped in place.
const SItem c_lockedStrip = {"!ZView[('dtim')('NoID')(542 `zfile` `delaytime_locked.z` `horizontal`)]", 70, 130,
                             325, 24, false};
const SItem c_freeStrip = {"!ZView[('NoID')('time')(504 `zfile` `delaytime.z` `horizontal`)]", 70, 130, 325, 24, true};
const SItem c_lower[] = {
    {"!ZView[('NoID')('fbak')(503 `zfile` `feedback.z`)]", 185, 318, 99, 83, true},
    {"!ToggleSwitch[('NoID')('tone')(508 `zfile` `tone.z`)]", 102, 311, 72, 89, true},
    {"!ToggleSwitch[('NoID')('mode')(509 `zfile` `mode.z`)]", 295, 311, 73, 89, true},
};
const SItem c_tempoDisplay = {"!LEDDisplay[('7seg')('.bpm')]", 89, 36, 117, 33, true};
const SItem c_timeDisplay = {"!LEDDisplay[('7sMS')('time')]", 89, 36, 117, 33, true};
// Each display's digits and points, from its left edge (the editor's 89, 36),
// in the order the display reads them: digit, point, digit, ...
const SItem c_tempoDigits[] = {
    {"!LEDNumber[('led1')('NoID')(514 `zfile` `led1.z` 1)]", 0, 0, 21, 33, false},
    {"!LEDNumber[('dec1')('NoID')(518 `zfile` `decimal1.z` 1)]", 24, 27, 5, 5, false},
    {"!LEDNumber[('led2')('NoID')(515 `zfile` `led2.z` 1)]", 32, 0, 20, 33, false},
    {"!LEDNumber[('dec2')('NoID')(519 `zfile` `decimal2.z` 1)]", 56, 27, 5, 5, false},
    {"!LEDNumber[('led3')('NoID')(516 `zfile` `led3.z` 1)]", 63, 0, 21, 33, false},
    {"!LEDNumber[('dec3')('NoID')(520 `zfile` `decimal3.z` 1)]", 88, 27, 5, 5, false},
    {"!LEDNumber[('led4')('NoID')(517 `zfile` `led4.z` 1)]", 95, 0, 21, 33, false},
};
// Same places and image numbers (514 to 520) as the tempo digits, but with tags of their own, led5
// to led8 and dec5 to dec7. The last digit ends at 95 + 21 = 116, inside the display's width of
// 117.
const SItem c_timeDigits[] = {
    {"!LEDNumber[('led5')('NoID')(514 `zfile` `led1.z` 1)]", 0, 0, 21, 33, false},
    {"!LEDNumber[('dec5')('NoID')(518 `zfile` `decimal1.z` 1)]", 24, 27, 5, 5, false},
    {"!LEDNumber[('led6')('NoID')(515 `zfile` `led2.z` 1)]", 32, 0, 20, 33, false},
    {"!LEDNumber[('dec6')('NoID')(519 `zfile` `decimal2.z` 1)]", 56, 27, 5, 5, false},
    {"!LEDNumber[('led7')('NoID')(516 `zfile` `led3.z` 1)]", 63, 0, 21, 33, false},
    {"!LEDNumber[('dec7')('NoID')(520 `zfile` `decimal3.z` 1)]", 88, 27, 5, 5, false},
    {"!LEDNumber[('led8')('NoID')(517 `zfile` `led4.z` 1)]", 95, 0, 21, 33, false},
};
const SItem c_unit = {"!ZView[('NoID')('NoID')(513 `zfile` `ms_bpm.z`)]", 213, 47, 20, 20, true};
// Row order matters: row m becomes m_meterViews[m], so the input meter is index 0 and the output
// meter index 1.
const SItem c_meters[] = {
    {"!ZView[('Lmtr')('NoID')(510 `zfile` `led_in.z` 1)]", 68, 287, 21, 110, false},
    {"!ZView[('Rmtr')('NoID')(511 `zfile` `led_out.z` 1)]", 375, 287, 21, 110, false},
};

// The result may be used through a dynamic_cast to the class named in the layout string; callers
// test that cast for null and never delete the view themselves.
CPlugInView* Make(CPlugInView* io_parent, const SItem& i_item)
{
    return CPlugInView::NewItemView(io_parent, i_item.text, i_item.left, i_item.top, i_item.width, i_item.height,
                                    i_item.enabled);
}

// N is deduced from the table, so adding a row needs no count changed. A null display, left when
// its own creation or cast failed, gets no digits.
template <size_t N>
void MakeDigits(CPlugInView* io_display, const SItem (&i_digits)[N])
{
    if (!io_display)
        return;
    for (const SItem& digit : i_digits)
        Make(io_display, digit);
}

} // namespace

// Builds the views table by table under one root, keeping pointers only to those the process
// drives later. With the DirectMIDI client the root gets 19 views, counting both displays, and the
// displays 7 digits and points each, 33 in all.
CPlugInView* CTapeDelay::CreateView()
{
    // The unique_ptr frees the half-built tree if a later step throws; release() at the end passes
    // ownership to the caller.
    auto root = std::make_unique<CNoResourceView>(c_editorWidth, c_editorHeight);
    root->SetFillColour(c_rootColour);
    Make(root.get(), c_background);
    // HoldEditorView's result guards the member's use, so a view of another class is skipped
    // instead of dereferenced. Taps then arrive at TapTempo.
    if (HoldEditorView(m_tapButton, dynamic_cast<CBPMTapButton*>(Make(root.get(), c_tap))))
        m_tapButton->SetReceiver(this);
    // Both switches carry the 'tlok' tag of the lock control, which does not exist without the
    // client.
    if (m_midiClient) {
        Make(root.get(), c_session);
        Make(root.get(), c_locked);
    }
    if (HoldEditorView(m_noteButtons, dynamic_cast<CNoteValueButtons*>(Make(root.get(), c_notes)))) {
        m_noteButtons->SetMargins(6, 4, 6, 4);
        m_noteButtons->SetZones(CZonedButton::e_axisHorizontal, 39, 35);
        m_noteButtons->SetMode(CZonedButton::e_modeSingle);
    }
    if (auto* dotted = dynamic_cast<CZonedButton*>(Make(root.get(), c_dotted))) {
        dotted->SetMargins(2, 5, 6, 5);
        dotted->SetZones(CZonedButton::e_axisHorizontal, 33, 29);
        dotted->SetMode(CZonedButton::e_modeToggleOff);
    }
    for (const SItem& knob : c_knobs)
        if (auto* view = dynamic_cast<CZLibView*>(Make(root.get(), knob)))
            view->SetDragScales(1.0f, 3.0f);
    if (HoldEditorView(m_lockedStrip, dynamic_cast<CZLibView*>(Make(root.get(), c_lockedStrip))))
        m_lockedStrip->Hide();
    if (HoldEditorView(m_freeStrip, dynamic_cast<CZLibView*>(Make(root.get(), c_freeStrip))))
        m_freeStrip->SetDragScales(1.0f, 12.0f);
    // Shown again only provisionally: both strips are now visible, and ShowTempoViews at the end
    // picks one.
    if (m_lockedStrip)
        m_lockedStrip->Show();
    for (const SItem& item : c_lower)
        Make(root.get(), item);
    if (HoldEditorView(m_tempoDisplay, dynamic_cast<CLEDDisplay*>(Make(root.get(), c_tempoDisplay)))) {
        m_tempoDisplay->SetClient(this);
        m_tempoDisplay->SetDragMode(CLEDDisplay::e_dragLeftRaises);
    }
    // The digits are children of the display, not of the root, so this has to follow the display's
    // creation.
    MakeDigits(m_tempoDisplay, c_tempoDigits);
    if (m_tempoDisplay)
        m_tempoDisplay->Hide();
    // The result goes unchecked because MakeDigits accepts null. Unlike the tempo display, this
    // one is given no client and no drag mode here.
    HoldEditorView(m_timeDisplay, dynamic_cast<CLEDDisplay*>(Make(root.get(), c_timeDisplay)));
    MakeDigits(m_timeDisplay, c_timeDigits);
    if (m_tempoDisplay)
        m_tempoDisplay->Show();
    HoldEditorView(m_unitIndicator, dynamic_cast<CZLibView*>(Make(root.get(), c_unit)));
    for (int32_t m = 0; m < 2; ++m)
        HoldEditorView(m_meterViews[m], dynamic_cast<CZLibView*>(Make(root.get(), c_meters[m])));
    // Must come after both strips and both displays are held, since it chooses between the members
    // of each pair by the note value.
    ShowTempoViews();
    return root.release();
}

// Brings an open editor into line with the current settings. With one channel the loop runs for m
// = 1 alone and sets the output meter to frame 0; with two channels, or with none, it does not
// run. The frame count is checked first so that a meter without images is left alone.
void CTapeDelay::SetViewPort(ZvWindowPort* i_port)
{
    // The base class handles every port, null included; the rest applies only when there is a port
    // to show the views in.
    CLegacyEffect::SetViewPort(i_port);
    if (!i_port)
        return;
    // Meters beyond the instance's channels stay dark (one channel: none).
    for (int32_t m = GetNumChannels(); m < 2 && m >= 1; ++m)
        if (m_meterViews[m] && m_meterViews[m]->GetFrameCount() > 0)
            m_meterViews[m]->SetFrameIndex(0);
    ShowTempoViews();
    // CreateView does not set the unit itself, so this call makes the indicator match the display
    // just chosen.
    UpdateUnitIndicator();
}
