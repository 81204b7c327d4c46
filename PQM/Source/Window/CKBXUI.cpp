/*
 * Turns plug-in messages, control changes, clicks, keys and idle ticks into changes of the
 * window's own views and calls on its page panels. Messages and control changes are handled by the
 * window first and then passed to the panels. Three pieces of state tie the methods together: the
 * pending range as it arrived, the busy flag and the results flag. UpdateButtonStates derives the
 * enabled buttons from them, so code that changes one does so first and calls it afterwards. A new
 * range reaches the timeline and the Learn page at once, while the Samples page gets it from Idle
 * once a deadline has passed.
 */
#include "PQM/Source/Window/CKBXUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Common/QGfx/QGfxAnimatorT.h"
#include "PQM/Source/Waveform/QGfxAnimatorT_ZebDataBounds.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxPanel.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"
#include "Common/XPlatform/XDesktop.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Window/KbxWindowSizes.h"
#include "PQM/Source/SKbxContext.h"

namespace M = KbxMessages;

namespace {

// How long after a new analysed range the Samples page gets it.
constexpr uint64_t c_samplesRangeDelayMs = 100;
constexpr float c_progressFadeSeconds = 0.6f;
// Where the conversion notice's box stands below its built place.
constexpr float c_noticeDrop = 12.0f;

} // namespace

// The initialisers depend on the members' declaration order: m_context is declared before the
// panels that take it, and m_clock, with its default, before m_startTime, which reads it. The
// parameter is moved from, so everything after uses m_context.
CKBXUI::CKBXUI(std::shared_ptr<SKbxContext> i_context)
    : m_context(std::move(i_context)), m_learnPanel(*m_context), m_samplesPanel(m_context),
      m_midiDrag([this](const EpMessage<4096>& i_message) {
          // The shell is looked up when a message is sent, not when the callback is made, because
          // none is attached yet during construction.
          if (m_uiShell)
              m_uiShell->SendMessageToPlugIn(i_message);
      }),
      m_samplesSize(c_kbxWindowSize), m_startTime(*m_clock)
{
    // The slots are indexed by page number. The Timeline and Config pages have no panel object, so
    // their slots stay null and the loops over m_panels test each entry.
    m_panels = {nullptr, nullptr, &m_learnPanel, &m_samplesPanel};
    m_context->ui = this;
    g_kbxUI = this;
}

CKBXUI::~CKBXUI()
{
    // The view tree goes after the window: the timeline leaves the cached
    // audio source before the source goes with the window.
    if (m_timeline)
        m_timeline->DetachDataSource();
    for (sigc::connection& connection : m_triggerListConnections)
        connection.disconnect();
    // A later window may already have put itself in the global and in the context. Each pointer is
    // cleared only while it still names this window, so a closing window does not cut off its
    // successor.
    if (g_kbxUI == this)
        g_kbxUI = nullptr;
    if (m_context->ui == this)
        m_context->ui = nullptr;
}

void CKBXUI::SetClock(const IXClock& i_clock)
{
    m_clock = &i_clock;
    // Elapsed time is the distance from this stamp to the current clock, so the stamp has to come
    // from the same clock.
    m_startTime = TimeStamp(i_clock);
}

uint64_t CKBXUI::ElapsedMs() const
{
    return ElapsedMilliseconds(m_startTime, *m_clock);
}

IZebDataSource* CKBXUI::AudioSource() const
{
    // Before the cache exists this falls back to the algorithm's source, which may be null, so
    // callers test the result.
    return m_cachedSource ? m_cachedSource.get() : m_context->algorithmSource;
}

ZebDataBounds CKBXUI::Widened(const ZebDataBounds& i_range) const
{
    if (i_range.m_end > i_range.m_start)
        return i_range;
    // With a widening of -100 and 900, the empty range 5000 to 5000 becomes 4900 to 5900. Near the
    // beginning the start can turn negative, since nothing is clamped here. Until a sample rate
    // has arrived both amounts are 0 and the range comes back unchanged.
    return ZebDataBounds{i_range.m_start + m_wideningBefore, i_range.m_end + m_wideningAfter};
}

