#include "Effects/Equaliser/CNB7.h"

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Effects/Equaliser/CNB7Algorithm.h"

namespace {

struct SGainControl {
    uint32_t id;
    const char* name;
};

constexpr SGainControl c_gains[CNB7::e_numControls] = {
    {CNB7::c_bassID, "Bass\nBas"},
    {CNB7::c_midID, "Mid"},
    {CNB7::c_trebleID, "Treble\nTrb"},
};

} // namespace

CNB7::CNB7() = default;

void CNB7::SetShell(IQPlugInShellInterface* i_shell)
{
    CKelvoyPlugIn::SetShell(i_shell);
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy", "Kelvoy nb7 EQ", c_productCode, 1);
    const int32_t version[3] = {1, 2, 5512};
    i_shell->SetVersion(version);
    // The gains are published so that the host lists, saves and sets them;
    // like every control of the older effects they are not declared
    // automatable, which leaves the editor's edits (posted to the host's
    // automation as user edits) working. Value texts take SI prefixes from
    // unity upward only.
    constexpr bool c_automatable = false;
    constexpr bool c_publish = true;
    for (int32_t index = 0; index < e_numControls; ++index)
        i_shell->AddControl(index,
                            new QPluginControl_Linear(c_gains[index].id, c_gains[index].name, c_minGain, c_maxGain,
                                                      c_gainStep, 0.0, c_automatable, &SIPrefixTable[c_siRowUnit],
                                                      &SIPrefixTable[c_siRowExa]),
                            c_publish);
    if (i_shell->GetNumInputs() == 2) {
        i_shell->AddMeter(0, "Out Left", 1, 0, 0.0f, 0);
        i_shell->AddMeter(1, "Out Right", 1, 0, 0.0f, 0);
    } else {
        i_shell->AddMeter(0, "Out", 1, 0, 0.0f, 0);
    }
    m_equaliser = dynamic_cast<CNB7Algorithm*>(m_algorithm);
    i_shell->NotifyAll();
}

void CNB7::OnControlValueChanged(int32_t i_controlIndex, QPluginControl*, double i_value)
{
    if (!m_equaliser)
        return;
    switch (i_controlIndex) {
    case e_bass:
        m_equaliser->SetBass(i_value);
        break;
    case e_mid:
        m_equaliser->SetMid(i_value);
        break;
    case e_treble:
        m_equaliser->SetTreble(i_value);
        break;
    default:
        break;
    }
}
