/*
 * Links a product's plug-in object with the host adapter: host events go to the plug-in's hooks,
 * and control changes go out through the adapter. Changes reported before Initialize are queued,
 * and FlushPending sends them once an adapter is connected. New values and steps are posted to the
 * adapter rather than written to the control here. Forwards to an absent plug-in or adapter are
 * skipped.
 */
#include "Common/QPlugIn/CQPlugInShell.h"

#include "Common/QPlugIn/IQPlugIn.h"
#include "Common/QPlugIn/IQPlugInAdapterInterface.h"

#include <algorithm>

// Takes ownership of the plug-in, which the destructor deletes. The clock base is built here, and
// the elapsed-time calls measure against it.
CQPlugInShell::CQPlugInShell(IQPlugIn* i_plugIn, const IXClock& i_clock)
    : m_placeholder(0, "dummy", 0, 1, 0, true), m_plugIn(i_plugIn), m_clock(i_clock), m_clockBase(i_clock)
{
}

// The plug-in object goes first: it may still refer to its controls.
CQPlugInShell::~CQPlugInShell()
{
    delete m_plugIn;
    m_plugIn = nullptr;
}

void CQPlugInShell::SetIdentity(const char* i_maker, const char* i_product, uint32_t i_code, int32_t i_digit)
{
    m_makerName = i_maker;
    m_productName = i_product;
    // The low byte gives way to the digit's ASCII character: code 0x41424300 with digit 2 becomes
    // 0x41424332. Only 0 to 9 yield a digit character.
    m_productCode = (i_code & 0xFFFFFF00u) | (uint32_t(uint8_t('0' + i_digit)));
}

void CQPlugInShell::DisableBypassHandling()
{
    m_bypassHandling = false;
}

void CQPlugInShell::SetVersion(const int32_t* i_version)
{
    if (!i_version)
        return;
    // Exactly three integers are read, so the caller's array must hold at least that many.
    std::copy(i_version, i_version + 3, m_version.begin());
}

IQPlugInShellInterface::Version CQPlugInShell::GetVersion() const
{
    return m_version;
}

void CQPlugInShell::GetPlugInInfo(int32_t* o_first, int32_t* o_second, bool* o_flag)
{
    if (m_plugIn)
        m_plugIn->GetInfo(o_first, o_second, o_flag);
}

// Answers true only when the manager newly adopts the control. A non-null control belongs to the
// shell or its manager even when the answer is false, so the caller must not delete it.
bool CQPlugInShell::AddControl(int32_t i_controlIndex, QPluginControl* i_control, bool i_publish)
{
    if (!i_control)
        return false;
    if (i_publish)
        i_control->SetHidden(false);
    // One owner per control: the manager for an adopted one (added again, it
    // stays where it is), the shell for a refused one (refused again, it is
    // still deleted once).
    if (m_controls.Holds(i_control))
        return false;
    const auto refused = std::find_if(m_refused.begin(), m_refused.end(),
                                      [&](const std::unique_ptr<QPluginControl>& c) { return c.get() == i_control; });
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (i_controlIndex >= 0 && m_controls.AddControl(uint32_t(i_controlIndex), i_control)) {
        if (refused != m_refused.end()) {
            // Ownership is given up before the entry is erased; otherwise the erase would delete a
            // control that the manager now holds.
            refused->release();
            m_refused.erase(refused);
        }
        return true;
    }
    if (refused == m_refused.end())
        m_refused.emplace_back(i_control);
    return false;
}

void CQPlugInShell::SetBypassControl(QPluginControl* i_control, bool i_publish)
{
    if (!i_control)
        return;
    m_controls.SetBypassControl(i_control);
    if (i_publish)
        i_control->SetHidden(false);
}

QPluginControl* CQPlugInShell::GetControl(int32_t i_controlIndex)
{
    // A negative index turns into a very large unsigned one here; judging the range is left to the
    // manager.
    return m_controls.GetControl(uint32_t(i_controlIndex));
}

QPluginControl_Discrete* CQPlugInShell::GetDiscreteControl(int32_t i_controlIndex)
{
    return m_controls.GetDiscreteControl(uint32_t(i_controlIndex));
}

