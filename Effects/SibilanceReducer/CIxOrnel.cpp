/*
 * Connects the controls to the algorithm's setters, turns a held frequency knob into listening,
 * and stores the editor's expanded state in a chunk. A control change arrives in
 * ApplyControlValue, which converts the value to the setter's units. Touch and release take the
 * same path: they edit the Touch control, whose change then reaches UpdateListen. Listening and
 * output gain are tied together, so a change of the first applies the second again.
 */
#include "Effects/SibilanceReducer/CIxOrnel.h"

#include <climits>
#include <cmath>
#include <string>

#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/Legacy/CPushButton.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/CPluginControl_LogFrequency.h"
#include "HostLibrary/CPluginControl_LogGain.h"
#include "HostLibrary/CPluginControl_OnOff.h"
#include "HostLibrary/FicSDSDispatchToken.h"

using zovud::FourCC;

namespace {
constexpr int32_t c_stateChunkSizeHint = -152;
constexpr double c_inverseListenLevel = 1.0;  // DBToGain(0)
} // namespace

CIxOrnel::CIxOrnel()
{
    SetProductInfo("IxOrnel", "1.0.5512");
    // The card is asked here once for the chunk; the chunk methods later test HasChunkType, so
    // they follow this choice.
    if (!HostHasExcludingCard()) {
        AddChunkType(c_stateChunkID, "A", c_stateChunkSizeHint);
        // The expanded editor comes back from that chunk, not from the
        // settings' "Expanded UI" entry.
        RestoreOutsideSettings(e_expanded);
    }
}

CIxOrnel::~CIxOrnel() = default;

bool CIxOrnel::HostHasExcludingCard()
{
    return HostHasDSPCardType(c_excludingCardType);
}

int32_t CIxOrnel::InitializeEffect()
{
    CLegacyEffect::InitializeEffect();
    // Like every control of the older effects, none is declared automatable.
    constexpr bool c_automatable = false;
    // The controls are added in the order of EControl, 1 to 13, and the rest of the class
    // addresses them by those numbers. A control added or moved here needs the same change in the
    // enum.
    CProcess::AddControl(new CPluginControl_OnOff(FourCC("bypa"), "Bypass\nByps\nByp", false, c_automatable));
    SetMasterBypassControl(e_bypass);
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("rduc"), "Reduction\nRduc", 1.0, 20.0, 0.5, 1.0, c_automatable));
    CProcess::AddControl(new CPluginControl_LogFrequency(FourCC("freq"), "Frequency\nFreq\nFrq", 2000.0, 16000.0,
                                                         8000.0, 100, c_automatable));
    // The entries stand in EListen's order, because UpdateListen compares the chosen index with
    // that enum.
    CProcess::AddControl(new CPluginControl_List(FourCC("lstn"), "Listen\nLstn\nLsn", {"off\n0", "auto", "on\n1"},
                                                 HostHasExcludingCard() ? e_listenOff : e_listenAuto, c_automatable));
    CProcess::AddControl(new CPluginControl_List(FourCC("lmod"), "Listen Mode\nLMode",
                                                 {"invert", "filtered\nfilterd\nfiltr\nfltr"}, 0, c_automatable));
    CProcess::AddControl(new CPluginControl_OnOff(FourCC("bspl"), "Band-Split\nBSplit", false, c_automatable));
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("wdry"), "Dry/Wet\nD/W", 0.0, 10.0, 0.1, 10.0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_List(FourCC("resp"), "Response\nRspn\nRsp", {"X", "V", "D"}, 1, c_automatable));
    CProcess::AddControl(new CPluginControl_Linear(FourCC("rlse"), "Speed\nSpd", -7.0, 6.0, 0.1, 0.0, c_automatable));
    CProcess::AddControl(new CPluginControl_List(FourCC("reEs"), "ReEss", {"off\n0", "on\n1"}, 0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_LogGain(FourCC("trim"), "Output", DBToGain(-3.0), DBToGain(12.0), 1.0, 100, c_automatable));
    CEffectProcessAddOn::AddControl(
        new CPluginControl_List(FourCC("expd"), "Expanded UI", {"no", "yes"}, 0, c_automatable));
    CEffectProcessAddOn::AddControl(new CPluginControl_OnOff(FourCC("tuch"), "Touch", false, c_automatable));
    DefineControls();
    // The order matches the algorithm's meters: it reports its smallest gain to meter 0 and its
    // largest output to meter 1.
    AddMeter(SMeterDescription("Gain Reduction\nGR", 2, 1));
    AddMeter(SMeterDescription("Output", 1, 0));
    return 0;
}

void CIxOrnel::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    switch (i_number) {
    case e_bypass: SetFlag(GetDiscreteControlValue(e_bypass) != 0); break;
    case e_reduction: SetReduction(NormalizeClamped(GetContinuousControlValue(e_reduction), 1.0, 20.0)); break;
    case e_frequency: SetFrequency(GetContinuousControlValue(e_frequency)); break;
    case e_listen:
    case e_listenMode: UpdateListen(false); break;
    case e_bandSplit: {
        const bool on = GetDiscreteControlValue(e_bandSplit) != 0;
        SetBandSplit(on);
        // The smoothing follows the band-split switch, so both are set in one place. Until this
        // runs, Initialize's coefficient of 1.0 lets the gain follow the detector unsmoothed.
        SetGainSmoothing(DspOnePoleCoefficient(on ? 20.0 : 50.0, ProcessRate()));
        break;
    }
    case e_dryWet: {
        const double x = NormalizeClamped(GetContinuousControlValue(e_dryWet), 0.0, 10.0);
        // Full wet gives 0 dB, a gain of 1; the middle gives 20 x 0.5^3.1 = 2.33 dB down, about
        // 0.76; the dry end gives -20 dB, so a tenth of the effect remains. x - 1 is never
        // positive here, and pow of a negative base with a fractional exponent is NaN, hence the
        // fabs.
        SetDryWet(DBToGain(-20.0 * std::pow(std::fabs(x - 1.0), 3.1)));
        break;
    }
    case e_response: SetResponse(GetDiscreteControlValue(e_response)); break;
    case e_speed: SetSpeed(GetContinuousControlValue(e_speed)); break;
    case e_reEss: SetReEss(GetDiscreteControlValue(e_reEss) != 0); break;
    case e_output: SetOutputGain(GetContinuousControlValue(e_output)); break;
    case e_touch: UpdateListen(GetDiscreteControlValue(e_touch) != 0); break;
    default: break;
    }
}

