/*
 * Ties the drum tool's model to its shell and window. Control changes alter the trigger list,
 * detector, engine or sample sets, and many of them end in a draw message that makes the window
 * fetch the new state. SetShell finds the detector and the engine, so the methods that use them
 * first test for null. A gate change leaves only a time stamp, which Idle later turns into a
 * re-analysis run in slices. The shared context holds bare pointers into this object, and the
 * destructor takes them back.
 */
#include "PQM/Source/CKBX.h"

#include "Common/Controls/QPluginControl.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Waveform/CKBXClipSource.h"
#include "Common/XPlatform/CXPrefs.h"
#include "Common/XPlatform/XDesktop.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/ShowErrorAlert.h"
#include "PQM/Source/Waveform/CKbxEventManagerDataSource.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/IKbxEngineControls.h"
#include "PQM/Source/Engine/IKbxSampleSets.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/SKbxContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace M = KbxMessages;

namespace {

using Message = EpMessage<4096>;

// The workstation release whose offline passes need the user's care.
constexpr int32_t c_warnedVersionMask = 0xFF00;
// Compared after masking, so the low byte doesn't matter: 0x1003 & 0xFF00 gives 0x1000 and
// matches, while 0x1100 doesn't.
constexpr int32_t c_warnedVersion = 0x1000;
constexpr const char* c_versionWarningURL = "https://forum.kelvoy.example/hpx/host-version-10";
constexpr const char* c_versionWarnings[] = {
    "Pro Tools 10 has some AudioSuite bugs.  To workaround:\n\n - Ensure that the Pro Tools' time display is "
    "NOT set to Bars|Beats.\n - Ensure that AudioSuite processing mode (in the plugin window header) is set "
    "to \"create continuous files\".",
    "Previewing audio and auditioning samples is also problematic in Pro Tools 10.\n\nAfter previewing, Pro "
    "Tools stops updating HPX's selection. To resolve, re-analyze or render any portion of audio.",
};
constexpr const char* c_noMidiPathText = "The MIDI file was not exported: the request named no file.";

// Whether a chunk buffer the object holds is a whole chunk by its size word.
bool IsWholeChunk(const std::vector<uint8_t>& i_chunk)
{
    // Comes before the size word is read, so an empty or cut-off buffer is refused without
    // touching its bytes.
    if (i_chunk.size() < c_kbxChunkHeaderSize)
        return false;
    const uint32_t size = KbxChunkWord(i_chunk.data(), 0);
    // The size word may be smaller than the buffer but not larger. CompareSettingsChunk gets a
    // bare pointer without a length, so the word must not promise more bytes than are held.
    return size >= c_kbxChunkHeaderSize && size <= i_chunk.size();
}

} // namespace

CKBX::CKBX() : CKBX(std::make_shared<SKbxContext>()) {}

// The context must not be null. It receives bare pointers to this object's members, valid only
// while the object lives; the clip source follows in SetShell, once the engine is known.
CKBX::CKBX(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->plugIn = this;
    m_context->eventManager = &m_events;
    m_context->eventSource = m_events.GetIncludedSource();
    m_context->samples = &m_samples;
}

CKBX::~CKBX()
{
    // Lists what this object may have published, built from its own members and not from
    // m_context, whose fields another object sharing the context may have replaced.
    SKbxContext gone;
    gone.plugIn = this;
    gone.eventManager = &m_events;
    gone.eventSource = m_events.GetIncludedSource();
    gone.samples = &m_samples;
    gone.clipSource = m_clipSource.get();
    WithdrawKbxContext(gone);
    // An engine that outlives this object renders nothing of its model.
    if (m_renderEngine != nullptr && m_context->algorithm == m_renderEngine) {
        // Reached only while the context still names this engine. m_renderEngine is a bare pointer
        // and can't tell by itself whether the engine still exists.
        m_renderEngine->SetSampleSets(nullptr);
        m_renderEngine->SetEventManager(nullptr);
    }
    // The context is shared and can outlive this object. Its fields are cleared only if they still
    // belong here, so a successor's pointers stay.
    if (m_context->plugIn == this) {
        m_context->plugIn = nullptr;
        m_context->eventManager = nullptr;
        m_context->eventSource = nullptr;
        m_context->samples = nullptr;
        m_context->clipSource = nullptr;
    }
}

