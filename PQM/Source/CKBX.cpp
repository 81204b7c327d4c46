#include "PQM/Source/CKBX.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/CKBXClipSource.h"
#include "PQM/Source/CKbxEventManagerDataSource.h"
#include "PQM/Source/SKbxContext.h"

#include <algorithm>
#include <vector>

CKBX::CKBX() : CKBX(std::make_shared<SKbxContext>()) {}

CKBX::CKBX(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->plugIn = this;
    m_context->eventManager = &m_events;
    m_context->eventSource = m_events.GetIncludedSource();
    m_context->samples = &m_samples;
}

CKBX::~CKBX()
{
    SKbxContext gone;
    gone.plugIn = this;
    gone.eventManager = &m_events;
    gone.eventSource = m_events.GetIncludedSource();
    gone.samples = &m_samples;
    gone.clipSource = m_clipSource.get();
    WithdrawKbxContext(gone);
    // An engine that outlives this object renders nothing of its model.
    if (m_engine != nullptr && m_context->algorithm == m_engine) {
        m_engine->SetSampleSets(nullptr);
        m_engine->SetEventManager(nullptr);
    }
    if (m_context->plugIn == this) {
        m_context->plugIn = nullptr;
        m_context->eventManager = nullptr;
        m_context->eventSource = nullptr;
        m_context->samples = nullptr;
        m_context->clipSource = nullptr;
    }
}

void CKBX::SetShell(IQPlugInShellInterface* i_shell)
{
    CKelvoyPlugIn::SetShell(i_shell);
    m_valueSignals[e_sensitivity].connect(sigc::mem_fun(*this, &CKBX::OnSensitivityChanged));
    m_valueSignals[e_loudness].connect(sigc::mem_fun(*this, &CKBX::OnLoudnessChanged));
    m_valueSignals[e_compression].connect(sigc::mem_fun(*this, &CKBX::OnCompressionChanged));
    m_valueSignals[e_level].connect(sigc::mem_fun(*this, &CKBX::OnLevelChanged));
    m_valueSignals[e_minLength].connect(sigc::mem_fun(*this, &CKBX::OnMinLengthChanged));
    m_detector = dynamic_cast<CKBXCoreAlgorithm*>(m_algorithm);
    m_engine = dynamic_cast<CKBXAlgorithm*>(m_algorithm);
    if (m_engine != nullptr) {
        m_samples.SetSampleRate(m_engine->GetSampleRate());
        m_engine->SetSampleSets(&m_samples);
        m_engine->SetEventManager(&m_events);
        m_clipSource = std::make_unique<CKBXClipSource>(m_engine);
        m_context->clipSource = m_clipSource.get();
    }
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy", "Kelvoy HPX", c_productCode, 1);
    PublishKbxModel(*m_context);
}

void CKBX::EraseEventsInRange(int64_t i_start, int64_t i_end)
{
    m_events.EraseEventsInRange(ZebDataBounds{i_start, i_end}, false);
}

void CKBX::SendBounds(const ZebDataBounds& i_bounds)
{
    m_sentBounds = i_bounds;
}

void CKBX::ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet)
{
    m_imports.push_back(SImport{i_paths, i_set, i_quiet});
}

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
        if (m_detector != nullptr && m_detector->SetGate(float(std::clamp(i_value, 0.0, c_maxGate))))
            m_lastGateChange = m_shell != nullptr ? m_shell->GetElapsedMilliseconds() : 0;
        return;
    default:
        break;
    }
    CKelvoyPlugIn::OnControlValueChanged(i_controlIndex, i_control, i_value);
}

void CKBX::OnSensitivityChanged(double i_value)
{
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
    m_events.SetCompression(i_value);
    DrawTimeline();
    Send("RefreshSnapshots");
}

void CKBX::OnLevelChanged(double i_value)
{
    m_events.SetLevel(i_value);
    DrawTimeline();
    Send("RefreshSnapshots");
}

