/*
 * Joins a plug-in, its algorithm and its user interface to the host library's effect process. The
 * host addresses controls by number and the plug-in shell by index, so calls are translated in
 * both directions, with the master bypass handled apart because it lies outside the shell's list.
 * InitializeEffect has to run first: it registers controls and meters and fills the meter tables.
 * After that, Idle drives the plug-in, the editor and the meter display in turn, while messages
 * pass between the plug-in and the UI through the send and deliver methods.
 */
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"

#include "Common/Controls/QPluginControl.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/CQPlugInUI.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/IQPlugIn.h"
#include "Common/QPlugIn/QAssert.h"
#include "HostLibrary/CEffectType.h"

#include <algorithm>
#include <cmath>

// Takes over the plug-in and the UI object whatever happens, and the algorithm only when
// i_ownsAlgorithm is set.
CQProcessAdapter::CQProcessAdapter(IQPlugIn* i_plugIn, CPlugInAlgorithm* i_algorithm, bool i_ownsAlgorithm,
                                   CQPlugInUI* i_ui)
    : m_algorithm(i_algorithm), m_ownsAlgorithm(i_ownsAlgorithm)
{
    // Until a shell holds them, the objects handed in are the adapter's to
    // release: a failed construction must not leak them.
    std::unique_ptr<CQPlugInUI> ui(i_ui);
    std::unique_ptr<IQPlugIn> plugIn(i_plugIn);
    // Each release() comes after its shell is built, so an object always has one owner when a
    // constructor throws. The algorithm needs the catch block because the destructor does not run
    // for an object whose constructor failed.
    try {
        m_chunkParser = std::make_unique<ChunkDataParser>();
        m_uiShell = std::make_unique<CQPlugInUIShell>(ui.get());
        ui.release();
        m_plugInShell = std::make_unique<CQPlugInShell>(plugIn.get());
        plugIn.release();
    } catch (...) {
        // The UI shell (if made) goes with its UI object as the members
        // unwind; the algorithm is released here.
        if (m_ownsAlgorithm)
            delete m_algorithm;
        m_algorithm = nullptr;
        throw;
    }
}

CQProcessAdapter::~CQProcessAdapter()
{
    // The editor goes first: it draws the UI shell's canvas.
    CloseEditorView();
    // The plug-in shell was handed the algorithm in InitializeEffect, so it must go before the
    // algorithm is deleted.
    m_uiShell.reset();
    m_plugInShell.reset();
    if (m_ownsAlgorithm)
        delete m_algorithm;
    m_algorithm = nullptr;
    m_chunkParser.reset();
    m_persistentDoubles.clear();
    m_persistentLongs.clear();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(m_keptChunk);
}

// ---- the plug-in shell's way to the host

void CQProcessAdapter::PostControlValue(int32_t i_controlIndex, double i_value)
{
    PostPlugInValue(NumberOfIndex(i_controlIndex), i_value);
}

void CQProcessAdapter::PostControlStep(int32_t i_controlIndex, int32_t i_step)
{
    PostPlugInStep(NumberOfIndex(i_controlIndex), i_step);
}

void CQProcessAdapter::PushControl(int32_t i_controlIndex)
{
    // Hands the plug-in the value the control already holds; nothing is posted to the host.
    ApplyControlValue(NumberOfIndex(i_controlIndex));
}

void CQProcessAdapter::PushBypassControl()
{
    // A bypass number of 0 means that no master bypass has been set.
    if (GetMasterBypassNumber() != 0)
        ApplyControlValue(GetMasterBypassNumber());
}

void CQProcessAdapter::RegisterPersistentLong(int32_t i_controlIndex, int32_t, const std::string& i_name)
{
    // Long and double controls share one chunk type, so the flag lets whichever kind registers
    // first add it, and only once. Registering an index again replaces its name.
    if (!m_persistentChunkRegistered) {
        AddChunkType(c_persistentChunkID, "persistent controls", -152);
        m_persistentChunkRegistered = true;
    }
    m_persistentLongs[uint32_t(i_controlIndex)] = i_name;
}