QPluginControl_Continuous* CQPlugInShell::GetContinuousControl(int32_t i_controlIndex)
{
    return m_controls.GetContinuousControl(uint32_t(i_controlIndex));
}

QPluginControl* CQPlugInShell::GetBypassControl()
{
    return m_controls.GetBypassControl();
}

int32_t CQPlugInShell::GetNumControls()
{
    return int32_t(m_controls.GetNumControls());
}

void CQPlugInShell::AddMeter(int32_t i_meterIndex, const std::string& i_name, int32_t i_kind, int32_t i_flag,
                             float i_rangeDB, int32_t i_extra)
{
    // Adding a meter again under the same index replaces its record.
    m_meters[i_meterIndex] = SMeterRecord{i_name, i_kind, i_flag, i_rangeDB, i_extra};
}

CQPlugInShell::SMeterRecord CQPlugInShell::GetMeterRecord(int32_t i_meterIndex) const
{
    const auto it = m_meters.find(i_meterIndex);
    // An unknown index gives a default record, and the lookup adds no entry to the map.
    return it != m_meters.end() ? it->second : SMeterRecord{};
}

void CQPlugInShell::SetControlSlot(int32_t i_index, QPluginControl* i_control)
{
    if (i_index < 0)
        return;
    // Growth fills the gaps with the placeholder: setting slot 3 of an empty table makes four
    // slots, with 0 to 2 pointing at the placeholder.
    if (m_controlSlots.size() < size_t(i_index) + 1)
        m_controlSlots.resize(size_t(i_index) + 1, &m_placeholder);
    m_controlSlots[size_t(i_index)] = i_control;
}

void CQPlugInShell::RegisterPersistentLong(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name)
{
    // Without an adapter the registration is dropped, not queued, so it has to come after
    // Initialize has supplied one.
    if (m_adapter)
        m_adapter->RegisterPersistentLong(i_controlIndex, i_extra, i_name);
}

void CQPlugInShell::RegisterPersistentDouble(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name)
{
    if (m_adapter)
        m_adapter->RegisterPersistentDouble(i_controlIndex, i_extra, i_name);
}

void CQPlugInShell::SendMessageToUI(const IEpMessage& i_message)
{
    if (m_adapter)
        m_adapter->SendMessageToUI(i_message);
}

void CQPlugInShell::NotifyAll()
{
    // Covers indices 0 to count - 1. Before connection this queues them all for FlushPending
    // instead of pushing them.
    const int32_t count = GetNumControls();
    for (int32_t i = 0; i < count; ++i)
        ControlChanged(i);
    NotifyBypass();
}

void CQPlugInShell::ControlChanged(int32_t i_controlIndex)
{
    // Once connected without an adapter, a change is neither pushed nor queued. The queue keeps
    // duplicates, so an index reported twice early on is pushed twice.
    if (m_connected && m_adapter)
        m_adapter->PushControl(i_controlIndex);
    else if (!m_connected)
        m_pending.push_back(i_controlIndex);
}

void CQPlugInShell::NotifyBypass()
{
    if (m_connected && m_adapter)
        m_adapter->PushBypassControl();
    else if (!m_connected)
        m_bypassPending = true;
}

double CQPlugInShell::GetControlValue(int32_t i_controlIndex)
{
    // A rejected index, or one without a continuous control, reads as 0.0.
    if (!m_controls.IsValidControlIndex(uint32_t(i_controlIndex)))
        return 0.0;
    const QPluginControl_Continuous* control = GetContinuousControl(i_controlIndex);
    return control ? control->GetValue() : 0.0;
}

void CQPlugInShell::SetControlValue(int32_t i_controlIndex, double i_value)
{
    if (m_adapter)
        m_adapter->PostControlValue(i_controlIndex, i_value);
}

void CQPlugInShell::YieldToHost()
{
    if (m_adapter)
        m_adapter->YieldToHost();
}

int64_t CQPlugInShell::GetElapsedMilliseconds()
{
    return int64_t(ElapsedMilliseconds(m_clockBase, m_clock));
}

int64_t CQPlugInShell::GetElapsedMicroseconds()
{
    return ElapsedMicroseconds(m_clockBase, m_clock);
}

