// The Samples page's views: the header strip with the package buttons and
// the package's path, the accordion of the six set panes, the column of the
// two trigger sliders at the right and the strip of sample-playback
// controls along the bottom. Bind margins keep each view in place when the
// page's height changes.
#include "PQM/Source/Window/CKbxSamplePanel.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxAccordion.h"
#include "Common/QGfxViews/QGfxAccordionPane.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxFrame.h"
#include "Common/QGfxViews/QGfxPaddedFrame.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxSlider.h"
#include "Common/QGfxViews/QGfxStack.h"
#include "Common/QGfxViews/QGfxStateButton.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "PQM/Source/Waveform/CHistogramDataSource.h"
#include "PQM/Source/Window/CKBXSampleView.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Window/CKbxSampleStack.h"
#include "PQM/Source/Window/QGfxHistogramSlider.h"
#include "PQM/Source/Window/KbxViewAttributes.h"
#include "PQM/Source/Window/KbxWindowSizes.h"
#include "PQM/Source/Window/QGfxZoneSlider.h"

#include <initializer_list>

namespace {
// The window's full height and the height the pane views were drawn for.
constexpr int32_t c_windowHeight = int32_t(c_kbxWindowSize.height);
// Pane children get absolute sizes drawn for this height, and their top and bottom bind margins
// then carry them to other heights.
constexpr int32_t c_paneViewHeight = c_kbxSampleListHeight;
// A closed pane is just wide enough for its stack of rows: 3 units of margin, the 92 wide stack
// and 3 more make 98. The large view starts at x 98, so it lies wholly outside a closed pane.
constexpr int32_t c_closedPane = 98;
// The open width has to hold the right-most pane view: the histogram runs from 439 to 456, which
// leaves 5 units to the edge. With one pane open, the six need 461 + 5 * 98 + 5 * 6 = 981 units.
constexpr int32_t c_openPane = 461;
constexpr int32_t c_paneGap = 6;
// Control indices of the tool the page's views are bound to.
constexpr int32_t c_compressionControl = 4;
constexpr int32_t c_levelControl = 5;

QAttribute Int(const QAttribute& i_key, int32_t i_value) { return i_key.WithInteger(i_value); }
QAttribute Number(const QAttribute& i_key, double i_value) { return i_key.WithNumber(i_value); }

// Places a child by origin and size in the parent's coordinates. Where the child also has bind
// margins, those decide its place along the bound edges, so several callers pass an origin that is
// only nominal.
QGfxView* Add(QGfxView* i_parent, float i_x, float i_y, float i_width, float i_height, QGfxView* i_child)
{
    return i_parent->AddChild(QGfxPointF(i_x, i_y), QGfxSizeF(i_width, i_height), i_child);
}

// The package buttons share their look.
QAttributes PackageButton(const char* i_text, int32_t i_id)
{
    // The view id is also the command: a click hands it to HandleCommand, so it must be one of the
    // panel's command constants.
    return KbxAttributes({a_defaultText.WithText(i_text), KbxColour(a_backgroundColor, "22:cc:ff.88"), Number(a_fontPoint, 10),
                a_id.WithViewId(i_id), Int(a_textJustification, 1), Int(a_verticalAlignment, 1)});
}

// The two attribute sets of the bottom strip's controls.
QAttributes ControlSetA(const char* i_background)
{
    // Unlike set B, this one also fixes the font face, the vertical alignment and a corner radius.
    // Both tie the control to its group's right edge, 2 units in.
    return KbxAttributes({Int(a_rightBindMargin, 2), Int(a_fontFace, 1), Number(a_fontPoint, 10), Int(a_verticalAlignment, 1),
                Int(a_textJustification, 1), Int(a_cornerRadius, 3), KbxColour(a_backgroundColor, i_background)});
}

QAttributes ControlSetB(const char* i_background)
{
    return KbxAttributes({Int(a_rightBindMargin, 2), Int(a_textJustification, 1), Number(a_fontPoint, 10),
                KbxColour(a_backgroundColor, i_background)});
}
} // namespace