// A preference that isn't stored leaves the caller's default in o_preferences. The warning counts
// as shown only when its entry exists and isn't zero.
void CKBX::ReadPreferences(SKbxControlPreferences& o_preferences, bool& o_warned)
{
    CXPrefs prefs;
    int value = 0;
    o_warned = prefs.GetInt(e_kelvoyID_kbx, c_kbxPrefPT10Warned, &value) && value != 0;
    // Reset before the next read, so a value from the previous preference can't carry over.
    value = 0;
    if (prefs.GetInt(e_kelvoyID_kbx, c_kbxPrefSamplesViewHeight, &value))
        o_preferences.samplesViewHeight = value;
    value = 0;
    if (prefs.GetInt(e_kelvoyID_kbx, c_kbxPrefExpert, &value))
        o_preferences.expert = value;
}

void CKBX::WarnAboutHostVersion(bool i_warned)
{
    // The version is cut to 16 bits before masking; bits that sign extension adds above them are
    // removed by the mask.
    if (i_warned || (int32_t(int16_t(FicGetVersion())) & c_warnedVersionMask) != c_warnedVersion)
        return;
    for (const char* text : c_versionWarnings)
        ShowMessage(text);
    OpenURL(c_versionWarningURL);
    // Stored after the alerts, so the next instance that reads the preferences skips them.
    CXPrefs().SetInt(e_kelvoyID_kbx, c_kbxPrefPT10Warned, 1);
}

void CKBX::SetShell(IQPlugInShellInterface* i_shell)
{
    CKelvoyPlugIn::SetShell(i_shell);
    // The cast gives null when the algorithm is of another kind. The tool then still runs, but
    // without detection.
    m_detector = dynamic_cast<CKBXCoreAlgorithm*>(m_algorithm);
    // The handlers are connected before NotifyAll at the end, otherwise they would miss the first
    // delivery of the control values.
    m_valueSignals[e_sensitivity].connect(sigc::mem_fun(*this, &CKBX::OnSensitivityChanged));
    m_valueSignals[e_loudness].connect(sigc::mem_fun(*this, &CKBX::OnLoudnessChanged));
    m_valueSignals[e_compression].connect(sigc::mem_fun(*this, &CKBX::OnCompressionChanged));
    m_valueSignals[e_level].connect(sigc::mem_fun(*this, &CKBX::OnLevelChanged));
    m_valueSignals[e_minLength].connect(sigc::mem_fun(*this, &CKBX::OnMinLengthChanged));
    m_stepSignals[e_kbxMidiAlignment].connect(sigc::mem_fun(*this, &CKBX::OnMidiAlignmentChanged));
    m_stepSignals[e_kbxPhaseInvert].connect(sigc::mem_fun(*this, &CKBX::OnPhaseInvertChanged));
    m_midiAlignment = 0;
    m_renderEngine = dynamic_cast<CKBXAlgorithm*>(m_algorithm);
    if (m_renderEngine != nullptr) {
        // The sets learn the session rate before the engine is given them.
        m_samples.SetSampleRate(m_renderEngine->GetSampleRate());
        m_renderEngine->SetSampleSets(&m_samples);
        m_renderEngine->SetEventManager(&m_events);
        m_clipSource = std::make_unique<CKBXClipSource>(m_renderEngine);
        m_context->clipSource = m_clipSource.get();
    }
    // Without a shell the engine, the sets and the trigger list are already linked, but no
    // identity, controls or messages follow.
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy Plugins Inc.", "Kelvoy HPX", c_identityCode, c_identityDigit);
    const int32_t version[3] = {2, 0, 5512};
    i_shell->SetVersion(version);
    SKbxControlPreferences preferences;
    bool warned = false;
    ReadPreferences(preferences, warned);
    WarnAboutHostVersion(warned);
    // Has to follow the creation of the clip source, so that the published context already carries
    // it.
    PublishKbxModel(*m_context);

    // The controls are added in index order, in four runs. The window messages between the runs
    // depend on this order, and a new control must fall inside one of the runs.
    AddKbxControls(*i_shell, e_kbxPage, e_kbxVerticalZoom, preferences);
    Message size;
    size.SetName(M::c_defaultViewSize);
    size.AddInt32(M::c_sizeKey, 1);
    i_shell->SendMessageToUI(size);
    AddKbxControls(*i_shell, e_kbxSamplesViewHeight, e_kbxProgressBar, preferences);
    // The same index as first and last adds just the expert control.
    AddKbxControls(*i_shell, e_kbxExpert, e_kbxExpert, preferences);
    Message expert;
    expert.SetName(M::c_expertDisplay);
    expert.AddBool(M::c_showKey, preferences.expert != 0);
    i_shell->SendMessageToUI(expert);
    AddKbxControls(*i_shell, e_kbxGate, e_kbxPhaseInvert, preferences);

    // Every control's current value (restored or default) reaches its
    // handler, so the model starts from the instance's settings.
    i_shell->NotifyAll();
}