QGfxView* CKBXUI::FindView(const std::string& i_name) const
{
    const auto found = m_namedViews.find(i_name);
    return found == m_namedViews.end() ? nullptr : found->second;
}

void CKBXUI::Send(const char* i_name)
{
    if (!m_uiShell)
        return;
    EpMessage<4096> message;
    message.SetName(i_name);
    m_uiShell->SendMessageToPlugIn(message);
}

// ---- Messages.

void CKBXUI::HandleMessage(const IEpMessage& i_message)
{
    CKelvoyPlugInUI::HandleMessage(i_message);
    // The oldest entry goes before the new one is added, so the log does not grow past its limit.
    if (m_heard.size() >= c_keptMessages)
        m_heard.pop_front();
    m_heard.emplace_back(i_message);

    // The working copy is needed because the incoming message is const, while ShowConversionText
    // takes a message it may modify.
    EpMessage<4096> message(i_message);
    if (message.IsNamed(M::c_draw)) {
        const std::string view = message.GetString(M::c_viewKey, M::c_nullText);
        if (view == M::c_timelineView) {
            RefreshTimeline();
        } else if (view == M::c_slidersView) {
            UpdateHistograms();
            UpdateButtonStates();
        } else if (view == M::c_learnView) {
            RefreshLearnPage();
        }
    } else if (message.IsNamed(M::c_exported)) {
        m_exported = true;
        m_midiDrag.HandleReply(message);
    } else if (message.IsNamed(M::c_processingFinished)) {
        // Set before UpdateButtonStates runs below, which reads it to enable the reset button.
        m_results = true;
        UpdateHistograms();
        RefreshSnapshots(true);
        RefreshTimeline();
        RefreshLearnPage();
        UpdateButtonStates();
    } else if (message.IsNamed(M::c_defaultViewSize)) {
        m_windowMode = message.GetInt32(M::c_sizeKey, 0);
    } else if (message.IsNamed(M::c_expertDisplay)) {
        ShowExpertStrip(message.GetBool(M::c_showKey, false));
    } else if (message.IsNamed(M::c_bounds)) {
        const int64_t start = message.GetInt64(M::c_startKey, 0);
        const int64_t end = message.GetInt64(M::c_endKey, 0);
        SetBounds(ZebDataBounds{start, end});
    } else if (message.IsNamed(M::c_setSampleRate)) {
        const double rate = message.GetInt32(M::c_sampleRateKey, 0);
        // The widening is 100 samples before and 900 after at 44100 Hz, scaled to keep the same
        // duration. At 48000 Hz that gives -108 and 979, as the casts cut the fraction toward
        // zero. A rate of 0 turns the widening off.
        m_wideningBefore = int64_t(-100.0 * rate / 44100.0);
        m_wideningAfter = int64_t(900.0 * rate / 44100.0);
    } else if (message.IsNamed(M::c_idleAnalysisFinished)) {
        SetInteractive(true);
        if (QGfxView* bar = FindView("progressBar")) {
            auto* fade = new QGfxAnimator_FadeOut(c_progressFadeSeconds, 0);
            // An animator that is not accepted still belongs to the caller, so it is deleted here;
            // an accepted one must not be touched again.
            if (!bar->StartAnimator(fade))
                delete fade;
        }
    } else if (message.IsNamed(M::c_startIdleAnalysis)) {
        SetInteractive(false);
        if (QGfxView* bar = FindView("progressBar"))
            bar->Show(0.0f);
    } else if (message.IsNamed(M::c_normalizeZoom)) {
        NormalizeZoom();
    } else if (message.IsNamed(M::c_sessionSettingsFolder)) {
        // The path is stored only when the field is present and is a string; otherwise the earlier
        // path stays. The drag object gets the reply in either case.
        if (message.Find(M::c_pathKey) && message.GetFoundType() == 's')
            m_midiFilePath = message.GetFoundString();
        m_midiDrag.HandleReply(message);
    } else if (message.IsNamed(M::c_refreshSnapshots)) {
        RefreshSnapshots(true);
    } else if (message.IsNamed(M::c_srcFile)) {
        ShowConversionText(message);
    } else if (message.IsNamed(M::c_src)) {
        ShowConversionProgress(message.GetUInt32(M::c_progressKey, 0));
    }

    // The panels hear the message after the window has acted on it, also when no branch above
    // matched.
    for (IKbxPanel* panel : m_panels)
        if (panel)
            panel->HandleMessage(message);
}