// Builds the whole page in one pass. The shell and the event manager are stored before the page is
// tested, so a call without a page still leaves the panel able to use them, with no views made.
void CKbxSamplePanel::CreateViews(CQPlugInUIShell* i_shell, QGfxView* i_page, CKbxEventManager* i_events)
{
    m_shell = i_shell;
    m_events = i_events;
    if (i_page == nullptr)
        return;
    // The target size is the one the page is heading for, so a page that is still moving gets a
    // layout for its final width.
    const auto width = int32_t(i_page->GetSize(QGfxView::c_target).width);

    m_accordion = new QGfxAccordion(QGfxAccordion::c_horizontal, c_paneGap, c_closedPane, c_openPane,
                                    KbxAttributes({Int(a_topBindMargin, 26), Int(a_bottomBindMargin, 28)}));
    // The 22 units left free at the right hold the 17 wide slider column and a gap of 5. The top
    // margin of 26 clears the 19 high header, and the bottom margin of 28 clears the 20 high strip
    // by 8.
    Add(i_page, 0, 26, float(width - 22), float(c_windowHeight - 92 - 48), m_accordion);
    m_accordion->SignalDragStart().connect(sigc::mem_fun(*this, &CKbxSamplePanel::CanDragPane));
    m_accordion->SignalDragEnd().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnPaneDragEnd));

    // This must exist before the first pane is built, because BuildPane hands its raw pointer to
    // every histogram slider. The panel stays the owner and all six sliders share the one source.
    m_histogramSource = std::make_unique<CHistogramDataSource>();
    // The range of import ids sets the number of panes: 22 to 27 gives six, the first pane getting
    // 22. It has to agree with c_sets, which the loop doesn't consult.
    for (int32_t importId = c_firstImportCommand; importId <= c_lastImportCommand; ++importId)
        BuildPane(m_accordion->AddPane(), importId);

    // On a first build the header's buttons and path text are still null during this refresh,
    // since BuildHeader comes next.
    RefreshAllPanes();
    BuildHeader(i_page, width);
    BuildRightColumn(i_page, width);
    BuildBottomStrip(i_page, width);
}