void CIxOrnel::SetReduction(double i_normalised)
{
    // The range runs from 10 dB at 0 through 25 dB at 0.5 to 40 dB at 1. The algorithm multiplies
    // the result by a scale derived from its reference floor, so the floor has to be set before
    // this is called.
    SetReductionAmount(DBToGain(30.0 * i_normalised + 10.0));
}

void CIxOrnel::SetSpeed(double i_value)
{
    // Over the control's range the divisor stays positive: 87 at -7, 45 at 0 and 9 at 6, which
    // gives about 11.5, 22.2 and 111.1. It would reach zero at 7.5, so a wider control range needs
    // another formula.
    SetDetectorSpeed(DspOnePoleCoefficient(1000.0 / (45.0 - 6.0 * i_value), ProcessRate()));
}

void CIxOrnel::UpdateListen(bool i_touched)
{
    const int32_t listen = GetDiscreteControlValue(e_listen);
    // Changes of Listen and Listen Mode pass false, so in auto only a change of the Touch control
    // starts listening.
    const bool active = listen == e_listenOn || (listen == e_listenAuto && i_touched);
    // Filtered listening replaces the output with the detector's signal. Inverted listening keeps
    // the mix off and instead subtracts the dry signal from the processed one, which leaves mainly
    // what the reduction takes away.
    if (!active)
        SetListen(false, 0.0);
    else if (GetDiscreteControlValue(e_listenMode) != 0)
        SetListen(true, 0.0);
    else
        SetListen(false, c_inverseListenLevel);
    // The output gain depends on whether the inverted listen runs; without
    // this it would follow whichever of the two was applied last.
    if (GetControl(e_output))
        SetOutputGain(GetContinuousControlValue(e_output));
}

void CIxOrnel::TouchControl(int32_t i_number)
{
    // Without the host's automation service no release reaches us, so the
    // knob's touch would leave listen on for good: it drives nothing then.
    if (i_number == e_frequency && GetTouchCount(e_frequency) == 0 && HostHasTokenServer()) {
        // The extreme value asks for the top of the control's range, which is on; INT32_MIN in
        // ReleaseControl asks for off.
        UserEditControl(e_touch, INT32_MAX);
        if (m_listenButton)
            m_listenButton->SetState(1);
    }
    // Called after the test above, which needs the touch count as it was before this touch.
    CLegacyEffect::TouchControl(i_number);
}

void CIxOrnel::ReleaseControl(int32_t i_number)
{
    // A count of 1 means that this is the last release. With two overlapping touches the first
    // sets listening on, the second changes nothing, and only the second release sets it off.
    if (i_number == e_frequency && GetTouchCount(e_frequency) == 1 && HostHasTokenServer()) {
        UserEditControl(e_touch, INT32_MIN);
        if (m_listenButton)
            m_listenButton->SetState(-1);
    }
    CLegacyEffect::ReleaseControl(i_number);
}

void CIxOrnel::FillStateParser()
{
    // Cleared first, since the parser is a member and is refilled for each size or data request;
    // an entry from an earlier call would otherwise remain.
    m_stateParser.Clear();
    m_stateParser.AddLong(c_expandedKey, m_expanded ? 1 : 0);
}

int32_t CIxOrnel::GetChunkSize(uint32_t i_id, uint32_t* o_size)
{
    if (i_id != c_stateChunkID || !HasChunkType(c_stateChunkID))
        return CLegacyEffect::GetChunkSize(i_id, o_size);
    FillStateParser();
    if (o_size)
        *o_size = m_stateParser.GetChunkSize();
    return 0;
}

int32_t CIxOrnel::GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity)
{
    if (i_id != c_stateChunkID || !HasChunkType(c_stateChunkID))
        return CLegacyEffect::GetChunk(i_id, o_chunk, i_capacity);
    FillStateParser();
    // Without a buffer nothing is written and the call still returns 0.
    return o_chunk ? m_stateParser.WriteChunk(o_chunk, i_capacity) : 0;
}

int32_t CIxOrnel::SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available)
{
    if (i_id != c_stateChunkID || !HasChunkType(c_stateChunkID))
        return CLegacyEffect::SetChunk(i_id, i_chunk, i_available);
    // From a session file: a damaged chunk is refused and changes nothing.
    ChunkDataParser stored;
    if (!i_chunk || stored.ReadStoredChunk(i_chunk, i_available) != 0)
        return RefuseChunk(std::string("the editor state chunk does not read: ") +
                           (i_chunk ? stored.GetReadProblem() : "no data"));
    int32_t expanded = 0;
    // The value goes through the control rather than straight into m_expanded, so it takes the
    // same path as a user's edit. Any non-zero number counts as expanded, and a chunk without the
    // key is accepted and leaves the editor as it is.
    if (stored.FindLong(c_expandedKey, &expanded))
        UserEditControl(e_expanded, expanded == 0 ? INT32_MIN : INT32_MAX);
    return 0;
}