void CQProcessAdapter::RegisterPersistentDouble(int32_t i_controlIndex, int32_t, const std::string& i_name)
{
    if (!m_persistentChunkRegistered) {
        AddChunkType(c_persistentChunkID, "persistent controls", -152);
        m_persistentChunkRegistered = true;
    }
    m_persistentDoubles[uint32_t(i_controlIndex)] = i_name;
}

void CQProcessAdapter::YieldToHost()
{
    YieldToGroup();
}

void CQProcessAdapter::SendMessageToUI(const IEpMessage& i_message)
{
    // An outside listener gets the raw bytes first, then the process's own UI gets the message;
    // neither replaces the other.
    if (m_windowListener) {
        uint32_t size = 0;
        const uint8_t* bytes = i_message.GetData(size);
        m_windowListener(m_windowListenerContext, bytes, size);
    }
    if (m_uiShell)
        m_uiShell->DeliverMessageToUI(i_message);
}

void CQProcessAdapter::DeliverMessageToPlugIn(const IEpMessage& i_message)
{
    if (m_plugInShell)
        m_plugInShell->DeliverMessage(i_message);
}

// Turns a window's raw bytes back into a message for the plug-in. Bytes the fixed-size message
// does not take are refused with kBadParam before anything is delivered.
int32_t CQProcessAdapter::DeliverWindowMessage(const uint8_t* i_bytes, uint32_t i_size)
{
    EpMessage<4096> message;
    if (!message.SetData(i_bytes, i_size))
        return HostErr::kBadParam;
    DeliverMessageToPlugIn(message);
    return 0;
}

int32_t CQProcessAdapter::ListenToWindowMessages(WindowListener i_listener, void* i_context)
{
    // There is one listener at a time, and a new one replaces the old. Passing null stops delivery
    // and drops the context too, so no stale pointer stays behind.
    m_windowListener = i_listener;
    m_windowListenerContext = i_listener ? i_context : nullptr;
    return 0;
}

// ---- set-up

int32_t CQProcessAdapter::InitializeEffect()
{
    // The order matters: the shell is initialised first because its controls and meters are read
    // below, then the algorithm, which uses the reduction flags gathered here, and pending changes
    // are flushed once both are ready.
    if (m_plugInShell) {
        m_plugInShell->Initialize(GetNumInputs(), GetNumChannels(), this, m_algorithm);
        // The host never learns of hidden controls.
        const int32_t count = m_plugInShell->GetNumControls();
        for (int32_t i = 0; i < count; ++i) {
            const QPluginControl* control = m_plugInShell->GetControl(i);
            if (control && !control->IsHidden())
                RegisterControlID(control->GetID());
        }
        // Hidden controls are those counted but not registered: 10 controls of which 8 are
        // registered, with no bypass, give 2.
        SetNumHiddenControls(NumHostControls() - int32_t(GetControlIDs().size()));
        // Meters past the host's limit are left out, which also keeps i inside the two tables
        // filled below.
        const int32_t meters = std::min(m_plugInShell->GetNumMeters(), c_maxHostMeters);
        for (int32_t i = 0; i < meters; ++i) {
            const CQPlugInShell::SMeterRecord record = m_plugInShell->GetMeterRecord(i);
            AddMeter(SMeterDescription(record.m_name, int8_t(uint8_t(record.m_kind & 0xFF)),
                                       int8_t(uint8_t(record.m_flag & 0xFF))));
            // The sign is dropped, so -60 and 60 both mean a 60 dB range.
            m_meterRanges[i] = std::fabs(double(record.m_rangeDB));
            m_reductionMeters[i] = record.m_kind == c_gainReductionKind;
        }
    }
    if (m_algorithm) {
        m_algorithm->Initialize(GetNumInputs(), GetNumChannels(), GetSampleRate(),
                                GetProcessKind() == CEffectType::e_kindAudioSuite);
        // The algorithm's own reset, not the meter cache's of the same name.
        static_cast<IPlugInAlgorithm*>(m_algorithm)->Reset();
        for (int32_t i = 0; i < c_maxHostMeters; ++i)
            if (m_reductionMeters[i])
                m_algorithm->DeclareReductionMeter(i);
    }
    if (m_plugInShell)
        m_plugInShell->FlushPending();
    return 0;
}

