/*
 * Builds and runs the page on which a pattern is learnt, forgotten and searched for. CreateViews
 * stores a full and a compact rectangle for the elements that move or shrink and places them for
 * the window mode last received. Clicks leave as named messages to the plug-in; what follows comes
 * back through SetRange, RefreshPattern and SetBusy, which each record a flag and let
 * UpdateButtons derive the button states. The views hold plain pointers to their data sources, so
 * the destructor detaches them before the pattern's cache goes.
 */
#include "PQM/Source/Window/CKbxLearnPanel.h"

#include "PQM/Source/Waveform/QGfxAnimatorT_ZebDataBounds.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxSlider.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "PQM/Source/Waveform/CKBXClipSource.h"
#include "PQM/Source/Detector/CKBXCoreAlgorithm.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Window/KbxViewAttributes.h"
#include "PQM/Source/Window/KbxWindowBuild.h"
#include "PQM/Source/SKbxContext.h"

namespace M = KbxMessages;

namespace {

// Samples of lead-in before the pattern at 44.1 kHz.
constexpr double c_preRollAt44k = 5.0;

// Derives a compact rectangle. The bottom edge is lifted in both cases; i_top decides whether the
// top follows. With true the element moves up at the same height, as the buttons do; with false it
// keeps its top and gets shorter, as the pattern view and timeline do.
QGfxRectF Raised(const QGfxRectF& i_rect, bool i_top)
{
    return QGfxRectF(i_rect.left, i_top ? i_rect.top - c_kbxCompactRise : i_rect.top, i_rect.right,
                     i_rect.bottom - c_kbxCompactRise);
}

} // namespace

CKbxLearnPanel::CKbxLearnPanel(const SKbxContext& i_context) : m_context(i_context) {}

CKbxLearnPanel::~CKbxLearnPanel()
{
    // The views outlive the panel in the view tree; they leave the caches
    // (the pattern's here, the window's audio) while both still exist.
    if (m_patternView)
        m_patternView->DetachDataSource();
    if (m_learnTimeline)
        m_learnTimeline->DetachDataSource();
}

void CKbxLearnPanel::StoreLayout(int32_t i_element, const QGfxRectF& i_full, const QGfxRectF& i_compact)
{
    m_layout[0][i_element] = i_full;
    m_layout[1][i_element] = i_compact;
}

// Picks the rectangle for the current m_windowMode, so a c_defaultViewSize message has to arrive
// before CreateViews to affect where the views are put.
QGfxRectF CKbxLearnPanel::Place(int32_t i_element) const
{
    return KbxLayoutRect(m_layout, m_windowMode, i_element);
}

// Expects StoreLayout to have been called for i_element, because the button is placed from the
// stored rectangle. Clicks go to HandleCommand with i_id.
QGfxButton* CKbxLearnPanel::AddButton(QGfxView* i_page, int32_t i_element, const char* i_text, int32_t i_id,
                                      const char* i_colour, bool i_whiteText)
{
    QAttributes attributes = KbxAttributes({a_defaultText.WithText(i_text), a_id.WithViewId(i_id),
                                            KbxColour(a_backgroundColor, i_colour), a_fontPoint.WithNumber(10.0)});
    if (i_whiteText)
        attributes = QAttributes(attributes, KbxColour(a_textColor, "ff:ff:ff:ee"));
    auto* button = new QGfxButton(attributes);
    i_page->AddChild(Place(i_element), button);
    button->SignalClick().connect([this](const int64_t& i_clicked) { HandleCommand(int32_t(i_clicked)); });
    return button;
}

