// The drum tool window's view tree, built once when the UI shell is
// attached: backgrounds for the compact and the full window, the page
// panel, the MIDI note selector, the page tabs, the MIDI drag button, the
// pages, the conversion notice and the progress bar.
#include "PQM/Source/Window/CKBXUI.h"
#include "PQM/Source/Window/QGfxKBXDragButton.h"

#include "PQM/Source/Waveform/CZebCachedDataSource.h"

#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxDiscreteSlider.h"
#include "Common/QGfxViews/QGfxFrame.h"
#include "Common/QGfxViews/QGfxNoClickRect.h"
#include "Common/QGfxViews/QGfxPanel.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxProgressBar.h"
#include "Common/QGfxViews/QGfxRadioButton.h"
#include "Common/QGfxViews/QGfxSpin.h"
#include "Common/QGfxViews/QGfxStateButton.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QGfxViews/Text/QGfxTextField.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/Window/KbxViewAttributes.h"
#include "PQM/Source/Window/KbxWindowSizes.h"
#include "PQM/Source/SKbxContext.h"

namespace {

// Scales red, green and blue from 0..255 to the 0..1 that QGfxColor is given elsewhere here, and
// passes alpha through, since callers already give it as 0..1. Byte255(60, 160, 240, 1) becomes
// about 0.24, 0.63, 0.94, 1.
QGfxColor Byte255(double i_red, double i_green, double i_blue, double i_alpha)
{
    return QGfxColor(i_red / 255.0, i_green / 255.0, i_blue / 255.0, i_alpha);
}

} // namespace

// Stores the shell on every call but builds the tree only once, on the first call whose shell
// yields a root view. The order of the steps matters: the page panel has to exist before the
// slider strip, learn, samples and config steps ask it for their pages, and the button states are
// worked out last, when the buttons they apply to have been made.
void CKBXUI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    CKelvoyPlugInUI::SetUIShell(i_shell);
    // The cast gives null for a null shell or for another implementation of the interface. The
    // learn panel, which is handed this pointer, tests it before each use.
    m_shell = dynamic_cast<CQPlugInUIShell*>(i_shell);
    // Tested after the pointers are stored, so a shell that is detached (null) or attached again
    // still replaces the old one without a second tree being built.
    if (!i_shell || m_built)
        return;

    // The timelines read the analysed audio through a min/max cache.
    m_cachedSource = std::make_unique<CZebCachedDataSource>(m_context->algorithmSource, 14, 4);

    // Any mode other than c_compactMode gets the full window's size.
    const QGfxSizeF size = m_windowMode == c_compactMode ? c_kbxCompactWindowSize : c_kbxWindowSize;
    QGfxView* root = i_shell->SetCanvasSize(int32_t(size.width), int32_t(size.height));
    // m_built is still false here, so a later call tries the whole build again and makes a new
    // cache in place of the one above.
    if (!root)
        return;
    m_built = true;

    BuildBackgrounds(root, size.width);

    m_pagePanel = new QGfxPanel(QAttributes());
    // The panel is sized from the full window in either mode: 18 px free on the left, 19 on the
    // right, 47 above and 15 below. For the compact window the Timeline and Learn pages store
    // raised rectangles of their own instead.
    KbxAddAt(root, 18, 47, c_kbxWindowSize.width - 36 - 1, c_kbxWindowSize.height - 47 - 15, m_pagePanel);
    // The tab buttons are bound to this same index in BuildTabs, so the tabs and the panel work
    // through one control.
    i_shell->BindView(e_kbxPage, m_pagePanel);

    BuildNoteSelector(root);
    BuildTabs(root);

    // The MIDI drag button: a press drags the triggers out as a MIDI file.
    auto* midiDrag = new QGfxKBXDragButton(KbxAttributes(
        {a_fontPoint.WithNumber(10.0), a_cornerRadius.WithInteger(5), a_backgroundColor.WithColour({1, 1, 1, 0.2}),
         a_id.WithViewId(e_midiDragButton), a_textJustification.WithInteger(0),
         a_textColor.WithColour({1, 1, 1, 0.8}), a_defaultText.WithText(" MIDI drag & drop")}));
    // Kept because EndMidiDrag asks this button whether the mouse is still inside it at the
    // release.
    m_midiDragButton = midiDrag;
    midiDrag->SignalPress().connect(sigc::mem_fun(*this, &CKBXUI::BeginMidiDrag));
    midiDrag->SignalRelease().connect(sigc::mem_fun(*this, &CKBXUI::EndMidiDrag));
    KbxAddAt(root, 920, 8, 113, 23, m_midiDragButton);
    KbxAddAt(m_midiDragButton, 92, 2, 18, 19, new QGfxPng("hpx.midi.png", a_opacity.WithNumber(0.8)));

    CreateSliderStrip();

    // CreateViews has to come first: AttachTimeline returns without doing anything while the panel
    // has no timeline.
    m_learnPanel.CreateViews(m_shell, m_pagePanel->GetPage(e_learnPage), m_context->eventManager);
    m_learnPanel.AttachTimeline(AudioSource(), m_context->eventSource, this);

    BuildSamplesPage(m_pagePanel->GetPage(e_samplesPage));
    CreateConfigSection();
    ConnectTriggerList();
    BuildMessageBox(root, size.width, size.height);
    // The range and results may have come before the window was built (the
    // selection is usually made before the editor opens): the strip's
    // buttons start from them rather than stay disabled until the next one.
    UpdateButtonStates();
}

