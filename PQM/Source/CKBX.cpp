#include "PQM/Source/CKBX.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/CKBXCoreAlgorithm.h"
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
}

CKBX::~CKBX()
{
    SKbxContext gone;
    gone.plugIn = this;
    gone.eventManager = &m_events;
    gone.eventSource = m_events.GetIncludedSource();
    WithdrawKbxContext(gone);
    if (m_context->plugIn == this) {
        m_context->plugIn = nullptr;
        m_context->eventManager = nullptr;
        m_context->eventSource = nullptr;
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

bool CKBX::StartIdleAnalysis()
{
    return false;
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