void CKBX::OnMinLengthChanged(double i_value)
{
    if (m_detector == nullptr)
        return;
    m_events.SetMinLength(DoubleToInt32(double(m_detector->GetSampleRate()) * i_value, 0));
    DrawTimeline();
    DrawSliders();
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
    SendDraw("timeline");
}

void CKBX::DrawSliders()
{
    SendDraw("sliders");
}

void CKBX::DrawLearn()
{
    SendDraw("learn");
}

void CKBX::OnAnalysisFinished()
{
    ++m_analysesFinished;
    TakeDetectedEvents();
    Send("ProcessingFinished");
    Send("NormalizeZoom");
    SendDetectedPolarity();
}

void CKBX::OnLearnFinished()
{
    ++m_learnsFinished;
    if (!StartIdleAnalysis() && m_detector != nullptr)
        m_events.SetLearned(m_detector->HasPattern());
    DrawLearn();
}

namespace {
bool InHostRun(int32_t i_pass)
{
    return i_pass >= 1 && i_pass < CKBXCoreAlgorithm::c_closingPass;
}
} // namespace

void CKBX::Idle(int64_t i_milliseconds)
{
    if (m_engine == nullptr)
        return;
    if (m_engine->IsIdleAnalysing()) {
        const int64_t deadline = i_milliseconds + c_idleSlice;
        bool finished = false;
        do
            finished = m_engine->IdleAnalysisStep();
        while (!finished && m_shell != nullptr && m_shell->GetElapsedMilliseconds() <= deadline);
        OnIdleAnalysisStep(finished);
    } else if (m_lastGateChange != 0 && m_lastGateChange + c_gateRest < i_milliseconds &&
               !InHostRun(m_engine->GetAnalysisPass())) {
        // A host run in progress keeps the change pending: a re-analysis
        // would take its window and passes from under it.
        m_lastGateChange = 0;
        StartIdleAnalysis();
    }
}

bool CKBX::StartIdleAnalysis()
{
    if (m_engine == nullptr)
        return false;
    const ZebDataBounds range = m_engine->GetAnalysedRange();
    if (range.m_end <= range.m_start)
        return false;
    // The engine clears the detected triggers itself and keeps the user's.
    m_engine->StartIdleAnalysis();
    DrawTimeline();
    if (m_shell != nullptr) {
        EpMessage<4096> message;
        message.SetName("StartIdleAnalysis");
        message.AddInt32("percent", m_engine->GetIdleProgress());
        m_shell->SendMessageToUI(message);
    }
    return true;
}

void CKBX::OnIdleAnalysisStep(bool i_finished)
{
    if (m_engine == nullptr)
        return;
    if (!i_finished) {
        // The progress control exists once the tool's controls are defined.
        if (m_shell != nullptr && e_progress < m_shell->GetNumControls() && m_shell->GetControl(e_progress) != nullptr)
            m_shell->SetControlValue(e_progress, double(m_engine->GetIdleProgress()) / 100.0);
        return;
    }
    m_events.SetLearned(m_engine->HasPattern());
    TakeDetectedEvents();
    Send("IdleAnalysisFinished");
    Send("ProcessingFinished");
    SendDetectedPolarity();
}

void CKBX::SendDetectedPolarity()
{
    if (m_detector == nullptr)
        return;
    const int32_t vote = m_detector->GetPolarityVote();
    EpMessage<4096> message;
    message.SetName("DetectedPolarity");
    message.AddString("polarity", vote < 0 ? "-" : vote > 0 ? "+" : "?");
    if (m_shell != nullptr)
        m_shell->SendMessageToUI(message);
}

void CKBX::Send(const char* i_name)
{
    if (m_shell == nullptr)
        return;
    EpMessage<4096> message;
    message.SetName(i_name);
    m_shell->SendMessageToUI(message);
}

void CKBX::SendDraw(const char* i_view)
{
    if (m_shell == nullptr)
        return;
    EpMessage<4096> message;
    message.SetName("Draw");
    message.AddString("view", i_view);
    m_shell->SendMessageToUI(message);
}
