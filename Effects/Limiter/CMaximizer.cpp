/*
 * Turns the limiter's four controls into engine parameters and drives the editor's meters.
 * InitializeEffect has to add the controls in the order of their numbers and the level meters
 * before the gain reduction, because the other methods go by those positions. A control change
 * ends in the engine setters, either directly or through a mode's whole set of coefficients, which
 * depends on the sample rate and the stored release factor. A meter read passes through m_display,
 * which applies the peak hold, before it reaches the views.
 */
#include "Effects/Limiter/CMaximizer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Effects/Limiter/MaximizerModes.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/CPluginControl_LogGain.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_gainSteps = 242;
constexpr int32_t c_gainDigits = 2;

} // namespace

CMaximizer::CMaximizer()
{
    SetProductInfo("J4011", "1.3.SVN_REVISION");
}

CMaximizer::~CMaximizer() = default;

int32_t CMaximizer::InitializeEffect()
{
    CLegacyEffect::InitializeEffect();
    // Like every control of the older effects, none is declared automatable.
    constexpr bool c_automatable = false;
    // The lower ends are linear gains: 10^-1.5 is 20 * -1.5 = -30 dB, and the ceiling's 10^-1.05
    // is -21 dB.
    auto* threshold = new CPluginControl_LogGain(FourCC("thrs"), "Threshold\nThrs\nThr", std::pow(10.0, -1.5), 1.0, 1.0,
                                                 c_gainSteps, c_automatable);
    threshold->SetDisplayDigits(c_gainDigits);
    CProcess::AddControl(threshold);
    auto* ceiling = new CPluginControl_LogGain(FourCC("ceil"), "Max Output\nMax\n", std::pow(10.0, -1.05), 1.0, 1.0,
                                               c_gainSteps, c_automatable);
    ceiling->SetDisplayDigits(c_gainDigits);
    CProcess::AddControl(ceiling);
    CProcess::AddControl(
        new CPluginControl_List(FourCC("mode"), "Mode", {"Loud", "Mellow", "Smooth", "Vibrant"}, 0, c_automatable));
    CProcess::AddControl(new CPluginControl_List(FourCC("rels"), "Release",
                                                 {"Normal\nNml", "Fast\nFst", "Medium", "Slow"}, 0, c_automatable));
    DefineControls();

    // The count of level meters has to agree with NumLevelMeters(), since the gain reduction is
    // the entry right after them.
    if (GetNumChannels() == 2) {
        AddMeter(SMeterDescription("In Left\niL", 0, 0));
        AddMeter(SMeterDescription("In Right\niR", 0, 0));
        AddMeter(SMeterDescription("Out Left\noL", 1, 0));
        AddMeter(SMeterDescription("Out Right\noR", 1, 0));
    } else {
        AddMeter(SMeterDescription("In", 0, 0));
        AddMeter(SMeterDescription("Out", 1, 0));
    }
    AddMeter(SMeterDescription("Gain Reduction\nGR", 2, 1));
    // The hold keeps one entry per level meter of this channel count.
    m_display.Reset(NumLevelMeters());
    m_lookAheadBlocks = LookAheadBlocksForRate(CEffectProcess::GetSampleRate());
    return 0;
}

void CMaximizer::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    switch (i_number) {
    case c_thresholdControl: SetThreshold(GetContinuousControlValue(c_thresholdControl)); break;
    case c_ceilingControl: SetCeiling(GetContinuousControlValue(c_ceilingControl) * c_ceilingFactor); break;
    case c_modeControl: SetMode(GetDiscreteControlValue(c_modeControl)); break;
    case c_releaseControl: SetRelease(GetDiscreteControlValue(c_releaseControl)); break;
    default: break;
    }
}

void CMaximizer::SetMode(int32_t i_mode)
{
    const auto settings = MaximizerModeSettings(i_mode, CEffectProcess::GetSampleRate(), m_releaseFactor);
    if (!settings)
        return;
    SetLowAttack(settings->m_lowAttack);
    SetLowRelease(settings->m_lowRelease);
    SetBandAttack(settings->m_bandAttack);
    SetBandRelease(settings->m_bandRelease);
    SetHighAttack(settings->m_highAttack);
    SetHighRelease(settings->m_highRelease);
    SetCrossover(settings->m_crossover, 1.0f);
    SetSensitivity(settings->m_sensitivity);
}

void CMaximizer::SetRelease(int32_t i_choice)
{
    m_releaseFactor = MaximizerReleaseFactor(i_choice, m_releaseFactor);
    // The mode's coefficients are computed from the release factor, so a new factor reaches the
    // engine only when the mode is applied again. This cannot recurse: the mode's case calls
    // SetMode, which never calls SetRelease.
    ApplyControlValue(c_modeControl);
}

int32_t CMaximizer::ControlValueChanged(int32_t i_number, int32_t i_value)
{
    // Markers are in dB, so a linear 0.5 sits at about -6.02. The ceiling's marker shows the
    // control's value without c_ceilingFactor.
    if (i_number == c_thresholdControl || i_number == c_ceilingControl)
        ShowLevelMarker(i_number, float(20.0 * std::log10(GetContinuousControlValue(i_number))));
    return CLegacyEffect::ControlValueChanged(i_number, i_value);
}

int32_t CMaximizer::QueryControlFlag(int32_t i_number, int32_t* o_flag)
{
    if (i_number == c_modeControl || i_number == c_releaseControl) {
        if (o_flag)
            *o_flag = c_listControlFlag;
        return 0;
    }
    return CLegacyEffect::QueryControlFlag(i_number, o_flag);
}

int32_t CMaximizer::GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text)
{
    if (i_text && (i_number == c_thresholdControl || i_number == c_ceilingControl) && !std::strchr(i_text, '-')) {
        // Held whole, however long the typed text is.
        const std::string negative = std::string("-") + i_text;
        return CLegacyEffect::GetControlValueFromString(i_number, o_value, negative.c_str());
    }
    return CLegacyEffect::GetControlValueFromString(i_number, o_value, i_text);
}

void CMaximizer::UpdateEditorDisplays(uint32_t i_tick, uint32_t)
{
    // At most one refresh per tick.
    if (i_tick != m_lastTick)
        UpdateMeters(true, i_tick);
}

void CMaximizer::UpdateMeters(bool i_draw, uint32_t i_tick)
{
    // A read hands the peaks over, so without the editor's meters nothing is
    // read: the host's own meter reads keep every peak.
    if (!HasMeterViews())
        return;
    // Has to be set before the read: NoteMetersChanged can raise the flag during it, and setting
    // it afterwards would lose that when i_draw is false.
    m_metersChanged = i_draw;
    // The read reaches the process's GetMeters, whose host part notes a
    // hand-over of gain reduction.
    const std::vector<int32_t> values = ReadMeterValues();
    // The gain value follows the levels, so 4 levels need at least 5 values.
    if (!m_metersChanged || int32_t(values.size()) <= m_display.NumLevels())
        return;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFFE to 5 is 7
    // ticks.
    const uint32_t elapsed = i_tick - m_lastTick;
    m_lastTick = i_tick;
    ShowMeters(m_display.Refresh(values.data(), elapsed));
}

void CMaximizer::ClickAreaClicked(int32_t)
{
    m_display.ResetPeak();
    ClearGainReductionMarker();
    // Called directly, so the display refreshes even if this tick has already had its refresh; the
    // peak must be reset first.
    UpdateMeters(true, GetLastIdleTick());
}