void CKbxLearnPanel::CreateViews(CQPlugInUIShell* i_shell, QGfxView* i_page, CKbxEventManager*)
{
    if (!i_page)
        return;
    m_shell = i_shell;
    m_patternSource = std::make_unique<CZebCachedDataSource>(m_context.clipSource, 14, 4);

    // The page is split into a pattern column b and a timeline column a, with c as the width of
    // one button under the pattern. A width of 1000 gives a = 741, b = 259 and c = 120: pattern 26
    // to 276, LEARN 26 to 146, FORGET 155 to 275, timeline 285 to 1000. The fractions are cut off,
    // so the edges stay on whole pixels.
    const int32_t wi = int32_t(i_page->GetSize(1).width);
    const int32_t a = int32_t(double(wi) * 0.75 - 9.0);
    const int32_t b = wi - a;
    const int32_t c = (b - 18) / 2;
    const auto rect = [](int32_t i_left, int32_t i_top, int32_t i_right, int32_t i_bottom) {
        return QGfxRectF(float(i_left), float(i_top), float(i_right), float(i_bottom));
    };

    const QGfxRectF pattern = rect(26, 0, b - 9 + 26, 265);
    StoreLayout(e_patternView, pattern, Raised(pattern, false));
    const QGfxRectF patternFrame = Place(e_patternView);
    m_patternView = new KbxPatternView(
        patternFrame, KbxAttributes({KbxColour(a_backgroundColor, "ee.ff.ee:11"), a_zoomScalar.WithNumber(4.0)}));
    i_page->AddChild(patternFrame.Origin(), m_patternView);
    // The view gets a plain pointer while the panel keeps ownership of the cache.
    m_patternView->SetDataSource(m_patternSource.get());

    const QGfxRectF learn = rect(26, 280, c + 26, 303);
    StoreLayout(e_learnButton, learn, Raised(learn, true));
    m_learnButton = AddButton(i_page, e_learnButton, "LEARN", e_learn, "33:ff:99.77", true);

    const QGfxRectF forget = rect(c + 35, 280, c + 35 + c, 303);
    StoreLayout(e_forgetButton, forget, Raised(forget, true));
    m_forgetButton = AddButton(i_page, e_forgetButton, "FORGET", e_forget, "22:99:ff.77", false);
    KbxEnable(m_forgetButton, false);

    const QGfxRectF timeline = rect(b + 26, 0, a - 26 + b + 26, 265);
    StoreLayout(e_learnTimeline, timeline, Raised(timeline, false));
    const QGfxRectF timelineFrame = Place(e_learnTimeline);
    m_learnTimeline = new KbxTimelineView(
        timelineFrame, KbxAttributes({KbxColour(a_backgroundColor, "aa.ee.ff:11"), a_zoomScalar.WithNumber(4.0)}));
    i_page->AddChild(timelineFrame.Origin(), m_learnTimeline);

    m_similaritySlider = MakeKbxHistogramSlider();
    const QGfxRectF similarity = rect(b + 26, 277, a - 108 + b + 26, 307);
    StoreLayout(e_similaritySlider, similarity, Raised(similarity, true));
    i_page->AddChild(Place(e_similaritySlider), m_similaritySlider);
    if (m_shell)
        m_shell->BindView(e_kbxFiltering, m_similaritySlider);
    m_similarityLabel =
        new QGfxText("similarity", KbxAttributes({a_fontPoint.WithNumber(10.0), a_textJustification.WithInteger(0)}));
    // The label takes a quarter of the slider's width: with a at 741 the slider is 633 wide and
    // the label 158.
    m_similaritySlider->AddChild(QGfxPointF(2.0f, 2.0f), QGfxSizeF(float((a - 108) / 4), 13.0f), m_similarityLabel);
    KbxEnable(m_similaritySlider, false);

    // Leaves 9 px after the similarity slider and ends at the page's right edge: at a width of
    // 1000 the slider stops at 918 and the button runs from 927 to 1000.
    const int32_t analyzeLeft = a - 99 + b + 26;
    const QGfxRectF analyze = rect(analyzeLeft, 280, analyzeLeft + 73, 303);
    StoreLayout(e_analyzeButton, analyze, Raised(analyze, true));
    m_analyzeButton = AddButton(i_page, e_analyzeButton, "ANALYZE", e_analyze, "22:99:ff.77", false);
    KbxEnable(m_analyzeButton, false);

    QGfxView* zoom = KbxAddAt(i_page, 0, 0, 17, 212, MakeKbxZoomSlider(96));
    if (m_shell)
        m_shell->BindView(e_kbxVerticalZoom, zoom);
}

// One zoom control serves both views, so they keep the same vertical scale. Other controls, and
// changes that come before the views exist, are ignored.
void CKbxLearnPanel::ControlChanged(int32_t i_index, float i_value, int32_t)
{
    if (i_index != e_kbxVerticalZoom || !m_learnTimeline || !m_patternView)
        return;
    m_learnTimeline->SetVerticalZoom(double(i_value));
    m_patternView->SetVerticalZoom(double(i_value));
}