// Makes both backgrounds whatever the mode and hides the one that does not match at the end. Each
// gets the same logos and a dark frame; only the full one has the resize handle.
void CKBXUI::BuildBackgrounds(QGfxView* i_root, float i_width)
{
    const QGfxColor shade(0, 0, 0, 0.8);
    const auto logos = [](QGfxView* i_background) {
        KbxAddAt(i_background, 14, 7, 67, 30, new QGfxPng("hpx.kelvoy.png", QAttributes()));
        KbxAddAt(i_background, 88, 10, 42, 15, new QGfxPng("hpx.logo.png", QAttributes()));
    };

    m_fullBackground = new QGfxPng("hpx.bgpattern.png", a_tileImage);
    KbxAddAt(i_root, 0, 0, c_kbxWindowSize.width, c_kbxWindowSize.height, m_fullBackground);
    logos(m_fullBackground);
    // The frame leaves 10 px on the left and 11 on the right. Its top margin repeats its y of 39,
    // so change the two together.
    KbxAddAt(m_fullBackground, 10, 39, i_width - 21, 412,
          new QGfxFrame(KbxAttributes({a_backgroundColor.WithColour(shade), a_topBindMargin.WithInteger(39),
                                       a_bottomBindMargin.WithInteger(10)})));
    // The handle is a slider bound to the height of the samples view. It is centred by halving
    // what its 22 px leave of the width, and its 9 px end exactly at the bottom edge of the full
    // window.
    auto* handle = new QGfxDiscreteSlider(KbxAttributes({a_bottomBindMargin.WithInteger(0), a_orientation.WithInteger(1)}));
    KbxAddAt(m_fullBackground, (c_kbxWindowSize.width - 22) * 0.5f, c_kbxWindowSize.height - 9, 22, 9, handle);
    KbxAddAt(handle, 0, 0, 22, 9, new QGfxPng("hpx.handle.png", a_opacity.WithNumber(0.45)));
    if (m_uiShell)
        m_uiShell->BindView(e_kbxSamplesViewHeight, handle);

    m_compactBackground = new QGfxPng("hpx.bgpattern.png", a_tileImage);
    KbxAddAt(i_root, 0, 0, c_kbxCompactWindowSize.width, c_kbxCompactWindowSize.height, m_compactBackground);
    logos(m_compactBackground);
    // The frame is 180 px lower than the full window's (232 against 412) and takes no bind
    // margins.
    KbxAddAt(m_compactBackground, 10, 39, i_width - 21, 232, new QGfxFrame(a_backgroundColor.WithColour(shade)));

    if (m_windowMode == c_compactMode)
        m_fullBackground->Hide();
    else
        m_compactBackground->Hide();
}

