// The drum tool window's Timeline page: the expert strip (gate and minimum
// trigger separation) that slides open and shut, its toggle, the trigger
// timeline, the trigger level, compression and zoom sliders, and the bottom
// row of ERASE VISIBLE, the loudness and sensitivity histograms, RESET and
// ANALYZE at the height of the window mode.
#include "PQM/Source/Window/CKBXUI.h"

#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"
#include "Common/QGfx/QGfxAnimator_Position.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxMaskView.h"
#include "Common/QGfxViews/QGfxPanel.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxSlider.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QGfxViews/Text/QGfxTextField.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/Window/KbxViewAttributes.h"
#include "PQM/Source/SKbxContext.h"

namespace {

// The open strip is 15 px high and the timeline comes down by 22, which leaves a gap of 7 between
// them.
constexpr float c_stripHeight = 15.0f;
constexpr float c_timelineHeight = 173.0f;
// How far the timeline's top comes down while the strip is open.
constexpr float c_openDrop = 22.0f;
constexpr float c_arrowFadeSeconds = 0.25f;

// Hands the animator to the view, or deletes it here if there is no view or the view refuses it.
// After the call the caller must not touch the pointer, as it may already be gone.
void Start(QGfxView* i_view, QGfxAnimator* i_animator)
{
    if (!i_view || !i_view->StartAnimator(i_animator))
        delete i_animator;
}

// The two fades that swap the expert toggle's arrows.
void SwapArrows(QGfxView* i_out, QGfxView* i_in)
{
    Start(i_out, new QGfxAnimator_FadeOut(c_arrowFadeSeconds, 0));
    Start(i_in, new QGfxAnimator_FadeIn(c_arrowFadeSeconds, 0));
}

} // namespace

// Takes an element's rectangle in the full window and derives the compact one by lifting top and
// bottom alike, so the size stays the same and only the position changes.
void CKBXUI::StoreLayout(int32_t i_element, const QGfxRectF& i_full)
{
    m_layout[0][i_element] = i_full;
    m_layout[c_compactMode][i_element] =
        QGfxRectF(i_full.left, i_full.top - c_kbxCompactRise, i_full.right, i_full.bottom - c_kbxCompactRise);
}

QGfxRectF CKBXUI::LayoutRect(int32_t i_mode, int32_t i_element) const
{
    return KbxLayoutRect(m_layout, i_mode, i_element);
}

