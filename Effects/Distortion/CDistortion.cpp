#include "Effects/Distortion/CDistortion.h"

#include <array>
#include <cmath>
#include <memory>

#include "Effects/Distortion/DistortionDesign.h"
#include "Effects/Legacy/CZLibView.h"
#include "Effects/Legacy/LegacyLayout.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CNoResourceView.h"
#include "HostLibrary/CPluginControl_List.h"

using zovud::FourCC;

namespace {

// The display falls by this factor per host tick (1/60 s).
constexpr double c_displayDecay = 0.7;
// Lower edges of frames 1 to 9, in dB.
constexpr double c_frameEdges[CDistortion::c_levelFrames - 1] = {-40.0, -30.0, -20.0, -15.0, -10.0,
                                                                  -7.0,  -5.0,  -3.0,  -1.0};

// The editor, in drawing order; the numbers name the filmstrips.
const SLegacyLayoutItem c_editorLayout[] = {
    {"!ZView[('NoID')('NoID')(600)]", 0, 0, CDistortion::c_editorWidth, CDistortion::c_editorHeight, false},
    {"!ZView[('NoID')('driv')(601)]", 68, 64, 58, 53, true},
    {"!ZView[('NoID')('filt')(602)]", 174, 64, 61, 56, true},
    {"!ZView[('NoID')('levl')(603)]", 281, 64, 62, 56, true},
    {"!ZView[('NoID')('NoID')(610 1)]", 108, 149, 194, 39, false},
};
constexpr size_t c_levelDisplayItem = 4;

}  // namespace

CDistortion::CDistortion()
{
    SetProductInfo("qhz", "1.0.5");
}

CDistortion::~CDistortion() = default;

int32_t CDistortion::InitializeEffect()
{
    CLegacyEffect::InitializeEffect();
    const int32_t rate = CEffectProcess::GetSampleRate();
    m_overSampling = DistortionOverSampling(rate);
    m_dcCoefficient = rate > 0 ? DistortionDCCoefficient(rate) : 0.0;
    // Like every control of the older effects, none is declared automatable.
    constexpr bool c_automatable = false;
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("driv"), "Drive\nDrv", 1.0, 11.0, 0.01, 3.0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("filt"), "Filter\nFltr\nFlt", 1.0, 11.0, 0.01, 10.0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("levl"), "Level\nLevl\nLvl", 1.0, 11.0, 0.01, 7.0, c_automatable));
    CProcess::AddControl(new CPluginControl_List(FourCC("fbak"), "Feedback Supression\nFdbk\nFbk",
                                                 {"None", "Enabled", "Transport"}, e_feedbackNone, c_automatable));
    DefineControls();
    AddMeter(SMeterDescription("Out", 1, 0));
    return 0;
}

double CDistortion::GetWorkingRate() const
{
    return double(int64_t(m_overSampling) * int64_t(CEffectProcess::GetSampleRate()));
}

void CDistortion::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    switch (i_number) {
    case c_driveControl: {
        const SDistortionDrive drive = DistortionDriveFromControl(GetContinuousControlValue(c_driveControl));
        SetDriveFilter(drive.m_damping, drive.m_frequency, drive.m_lowMix);
        SetDrive(drive.m_gain, drive.m_bias);
        break;
    }
    case c_filterControl: {
        const SDistortionTone tone = DistortionToneFromControl(GetContinuousControlValue(c_filterControl),
                                                               GetWorkingRate());
        SetToneFilter(tone.m_a1, tone.m_b0);
        break;
    }
    case c_levelControl: SetLevel(DistortionLevelFromControl(GetContinuousControlValue(c_levelControl))); break;
    case c_feedbackControl:
        m_feedbackMode = GetDiscreteControlValue(c_feedbackControl);
        // A new mode applies as for a stopped transport: in "Transport" the
        // loop stays off (suppressed, the safe side) until the host next
        // reports a running transport.
        SetTransportState(false);
        break;
    default: break;
    }
}

bool CDistortion::FeedbackLoopOn(int32_t i_mode, bool i_transportRunning)
{
    switch (i_mode) {
    case e_feedbackEnabled: return false;
    case e_feedbackTransport: return i_transportRunning;
    default: return true;
    }
}

void CDistortion::SetTransportState(bool i_running)
{
    SetFeedbackLoop(FeedbackLoopOn(m_feedbackMode, i_running));
}

void CDistortion::GetFeedbackCoefficients(double* o_k1, double* o_k2) const
{
    const double rate = GetWorkingRate();
    const SDistortionFeedback k = rate > 0.0 ? DistortionFeedbackCoefficients(rate) : SDistortionFeedback{0.0, 0.0};
    if (o_k1)
        *o_k1 = k.m_k1;
    if (o_k2)
        *o_k2 = k.m_k2;
}

int32_t CDistortion::LevelFrame(double i_level)
{
    // The edges as levels, so that a level of exactly -1 dB (the double
    // nearest 10^(-1/20)) lies on its edge rather than on a rounding of the
    // logarithm.
    static const auto c_levelEdges = [] {
        std::array<double, c_levelFrames - 1> edges{};
        for (size_t i = 0; i < edges.size(); ++i)
            edges[i] = std::pow(10.0, c_frameEdges[i] / 20.0);
        return edges;
    }();
    int32_t frame = 0;
    while (frame < c_levelFrames - 1 && i_level >= c_levelEdges[size_t(frame)])
        ++frame;
    return frame;
}

void CDistortion::UpdateEditorDisplays(uint32_t, uint32_t i_elapsed)
{
    UpdateLevelDisplay(i_elapsed);
}

void CDistortion::UpdateLevelDisplay(uint32_t i_elapsed)
{
    // The display's meter read hands the peak over as the host's own does:
    // with the editor closed it would only take peaks from the host's meter.
    if (!m_levelDisplay)
        return;
    const std::vector<int32_t> meters = ReadMeterValues();
    const double peak = meters.empty() ? 0.0 : double(meters[0]) * (1.0 / 2147483648.0);
    const double decayed = m_displayedLevel * std::pow(c_displayDecay, double(i_elapsed));
    m_displayedLevel = peak > decayed ? peak : decayed;
    m_displayedFrame = LevelFrame(m_displayedLevel);
    ShowLevelFrame(m_displayedFrame);
}

CPlugInView* CDistortion::CreateView()
{
    auto root = std::make_unique<CNoResourceView>(c_editorWidth, c_editorHeight);
    const std::vector<CPlugInView*> views = NewItemViews(root.get(), c_editorLayout);
    HoldEditorView(m_levelDisplay, dynamic_cast<CZLibView*>(views[c_levelDisplayItem]));
    if (m_levelDisplay)
        m_levelDisplay->SetFrameIndex(m_displayedFrame < 0 ? 0 : m_displayedFrame);
    return root.release();
}

void CDistortion::ShowLevelFrame(int32_t i_frame)
{
    if (m_levelDisplay)
        m_levelDisplay->SetFrameIndex(i_frame);
}