// A text field between two spin buttons, all three bound to the one note control, so typing and
// stepping change the same value. Inside the 83 px frame the parts take 4 to 21, 25 to 58 and 62
// to 79, which leaves 4 px at both ends.
void CKBXUI::BuildNoteSelector(QGfxView* i_root)
{
    QGfxView* frame = KbxAddAt(i_root, 790, 8, 83, 23,
                            new QGfxFrame(KbxAttributes({a_cornerRadius.WithInteger(5),
                                                         a_backgroundColor.WithColour({1, 1, 1, 0.13})})));
    QGfxView* note = KbxAddAt(
        frame, 25, 2, 33, 19,
        new QGfxTextField(KbxAttributes({a_textJustification.WithInteger(1), a_fontPoint.WithNumber(11.0),
                                         KbxColour(a_textColor, "FF.FF.FF.BB"),
                                         KbxColour(a_backgroundColor, "00:11:20.bb"),
                                         a_cursorColor.WithColour({1, 1, 1, 1}),
                                         a_selectionColor.WithColour(Byte255(50, 200, 255, 0.3)),
                                         a_selectAllWhenFocused})));
    // The two buttons differ only in direction, -1 or 1; the arrow pictures are added as children
    // afterwards.
    const auto spin = [](int32_t i_direction) {
        return new QGfxSpin(KbxAttributes({a_textColor.WithColour({0, 0, 0, 1}), a_cornerRadius.WithInteger(4),
                                           KbxColour(a_backgroundColor, "ff:ff:ff:ee"),
                                           a_direction.WithInteger(i_direction)}));
    };
    m_midiSpinDown = KbxAddAt(frame, 4, 4, 17, 15, spin(-1));
    // Centred, a 7 px arrow in a 17 px button would start at 5; this one starts at 4 and the other
    // at 6, each moved 1 px towards its own side.
    KbxAddAt(m_midiSpinDown, 4, 3, 7, 9, new QGfxPng("hpx.larrow.png", a_opacity.WithNumber(0.7)));
    m_midiSpinUp = KbxAddAt(frame, 62, 4, 17, 15, spin(1));
    KbxAddAt(m_midiSpinUp, 6, 3, 7, 9, new QGfxPng("hpx.rarrow.png", a_opacity.WithNumber(0.7)));
    if (m_uiShell)
        for (QGfxView* view : {note, m_midiSpinDown, m_midiSpinUp})
            m_uiShell->BindView(e_kbxMidiNote, view);
}

// Lays out the radio buttons that choose the page. Each carries its page number as its radio
// index, so the order of the rows below sets only the position on screen, not which page a tab
// opens.
void CKBXUI::BuildTabs(QGfxView* i_root)
{
    KbxAddAt(i_root, 355, 8, 364, 23,
          new QGfxFrame(KbxAttributes({a_cornerRadius.WithInteger(7), a_backgroundColor.WithColour({1, 1, 1, 0.13})})));
    const struct {
        const char* text;
        int32_t page;
        QGfxColor colour;
    } tabs[] = {
        {"Timeline", e_timelinePage, Byte255(220, 220, 150, 1)},
        {"Learn", e_learnPage, Byte255(150, 220, 150, 1)},
        {"Samples", e_samplesPage, Byte255(60, 160, 240, 1)},
        {"Config", e_configPage, Byte255(240, 150, 150, 1)},
    };
    // The tabs start at 358, 453, 548 and 643 and are 73 px wide. The last ends at 716, so the
    // frame from 355 to 719 shows 3 px on both sides; a further row would need a wider frame or a
    // smaller step.
    float x = 358;
    for (const auto& tab : tabs) {
        QGfxView* button = KbxAddAt(
            i_root, x, 11, 73, 17,
            new QGfxRadioButton(tab.text, KbxAttributes({a_cornerRadius.WithInteger(6),
                                                         a_inactiveBackgroundColor.WithColour({0.85, 0.85, 0.85, 1}),
                                                         a_textColor.WithColour({0, 0, 0, 1}),
                                                         a_radioIndex.WithInteger(tab.page),
                                                         a_backgroundColor.WithColour(tab.colour)})));
        if (m_uiShell)
            m_uiShell->BindView(e_kbxPage, button);
        x += 95;
    }
}