void CKBXUI::ShowConversionText(EpMessage<4096>& io_message)
{
    // A message without a file name leaves the notice's present text alone.
    const std::string name = io_message.GetString(M::c_nameKey, "");
    if (name.empty())
        return;
    const int32_t fileRate = io_message.GetInt32(M::c_fileRateKey, 0);
    const int32_t sessionRate = io_message.GetInt32(M::c_sessionRateKey, 0);
    const int32_t channel = io_message.GetInt32(M::c_channelKey, 0);
    const bool stereo = io_message.GetBool(M::c_stereoKey, false);
    char rates[64];
    std::snprintf(rates, sizeof rates, "%d Hz to %d Hz", fileRate, sessionRate);
    std::string text = "Converting file to session sample rate\n";
    text += rates;
    text += "\n";
    text += name;
    // The channel counts only for stereo files: a mono file reads "(mono)" whatever its channel, a
    // stereo one "(left)" for channel 0 and "(right)" for any other.
    text += !stereo ? " (mono)" : channel == 0 ? " (left)" : " (right)";
    if (m_modalMessage)
        m_modalMessage->SetText(text, true);
}

// Only the two ends of a conversion act: 0 locks the controls and brings up the notice and the
// bar, 100 takes them down and unlocks. Values between change nothing, so a run that never reports
// 100 leaves the window busy.
void CKBXUI::ShowConversionProgress(uint32_t i_progress)
{
    QGfxView* bar = FindView("progressBar");
    if (i_progress == 0) {
        SetInteractive(false);
        if (m_modalBox)
            m_modalBox->MoveTo(QGfxPointF(m_modalBoxFrame.left, m_modalBoxFrame.top + c_noticeDrop));
        if (m_modalOverlay)
            m_modalOverlay->Show(0.0f);
        if (bar)
            bar->Show(0.0f);
    } else if (i_progress == 100) {
        if (bar)
            bar->Hide();
        if (m_modalOverlay)
            m_modalOverlay->Hide();
        if (m_modalBox)
            m_modalBox->AnimateFrame(m_modalBoxFrame, -1.0f);
        SetInteractive(true);
    }
}

// ---- Controls, buttons, keys.

void CKBXUI::OnControlUpdated(int32_t i_index, float i_value, int32_t i_step)
{
    if (i_index == e_kbxSamplesViewHeight) {
        // The size is stored even while another page is open, so the next switch to Samples uses
        // it. Only the height follows the step; the width is fixed.
        m_samplesSize = QGfxSizeF(c_kbxWindowSize.width,
                                  c_kbxWindowSize.height + float(c_kbxSamplesHeightStep * i_step));
        if (m_pageIndex == e_samplesPage)
            ResizeForPage(false);
    } else if (i_index == e_kbxExpert) {
        ShowExpertStrip(i_step != 0);
    } else if (i_index == e_kbxPage) {
        // Old and new page are compared here, so m_pageIndex may be updated only afterwards. A
        // move between two pages other than Samples resizes nothing.
        if (m_pageIndex != e_samplesPage && i_step == e_samplesPage)
            ResizeForPage(false);
        else if (m_pageIndex == e_samplesPage && i_step != e_samplesPage)
            ResizeForPage(true);
        m_pageIndex = i_step;
    } else if (i_index == e_kbxVerticalZoom) {
        if (m_timeline)
            m_timeline->SetVerticalZoom(double(i_value));
        RefreshSnapshots(false);
    }
    for (IKbxPanel* panel : m_panels)
        if (panel)
            panel->ControlChanged(i_index, i_value, i_step);
}

