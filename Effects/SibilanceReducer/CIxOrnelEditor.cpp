// The sibilance reducer's folding editor: a short form with the main
// controls and a tall one that adds Response, Speed, ReEss and Output below
// the expand bar, and the two level strips the idle keeps current.
#include <cmath>
#include <cstring>
#include <iterator>

#include "Effects/Legacy/CHoverButton.h"
#include "Effects/Legacy/CPushButton.h"
#include "Effects/Legacy/CZLibView.h"
#include "Effects/Legacy/CZonedButton.h"
#include "Effects/Legacy/LegacyLayout.h"
#include "Effects/SibilanceReducer/CIxOrnel.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/FicSDSDispatchToken.h"

using zovud::FourCC;

namespace {

// Selects the factory that builds an item. The e_item texts name their class after the exclamation
// mark, while the e_zview and e_push texts hold only the parameters, so the class has to come from
// this value.
enum class EHow { e_item, e_zview, e_push };

// One row of the layout table. CreateView walks the rows in order and stores each view at its
// row's index.
struct SItem {
    EHow how;
    const char* text;
    int16_t left, top, width, height;
    // Not passed on for e_push rows, as CreatePushButtonFromLayout is called without it.
    bool enabled;
};

// In drawing order: the background first.
const SItem c_items[] = {
    {EHow::e_item, "!ZView[('NoID')('NoID')(900)]", 15, 0, 421, 400, false},
    {EHow::e_zview, "('NoID')('rduc')(929)", 48, 19, 51, 235, true},
    {EHow::e_item, "!ZView[('NoID')('freq')(930)]", 162, 185, 43, 43, true},
    {EHow::e_item, "!ZView[('NoID')('wdry')(931)]", 340, 185, 43, 43, true},
    {EHow::e_push, "('NoID')('bspl')(912 1)", 241, 257, 69, 26, true},
    {EHow::e_push, "('NoID')('lstn')(913 1)", 249, 170, 52, 27, true},
    {EHow::e_item, "!ZonedButton[('NoID')('lmod')(914)]", 247, 197, 57, 25, true},
    {EHow::e_zview, "('NoID')('NoID')(949 1)", 140, 41, 252, 10, false},
    {EHow::e_zview, "('NoID')('NoID')(950 1)", 140, 101, 252, 10, false},
    {EHow::e_item, "!CHoverButton[('NoID')('expd')(901 1)]", 15, 292, 421, 21, true},
    {EHow::e_item, "!ZonedButton[('NoID')('resp')(918)]", 55, 318, 60, 48, true},
    {EHow::e_zview, "('NoID')('rlse')(917 `reverse` `reverse_ctrl`)", 149, 340, 72, 26, true},
    {EHow::e_item, "!ToggleSwitch[('NoID')('reEs')(915 1)]", 253, 318, 47, 48, true},
    {EHow::e_zview, "('NoID')('trim')(916)", 327, 340, 73, 26, true},
};
// Qualified wherever it is used: inside the process's own functions an
// unqualified name would find the process's control numbers first (its
// e_listenMode is control 5, not item 6).
namespace items {
// Indices into c_items. Inserting, removing or moving a row there means renumbering these, or
// CreateView will set up the wrong view.
enum EItem : size_t {
    e_reductionFader = 1,
    e_listenButton = 5,
    e_listenMode = 6,
    e_outputStrip = 7,
    e_reductionStrip = 8,
    e_expandBar = 9,
    e_responseButton = 10,
    e_speedFader = 11,
    e_trimFader = 13,
};
} // namespace items

// Brings a full-scale 32-bit meter reading to 1.0.
constexpr double c_meterScale = 4.656612875245797e-10;  // 2^-31
constexpr float c_holdDecay = 0.7f;                      // per tick
// Six 32-bit fields fill bytes 0 to 23, bytes 24 to 35 stay zero, and a 16-bit length at 36 ends
// the record at 38.
constexpr int32_t c_resizeTokenLength = 38;

// Writes the value in the machine's own byte order. Copying bytes puts no alignment demand on the
// record.
void PutU32(uint8_t* o_bytes, uint32_t i_value)
{
    std::memcpy(o_bytes, &i_value, sizeof i_value);
}

} // namespace