// Fills one pane with views for both its states, then hides those that belong to an open pane. The
// order in which the buttons join the frame counts: IMPORT, toggle, name. The name button is
// looked up as the frame's third button, so a new button must not go in ahead of it.
void CKbxSamplePanel::BuildPane(QGfxAccordionPane* i_pane, int32_t i_importId)
{
    // Opening is heard when the pane's move ends, closing when it begins.
    i_pane->SignalLayoutEnd().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnPaneOpened));
    i_pane->SignalLayoutBegin().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnPaneClosed));

    auto* frame = new QGfxPaddedFrame(KbxAttributes({Int(a_cornerRadius, 5), KbxColour(a_backgroundColor, "ee.ff.ff:30")}));
    i_pane->AddChild(i_pane->GetBounds(QGfxView::c_target), frame);
    // Zero margins on all four sides make the frame follow the pane as it widens from 98 to 461,
    // and the children's right margins are measured from that moving edge.
    frame->SetBindMargins(0, 0, 0, 0);

    auto* import = new QGfxButton(KbxAttributes({a_defaultText.WithText("IMPORT"), KbxColour(a_backgroundColor, "77.bb.99.cc"),
                                       Number(a_fontPoint, 9), a_id.WithViewId(i_importId),
                                       Int(a_textJustification, 1), Int(a_verticalAlignment, 1),
                                       Int(a_topBindMargin, 5), Int(a_leftBindMargin, 5), Int(a_cornerRadius, 3)}));
    Add(frame, 19, 3, 43, 13, import);
    import->SignalClick().connect([this](const int64_t& i_id) { HandleCommand(int32_t(i_id)); });

    auto* stack = new CKbxSampleStack(KbxAttributes({Int(a_rightBindMargin, 3), Int(a_leftBindMargin, 3),
                                           Int(a_topBindMargin, 23), Int(a_bottomBindMargin, 3),
                                           KbxColour(a_backgroundColor, "aa.aa.bb.cc")}));
    Add(frame, 3, 3, 92, 10, stack);
    stack->SignalRowsChanged().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnStackRowsChanged));
    stack->SignalDropped().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnSampleDropped));
    stack->SignalRemoved().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnSampleRemoved));
    stack->SignalRowClicked().connect(sigc::mem_fun(*this, &CKbxSamplePanel::OnStackRowClicked));

    auto* toggle = new QGfxButton(KbxAttributes({KbxColour(a_backgroundColor, "dd.ff.dd:88"), Int(a_topBindMargin, 5),
                                       Int(a_rightBindMargin, 4), Int(a_cornerRadius, 3)}));
    // Only the size matters here, as the margins give the place. The button keeps 4 units from the
    // right edge, so its left side is at 98 - 4 - 17 = 77 in a closed pane and at 461 - 4 - 17 =
    // 440 in an open one.
    frame->AddChild(QGfxRectF(0, 0, 17, 13), toggle);
    Add(toggle, 0, 0, 13, 9,
        new QGfxPng("right_arrows.png",
                    KbxAttributes({Number(a_opacity, 0.7), Int(a_leftBindMargin, 2), Int(a_topBindMargin, 2)})));
    // The toggle has no command id. The captured pane says which one to open or close, so this
    // click bypasses HandleCommand.
    toggle->SignalClick().connect([this, i_pane](const int64_t&) { TogglePane(i_pane); });
    // Keeps the button with its pane, so code that holds only the pane can reach the toggle.
    i_pane->SetUserValue(toggle);

    // The view is bound at top and bottom only: it grows with the page's height but keeps its
    // width of 319, ending at 417, 8 units short of the zone slider.
    auto* view = new CKBXSampleView(QGfxRectF(0, 0, 319, 320),
                                    KbxAttributes({KbxColour(a_backgroundColor, "00.00.00.88"), Int(a_topBindMargin, 23),
                                         Int(a_bottomBindMargin, 3)}));
    frame->AddChild(QGfxPointF(98, 23), view);

    auto* name = new QGfxButton(KbxAttributes({a_id.WithViewId(c_sampleNameCommand), Int(a_cornerRadius, 2),
                                     a_defaultText.WithText(""), KbxColour(a_backgroundColor, "ff.ff.ff.00"),
                                     Number(a_fontPoint, 10), Int(a_textJustification, 2),
                                     Int(a_verticalAlignment, 1)}));
    // The width comes from the large view, so the view must be created first: 319 - 1 = 318. The
    // button ends at y 19, above the view's top at 23.
    Add(frame, 98, 4, view->GetSize(QGfxView::c_target).width - 1, 15, name);
    name->SignalClick().connect([this](const int64_t& i_id) { HandleCommand(int32_t(i_id)); });

    auto* histogram = new QGfxHistogramSlider(
        KbxAttributes({KbxColour(a_backgroundColor, "66.66.66.00"), KbxColour(a_dataColor, "ff:ff:ff:ff"),
             KbxColour(a_disabledDataColor, "4c:4c:4c:ff"), KbxColour(a_knobColor, "7f:ff:ff:66"), a_rejectClick,
             Int(a_topBindMargin, 25), Int(a_bottomBindMargin, 5)}),
        m_histogramSource.get());
    // This spans x 439 to 456 and so shares 2 units with the zone slider, which spans 425 to 441.
    // Moving either one means checking the other.
    Add(frame, 439, 25, 17, float(c_paneViewHeight - 5), histogram);

    auto* zones = new QGfxZoneSlider(KbxAttributes({KbxColour(a_backgroundColor, "55:55:55:00"),
                                          KbxColour(a_xPointColor, "33:33:33:44"), KbxColour(a_capColor, "ff.ff.ff:88"),
                                          Int(a_topBindMargin, 23), Int(a_bottomBindMargin, 4)}));
    Add(frame, 425, 23, 16, float(c_paneViewHeight), zones);

    // Panes start closed, so the four views of the open state start hidden, each by its own call.
    // A view added for the open state needs the same.
    view->Hide();
    // Without sample sets the view is left with no data source, but the pane is still built in
    // full.
    if (CKBXSamples* samples = Samples())
        view->SetDataSource(samples);
    // The view's offset, zoom and length requests come back to this panel through
    // IKBXSampleViewClient.
    view->SetClient(this);
    name->Hide();
    histogram->Hide();
    zones->Hide();
    // All six zone sliders are bound to the same control. Without a shell the page is built
    // unbound.
    if (m_shell != nullptr)
        m_shell->BindView(c_layerControl, zones);
}

