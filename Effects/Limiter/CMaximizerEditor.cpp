// The limiter's editor: built from its layout strings, and the views the
// process drives from its meter refresh and its controls.
#include "Effects/Limiter/CMaximizer.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Effects/Legacy/CClickArea.h"
#include "Effects/Legacy/CLimiterMeter.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/CStaticCustomText.h"

namespace {

// Indexes m_meters. Each right meter directly follows its left one, which ShowLevelMarker relies
// on, and the first four match the order of a stereo refresh's levels.
enum EMeter : int32_t { e_inLeft = 0, e_inRight, e_outLeft, e_outRight, e_reduction };

struct SLayoutItem {
    const char* text;
    int16_t left, top, width, height;
    bool enabled;
};

// In a layout string a backtick stands for a double quote.
const SLayoutItem c_layout[] = {
    {"!ZView[('NoID')('NoID')(700)]", 0, 0, 538, 166, false},
    {"!ZView[('NoID')('thrs')(701)]", 42, 59, 69, 63, true},
    {"!ZView[('NoID')('ceil')(702)]", 440, 62, 68, 59, true},
    {"!ToggleSwitch[('NoID')('mode')(731 1)]", 365, 37, 45, 43, true},
    {"!ToggleSwitch[('NoID')('rels')(736 1)]", 365, 98, 52, 47, true},
    {"!LimiterMeter[ ('inpL') ('NoID') () ]", 164, 43, 7, 105, false},
    {"!LimiterMeter[ ('inpR') ('NoID') () ]", 189, 43, 7, 105, false},
    {"!LimiterMeter[ ('outL') ('NoID') () ]", 257, 43, 7, 105, false},
    {"!LimiterMeter[ ('outR') ('NoID') () ]", 282, 43, 7, 105, false},
    {"!CClickArea[ ('NoID') ('NoID') () ]", 205, 33, 43, 121, true},
    {"!LimiterMeter[ ('grMt') ('NoID') () ]", 216, 45, 7, 86, false},
    {"!CustomText[('peak') (center ` `) (`FontColor` 45535 46535 30535 `FontSize` %d `FontType` 21 `FontFace` 0)]",
     207, 137, 40, 16, false},
};
// These are positions in c_layout, with the four level meters in a row from 5 to 8. Adding,
// removing or moving a row means updating them, or the casts in CreateView meet the wrong views.
constexpr size_t c_firstMeterItem = 5;
constexpr size_t c_clickAreaItem = 9;
constexpr size_t c_reductionItem = 10;
constexpr size_t c_peakTextItem = 11;
constexpr int32_t c_peakFontSize = 9;
constexpr SRGBColour16 c_peakBackground = {771, 771, 513};

} // namespace

CPlugInView* CMaximizer::CreateView()
{
    auto root = std::make_unique<CNoResourceView>(c_editorWidth, c_editorHeight);
    CPlugInView* views[std::size(c_layout)] = {};
    for (size_t i = 0; i < std::size(c_layout); ++i) {
        const SLayoutItem& item = c_layout[i];
        std::string text = item.text;
        // Only the readout's string is a format, its %d taking the font size; the other strings
        // are used as they stand.
        if (i == c_peakTextItem) {
            char formatted[256];
            std::snprintf(formatted, sizeof formatted, item.text, c_peakFontSize);
            text = formatted;
        }
        views[i] =
            CPlugInView::NewItemView(root.get(), text, item.left, item.top, item.width, item.height, item.enabled);
    }
    const size_t meterItems[5] = {c_firstMeterItem, c_firstMeterItem + 1, c_firstMeterItem + 2,
                                  c_firstMeterItem + 3, c_reductionItem};
    for (int32_t k = 0; k < 5; ++k) {
        // A view that is missing or of another class casts to null. A meter that HoldEditorView
        // does not accept is left without a mode, and the rest of the editor is still built.
        if (!HoldEditorView(m_meters[k], dynamic_cast<CLimiterMeter*>(views[meterItems[k]])))
            continue;
        if (k == e_reduction)
            m_meters[k]->SetGainReductionMode(c_reductionRange);
        else
            m_meters[k]->SetBarMode();
    }
    if (HoldEditorView(m_clickArea, dynamic_cast<CClickArea*>(views[c_clickAreaItem])))
        m_clickArea->SetReceiver(this, 0);
    if (HoldEditorView(m_peakText, dynamic_cast<CStaticCustomText*>(views[c_peakTextItem])))
        m_peakText->SetBackgroundColour(c_peakBackground);
    // The markers of the present threshold and ceiling.
    ShowLevelMarker(c_thresholdControl, float(20.0 * std::log10(GetContinuousControlValue(c_thresholdControl))));
    // Both marker calls have to come after the meters are held, because ShowLevelMarker returns
    // without effect while its pair is null.
    ShowLevelMarker(c_ceilingControl, float(20.0 * std::log10(GetContinuousControlValue(c_ceilingControl))));
    // Until here the unique_ptr would free the root on an early exit; from here the caller holds
    // it.
    return root.release();
}

// ShowMeters uses the meters without checking them, so UpdateMeters asks this first and one
// missing meter stops the whole refresh. The readout is not counted, which is why ShowMeters tests
// m_peakText itself.
bool CMaximizer::HasMeterViews() const
{
    for (CLimiterMeter* meter : m_meters)
        if (!meter)
            return false;
    return true;
}

void CMaximizer::ShowMeters(const CMaximizerMeterDisplay::SRefresh& i_refresh)
{
    if (m_display.NumLevels() == 4) {
        for (int32_t k = 0; k < 4; ++k)
            m_meters[k]->SetLevel(i_refresh.levelDb[k]);
    } else {
        // With two levels the entries are input, then output, so entry 1 goes to meter 2
        // (e_outLeft). The right-hand meters get no level.
        m_meters[e_inLeft]->SetLevel(i_refresh.levelDb[0]);
        m_meters[e_outLeft]->SetLevel(i_refresh.levelDb[1]);
    }
    // Without a new readout the text already shown stays.
    if (i_refresh.readout && m_peakText)
        m_peakText->SetText(*i_refresh.readout);
    m_meters[e_reduction]->SetLevel(i_refresh.gainDb);
}

void CMaximizer::ShowLevelMarker(int32_t i_control, float i_db)
{
    const int32_t first = i_control == c_thresholdControl ? e_inLeft : e_outLeft;
    // Both meters of the pair are needed, whatever the channel count; with the editor closed a
    // control change simply moves no marker.
    if (!m_meters[first] || !m_meters[first + 1])
        return;
    m_meters[first]->SetMarker(i_db);
    m_meters[first + 1]->SetMarker(i_db);
}

void CMaximizer::ClearGainReductionMarker()
{
    // A marker above the view is not drawn.
    if (m_meters[e_reduction])
        m_meters[e_reduction]->SetMarker(1.0f);
}