void CKBXUI::ResizeForPage(bool i_compact)
{
    const QGfxSizeF size = i_compact ? c_kbxCompactWindowSize : m_samplesSize;
    if (i_compact) {
        if (m_fullBackground)
            m_fullBackground->Hide();
        if (m_compactBackground)
            m_compactBackground->Show(0.0f);
    } else {
        if (m_fullBackground) {
            // The full background follows the Samples page's variable height; the compact one
            // keeps the size it has.
            m_fullBackground->SetSize(size.width, size.height);
            m_fullBackground->Show(0.0f);
        }
        if (m_compactBackground)
            m_compactBackground->Hide();
    }
    // The panel keeps its own width and takes the window's height less the inset.
    if (m_pagePanel)
        m_pagePanel->SetSize(m_pagePanel->GetSize(1).width, size.height - float(c_kbxPagePanelInset));
    if (m_uiShell)
        m_uiShell->Resize(int32_t(size.width), int32_t(size.height));
}

void CKBXUI::ButtonClicked(int32_t i_id)
{
    // Without a connector and samples no button does anything, not even those that would just send
    // a message.
    if (!m_context->connector || !m_context->samples)
        return;
    switch (i_id) {
    case e_eraseVisibleButton: {
        CKbxEventManager* events = m_context->eventManager;
        // Empty bounds are widened first, so erasing then covers the stretch around the position
        // and not a range of no length.
        const ZebDataBounds range = Widened(m_context->connector->GetBounds());
        // The histograms and the timeline are refreshed only if at least one trigger was erased.
        if (events && events->EraseEventsInRange(range, true) > 0) {
            UpdateHistograms();
            RefreshSnapshots(true);
            if (m_timeline)
                m_timeline->Invalidate();
        }
        UpdateButtonStates();
        break;
    }
    case e_analyzeButton:
        Send(M::c_analyze);
        break;
    case e_resetButton:
        Send(M::c_reset);
        // Dropping the results disables the reset button until processing finishes again.
        m_results = false;
        UpdateButtonStates();
        break;
    default: {
        if (!m_uiShell)
            break;
        // Any other button is the plug-in's business and is forwarded with its id as the source.
        EpMessage<4096> message;
        message.SetName(M::c_buttonClicked);
        message.AddUInt32(M::c_sourceKey, uint32_t(i_id));
        m_uiShell->SendMessageToPlugIn(message);
        break;
    }
    }
}

void CKBXUI::OpenHelpPage(int32_t i_id)
{
    if (i_id == e_tutorialsButton)
        OpenURL((std::string(c_tutorialsAddress) + "/all").c_str());
}

void CKBXUI::OnUnhandledKey(QGfxCanvasEvent& io_event)
{
    // The spin button is null until it has been built. The three keys are still consumed then,
    // since the early return below skips clearing the handled mark.
    QGfxView* spin = io_event.IsKey('-')                         ? m_midiSpinDown
                     : io_event.IsKey('=') || io_event.IsKey('+') ? m_midiSpinUp
                                                                   : nullptr;
    if (io_event.IsKey('-') || io_event.IsKey('=') || io_event.IsKey('+')) {
        // The key acts as a click on the middle of the spin button, so it takes the same path as
        // the mouse.
        if (spin)
            spin->RouteMouseEvent(QGfxCanvasEvent::e_clickAtCentre, io_event);
        return;
    }
    io_event.handled = 0;
}