// Buttons at the left have fixed places, while SAVE AS and CLEAR are measured from the right edge.
// The path text ends at 106 + 621 = 727 and SAVE AS starts at the width less 115, so a page
// narrower than 842 would make them overlap.
void CKbxSamplePanel::BuildHeader(QGfxView* i_page, int32_t i_width)
{
    Add(i_page, 0, 0, float(i_width - 53), 19,
        new QGfxFrame(KbxAttributes({Int(a_cornerRadius, 4), a_backgroundColor.WithColour(QGfxColor(0.6, 0.8, 0.9, 0.15))})));
    const auto command = [this](const int64_t& i_id) { HandleCommand(int32_t(i_id)); };

    m_loadButton = new QGfxButton(PackageButton("LOAD", c_loadCommand));
    Add(i_page, 2, 2, 46, 15, m_loadButton);
    m_saveButton = new QGfxButton(PackageButton("SAVE", c_saveCommand));
    Add(i_page, 52, 2, 46, 15, m_saveButton);

    m_packagePath = new QGfxText("", KbxAttributes({a_textColor.WithColour(QGfxColor(1, 1, 1, 0.8)), Number(a_fontPoint, 11),
                                          Int(a_verticalAlignment, 1), Int(a_textJustification, 0)}));
    Add(i_page, 106, 0, 621, 19, m_packagePath);
    SetPackagePath(std::string());

    m_saveAsButton = new QGfxButton(PackageButton("SAVE AS", c_saveAsCommand));
    Add(i_page, float(i_width - 115), 2, 60, 15, m_saveAsButton);
    // Called once the load, save and save-as buttons exist. On a first build m_clearButton is
    // still null here.
    UpdatePackageButtons();

    m_clearButton = new QGfxButton(KbxAttributes({a_defaultText.WithText("CLEAR"), KbxColour(a_backgroundColor, "ff.66.44.88"),
                                        Number(a_fontPoint, 10), a_id.WithViewId(c_clearCommand),
                                        Int(a_textJustification, 1), Int(a_verticalAlignment, 1)}));
    Add(i_page, float(i_width - 46), 0, 46, 19, m_clearButton);

    // One handler serves all four buttons, since the id in the click tells them apart.
    for (QGfxButton* button : {m_loadButton, m_saveButton, m_saveAsButton, m_clearButton})
        button->SignalClick().connect(command);
}

void CKbxSamplePanel::BuildRightColumn(QGfxView* i_page, int32_t i_width)
{
    auto* column = new QGfxStack(QGfxStack::e_vertical, 10,
                                 KbxAttributes({Int(a_topBindMargin, 26), Int(a_bottomBindMargin, 28)}));
    // The margins equal the accordion's, so column and panes keep the same top and bottom at any
    // page height.
    Add(i_page, float(i_width - 17), 26, 17, 320, column);
    const auto slider = [column](int32_t) {
        auto* view = new QGfxSlider(KbxAttributes({KbxColour(a_backgroundColor, "aa.bb.cc.38"), a_reverseDirection}));
        // Both sliders take an equal share of the column: each is stacked
        // with the column's height times 1000 as its own.
        const float share = column->GetSize(QGfxView::c_target).height * 1000.0f;
        view->SetFrame(QGfxRectF(0, 0, column->GetSize(QGfxView::c_target).width, share), QGfxView::c_target, true);
        // Setting the current frame as well as the target leaves no difference between them to
        // animate, so the sliders don't grow into place.
        view->SetFrame(QGfxRectF(0, 0, column->GetSize(QGfxView::c_target).width, share), QGfxView::c_current, true);
        column->Append(view);
        return view;
    };
    QGfxSlider* compression = slider(0);
    Add(compression, 4, 6, 12, 9, new QGfxPng("hpx.comphi.png", QAttributes()));
    // The bottom margin ties this image to the slider's lower end while the other stays near the
    // top, so the two mark the ends at any height.
    Add(compression, 4, 3, 12, 9, new QGfxPng("hpx.complo.png", Int(a_bottomBindMargin, 6)));
    QGfxSlider* level = slider(1);
    Add(level, 2, 4, 13, 14, new QGfxPng("loud.png", QAttributes()));
    Add(level, 0, 3, 13, 14, new QGfxPng("quiet.png", Int(a_bottomBindMargin, 3)));
    if (m_shell != nullptr) {
        m_shell->BindView(c_compressionControl, compression);
        m_shell->BindView(c_levelControl, level);
    }
}