// Builds the Timeline page from the top down and leaves it as the page shown. Views that other
// methods need later are kept in members or under a name in m_namedViews; the names have to match
// those given to FindView.
void CKBXUI::CreateSliderStrip()
{
    QGfxView* page = m_pagePanel ? m_pagePanel->GetPage(e_timelinePage) : nullptr;
    if (!page)
        return;
    // A local copy lets the lambda below capture the pointer alone.
    IQPlugInUIShellInterface* shell = m_uiShell;
    // Returns the view it was given, so a call can wrap KbxAddAt and its result can still be
    // stored. Without a shell it only passes the view through.
    const auto bind = [shell](int32_t i_index, QGfxView* i_view) {
        if (shell)
            shell->BindView(i_index, i_view);
        return i_view;
    };
    const float wp = float(int32_t(page->GetSize(1).width));
    const QAttributes label11 = a_fontPoint.WithNumber(11.0);
    const QAttribute stripSlider = KbxColour(a_backgroundColor, "aa.bb.cc.45");

    // 1, 2: the expert strip, shut.
    QGfxView* strip = KbxAddAt(page, 0, 0, wp, c_stripHeight, new QGfxMaskView(QAttributes()));
    m_namedViews["expertStrip"] = strip;
    // The contents hang from an inner view of the full width and not from the mask directly, so
    // opening and shutting the strip changes the mask's width while the contents keep their
    // positions.
    QGfxView* inner = KbxAddAt(strip, 0, 0, wp, c_stripHeight, new QGfxView(a_rightBindMargin.WithInteger(0)));
    KbxAddAt(inner, 4, 0, 35, 15, new QGfxText("gate:", label11));
    KbxAddAt(inner, 38, 0, 26, 15, new QGfxText("OFF", QAttributes(label11, a_textJustification.WithInteger(2))));
    bind(e_kbxGate, KbxAddAt(inner, 66, 0, 250, 14, new QGfxSlider(stripSlider)));
    KbxAddAt(inner, 318, 0, 32, 15, new QGfxText("MAX", QAttributes(label11, a_textJustification.WithInteger(0))));
    KbxAddAt(inner, 416, 0, 170, 15, new QGfxText("minimum trigger separation:", label11));
    m_namedViews["minSeparationSlider"] =
        bind(e_kbxMinDetectionLength, KbxAddAt(inner, 590, 0, 274, 14, new QGfxSlider(stripSlider)));
    // Bound to the same control as the slider before it, so the field and the slider show and edit
    // one value.
    m_namedViews["minSeparation"] = bind(
        e_kbxMinDetectionLength,
        KbxAddAt(inner, 870, 0, 64, 14,
              new QGfxTextField(KbxAttributes({a_textJustification.WithInteger(1), a_fontPoint.WithNumber(10.0),
                                               KbxColour(a_backgroundColor, "aa.ff.dd.88"), a_selectAllWhenFocused,
                                               a_cornerRadius.WithInteger(4)}))));
    // Shut only now, after the contents were laid out against the full width. ShowExpertStrip
    // later animates the width open.
    strip->SetSize(0.0f, c_stripHeight);

    // 3: the expert toggle and its arrows.
    bind(e_kbxExpert, KbxAddAt(page, 0, 0, 17, 15, new QGfxButton(KbxColour(a_backgroundColor, "cc.dd.ee.66"))));
    // Both arrow pictures lie on the same spot. The right one is visible at first because the
    // strip starts shut, and SwapArrows cross-fades them from then on.
    QGfxView* leftArrows = KbxAddAt(page, 2, 3, 13, 10, new QGfxPng("left_arrows.png", a_opacity.WithNumber(0.75)));
    QGfxView* rightArrows = KbxAddAt(page, 2, 3, 13, 10, new QGfxPng("right_arrows.png", a_opacity.WithNumber(0.75)));
    m_namedViews["leftArrows"] = leftArrows;
    m_namedViews["rightArrows"] = rightArrows;
    leftArrows->Hide();

    // 4: the timeline.
    m_layout[c_compactMode][e_timelineElement] = QGfxRectF(26, 0, wp - 52, c_timelineHeight);
    // The view's own rectangle starts at 0, unlike the page rectangle stored above. With wp at
    // 1000 the stored one runs from 26 to 948, which is the same 922 px as wp - 78.
    m_timeline = new KbxTimelineView(
        QGfxRectF(0, 0, wp - 78, c_timelineHeight),
        KbxAttributes({KbxColour(a_backgroundColor, "aa.ee.ff:11"), a_zoomScalar.WithNumber(4.0)}));
    page->AddChild(QGfxPointF(26, 0), m_timeline);
    if (IZebDataSource* audio = AudioSource())
        m_timeline->SetDataSource(audio);
    m_timeline->SetMarkerSource(m_context->eventSource);
    m_timeline->SetClient(this);

    // 5: trigger level and compression.
    const QAttributes vertical = KbxAttributes({KbxColour(a_backgroundColor, "aa.bb.cc.38"), a_reverseDirection});
    auto* level = new QGfxSlider(vertical);
    KbxAddAt(level, 2, 0, 13, 14, new QGfxPng("loud.png", a_topBindMargin.WithInteger(3)));
    KbxAddAt(level, 0, 0, 13, 14, new QGfxPng("quiet.png", a_bottomBindMargin.WithInteger(2)));
    m_namedViews["loudnessSlider"] = bind(e_kbxTriggerLevel, KbxAddAt(page, wp - 17, 0, 17, c_timelineHeight, level));
    // From the right edge inwards come the level slider (17 px), a gap of 9, this slider (17 px)
    // and another gap of 9, which is why the timeline ends at wp - 52.
    auto* compression = new QGfxSlider(vertical);
    KbxAddAt(compression, 4, 6, 12, 9, new QGfxPng("hpx.comphi.png", QAttributes()));
    KbxAddAt(compression, 4, 3, 12, 9, new QGfxPng("hpx.complo.png", a_bottomBindMargin.WithInteger(8)));
    m_namedViews["compressionSlider"] =
        bind(e_kbxTriggerCompression, KbxAddAt(page, wp - 43, 0, 17, c_timelineHeight, compression));

    // 6: the bottom row, placed for the window mode in force now.
    const int32_t mode = m_windowMode == c_compactMode ? c_compactMode : 0;
    // Makes a button whose click arrives at ButtonClicked with the id given here. The caller still
    // has to add it to the page.
    const auto button = [this](const char* i_text, int32_t i_id, const char* i_colour) {
        auto* view = new QGfxButton(KbxAttributes({a_defaultText.WithText(i_text), a_id.WithViewId(i_id),
                                                   KbxColour(a_backgroundColor, i_colour),
                                                   a_fontPoint.WithNumber(10.0)}));
        view->SignalClick().connect([this](const int64_t& i_clicked) { ButtonClicked(int32_t(i_clicked)); });
        return view;
    };
    // Makes one histogram slider with its label, disabled at first. The rectangle has to be stored
    // before LayoutRect can read it back for the mode in force. The label goes out through o_label
    // because the return value is the slider.
    const auto histogram = [&](int32_t i_element, const QGfxRectF& i_full, int32_t i_control, const char* i_label,
                               QGfxText*& o_label) {
        StoreLayout(i_element, i_full);
        KbxHistogramView* slider = MakeKbxHistogramSlider();
        page->AddChild(LayoutRect(mode, i_element), slider);
        bind(i_control, slider);
        o_label = new QGfxText(i_label, KbxAttributes({a_fontPoint.WithNumber(10.0), a_textJustification.WithInteger(0)}));
        KbxAddAt(slider, 2, 2, 94, 13, o_label);
        KbxEnable(slider, false);
        return slider;
    };

    // The numbers are edges: left, top, right, bottom. Buttons span 280 to 303; the histograms
    // between them are taller, 276 to 306.
    StoreLayout(e_eraseElement, QGfxRectF(0, 280, 96, 303));
    m_eraseVisibleButton = button("ERASE VISIBLE", e_eraseVisibleButton, "ff:55:33.77");
    page->AddChild(LayoutRect(mode, e_eraseElement), m_eraseVisibleButton);
    m_loudnessSlider = histogram(e_loudnessElement, QGfxRectF(102, 276, 479, 306), e_kbxLoudness, "loudness",
                                 m_loudnessLabel);
    m_sensitivitySlider = histogram(e_sensitivityElement, QGfxRectF(491, 276, 868, 306), e_kbxSensitivity,
                                    "sensitivity", m_sensitivityLabel);
    StoreLayout(e_resetElement, QGfxRectF(877, 280, 927, 303));
    QGfxButton* reset = button("RESET", e_resetButton, "ee:ff:66.88");
    m_namedViews["reset"] = reset;
    page->AddChild(LayoutRect(mode, e_resetElement), reset);
    KbxEnable(reset, false);
    StoreLayout(e_analyzeElement, QGfxRectF(936, 280, 1006, 303));
    QGfxButton* analyze = button("ANALYZE", e_analyzeButton, "22:99:ff.77");
    m_namedViews["analyze"] = analyze;
    page->AddChild(LayoutRect(mode, e_analyzeElement), analyze);
    KbxEnable(analyze, false);

    // 7: the zoom slider.
    QGfxSlider* zoom = MakeKbxZoomSlider(65);
    m_namedViews["zoomSlider"] = zoom;
    // Starts at 24 to clear the 15 px toggle above it and ends at 24 + 149 = 173, level with the
    // bottom of the timeline.
    bind(e_kbxVerticalZoom, KbxAddAt(page, 0, 24, 17, 149, zoom));

    // 8.
    m_pagePanel->ShowPage(e_timelinePage);
}