void CKBX::OnEditorAttached(bool i_attached)
{
    if (!i_attached || m_shell == nullptr)
        return;
    Message message;
    message.SetName(M::c_setSampleRate);
    // Without an algorithm the window is told a rate of 0.
    message.AddInt32(M::c_sampleRateKey, m_algorithm != nullptr ? m_algorithm->GetSampleRate() : 0);
    m_shell->SendMessageToUI(message);
    // A window whose views are made after the process set up its range (the
    // selection is usually made, and often analysed, before the editor is
    // first opened) missed what it would show: it hears the range again,
    // after the rate that widens an empty one, and redraws its histograms
    // and its learnt pattern from the model.
    if (!m_boundsSent)
        return;
    SendBounds(m_sentBounds);
    DrawSliders();
    DrawLearn();
}

namespace {
// Pass 0 and the closing pass don't count as a run; the passes from 1 up to just before
// c_closingPass do.
bool InHostRun(int32_t i_pass)
{
    return i_pass >= 1 && i_pass < CKBXCoreAlgorithm::c_closingPass;
}
} // namespace

IKbxEngineControls* CKBX::GetEngineControls() const
{
    // The controls face of the shell's algorithm, asked of it each time
    // rather than kept beside it.
    if (m_connectedEngine != nullptr)
        return m_connectedEngine;
    // Gives null both without an algorithm and when the algorithm has no such controls, so callers
    // test the result.
    return dynamic_cast<IKbxEngineControls*>(m_algorithm);
}

// Does one of two things per tick: advances a re-analysis that is under way, or starts one for a
// gate change that has rested. A gate change made during a re-analysis therefore waits until that
// one has ended.
void CKBX::Idle(int64_t i_milliseconds)
{
    IKbxEngineControls* const engine = GetEngineControls();
    if (engine == nullptr)
        return;
    if (engine->IsIdleAnalysing()) {
        // A tick at 1000 ms may work until 1035 ms. The clock is read after a step, so at least
        // one step runs and the last may overrun the slice. Without a shell there is no clock, and
        // a single step is taken.
        const int64_t deadline = i_milliseconds + c_idleSlice;
        bool finished = false;
        do
            finished = engine->IdleAnalysisStep();
        while (!finished && m_shell != nullptr && m_shell->GetElapsedMilliseconds() <= deadline);
        OnIdleAnalysisStep(finished);
    } else if (m_lastGateChange != 0 && m_lastGateChange + c_gateRest < i_milliseconds &&
               (m_detector == nullptr || !InHostRun(m_detector->GetAnalysisPass()))) {
        // A host run in progress keeps the change pending: a re-analysis
        // would take its window and passes from under it.
        m_lastGateChange = 0;
        // The comparison is strict: a gate changed at 2000 ms starts this on the first tick later
        // than 2500 ms. The stamp is already cleared, so if there is no captured audio to analyse
        // the change isn't tried again.
        StartIdleAnalysis();
    }
}

void CKBX::EraseEventsInRange(int64_t i_start, int64_t i_end)
{
    m_events.EraseEventsInRange(ZebDataBounds{i_start, i_end}, false);
}

