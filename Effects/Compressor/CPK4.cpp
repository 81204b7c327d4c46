/*
 * Connects the compressor's host controls and meters to its algorithm. SetShell finds the
 * algorithm, declares the controls and asks the shell to report them back. From then on a change
 * arrives by step, by value or, for compress and blend, through a value signal, and is converted
 * into an algorithm setting. Handlers that depend on bypass or on the side-chain input look up
 * that state when they run. So a change of either state only has to re-announce the controls
 * concerned, and the user's own control values stay untouched.
 */
#include "Effects/Compressor/CPK4.h"

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_List.h"
#include "Common/Controls/QPluginControl_LogGain.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Common/XPlatform/XStrings.h"
#include "Effects/Compressor/CPK4Algorithm.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using zovud::FourCC;

const std::vector<std::string>& SpeedItems()
{
    // The order matters: the chosen step goes to SetAttack and SetRelease as the row of the
    // algorithm's frequency tables, so Fast must stay row 0.
    static const std::vector<std::string> items = MakeStringList("Fast,Fst", "Medium,Medm", "Slow");
    return items;
}

constexpr int32_t c_outputSteps = 200;

} // namespace

CPK4::CPK4() = default;

double CPK4::CompressGain(double i_value)
{
    // The scale is linear in decibels: 5.5 is halfway, n = 0.5, which gives 0.5 * 50 - 30 = -5 dB,
    // a gain of about 0.56.
    const double n = NormalizeClamped(i_value, c_compressMin, c_compressMax);
    return DBToGain(n * c_compressSpanDB + c_compressLowDB);
}

double CPK4::BlendGain(double i_value)
{
    // The power curve puts most of the change near the low end: 0 gives -15 dB (about 0.18), 50
    // gives -15 * 0.5^2.8, about -2.2 dB (0.78), and 100 gives 0 dB, fully wet.
    const double n = NormalizeClamped(i_value, 0.0, 100.0);
    return DBToGain(c_blendFloorDB * std::pow(1.0 - n, c_blendCurve));
}

void CPK4::SetShell(IQPlugInShellInterface* i_shell)
{
    CKelvoyPlugIn::SetShell(i_shell);
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy", "Kelvoy PK4", c_productCode, 1024);
    const int32_t version[3] = {1, 0, 5512};
    i_shell->SetVersion(version);
    // Null if the algorithm is absent or of another type; the handlers below check for that. It is
    // set before the controls are reported back, or their first values would not reach the
    // algorithm.
    m_compressor = dynamic_cast<CPK4Algorithm*>(m_algorithm);

    // Every control is published so that the host lists, saves and sets it;
    // like every control of the older effects none is declared automatable,
    // which leaves the editor's edits (posted to the host's automation as
    // user edits) working. Value texts take SI prefixes from unity upward
    // only.
    constexpr bool c_automatable = false;
    constexpr bool c_publish = true;
    const SIPrefixEntry* unit = &SIPrefixTable[c_siRowUnit];
    const SIPrefixEntry* exa = &SIPrefixTable[c_siRowExa];
    i_shell->AddControl(e_compress,
                        new QPluginControl_Linear(FourCC("comp"), "Compress,Comp,Com", c_compressMin, c_compressMax,
                                                  0.1, 1.0, c_automatable, unit, exa),
                        c_publish);
    // Emptying the signal first leaves exactly one connection, so a repeated SetShell does not run
    // the handler twice per change.
    m_valueSignals[e_compress].clear();
    m_valueSignals[e_compress].connect(sigc::mem_fun(*this, &CPK4::OnCompressChanged));
    i_shell->AddControl(e_attack,
                        new QPluginControl_List(FourCC("atck"), "Attack,Atck,Atk", SpeedItems(), 0, c_automatable),
                        c_publish);
    i_shell->AddControl(e_release,
                        new QPluginControl_List(FourCC("rlse"), "Release,Rlse,Rel", SpeedItems(), 0, c_automatable),
                        c_publish);
    i_shell->AddControl(e_output,
                        new QPluginControl_LogGain(FourCC("ceil"), "Output,Out", 1.0, DBToGain(c_outputMaxDB), 1.0,
                                                   c_automatable, unit, exa, c_outputSteps),
                        c_publish);
    i_shell->AddControl(e_limit, new QPluginControl_OnOff(FourCC("limt"), "Limit", 0, c_automatable, "On", "Off"),
                        c_publish);
    i_shell->AddControl(e_blend,
                        new QPluginControl_Linear(FourCC("blnd"), "Blend,Blnd", 0.0, 100.0, 0.1, 100.0, c_automatable,
                                                  unit, exa),
                        c_publish);
    m_valueSignals[e_blend].clear();
    m_valueSignals[e_blend].connect(sigc::mem_fun(*this, &CPK4::OnBlendChanged));
    i_shell->AddControl(e_sidechain,
                        new QPluginControl_OnOff(FourCC("schn"), "Sidechain,Sidechn,SC", 1, c_automatable, "In", "Out"),
                        c_publish);
    i_shell->AddControl(e_listen,
                        new QPluginControl_OnOff(FourCC("scls"), "Sidechain Listen,SdChnLstn,SChnLsn,SCLsn", 0,
                                                 c_automatable, "On", "Off"),
                        c_publish);

    // Meter numbers must match those the algorithm writes: 0 for the gain reduction, 1 and 2 for
    // the outputs.
    i_shell->AddMeter(0, "Reduction", 2, 1, -30.0f, 0);
    if (i_shell->GetNumChannels() == 2) {
        i_shell->AddMeter(1, "Out Left", 1, 0, 0.0f, 0);
        i_shell->AddMeter(2, "Out Right", 1, 0, 0.0f, 0);
    } else {
        i_shell->AddMeter(1, "Out", 1, 0, 0.0f, 0);
    }
    i_shell->NotifyAll();
}

