/*
 * Declares the controls and meter, keeps the colour's filter coefficients and animates the
 * editor's level display. A colour change stores a frequency and calls the virtual SetupFilter,
 * through which the derived variants pass the new coefficients on to their own signal path. At
 * idle time the meter value becomes a decaying level, then a filmstrip frame, which reaches the
 * view when it differs from the last one shown.
 */
#include "Effects/TapeSaturation/CTapeTone.h"

#include <array>
#include <cmath>
#include <memory>

#include "Effects/Legacy/CZLibView.h"
#include "Effects/Legacy/LegacyLayout.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"

using zovud::FourCC;

namespace {

// Lowers the shown level by about 3.1 dB per idle call.
constexpr float c_displayDecay = 0.7f;
// Lower edges of frames 1 to 7, in dB.
constexpr double c_frameEdges[CTapeTone::c_levelFrames - 1] = {-30.0, -20.0, -10.0, -7.0, -5.0, -3.0, -1.0};

// The editor, in drawing order; the numbers name the filmstrips.
const SLegacyLayoutItem c_editorLayout[] = {
    {"!ZView[('NoID')('NoID')(800)]", 0, 0, CTapeTone::c_editorWidth, CTapeTone::c_editorHeight, false},
    {"!ZView[('NoID')('driv')(801)]", 48, 38, 80, 65, true},
    {"!ToggleSwitch[('NoID')('colr')(838 1)]", 160, 28, 94, 30, true},
    {"!ZView[('NoID')('trim')(802)]", 285, 38, 81, 65, true},
    {"!ZView[('NoID')('NoID')(830 1)]", 160, 59, 90, 14, false},
};
// Index of the 830 item in c_editorLayout; it must follow any reordering of that list.
constexpr size_t c_levelDisplayItem = 4;

}  // namespace

CTapeTone::CTapeTone()
{
    SetProductInfo("ReelCore", "1.3.SVN_REVISION");
}

CTapeTone::~CTapeTone() = default;

int32_t CTapeTone::InitializeEffect()
{
    CLegacyEffect::InitializeEffect();
    // Like every control of the older effects, none is declared automatable.
    constexpr bool c_automatable = false;
    // Drive, trim and colour are added in the order of their control numbers 1, 2 and 3.
    CProcess::AddControl(new CPluginControl_Linear(FourCC("driv"), "Drive\nDrv", 1.0, 10.0, 0.2, 3.5, c_automatable));
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("trim"), "Trim\nTrm", -21.0, 0.0, 0.5, -3.0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_List(FourCC("colr"), "Color\nCol", {"normal", "medium", "bright"}, 0, c_automatable));
    DefineControls();
    AddMeter(SMeterDescription("Out", 1, 0));
    // Sets the frequency alone; the coefficients come from SetupFilter, which also needs the
    // sample rate.
    m_filter.m_frequency = TapeToneColourFrequency(0);
    return 0;
}

void CTapeTone::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    if (i_number != c_colourControl)
        return;
    // The frequency must be stored first, because SetupFilter takes it from m_filter.
    m_filter.m_frequency = TapeToneColourFrequency(GetDiscreteControlValue(c_colourControl));
    SetupFilter();
}

void CTapeTone::SetupFilter()
{
    m_filter = TapeToneFilter(m_filter.m_frequency, CEffectProcess::GetSampleRate());
}

int32_t CTapeTone::LevelFrame(float i_level)
{
    // Built once, on the first call, so that later calls compare linear levels without a
    // logarithm; -20 dB becomes 0.1.
    static const auto c_levelEdges = [] {
        std::array<float, c_levelFrames - 1> edges{};
        for (size_t i = 0; i < edges.size(); ++i)
            edges[i] = float(std::pow(10.0, c_frameEdges[i] / 20.0));
        return edges;
    }();
    int32_t frame = 0;
    // The edges must ascend, as the search stops at the first one not reached. A level of 0.5
    // passes -30, -20, -10 and -7 dB and gives frame 4; the initial -1 gives frame 0.
    while (frame < c_levelFrames - 1 && i_level >= c_levelEdges[size_t(frame)])
        ++frame;
    return frame;
}

void CTapeTone::UpdateEditorDisplays(uint32_t, uint32_t)
{
    UpdateLevelDisplay();
}

CPlugInView* CTapeTone::CreateView()
{
    auto root = std::make_unique<CNoResourceView>(c_editorWidth, c_editorHeight);
    const std::vector<CPlugInView*> views = NewItemViews(root.get(), c_editorLayout);
    HoldEditorView(m_levelDisplay, dynamic_cast<CZLibView*>(views[c_levelDisplayItem]));
    // A new display shows its frame at the next idle, changed or not.
    m_displayedFrame = -1;
    return root.release();
}

void CTapeTone::UpdateLevelDisplay()
{
    if (!m_levelDisplay)
        return;
    const std::vector<int32_t> meters = ReadMeterValues();
    const float peak = meters.empty() ? 0.0f : float(meters[0]) * (1.0f / 2147483648.0f);
    // Decay comes before the comparison, so a new peak is shown at its full height. After a peak
    // of 1.0, silence gives 0.7, 0.49 and 0.343, which are frames 5, 4 and 3.
    m_displayedLevel *= c_displayDecay;
    if (peak > m_displayedLevel)
        m_displayedLevel = peak;
    const int32_t frame = LevelFrame(m_displayedLevel);
    if (frame == m_displayedFrame)
        return;
    m_displayedFrame = frame;
    ShowLevelFrame(frame);
}

void CTapeTone::ShowLevelFrame(int32_t i_frame)
{
    if (m_levelDisplay)
        m_levelDisplay->SetFrameIndex(i_frame);
}