// Builds the modal notice and the progress bar, both hidden. The notice hangs from an overlay, so
// showing or hiding the overlay is enough for box and text together; the bar hangs from the root
// and is shown independently of it.
void CKBXUI::BuildMessageBox(QGfxView* i_root, float i_width, float i_height)
{
    // The overlay takes the full window's size in both modes, while the box on it is centred on
    // the width of the mode in force.
    m_modalOverlay = KbxAddAt(i_root, 0, 0, c_kbxWindowSize.width, c_kbxWindowSize.height,
                           new QGfxNoClickRect(KbxColour(a_backgroundColor, "00:14:10:99")));
    // Whole numbers keep the centred views on whole pixels: a width of 1045 would put the box at
    // 287, not 287.5.
    const int32_t width = int32_t(i_width);
    m_modalBox = KbxAddAt(m_modalOverlay, float((width - 470) / 2), 72, 470, 143,
                       new QGfxFrame(KbxColour(a_backgroundColor, "ff:ff:ff:dd")));
    // Read only after KbxAddAt has given the box its place.
    m_modalBoxFrame = m_modalBox->GetFrame(1);
    m_modalMessage = new QGfxText(
        "Derp!", KbxAttributes({KbxColour(a_textColor, "00:00:00:FF"), a_fontPoint.WithNumber(12.0),
                                a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(1),
                                a_enableWordWrap}));
    // The text is a sibling of the box, not its child, so its position is counted from the
    // overlay: 5 px in from the box's left, top and right, ending 31 px above its bottom. Moving
    // the box means moving this too.
    KbxAddAt(m_modalOverlay, float((width - 460) / 2), 77, 460, 107, m_modalMessage);
    m_modalOverlay->Hide();

    auto* bar = new QGfxProgressBar(KbxAttributes({KbxColour(a_progressBarColor, "22:ff:88:bb"),
                                                   KbxColour(a_textColor, "ff.ff.ff:ff"),
                                                   a_cornerRadius.WithInteger(3)}));
    m_namedViews["progressBar"] = bar;
    KbxAddAt(i_root, float((width - 200) / 2), float(int32_t(i_height) / 2 + 35), 200, 20, bar);
    if (m_uiShell)
        m_uiShell->BindView(e_kbxProgressBar, bar);
    bar->Hide();
}

// Needs the page panel; without it, or without a config page, nothing is built.
void CKBXUI::CreateConfigSection()
{
    QGfxView* page = m_pagePanel ? m_pagePanel->GetPage(e_configPage) : nullptr;
    if (!page)
        return;
    KbxAddAt(page, 343, 45, 155, 15,
          new QGfxText("MIDI alignment:",
                       KbxAttributes({a_fontPoint.WithNumber(10.0), a_textJustification.WithInteger(2)})));
    QGfxView* alignment = KbxAddAt(page, 503, 42, 86, 17,
                                new QGfxStateButton(KbxAttributes({KbxColour(a_backgroundColor, "aa.ff.dd.88"),
                                                                   a_fontPoint.WithNumber(10.0),
                                                                   a_textJustification.WithInteger(1)})));
    if (m_uiShell)
        m_uiShell->BindView(e_kbxMidiAlignment, alignment);
    auto* tutorials = new QGfxButton(KbxAttributes({a_fontPoint.WithNumber(10.0),
                                                    KbxColour(a_backgroundColor, "22:99:ff.BB"),
                                                    a_id.WithViewId(e_tutorialsButton),
                                                    a_defaultText.WithText("VIEW ONLINE TUTORIALS")}));
    KbxAddAt(page, 432, 106, 146, 18, tutorials);
    // The click hands over the id set above as 64 bits, and OpenHelpPage takes it as 32.
    tutorials->SignalClick().connect([this](const int64_t& i_id) { OpenHelpPage(int32_t(i_id)); });
}

// Connects the trigger list's three position signals. Onset and loudness go to this window's own
// sliders, similarity to the learn panel, which turns the value round before passing it on.
// Without an event manager nothing is connected.
void CKBXUI::ConnectTriggerList()
{
    CKbxEventManager* events = m_context->eventManager;
    if (!events)
        return;
    m_triggerListConnections = {
        events->OnsetPositionSignal().connect(sigc::mem_fun(*this, &CKBXUI::FeedSensitivity)),
        events->LoudnessPositionSignal().connect(sigc::mem_fun(*this, &CKBXUI::FeedLoudness)),
        events->SimilarityPositionSignal().connect(sigc::mem_fun(m_learnPanel, &CKbxLearnPanel::FeedSimilarity)),
    };
}