void CKBX::SendBounds(const ZebDataBounds& i_bounds)
{
    // Remembered even without a shell, because OnEditorAttached repeats the range to an editor
    // that opens later.
    m_sentBounds = i_bounds;
    m_boundsSent = true;
    if (m_shell == nullptr)
        return;
    Message message;
    message.SetName(M::c_bounds);
    message.AddInt64(M::c_startKey, i_bounds.m_start);
    message.AddInt64(M::c_endKey, i_bounds.m_end);
    m_shell->SendMessageToUI(message);
}

// Cases that end in break also pass the change to the base class; those that return end it here.
void CKBX::OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step)
{
    switch (i_controlIndex) {
    case e_kbxMidiNote:
        // Keeps the note within MIDI's 0 to 127, whatever step arrives.
        m_midiNote = std::clamp(i_step, 0, 127);
        break;
    case e_kbxPlaySample:
        Send(M::c_playSample);
        return;
    // Step 1 sets -3 dB and step 2 sets -6 dB; other steps mean no pad, 0 dB.
    case e_kbxPad:
        if (GetEngineControls() != nullptr)
            GetEngineControls()->SetPadGainDb(i_step == 1 ? -3.0 : i_step == 2 ? -6.0 : 0.0);
        return;
    default:
        // A true answer means the index belonged to the sample sets, so the window is told and the
        // base class isn't.
        if (OnSampleControlChanged(i_controlIndex, i_step)) {
            Send(M::c_sampleControlChanged);
            return;
        }
        break;
    }
    CKelvoyPlugIn::OnControlChanged(i_controlIndex, i_control, i_step);
}

// Answers true for its own indices even when no sets or engine are connected, so the caller still
// announces the change.
bool CKBX::OnSampleControlChanged(int32_t i_controlIndex, int32_t i_step)
{
    switch (i_controlIndex) {
    case e_kbxPlaybackMode:
        if (m_sampleSets != nullptr)
            m_sampleSets->SetPlaybackMode(i_step);
        return true;
    case e_kbxLayerBlending: {
        if (m_sampleSets != nullptr)
            m_sampleSets->SetLayerBlending(i_step);
        if (m_shell != nullptr) {
            Message message;
            message.SetName(M::c_samplePlayMode);
            message.AddInt32(M::c_blendKey, i_step);
            m_shell->SendMessageToUI(message);
        }
        return true;
    }
    case e_kbxIntervalSpacing:
        // Step 0 is natural spacing and other steps are normalized.
        if (m_sampleSets != nullptr)
            m_sampleSets->SetIntervalSpacing(i_step != 0 ? CKBXSamples::c_normalized : CKBXSamples::c_natural);
        SendDraw(M::c_intervalView);
        return true;
    // The sense is reversed: step 0 turns choking on, other steps turn it off.
    case e_kbxVoicing:
        if (GetEngineControls() != nullptr)
            GetEngineControls()->SetChoke(i_step == 0);
        return true;
    default: return false;
    }
}

// As with the step controls, a case that returns keeps the change from the base class.
void CKBX::OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value)
{
    switch (i_controlIndex) {
    case e_filtering:
        // The controls run from strict (0) to open (1); the list's positions
        // the other way round.
        m_events.SetFiltering(1.0 - i_value);
        DrawTimeline();
        DrawSliders();
        break;
    case e_gate:
        // Only a SetGate that answers true sets the stamp. Each such change moves it forward, so
        // dragging the gate holds the re-analysis back until the control has rested for
        // c_gateRest. Without a shell the stamp is 0, which means nothing is pending.
        if (m_detector != nullptr && m_detector->SetGate(float(std::clamp(i_value, 0.0, c_maxGate))))
            m_lastGateChange = m_shell != nullptr ? m_shell->GetElapsedMilliseconds() : 0;
        return;
    case e_kbxLayer:
        // The control runs opposite to the layer position: 0.25 gives 0.75.
        if (m_sampleSets != nullptr)
            m_sampleSets->SetLayerPosition(float(1.0 - i_value));
        SendDraw(M::c_crossfadeView);
        break;
    case e_kbxWetDry:
        if (GetEngineControls() != nullptr)
            GetEngineControls()->SetWetDry(i_value);
        return;
    default:
        break;
    }
    CKelvoyPlugIn::OnControlValueChanged(i_controlIndex, i_control, i_value);
}