void CKbxLearnPanel::HandleMessage(const EpMessage<4096>& i_message)
{
    EpMessage<4096> message(i_message);
    if (message.IsNamed(M::c_defaultViewSize)) {
        // A message without the key gives 0, the full layout. The mode is only recorded; views
        // already placed are not moved here.
        m_windowMode = message.GetInt32(M::c_sizeKey, 0);
    } else if (message.IsNamed(M::c_setSampleRate)) {
        // Scales the lead-in to the sample rate and drops the fraction: 44100 gives 5, 96000 gives
        // 10 (from 10.88), and a missing rate gives 0.
        m_preRoll = int32_t(double(message.GetInt32(M::c_sampleRateKey, 0)) * c_preRollAt44k / 44100.0);
    } else if (message.IsNamed(M::c_draw)) {
        const std::string view = message.GetString(M::c_viewKey, M::c_nullText);
        if (view == M::c_timelineView && m_learnTimeline)
            m_learnTimeline->Invalidate();
        else if (view == M::c_slidersView && m_similaritySlider)
            m_similaritySlider->Invalidate();
    }
}

// Turns a button id into the name of a message without further content. An id that matches none of
// the three sends nothing.
void CKbxLearnPanel::HandleCommand(int32_t i_id)
{
    if (!m_shell)
        return;
    const char* name = i_id == e_analyze ? M::c_analyze
                       : i_id == e_learn ? M::c_learn
                       : i_id == e_forget ? M::c_forget
                                          : nullptr;
    if (!name)
        return;
    EpMessage<4096> message;
    message.SetName(name);
    m_shell->SendMessageToPlugIn(message);
}

// A null audio source leaves the present one in place, while markers and client are always
// replaced.
void CKbxLearnPanel::AttachTimeline(IZebDataSource* i_source, IZebDataSource* i_markers,
                                    IQGfxEventWaveformClient* i_client)
{
    if (!m_learnTimeline)
        return;
    if (i_source)
        m_learnTimeline->SetDataSource(i_source);
    m_learnTimeline->SetMarkerSource(i_markers);
    m_learnTimeline->SetClient(i_client);
}

void CKbxLearnPanel::SetPlayRange(const ZebDataBounds& i_range)
{
    if (m_learnTimeline)
        m_learnTimeline->SetHighlight(i_range);
}

void CKbxLearnPanel::SetRange(const ZebDataBounds& i_range, bool i_empty)
{
    if (m_learnTimeline)
        QGfxAnimatorT<ZebDataBounds>::Animate(m_learnTimeline->VisibleRegion(), i_range, 0.0f, 0);
    m_rangeEmpty = i_empty;
    UpdateButtons();
}

void CKbxLearnPanel::RefreshPattern(CKBXCoreAlgorithm* i_engine)
{
    if (!m_patternView || !i_engine)
        return;
    // Set before UpdateButtons, which reads it to choose between LEARN and FORGET.
    m_noPattern = !i_engine->HasPattern();
    UpdateButtons();
    ZebDataBounds range = i_engine->GetPatternRange();
    // Shows a little audio ahead of the pattern: with a lead-in of 5, a pattern that starts at
    // 1000 is shown from 995.
    range.m_start -= m_preRoll;
    QGfxAnimatorT<ZebDataBounds>::Animate(m_patternView->VisibleRegion(), range, 0.0f, 0);
}

void CKbxLearnPanel::SetBusy(bool i_busy)
{
    m_busy = i_busy;
    UpdateButtons();
}

// The slider runs the opposite way to the incoming value, so 0.8 is fed as 0.2.
void CKbxLearnPanel::FeedSimilarity(double i_value)
{
    if (m_similaritySlider)
        m_similaritySlider->EmitSignal2(float(1.0 - i_value));
}

// Derives all three buttons from the flags, so a method that changes a flag has to call this
// afterwards. LEARN needs the pattern to be absent and FORGET needs it present, so the two are
// never enabled together. ANALYZE does not depend on the pattern, and being busy disables all
// three.
void CKbxLearnPanel::UpdateButtons()
{
    KbxEnable(m_learnButton, !m_rangeEmpty && m_noPattern && !m_busy);
    KbxEnable(m_forgetButton, !m_noPattern && !m_busy);
    KbxEnable(m_analyzeButton, !m_rangeEmpty && !m_busy);
}