// ---- idle

void CQProcessAdapter::CallIdle(uint32_t i_tick)
{
    Idle(i_tick);
}

void CQProcessAdapter::Idle(uint32_t i_tick)
{
    if (m_plugInShell)
        m_plugInShell->Idle();
    IdleEditorView(i_tick);
    PushMeters();
    // The qualified call is needed: CallIdle is overridden here to call Idle, so a plain call
    // would recurse without end.
    CEffectProcess::CallIdle(i_tick);
}

int32_t CQProcessAdapter::GetEditorStatus()
{
    return 0;
}

void CQProcessAdapter::SideChainConnected()
{
    SetSideChainConnected(true);
    if (m_plugInShell)
        m_plugInShell->SetSideChainConnected(true);
}

void CQProcessAdapter::SideChainDisconnected()
{
    SetSideChainConnected(false);
    if (m_plugInShell)
        m_plugInShell->SetSideChainConnected(false);
}

// ---- controls

int32_t CQProcessAdapter::NumHostControls()
{
    if (!m_plugInShell)
        return 0;
    // The bypass counts as one more control on top of the shell's own.
    return m_plugInShell->GetNumControls() + (GetMasterBypassNumber() != 0 ? 1 : 0);
}

QPluginControl* CQProcessAdapter::HostControl(int32_t i_number)
{
    if (!m_plugInShell)
        return nullptr;
    // The bypass is tested first, since it is kept apart from the shell's indexed controls.
    // Numbers that match neither give null, which callers must expect.
    if (GetMasterBypassNumber() != 0 && i_number == GetMasterBypassNumber())
        return m_plugInShell->GetBypassControl();
    const int32_t index = IndexOfNumber(i_number);
    if (index < 0 || index >= m_plugInShell->GetNumControls())
        return nullptr;
    return m_plugInShell->GetControl(index);
}

int32_t CQProcessAdapter::GetNumControls(int16_t* o_count)
{
    // The host's count is 16 bits wide, so larger totals stop at 32767 instead of turning
    // negative.
    if (o_count)
        *o_count = int16_t(std::min<int32_t>(NumHostControls(), INT16_MAX));
    return 0;
}

int32_t CQProcessAdapter::GetControlID(int32_t i_number, uint32_t* o_id)
{
    if (!o_id)
        return 0;
    const QPluginControl* control = HostControl(i_number);
    *o_id = control ? control->GetID() : c_noControlID;
    return 0;
}

bool CQProcessAdapter::SetMasterBypassControl(int32_t i_number)
{
    // The base class gets the number even when this answers false, which happens when the plug-in
    // has no bypass control or one whose ID is 0.
    CEffectProcess::SetMasterBypassControl(i_number);
    const QPluginControl* bypass = m_plugInShell ? m_plugInShell->GetBypassControl() : nullptr;
    if (!bypass || bypass->GetID() == 0)
        return false;
    RegisterControlID(bypass->GetID());
    return true;
}