int32_t CQPlugInShell::GetControlStep(int32_t i_controlIndex)
{
    // The discrete counterpart reads as step 0 in the same cases.
    if (!m_controls.IsValidControlIndex(uint32_t(i_controlIndex)))
        return 0;
    const QPluginControl_Discrete* control = GetDiscreteControl(i_controlIndex);
    return control ? control->GetValue() : 0;
}

void CQPlugInShell::SetControlStep(int32_t i_controlIndex, int32_t i_step)
{
    if (m_adapter)
        m_adapter->PostControlStep(i_controlIndex, i_step);
}

bool CQPlugInShell::IsSideChainConnected()
{
    return m_sideChainConnected;
}

int32_t CQPlugInShell::GetNumInputs()
{
    return m_inputs;
}

int32_t CQPlugInShell::GetNumChannels()
{
    return m_channels;
}

void CQPlugInShell::Initialize(int32_t i_inputs, int32_t i_channels, IQPlugInAdapterInterface* i_adapter,
                               CPlugInAlgorithm* i_algorithm)
{
    // Only the first call takes effect; later ones cannot swap the adapter or the algorithm.
    if (m_connected)
        return;
    m_inputs = i_inputs;
    m_channels = i_channels;
    m_adapter = i_adapter;
    if (m_plugIn) {
        // The algorithm goes in before the shell, so a SetShell override can already use it.
        m_plugIn->SetAlgorithm(i_algorithm);
        m_plugIn->SetShell(this);
    }
    // Set last, so changes the plug-in reports while receiving its shell are still queued until
    // FlushPending.
    m_connected = true;
}

void CQPlugInShell::FlushPending()
{
    if (!m_connected || !m_adapter)
        return;
    // Bypass goes out ahead of the queued controls, which follow in the order they were reported.
    if (m_bypassPending) {
        m_bypassPending = false;
        m_adapter->PushBypassControl();
    }
    // A push may report further changes; connected, they go straight out
    // and never join this queue.
    while (!m_pending.empty()) {
        // The index is copied and removed before the push, so a nested flush would not send it
        // again.
        const int32_t index = m_pending.front();
        m_pending.erase(m_pending.begin());
        m_adapter->PushControl(index);
    }
}

void CQPlugInShell::SetEditorAttached(bool i_attached)
{
    // The hook runs only on a real change, and before the new state is stored.
    if (i_attached != m_editorAttached && m_plugIn)
        m_plugIn->OnEditorAttached(i_attached);
    m_editorAttached = i_attached;
}

void CQPlugInShell::Idle()
{
    // The plug-in receives the total time since the clock base, not the time since the previous
    // idle call.
    if (m_plugIn)
        m_plugIn->Idle(GetElapsedMilliseconds());
}

void CQPlugInShell::SetProcessBypass(bool i_bypass)
{
    if (m_plugIn)
        m_plugIn->OnProcessBypass(i_bypass);
}

void CQPlugInShell::SetSideChainConnected(bool i_connected)
{
    // Stored before the hook, so a plug-in that asks IsSideChainConnected from inside it gets the
    // new state. Repeated states are forwarded too.
    m_sideChainConnected = i_connected;
    if (m_plugIn)
        m_plugIn->OnSideChainChanged(i_connected);
}

void CQPlugInShell::NotifyBypassChanged(bool i_bypassed)
{
    if (m_plugIn)
        m_plugIn->OnBypassChanged(i_bypassed);
}

// Carries a step to the plug-in, the opposite direction to ControlChanged, which reports to the
// adapter.
void CQPlugInShell::PushStep(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step)
{
    if (m_plugIn)
        m_plugIn->OnControlChanged(i_controlIndex, i_control, i_step);
}

void CQPlugInShell::PushValue(int32_t i_controlIndex, QPluginControl* i_control, double i_value)
{
    if (m_plugIn)
        m_plugIn->OnControlValueChanged(i_controlIndex, i_control, i_value);
}

void CQPlugInShell::DeliverMessage(const IEpMessage& i_message)
{
    if (m_plugIn)
        m_plugIn->HandleMessage(i_message);
}