void CKbxSamplePanel::BuildBottomStrip(QGfxView* i_page, int32_t i_width)
{
    auto* strip = new QGfxFrame(KbxAttributes({Int(a_cornerRadius, 4),
                                     a_backgroundColor.WithColour(QGfxColor(0.7, 0.8, 0.7, 0.0)),
                                     Int(a_bottomBindMargin, 0)}));
    // The strip is added at the top, and its bottom margin of 0 takes it down to the page's lower
    // edge.
    Add(i_page, 0, 0, float(i_width), 20, strip);

    // One row of the table describes a label and its control. The x of a group counts from the
    // strip, the label's and control's from the group. A control's right margin of 2 overrides
    // controlX: the 72 wide control in the 189 wide group starts at 189 - 2 - 72 = 115, past its
    // label's end at 108.
    struct SGroup {
        float x, width;
        QGfxColor colour;
        const char* label;
        float labelX, labelWidth;
        int32_t labelLeftMargin;  // -1: none
        int32_t labelJustification;  // -1: none
        float controlX, controlWidth;
        char controlSet;  // 'A', 'B' or 's' (the slider)
        const char* background;
        int32_t control;
    };
    const QGfxColor green(0.7, 0.8, 0.7, 0.25);
    const QGfxColor blue(0.7, 0.8, 0.95, 0.25);
    const QGfxColor violet(0.8, 0.7, 0.8, 0.25);
    // Neighbours of one colour are 9 units apart, and a change of colour leaves 23 or 25. The last
    // group ends at 934 + 73 = 1007, which is the width the strip needs.
    const SGroup groups[] = {
        {0, 120, green, "layer blending", 0, 80, 4, 0, 0, 35, 'A', "aa.ff.dd.88", 17},
        {129, 146, green, "velocity", 2, 45, -1, 2, 0, 90, 'A', "aa.ff.dd.88", 18},
        {298, 116, blue, "voicing", 0, 42, 5, 0, 0, 65, 'B', "aa.dd.ff.aa", 19},
        {423, 189, blue, "stack playback order", 4, 104, -1, 2, 425, 72, 'B', "aa.dd.ff.aa", 16},
        {637, 115, violet, "phase invert", 0, 70, 4, -1, 0, 35, 'B', "ee.aa.ff:88", 22},
        {761, 164, violet, "blend", 0, 35, 4, 0, 0, 120, 's', "ee.aa.ff:88", 20},
        {934, 73, violet, "pad", 0, 25, 4, 0, 0, 40, 'B', "ee.aa.ff:88", 21},
    };
    for (const SGroup& g : groups) {
        auto* group = new QGfxFrame(KbxAttributes({Int(a_cornerRadius, 4), a_backgroundColor.WithColour(g.colour)}));
        Add(strip, g.x, 0, g.width, 19, group);

        QAttributes label = KbxAttributes({Number(a_fontPoint, 10), Int(a_verticalAlignment, 1)});
        // Zero is a real margin or justification, so only a negative entry leaves the attribute
        // out and the text view's default in force.
        if (g.labelLeftMargin >= 0)
            label = QAttributes(label, Int(a_leftBindMargin, g.labelLeftMargin));
        if (g.labelJustification >= 0)
            label = QAttributes(label, Int(a_textJustification, g.labelJustification));
        Add(group, g.labelX, 0, g.labelWidth, 19, new QGfxText(g.label, label));

        QGfxView* control = nullptr;
        if (g.controlSet == 's')
            control = new QGfxSlider(KbxAttributes({Int(a_rightBindMargin, 2), KbxColour(a_backgroundColor, g.background),
                                          Number(a_fontPoint, 10)}));
        else
            control = new QGfxStateButton(g.controlSet == 'A' ? ControlSetA(g.background)
                                                              : ControlSetB(g.background));
        Add(group, g.controlX, 2, g.controlWidth, 15, control);
        if (m_shell != nullptr)
            m_shell->BindView(g.control, control);

        // The captions are children of the group, placed by right margins within the slider's span
        // of 42 to 162: "dry" covers 164 - 69 - 40 = 55 to 95, "wet" 164 - 17 - 65 = 82 to 147.
        if (g.controlSet == 's') {
            const QAttributes small = KbxAttributes({KbxColour(a_textColor, "ff.ff.ff.aa"), Number(a_fontPoint, 9),
                                           Int(a_verticalAlignment, 1)});
            Add(group, 0, 0, 40, 18,
                new QGfxText("dry", QAttributes(QAttributes(small, Int(a_rightBindMargin, 69)),
                                                Int(a_textJustification, 0))));
            Add(group, 0, 0, 65, 18,
                new QGfxText("wet", QAttributes(QAttributes(small, Int(a_rightBindMargin, 17)),
                                                Int(a_textJustification, 2))));
        }
    }
}