// Builds the views from c_items, then configures some of them and keeps pointers to those the
// editor updates later. With an excluding card the form is tall from the start and has no expand
// bar.
CPlugInView* CIxOrnel::CreateView()
{
    const bool card = HostHasExcludingCard();
    auto* root = new CNoResourceView(c_editorWidth, card ? c_tallHeight : c_shortHeight);
    // Starts as all nulls, so a skipped row stays null and the dynamic_casts below give null for
    // it too.
    CPlugInView* views[std::size(c_items)] = {};
    for (size_t i = 0; i < std::size(c_items); ++i) {
        const SItem& item = c_items[i];
        if (i == items::e_expandBar && card)
            continue;
        switch (item.how) {
        case EHow::e_item:
            views[i] = CPlugInView::NewItemView(root, item.text, item.left, item.top, item.width, item.height,
                                                item.enabled);
            break;
        case EHow::e_zview:
            views[i] = CreateZViewFromLayout(root, item.text, item.left, item.top, item.width, item.height,
                                             item.enabled);
            break;
        case EHow::e_push:
            views[i] = CreatePushButtonFromLayout(root, item.text, item.left, item.top, item.width, item.height);
            break;
        }
    }
    if (auto* fader = dynamic_cast<CZLibView*>(views[items::e_reductionFader]))
        fader->SetDragScales(1.0f, 2.0f);
    if (auto* zones = dynamic_cast<CZonedButton*>(views[items::e_listenMode]))
        zones->SetZones(CZonedButton::e_axisHorizontal, 26, 100);
    if (auto* zones = dynamic_cast<CZonedButton*>(views[items::e_responseButton])) {
        zones->SetZones(CZonedButton::e_axisHorizontal, 23, 15);
        zones->SetMode(CZonedButton::e_modeFollow);
    }
    for (const size_t fader : {size_t(items::e_speedFader), size_t(items::e_trimFader)})
        if (auto* view = dynamic_cast<CZLibView*>(views[fader]))
            view->SetHorizontal();
    HoldEditorView(m_listenButton, dynamic_cast<CPushButton*>(views[items::e_listenButton]));
    HoldEditorView(m_outputMeterView, dynamic_cast<CZLibView*>(views[items::e_outputStrip]));
    HoldEditorView(m_reductionMeterView, dynamic_cast<CZLibView*>(views[items::e_reductionStrip]));
    HoldEditorView(m_expandButton, dynamic_cast<CHoverButton*>(views[items::e_expandBar]));
    return root;
}

// Turns a gain reading into a strip frame, one frame per whole dB of reduction except where two
// steps share a frame. Half of full scale is 6.02 dB, so frame 6.
int32_t CIxOrnel::ReductionFrame(int32_t i_gainValue)
{
    // Widening to double before fabs keeps the most negative integer valid; it becomes exactly 1.0
    // and shows no reduction.
    const double gain = std::fabs(double(i_gainValue)) * c_meterScale;
    // Silence or no reading (a gain of 0 would be an endless reduction):
    // no reduction shown, never the log of 0.
    if (!(gain > 0.0) || gain >= 1.0)
        return 0;
    const double dB = -20.0 * std::log10(gain);
    int32_t frame = dB >= 1000.0 ? 1000 : int32_t(std::trunc(dB));
    // The two decrements run in sequence, the second testing the result of the first. 16 and 17 dB
    // both give frame 16, 18 gives 17, 19 and 20 both give 18, and 21 gives 19.
    if (frame >= 17)
        --frame;
    if (frame >= 19)
        --frame;
    return frame;
}