// Sends the plug-in the value stored in the control object, so a new value must be stored there
// before the call.
void CQProcessAdapter::ApplyControlValue(int32_t i_number)
{
    if (!m_plugInShell)
        return;
    // A bypass the plug-in handles skips the ordinary push: the algorithm's flag is set first and
    // the plug-in is told afterwards, so it finds the algorithm already switched. A missing or
    // non-discrete bypass control counts as not bypassed.
    if (m_plugInShell->IsBypassHandled() && GetMasterBypassNumber() != 0 && i_number == GetMasterBypassNumber()) {
        const auto* bypass = dynamic_cast<const QPluginControl_Discrete*>(m_plugInShell->GetBypassControl());
        const bool bypassed = bypass && bypass->GetValue() != 0;
        if (m_algorithm)
            m_algorithm->SetFlag(bypassed);
        m_plugInShell->NotifyBypassChanged(bypassed);
        return;
    }
    const int32_t index = IndexOfNumber(i_number);
    // Numbers without a control must not reach the shell's lookups.
    if (index < 0 || index >= m_plugInShell->GetNumControls())
        return;
    // A control is tried as continuous, then as discrete; one that is neither pushes nothing.
    if (QPluginControl_Continuous* continuous = m_plugInShell->GetContinuousControl(index))
        m_plugInShell->PushValue(index, continuous, continuous->GetValue());
    else if (QPluginControl_Discrete* discrete = m_plugInShell->GetDiscreteControl(index))
        m_plugInShell->PushStep(index, discrete, discrete->GetValue());
}

void CQProcessAdapter::SetControlVisible(QPluginControl* i_control, bool i_visible)
{
    // The control must not be null, as it is used right below. Its ID is added or removed before
    // the hidden count is worked out again: removing one of 10 registered controls gives 10 - 9 =
    // 1.
    QASSERT(i_control);
    if (i_visible)
        RegisterControlID(i_control->GetID());
    else
        UnregisterControlID(i_control->GetID());
    i_control->SetHidden(!i_visible);
    SetNumHiddenControls(NumHostControls() - int32_t(GetControlIDs().size()));
}

// ---- meters

void CQProcessAdapter::GetMeters(int32_t* o_values)
{
    if (!o_values)
        return;
    // o_values must have room for GetNumMeters() entries.
    const int32_t count = GetNumMeters();
    for (int32_t i = 0; i < count; ++i) {
        // Scales a reading to the 32-bit range: 1.0 gives 2147483647 and 0.5 gives 1073741823. The
        // product is taken in double because a float cannot hold 2147483647 and would round it up
        // past the int32_t limit. Readings must stay within -1.0 to 1.0 for the cast to hold.
        // Without an algorithm, entries of ordinary meters are left untouched.
        if (m_algorithm)
            o_values[i] = int32_t(double(m_algorithm->GetMeter(i)) * 2147483647.0);
        else if (i < c_maxHostMeters && m_reductionMeters[i])
            o_values[i] = 2147483647;  // no reading: no reduction
    }
}

double CQProcessAdapter::GetMeterRange(int32_t i_meter) const
{
    // An unknown meter answers 0.0, the same as a meter without a range.
    return (i_meter >= 0 && i_meter < c_maxHostMeters) ? m_meterRanges[i_meter] : 0.0;
}

// Reads the meters as integers, turns them into decibels and shows them in the UI, scaled by each
// meter's range where it has one.
void CQProcessAdapter::PushMeters()
{
    if (!m_uiShell)
        return;
    const int32_t count = std::min(GetNumMeters(), c_maxHostMeters);
    if (count < 1)
        return;
    // A meter the read leaves unanswered shows its rest: silence, or no
    // reduction on a gain-reduction meter.
    int32_t values[c_maxHostMeters] = {};
    for (int32_t i = 0; i < count; ++i)
        values[i] = m_reductionMeters[i] ? 2147483647 : 0;
    ReadMeters(values, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        // The factor is 1/2147483647 and undoes the scaling in GetMeters. The added 1e-7 keeps the
        // logarithm finite at silence, which comes out at -140 dB.
        const double x = double(values[i]) * 4.656612875245797e-10 + 1e-7;
        const double dB = 20.0 * std::log10(x);
        const double range = m_meterRanges[i];
        // Places the level within the range: with 60 dB, a level of -30 dB shows as 0.5, 0 dB as
        // 1.0, and anything below -60 dB stays at 0. A range of 0 would divide by zero, so such a
        // meter shows plain decibels.
        const double shown = range != 0.0 ? std::max(0.0, dB + range) / range : dB;
        m_uiShell->ShowMeterValue(i, float(shown));
    }
}