void CKBX::OnSensitivityChanged(double i_value)
{
    // Reversed like the filtering control, so a control value of 0.25 reaches the list as 0.75.
    m_events.SetSensitivity(1.0 - i_value);
    DrawTimeline();
    DrawSliders();
}

void CKBX::OnLoudnessChanged(double i_value)
{
    m_events.SetLoudness(1.0 - i_value);
    DrawTimeline();
    DrawSliders();
}

void CKBX::OnCompressionChanged(double i_value)
{
    // Passed on as it is, not reversed like sensitivity and loudness. Here the window refreshes
    // its snapshots and leaves the slider views alone.
    m_events.SetCompression(i_value);
    DrawTimeline();
    RefreshSnapshots();
}

void CKBX::OnLevelChanged(double i_value)
{
    m_events.SetLevel(i_value);
    DrawTimeline();
    RefreshSnapshots();
}

void CKBX::OnMinLengthChanged(double i_value)
{
    // The detector supplies the rate for the conversion; without one the list keeps its former
    // minimum length.
    if (m_detector == nullptr)
        return;
    // Turns seconds into samples: 0.5 s at 48000 Hz is 24000.
    m_events.SetMinLength(DoubleToInt32(double(m_detector->GetSampleRate()) * i_value, 0));
    DrawTimeline();
    DrawSliders();
}

void CKBX::OnMidiAlignmentChanged(int32_t i_step)
{
    // Clamped before the cast, because a negative step would become a huge unsigned number.
    m_midiAlignment = uint32_t(std::clamp(i_step, 0, 1));
}

void CKBX::OnPhaseInvertChanged(int32_t i_step)
{
    if (GetEngineControls() != nullptr)
        GetEngineControls()->SetPolarityInvert(i_step != 0);
}

void CKBX::HandleMessage(const IEpMessage& i_message)
{
    // Works on a copy, since i_message is const and ExportMidi takes a message it may change.
    Message request(i_message);
    IConnectorHack* connector = m_context->connector;
    if (request.IsNamed(M::c_sessionSettingsFolder)) {
        // Without a connector, or with an empty folder name, no reply goes out.
        const char* folder = connector != nullptr ? connector->GetSessionFolder() : nullptr;
        if (folder == nullptr || folder[0] == 0 || m_shell == nullptr)
            return;
        Message reply;
        reply.SetName(M::c_sessionSettingsFolder);
        reply.AddString(M::c_pathKey, folder);
        m_shell->SendMessageToUI(reply);
    } else if (request.IsNamed(M::c_exportMidi)) {
        ExportMidi(request);
    } else if (request.IsNamed(M::c_analyze)) {
        if (connector != nullptr)
            connector->StartAnalysis(2);
    } else if (request.IsNamed(M::c_reset)) {
        if (GetEngineControls() != nullptr)
            GetEngineControls()->ClearCapture();
        m_events.ClearAll();
        DrawTimeline();
        DrawSliders();
    } else if (request.IsNamed(M::c_learn)) {
        if (m_detector != nullptr)
            m_detector->ForgetPattern();
        if (connector != nullptr)
            connector->StartAnalysis(1);
    } else if (request.IsNamed(M::c_forget)) {
        if (m_detector != nullptr) {
            m_detector->ForgetPattern();
            // Asks the detector again after forgetting, so the list's flag follows the detector's
            // actual state.
            m_events.SetLearned(m_detector->HasPattern());
        }
        DrawTimeline();
        DrawSliders();
        DrawLearn();
    } else if (request.IsNamed(M::c_loadSamples)) {
        // A request without a set number loads into set 0.
        ChooseSampleFiles(request.GetInt32(M::c_setKey, 0));
    } else if (request.IsNamed(M::c_setPackagePath)) {
        m_packagePath = request.GetString(M::c_packageKey, M::c_nullText);
    } else if (request.IsNamed(M::c_export)) {
        ExportPackage(false);
    } else if (request.IsNamed(M::c_exportAs)) {
        ExportPackage(true);
    } else if (request.IsNamed(M::c_import)) {
        ImportPackage();
    } else if (request.IsNamed(M::c_sendPackageState)) {
        if (m_shell == nullptr)
            return;
        Message reply;
        reply.SetName(M::c_packageState);
        // "Loaded" means only that a package path is known; whether the contents still match is
        // the separate answer below.
        reply.AddBool(M::c_loadedKey, !m_packagePath.empty());
        reply.AddBool(M::c_sameKey, IsPackageUnchanged());
        m_shell->SendMessageToUI(reply);
    } else if (request.IsNamed(M::c_setLayerControl)) {
        if (m_shell != nullptr)
            m_shell->SetControlValue(e_kbxLayer, double(request.GetFloat(M::c_valueKey, 0.0f)));
    }
}