// ---- Idle and the analysed range.

void CKBXUI::Idle(QGfxCanvasEvent&)
{
    if (IConnectorHack* connector = m_context->connector) {
        const int64_t position = connector->GetPlayPosition();
        // A negative position means that nothing plays. The cursor is a range one sample long, and
        // m_playing makes the clearing happen once, on the first tick after playback stops.
        if (position >= 0) {
            const ZebDataBounds cursor{position, position + 1};
            if (m_timeline)
                m_timeline->SetHighlight(cursor);
            m_learnPanel.SetPlayRange(cursor);
            m_playing = true;
        } else if (m_playing) {
            if (m_timeline)
                m_timeline->SetHighlight(ZebDataBounds{});
            m_learnPanel.SetPlayRange(ZebDataBounds{});
            m_playing = false;
        }
    }
    // A deadline of 0 means that nothing is pending. The range is widened only now, with the
    // amounts in force at this moment.
    if (m_deferredDeadline != 0 && ElapsedMs() > m_deferredDeadline) {
        SamplesSetRange(Widened(m_pendingRange));
        m_deferredDeadline = 0;
    }
}

void CKBXUI::SetBounds(const ZebDataBounds& i_range)
{
    // The range is kept unwidened, because the analyze button depends on whether it is empty and
    // Idle widens it again later.
    m_pendingRange = i_range;
    const ZebDataBounds widened = Widened(i_range);
    if (m_timeline)
        QGfxAnimatorT<ZebDataBounds>::Animate(m_timeline->VisibleRegion(), widened, 0.0f, 0);
    const int64_t length = i_range.m_end > i_range.m_start ? i_range.m_end - i_range.m_start : 0;
    // The widened range no longer shows that the original was empty, so that is passed separately.
    // An inverted range counts as empty.
    m_learnPanel.SetRange(widened, length == 0);
    // Each new range pushes the deadline back, so a quick series costs the Samples page one
    // update. Ranges set at 5000 and 5060 ms leave a deadline of 5160, and the first idle tick
    // after that delivers the second.
    m_deferredDeadline = ElapsedMs() + c_samplesRangeDelayMs;
    UpdateButtonStates();
}

void CKBXUI::UpdateButtonStates()
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return;
    // Erase and MIDI drag need at least one included trigger in the range and ignore the busy
    // flag; analyze and reset are held back while busy.
    const int32_t visible = events->CountIncludedInRange(m_pendingRange);
    KbxEnable(FindView("analyze"), m_pendingRange.m_end > m_pendingRange.m_start && !m_busy);
    KbxEnable(FindView("reset"), m_results && !m_busy);
    KbxEnable(m_eraseVisibleButton, visible > 0);
    KbxEnable(m_midiDragButton, visible > 0);
}

void CKBXUI::SetInteractive(bool i_enabled)
{
    // The flag must change before UpdateButtonStates reads it. That last call also corrects the
    // loop below, which would enable analyze even for an empty range.
    m_busy = !i_enabled;
    m_learnPanel.SetBusy(!i_enabled);
    SamplesSetEnabled(i_enabled);
    for (const char* name : {"analyze", "minSeparation", "minSeparationSlider"})
        KbxEnable(FindView(name), i_enabled);
    UpdateButtonStates();
}

// ---- Histograms and refreshes.

