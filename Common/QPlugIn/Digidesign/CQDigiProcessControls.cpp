#include "Common/QPlugIn/Digidesign/CQDigiProcessControls.h"

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CDAEError.h"
#include "Platform/EditorEvents.h"

#include <cstdint>
#include <vector>

int32_t CQDigiProcessControls::GetNumControls()
{
    return m_process.NumHostControls();
}

int32_t CQDigiProcessControls::GetNumSteps(int32_t i_number)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    return control ? control->GetNumSteps() : 2;
}

int32_t CQDigiProcessControls::GetValue(int32_t i_number)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    return control ? control->GetNormalized() : 0;
}

int32_t CQDigiProcessControls::GetDefault(int32_t i_number)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    return control ? control->GetDefaultNormalized() : 0;
}

bool CQDigiProcessControls::GetValueText(int32_t i_number, int32_t i_value, int32_t i_maxLength,
                                         std::string& o_text)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    if (!control || i_maxLength < 0)
        return false;
    std::vector<char> buffer(size_t(i_maxLength) + 1, '\0');
    control->GetValueString(buffer.data(), i_maxLength, i_value);
    buffer.back() = '\0';
    o_text = buffer.data();
    return true;
}

bool CQDigiProcessControls::GetValueFromText(int32_t i_number, const std::string& i_text, int32_t& o_value)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    if (!control)
        return false;
    try {
        o_value = control->ValueFromString(i_text.c_str());
        return true;
    } catch (const CDAEError&) {
        return false;
    }
}

bool CQDigiProcessControls::IsValidChar(int32_t i_number, uint16_t i_char)
{
    const QPluginControl* control = m_process.HostControl(i_number);
    return control && control->IsKeyValid(i_char);
}

void CQDigiProcessControls::TouchControl(int32_t i_number)
{
    ++m_openTouches;
    m_process.TouchControl(i_number);
}

void CQDigiProcessControls::ReleaseControl(int32_t i_number)
{
    if (m_openTouches > 0)
        --m_openTouches;
    m_process.ReleaseControl(i_number);
}

// The library's user edit: with the host's automation present it goes to
// the host as a token and comes back as a set; without it the library sets
// the value and the editor follows through the control-changed path.
void CQDigiProcessControls::UserEdit(int32_t i_number, int32_t i_value)
{
    if (!m_process.HostControl(i_number))
        return;
    m_process.UserEditControl(i_number, i_value);
}

void CQDigiProcessControls::Idle()
{
    m_process.CallIdle(zovud::TickCount());
}

void CQDigiProcessControls::YieldToHost()
{
    m_process.YieldToGroup();
}

uint32_t CQDigiProcessControls::GetTokenIdentifier()
{
    // The host names an instance by its handle; tokens carry its low word.
    return uint32_t(reinterpret_cast<uintptr_t>(GetHostHandle()));
}

const void* CQDigiProcessControls::GetHostHandle()
{
    return static_cast<const CEffectProcess*>(&m_process);
}

bool CQDigiProcessControls::DeliverMessageToPlugIn(const IEpMessage& i_message)
{
    m_process.DeliverMessageToPlugIn(i_message);
    return true;
}