bool CPK4::IsBypassed() const
{
    return m_compressor && m_compressor->IsBypassed();
}

bool CPK4::IsSideChainConnected() const
{
    return m_shell && m_shell->IsSideChainConnected();
}

void CPK4::OnCompressChanged(double i_value)
{
    if (!m_compressor)
        return;
    // A gain of 0 makes the detector's scale 0, so bypass drives no reduction.
    m_compressor->SetCompress(IsBypassed() ? 0.0 : CompressGain(i_value));
}

void CPK4::OnBlendChanged(double i_value)
{
    if (!m_compressor)
        return;
    // Bypass sends a true 0, all dry, which the control cannot reach because of its -15 dB floor.
    m_compressor->SetBlend(IsBypassed() ? 0.0 : BlendGain(i_value));
}

void CPK4::OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step)
{
    if (!m_compressor) {
        CKelvoyPlugIn::OnControlChanged(i_controlIndex, i_control, i_step);
        return;
    }
    switch (i_controlIndex) {
    case e_attack:
        m_compressor->SetAttack(i_step);
        break;
    case e_release:
        m_compressor->SetRelease(i_step);
        break;
    case e_limit:
        // SetLimit also reapplies the stored attack, release and compress settings, whose
        // coefficients differ in limit mode, so these controls may arrive in any order.
        m_compressor->SetLimit(i_step != 0);
        break;
    case e_listen:
        // Listening needs something to listen to, and bypass passes the
        // main input.
        m_compressor->SetListen(IsSideChainConnected() && i_step != 0 && !IsBypassed());
        break;
    case e_sidechain:
        m_compressor->SetSidechain(IsSideChainConnected() && i_step != 0);
        break;
    default:
        CKelvoyPlugIn::OnControlChanged(i_controlIndex, i_control, i_step);
        break;
    }
}

void CPK4::OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value)
{
    if (i_controlIndex == e_output && m_compressor) {
        // The control's value is already a linear gain, so it needs no conversion; bypass uses
        // unity.
        m_compressor->SetOutput(IsBypassed() ? 1.0 : i_value);
        return;
    }
    // Compress and blend reach their handlers through the value signals.
    CKelvoyPlugIn::OnControlValueChanged(i_controlIndex, i_control, i_value);
}

void CPK4::OnBypassChanged(bool i_bypassed)
{
    // The flag must change first, because the handlers run below read it back through IsBypassed.
    if (m_compressor)
        m_compressor->SetFlag(i_bypassed);
    if (!m_shell)
        return;
    // These are the controls whose handlers consult IsBypassed; one that starts to do so must be
    // added here.
    for (const int32_t index : {e_compress, e_output, e_blend, e_listen})
        m_shell->ControlChanged(index);
}

void CPK4::OnSideChainChanged(bool i_connected)
{
    if (!m_shell)
        return;
    // Both handlers ask the shell, not i_connected, so the shell must already report the new state
    // when this is called.
    m_shell->ControlChanged(e_listen);
    m_shell->ControlChanged(e_sidechain);
    EpMessage<4096> message;
    message.SetName(c_sidechainMessage);
    message.AddBool(c_showKey, i_connected);
    m_shell->SendMessageToUI(message);
}