void CKBXUI::UpdateHistograms()
{
    CKBXAlgorithm* engine = m_context->algorithm;
    KbxHistogramView* similarity = m_learnPanel.GetSimilaritySlider();
    if (!engine || !m_sensitivitySlider || !m_loudnessSlider || !similarity)
        return;
    CKbxEventManager* events = m_context->eventManager;
    const bool learnt = engine->HasPattern();
    // Without an event manager the count is 0, so the histograms are emptied and disabled instead
    // of keeping old data.
    const int32_t count = events ? events->GetCount(CKbxEventManager::e_mainList) : 0;

    KbxEnable(m_sensitivitySlider, count > 0);
    KbxEnable(m_loudnessSlider, count > 0);
    KbxEnable(similarity, learnt && count > 0);
    QGfxAnimatorT<QGfxColor>::Animate(similarity->BackgroundColor(),
                                      QGfxColor(learnt ? "66.70.7a.60" : "66.66.66.44"), 0.0f, 0);
    if (QGfxText* label = m_learnPanel.GetSimilarityLabel())
        label->SetTextColor(QGfxColor(learnt ? "FF.FF.00:aa" : "FF.FF.FF:70"));

    m_loudnessSlider->ClearData();
    m_sensitivitySlider->ClearData();
    similarity->ClearData();
    for (int32_t i = 0; i < count; ++i) {
        const SKbxEvent trigger = events->GetEvent(i);
        // Excluded triggers are still added, with a flag that lets the histogram tell them apart.
        const bool excluded = !trigger.IsIncluded();
        // NaN marks a trigger without this measurement, which is left out. Values enter mirrored,
        // so a normalised loudness of 0.8 is added at 0.2.
        if (!std::isnan(trigger.loudness))
            m_loudnessSlider->AddValue(1.0f - trigger.loudnessNorm, excluded);
        if (!std::isnan(trigger.onset))
            m_sensitivitySlider->AddValue(1.0f - trigger.onsetNorm, excluded);
        if (!std::isnan(trigger.similarity) && learnt)
            similarity->AddValue(1.0f - trigger.similarityNorm, excluded);
    }
    m_loudnessSlider->Update();
    m_sensitivitySlider->Update();
    similarity->Update();
}

void CKBXUI::FeedSensitivity(double i_value)
{
    if (m_sensitivitySlider)
        m_sensitivitySlider->EmitSignal2(float(1.0 - i_value));
}

void CKBXUI::FeedLoudness(double i_value)
{
    if (m_loudnessSlider)
        m_loudnessSlider->EmitSignal2(float(1.0 - i_value));
}

void CKBXUI::NormalizeZoom()
{
    IConnectorHack* connector = m_context->connector;
    IZebDataSource* audio = AudioSource();
    if (!connector)
        return;
    // The peak stays 0 when there is no audio source, which then counts as silence and gives the
    // largest zoom.
    double peak = 0.0;
    if (audio) {
        const ZebMinMax extremes = audio->GetMinMax(connector->GetBounds());
        peak = std::max(std::fabs(extremes.m_min), std::fabs(extremes.m_max));
    }
    // A silent range gets the largest zoom (1 / 0 is infinite), a huge or
    // empty one none; a NaN peak changes nothing of that order.
    double gain = 1.0 / (0.65 * peak);
    // std::clamp would let a NaN through to the slider, so it is replaced by the neutral gain.
    if (std::isnan(gain))
        gain = 1.0;
    // Maps a gain of 1 to 7 onto 0 to 1. A peak of 0.5 gives a gain of about 3.08 and a zoom of
    // about 0.35; peaks below about 0.22 reach the full 1.
    const double zoom = (std::clamp(gain, 1.0, 7.0) - 1.0) / 6.0;
    if (QGfxView* slider = FindView("zoomSlider"))
        slider->EmitSignal2(float(zoom));
}

void CKBXUI::RefreshTimeline()
{
    if (m_timeline)
        m_timeline->Invalidate();
    SamplesRefreshHistogram();
}

void CKBXUI::RefreshLearnPage()
{
    m_learnPanel.RefreshPattern(m_context->algorithm);
}

void CKBXUI::RefreshSnapshots(bool) {}

void CKBXUI::SetSimilarityCount(float i_count)
{
    // The count is cut to a whole number, so 12.9 asks for 12.
    if (CKbxEventManager* events = m_context->eventManager)
        events->SetCountAbove(int32_t(i_count), CKbxEventManager::e_similarity);
}