// Find must come first: the type and string read after it belong to the entry it found. An entry
// that is missing, not a string or empty is refused with an alert.
void CKBX::ExportMidi(EpMessage<4096>& io_request)
{
    Message& request = io_request;
    IConnectorHack* connector = m_context->connector;
    if (connector == nullptr)
        return;
    // A request without a usable path exports nothing: writing a file named
    // after the missing entry would put it wherever the host happens to run.
    if (!request.Find(M::c_pathKey) || request.GetFoundType() != 's' || request.GetFoundString().empty()) {
        ShowMessage(c_noMidiPathText);
        return;
    }
    // The window hears of the export only when the connector reports success.
    if (connector->ExportMidiFile(request.GetFoundString(), false, m_midiAlignment))
        Send(M::c_exported);
}

void CKBX::TakeDetectedEvents()
{
    if (m_detector == nullptr)
        return;
    const std::vector<SKbxEvent> events = m_detector->TakeNewTriggers();
    m_events.AddEvents(events);
}

void CKBX::DrawTimeline()
{
    SendDraw(M::c_timelineView);
}

void CKBX::DrawSliders()
{
    SendDraw(M::c_slidersView);
}

void CKBX::DrawLearn()
{
    SendDraw(M::c_learnView);
}

void CKBX::RefreshSnapshots()
{
    Send(M::c_refreshSnapshots);
}

void CKBX::OnAnalysisFinished()
{
    ++m_analysesFinished;
    // The new triggers enter the list before the messages go out, so a window that reads the list
    // on hearing them finds it complete.
    TakeDetectedEvents();
    Send(M::c_processingFinished);
    Send(M::c_normalizeZoom);
    SendDetectedPolarity();
}

void CKBX::OnLearnFinished()
{
    ++m_learnsFinished;
    // When a re-analysis starts, its last step sets the learned flag in OnIdleAnalysisStep. Only
    // when none can start is the flag set here.
    if (!StartIdleAnalysis() && m_detector != nullptr)
        m_events.SetLearned(m_detector->HasPattern());
    DrawLearn();
}

// Called by Idle after each slice. Until the end it only moves the progress control; the finished
// step delivers the results.
void CKBX::OnIdleAnalysisStep(bool i_finished)
{
    if (!i_finished) {
        // The progress control exists once the tool's controls are defined.
        if (m_shell != nullptr && GetEngineControls() != nullptr && e_progress < m_shell->GetNumControls() &&
            m_shell->GetControl(e_progress) != nullptr)
            m_shell->SetControlValue(e_progress, double(GetEngineControls()->GetIdleProgress()) / 100.0);
        return;
    }
    if (m_detector != nullptr)
        m_events.SetLearned(m_detector->HasPattern());
    // The list has the learned flag and the new triggers before the window is told that the
    // analysis ended.
    TakeDetectedEvents();
    Send(M::c_idleAnalysisFinished);
    Send(M::c_processingFinished);
    SendDetectedPolarity();
}

// The bar shows a fraction and the message carries the percentage: 45 sets the bar to 0.45 and
// sends 45.
void CKBX::SendProgress(uint32_t i_percent)
{
    if (m_shell == nullptr)
        return;
    m_shell->SetControlValue(e_kbxProgressBar, double(i_percent) / 100.0);
    Message message;
    message.SetName(M::c_src);
    message.AddUInt32(M::c_progressKey, i_percent);
    m_shell->SendMessageToUI(message);
    m_shell->YieldToHost();
    // Puts the bar back to empty after the final message, ready for the next conversion.
    if (i_percent == 100)
        m_shell->SetControlValue(e_kbxProgressBar, 0.0);
}