// Maps a level to frames 0 to 18: 2 dB per frame from -22 dB up, 3 dB per frame from -40 to -22
// dB, and 0 below. For example, -40 dB gives 1, -22 dB gives 7, -10 dB gives 13 and 0 dB gives 18,
// the cap for anything louder.
int32_t CIxOrnel::OutputFrame(float i_heldLevel)
{
    if (!(i_heldLevel > 0.0f))
        return 0;
    const double d = 20.0 * std::log10(double(i_heldLevel));
    if (d >= -22.0)
        return std::min(int32_t(std::trunc((d + 22.0) * 0.5)) + 7, 18);
    if (d >= -40.0)
        return int32_t(std::trunc((d + 40.0) * 0.333333333333333)) + 1;
    return 0;
}

void CIxOrnel::UpdateEditorDisplays(uint32_t i_tick, uint32_t)
{
    // Further calls within one tick are dropped, so the meters are read at most once per tick.
    if (i_tick != m_lastTick)
        UpdateMeterViews(i_tick);
}

void CIxOrnel::UpdateMeterViews(uint32_t i_tick)
{
    const std::vector<int32_t> values = ReadMeterValues();
    // Both readings are taken by index. Leaving before m_lastTick is updated lets the next
    // successful read decay over the skipped ticks as well.
    if (values.size() < 2)
        return;
    if (m_reductionMeterView)
        m_reductionMeterView->SetFrameIndex(ReductionFrame(values[0]));
    // The decay follows elapsed ticks, not calls: after two ticks the factor is 0.7 x 0.7 = 0.49.
    // The unsigned difference stays right when the tick counter wraps.
    const float decay = std::pow(c_holdDecay, float(i_tick - m_lastTick));
    m_lastTick = i_tick;
    const float level = float(double(values[1]) * c_meterScale);
    // A louder level takes over at once; otherwise the held one falls. A hold of 0.8 after two
    // ticks is 0.392, so a new level of 0.5 wins.
    m_outputHold = std::max(level, m_outputHold * decay);
    if (m_outputMeterView)
        m_outputMeterView->SetFrameIndex(OutputFrame(m_outputHold));
}

// Folds or unfolds an open editor when the expand control changes, then passes every change on to
// the base class. Without an editor only the base class acts.
int32_t CIxOrnel::ControlValueChanged(int32_t i_number, int32_t i_value)
{
    CPlugInView* view = GetEditorView();
    if (i_number == e_expanded && view) {
        zovud::QDRect rect = view->GetViewRect();
        // The state is read back from the control; i_value is only forwarded.
        const bool wanted = GetDiscreteControlValue(e_expanded) != 0;
        if (!m_expanded && wanted) {
            m_expanded = true;
            rect.bottom = c_tallHeight;
        }
        if (m_expanded && !wanted) {
            m_expanded = false;
            rect.bottom = c_shortHeight;
        }
        // Set even if neither branch ran, in which case the rectangle is unchanged; the token is
        // posted either way.
        view->SetViewRect(rect);
        PostResizeToken();
    }
    return CLegacyEffect::ControlValueChanged(i_number, i_value);
}

// Fills the fixed-layout record by byte offset and dispatches it to the host. The identifier, the
// low 32 bits of the host handle, goes in twice, at 0 and 20.
void CIxOrnel::PostResizeToken()
{
    const uint32_t identifier = uint32_t(reinterpret_cast<uintptr_t>(GetHostHandle()));
    uint8_t record[c_resizeTokenLength] = {};
    PutU32(record + 0, identifier);
    PutU32(record + 4, FourCC("SETV"));
    PutU32(record + 8, FourCC("WNRS"));
    PutU32(record + 12, FourCC("DGDN"));
    PutU32(record + 16, FourCC("Proc"));
    PutU32(record + 20, identifier);
    const uint16_t length = uint16_t(c_resizeTokenLength);
    std::memcpy(record + 36, &length, sizeof length);
    // A host without the token server keeps its window; nothing to do then.
    FicSDSDispatchToken(GetHostHandle(), record, c_resizeTokenLength);
}
