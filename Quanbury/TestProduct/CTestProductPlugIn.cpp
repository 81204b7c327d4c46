/*
 * Sets up a test plug-in with a gain, a three-way mode and a bypass, and keeps a copy of each
 * one's latest value. SetShell makes all the declarations to the shell: identity, version,
 * controls and meters. Later changes arrive through the change callbacks, which store the value;
 * those for gain and mode also hand it on to the base class.
 */
#include "Quanbury/TestProduct/CTestProductPlugIn.h"

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_List.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"

CTestProductPlugIn::CTestProductPlugIn()
    : m_bypass(std::make_unique<QPluginControl_OnOff>(c_bypassID, "Master Bypass\nBypass\nByp", 0, true))
{
}

CTestProductPlugIn::~CTestProductPlugIn() = default;

void CTestProductPlugIn::SetShell(IQPlugInShellInterface* i_shell)
{
    // The base class hears of a null shell too, but nothing is declared then.
    CKelvoyPlugIn::SetShell(i_shell);
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy", "Kelvoy Test", c_productCode, 1);
    const int32_t version[3] = {1, 0, 0};
    i_shell->SetVersion(version);
    i_shell->AddControl(c_gainIndex,
                        new QPluginControl_Linear(c_gainID, "Gain\nGn", -24.0, 24.0, 0.1, 0.0, true,
                                                  &SIPrefixTable[c_siRowUnit], &SIPrefixTable[c_siRowUnit]),
                        true);
    i_shell->AddControl(c_modeIndex, new QPluginControl_List(c_modeID, "Mode\nMd", {"Clean", "Warm", "Hot"}, 0, true),
                        true);
    // The bypass is lent, not handed over: this object owns it, so the shell's pointer holds only
    // as long as the plug-in lives.
    i_shell->SetBypassControl(m_bypass.get(), true);
    // A meter per channel the instance has: the pass-through feeds meter i
    // from channel i.
    if (i_shell->GetNumInputs() == 2) {
        i_shell->AddMeter(0, "Left\nL", 1, 0, 0.0f, 0);
        i_shell->AddMeter(1, "Right\nR", 1, 0, 0.0f, 0);
    } else {
        // An input count other than 2 gets this single meter.
        i_shell->AddMeter(0, "Out", 1, 0, 0.0f, 0);
    }
    // Comes last, when the controls and meters are all in place.
    i_shell->NotifyAll();
}

void CTestProductPlugIn::Idle(int64_t)
{
    if (m_shell)
        m_shell->YieldToHost();
}

void CTestProductPlugIn::OnBypassChanged(bool i_bypassed)
{
    m_bypassed = i_bypassed;
}

void CTestProductPlugIn::OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step)
{
    // The step is the position in the mode list, so 2 means "Hot".
    if (i_controlIndex == c_modeIndex)
        m_mode = i_step;
    CKelvoyPlugIn::OnControlChanged(i_controlIndex, i_control, i_step);
}

void CTestProductPlugIn::OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value)
{
    if (i_controlIndex == c_gainIndex)
        m_gain = i_value;
    CKelvoyPlugIn::OnControlValueChanged(i_controlIndex, i_control, i_value);
}