void CKBX::SendSampleAdded(int32_t i_set)
{
    // The set is refreshed before the window hears of the sample, and also when there is no shell
    // to tell.
    if (m_sampleSets != nullptr)
        m_sampleSets->RefreshSet(i_set);
    if (m_shell == nullptr)
        return;
    Message message;
    message.SetName(M::c_sampleAdded);
    message.AddInt32(M::c_setNumKey, i_set);
    m_shell->SendMessageToUI(message);
}

// Both buffers are taken over as they are. Their size words are checked later, in
// IsPackageUnchanged.
void CKBX::SetPackageChunks(std::vector<uint8_t> i_settings, std::vector<uint8_t> i_samples)
{
    m_packageSettingsChunk = std::move(i_settings);
    m_packageSamplesChunk = std::move(i_samples);
}

bool CKBX::IsPackageUnchanged()
{
    IConnectorHack* connector = m_context->connector;
    // Without a connector, a path or two whole chunks there is nothing to compare, and the answer
    // is false.
    if (connector == nullptr || m_packagePath.empty() || !IsWholeChunk(m_packageSettingsChunk) ||
        !IsWholeChunk(m_packageSamplesChunk))
        return false;
    bool equal = false;
    connector->CompareSettingsChunk(c_kbxSettingsChunkType, m_packageSettingsChunk.data(), &equal);
    // The samples are compared only once the settings match, and that second result then becomes
    // the answer.
    if (equal)
        connector->CompareSettingsChunk(c_kbxSamplesChunkType, m_packageSamplesChunk.data(), &equal);
    return equal;
}

void CKBX::ShowMessage(const std::string& i_text)
{
    ShowErrorAlert(i_text.c_str());
}

std::vector<SKbxLoadedSample> CKBX::ListLoadedSamples() const
{
    // The pointer starts at the object's own sets, but SetSampleSets can make it null; the list is
    // then empty.
    return m_sampleSets != nullptr ? m_sampleSets->ListLoadedSamples() : std::vector<SKbxLoadedSample>{};
}

bool CKBX::StartIdleAnalysis()
{
    if (m_renderEngine == nullptr)
        return false;
    const ZebDataBounds range = m_renderEngine->GetAnalysedRange();
    // An empty or reversed range means no captured audio. OnLearnFinished relies on this false
    // answer to set the learned flag itself.
    if (range.m_end <= range.m_start)
        return false;
    // The engine clears the detected triggers itself and keeps the user's.
    m_renderEngine->StartIdleAnalysis();
    // Drawn after the engine has dropped the detected triggers, so the window doesn't keep showing
    // them during the re-analysis.
    DrawTimeline();
    if (m_shell != nullptr) {
        Message message;
        message.SetName(M::c_startIdleAnalysis);
        message.AddInt32(M::c_percentKey, m_renderEngine->GetIdleProgress());
        m_shell->SendMessageToUI(message);
    }
    return true;
}

void CKBX::SendDetectedPolarity()
{
    if (m_detector == nullptr)
        return;
    // Only the sign counts: -3 and -1 both report negative, and 0 reports unknown.
    const int32_t vote = m_detector->GetPolarityVote();
    Message message;
    message.SetName(M::c_detectedPolarity);
    message.AddString(M::c_polarityKey,
                      vote < 0 ? M::c_negativePolarity : vote > 0 ? M::c_positivePolarity : M::c_unknownPolarity);
    if (m_shell != nullptr)
        m_shell->SendMessageToUI(message);
}

// For messages whose name says everything; those with entries are built where they are sent.
void CKBX::Send(const char* i_name)
{
    if (m_shell == nullptr)
        return;
    Message message;
    message.SetName(i_name);
    m_shell->SendMessageToUI(message);
}

// The views share one message name and are told apart by the entry, so a new view needs only a new
// view name here.
void CKBX::SendDraw(const char* i_view)
{
    if (m_shell == nullptr)
        return;
    Message message;
    message.SetName(M::c_draw);
    message.AddString(M::c_viewKey, i_view);
    m_shell->SendMessageToUI(message);
}