// Animates only on a change of state: asking for the state already in force starts nothing, so
// repeated calls cannot restart a slide.
void CKBXUI::ShowExpertStrip(bool i_show)
{
    QGfxView* strip = FindView("expertStrip");
    // Returns before m_expertShown is touched, so a call made before the page is built does not
    // count as a change.
    if (!m_timeline || !strip || !m_pagePanel)
        return;
    const float wp = float(int32_t(m_pagePanel->GetPage(e_timelinePage)->GetSize(1).width));
    // The compact slot is used in either window mode, because CreateSliderStrip stores the
    // timeline's rectangle in that slot alone and not through StoreLayout.
    const QGfxRectF t = LayoutRect(c_compactMode, e_timelineElement);
    QGfxView* leftArrows = FindView("leftArrows");
    QGfxView* rightArrows = FindView("rightArrows");
    if (i_show && !m_expertShown) {
        // Room first, then the strip slides open.
        auto* lower = new QGfxAnimator_Position(QGfxRectF(t.left, t.top + c_openDrop, t.right, t.bottom), 0.1f, 0);
        // The open strip starts at 20, just right of the 17 px toggle. The last arguments, 0 for
        // the timeline and 1 for the strip, follow the order of the steps; shutting gives 0 to the
        // strip instead.
        auto* open = new QGfxAnimator_Position(QGfxRectF(20, 0, wp + 20, c_stripHeight), 0.5f, 1);
        // The two have to be joined before either is started, since Start may delete an animator
        // that its view does not take.
        QGfxAnimator::AssignId(lower, open);
        Start(m_timeline, lower);
        Start(strip, open);
        SwapArrows(rightArrows, leftArrows);
    } else if (!i_show && m_expertShown) {
        // The strip shuts first, then the room goes back.
        auto* shut = new QGfxAnimator_Position(QGfxRectF(20, 0, 20, c_stripHeight), 0.15f, 0);
        // Returns the timeline to the stored rectangle itself, so no error builds up over repeated
        // openings.
        auto* raise = new QGfxAnimator_Position(t, 0.15f, 1);
        QGfxAnimator::AssignId(shut, raise);
        Start(strip, shut);
        Start(m_timeline, raise);
        SwapArrows(leftArrows, rightArrows);
    }
    m_expertShown = i_show;
}
