/*
 * Runs a page of sample sets shown as accordion panes: it turns button commands, plug-in messages,
 * drags and clicks into changes to the shared CKBXSamples, then redraws from it. The panes keep no
 * set data of their own; views are found afresh in each pane's frame by type and order, so the
 * child order of a frame matters. A change usually ends in RefreshAllPanes, which rebuilds rows,
 * colours, zones and enabled states from the sets. m_openSet (-1 for none) picks the set the large
 * view, zones and name show, and m_setsChanged forces their redraw in the next full refresh. The
 * sets are read and changed under their lock, which nested calls on the same thread take again.
 */
#include "PQM/Source/Window/CKbxSamplePanel.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfxViews/QGfxAccordion.h"
#include "Common/QGfxViews/QGfxAccordionPane.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/XPlatform/XDesktop.h"
#include "PQM/Source/Waveform/CHistogramDataSource.h"
#include "PQM/Source/Window/CKBXSampleView.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Window/CKbxSampleStack.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Window/QGfxHistogramSlider.h"
#include "PQM/Source/Window/QGfxZoneSlider.h"
#include "PQM/Source/SKbxContext.h"

#include <algorithm>

namespace M = KbxMessages;

namespace {
constexpr float c_fadeInSeconds = 0.3f;
constexpr float c_fadeOutSeconds = 0.05f;
// The hit zoom shows 8 ms around the hit.
constexpr double c_hitZoomSeconds = 0.008;
// 1 / 32767: a trigger's 16-bit velocity as 0..1.
constexpr double c_velocityScale = 3.051851e-5;

// Accepts null so that callers can pass a pane's views without checking the optional ones, such as
// the histogram.
void Fade(QGfxView* i_view, bool i_in)
{
    if (i_view == nullptr)
        return;
    QGfxAnimator* fade = i_in ? static_cast<QGfxAnimator*>(new QGfxAnimator_FadeIn(c_fadeInSeconds, 0))
                              : static_cast<QGfxAnimator*>(new QGfxAnimator_FadeOut(c_fadeOutSeconds, 0));
    // A refused animator stays ours and has to be freed here; an accepted one belongs to the view.
    if (!i_view->StartAnimator(fade))
        delete fade;
}

// Entries read defensively: missing or of another type reads as the default.
bool FlagEntry(EpMessage<4096>& i_message, const char* i_key)
{
    // Find makes the entry current and GetFoundBool then reads that entry, so the two have to run
    // in this order on the same message.
    return i_message.Find(i_key) && i_message.GetFoundBool(false);
}
} // namespace

CKbxSamplePanel::CKbxSamplePanel(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context)) {}

CKbxSamplePanel::~CKbxSamplePanel() = default;

// Falls back to the process-wide object when the panel was made without a context. Either source
// can be null, so callers test the result before they lock.
CKBXSamples* CKbxSamplePanel::Samples() const
{
    return m_context ? m_context->samples : g_kbxSamples;
}

IConnectorHack* CKbxSamplePanel::Connector() const
{
    return m_context ? m_context->connector : g_connector;
}

// Messages are dropped while there is no shell.
void CKbxSamplePanel::Send(const EpMessage<4096>& i_message)
{
    if (m_shell != nullptr)
        m_shell->SendMessageToPlugIn(i_message);
}

void CKbxSamplePanel::SendNamed(const char* i_name)
{
    EpMessage<4096> message;
    message.SetName(i_name);
    Send(message);
}

// Runs from red to green: 0 gives (0.8, 0.1, 0.2) and 1 gives (0.2, 0.7, 0.2), with blue and alpha
// fixed. Callers keep i_t within 0..1.
QGfxColor CKbxSamplePanel::RampColor(double i_t)
{
    return QGfxColor(0.8 - 0.6 * i_t, 0.1 + 0.6 * i_t, 0.2, 0.7);
}

// ---- Lookups ---------------------------------------------------------------

QGfxView* CKbxSamplePanel::GetPaneFrame(int32_t i_set)
{
    // An index outside the sets, including the -1 that stands for no open set, gives null, so the
    // getters built on this can be called without a range check.
    if (m_accordion == nullptr || i_set < 0 || i_set >= c_sets)
        return nullptr;
    QGfxAccordionPane* pane = m_accordion->GetPane(i_set);
    if (pane == nullptr || pane->GetChildren().empty())
        return nullptr;
    // The pane's first child is the frame that holds all of the set's views.
    return pane->GetChildren().front();
}

// Walks the frame's direct children and counts i_nth down on each match, so 0 returns the first
// view of type T and 2 the third. Derived types match too, because the test is a dynamic_cast.
template <typename T>
T* CKbxSamplePanel::FindInFrame(int32_t i_set, int i_nth)
{
    QGfxView* frame = GetPaneFrame(i_set);
    if (frame == nullptr)
        return nullptr;
    for (QGfxView* child : frame->GetChildren()) {
        if (auto* view = dynamic_cast<T*>(child)) {
            if (i_nth-- == 0)
                return view;
        }
    }
    return nullptr;
}

CKbxSampleStack* CKbxSamplePanel::GetSampleStack(int32_t i_set) { return FindInFrame<CKbxSampleStack>(i_set); }
CKBXSampleView* CKbxSamplePanel::GetSampleView(int32_t i_set) { return FindInFrame<CKBXSampleView>(i_set); }
QGfxZoneSlider* CKbxSamplePanel::GetZoneSlider(int32_t i_set) { return FindInFrame<QGfxZoneSlider>(i_set); }
QGfxHistogramSlider* CKbxSamplePanel::GetHistogramSlider(int32_t i_set)
{
    return FindInFrame<QGfxHistogramSlider>(i_set);
}
// The three buttons share a type and differ here by their order in the frame alone: import,
// toggle, name. Inserting another button ahead of them would shift all three getters, and
// ViewsOfPane as well.
QGfxButton* CKbxSamplePanel::GetImportButton(int32_t i_set) { return FindInFrame<QGfxButton>(i_set, 0); }
QGfxButton* CKbxSamplePanel::GetToggleButton(int32_t i_set) { return FindInFrame<QGfxButton>(i_set, 1); }
QGfxButton* CKbxSamplePanel::GetNameButton(int32_t i_set) { return FindInFrame<QGfxButton>(i_set, 2); }

int32_t CKbxSamplePanel::IndexOfStack(const QGfxView* i_view)
{
    // Without this test a null view would equal the null that GetSampleStack returns for a set
    // with no stack, and that set would be reported as the match.
    if (i_view == nullptr)
        return -1;
    for (int32_t set = 0; set < c_sets; ++set)
        if (GetSampleStack(set) == i_view)
            return set;
    return -1;
}

// Searches the panes for the button with this id rather than computing the set from the id, so the
// result follows the pane the button sits in now. An id that no import button has gives 0.
int32_t CKbxSamplePanel::FindSetOfButton(int32_t i_id)
{
    for (int32_t set = 0; set < c_sets; ++set) {
        QGfxButton* button = GetImportButton(set);
        if (button != nullptr && button->GetId() == i_id)
            return set;
    }
    return 0;
}

// ---- IKbxPanel --------------------------------------------------------------

void CKbxSamplePanel::ControlChanged(int32_t, float, int32_t) {}

void CKbxSamplePanel::HandleCommand(int32_t i_id)
{
    if (i_id == c_sampleNameCommand) {
        CKBXSamples* samples = Samples();
        if (samples == nullptr)
            return;
        // Held until the name has been passed on, since the sample belongs to the sets.
        CKbxSetsLockScope lock(samples->GetLock());
        if (SSample* sample = samples->GetSelectedSample(-1))
            RevealInFinder(sample->GetName().c_str());
    } else if (i_id >= c_firstImportCommand && i_id <= c_lastImportCommand) {
        EpMessage<4096> message;
        message.SetName(M::c_loadSamples);
        message.AddInt32(M::c_setKey, FindSetOfButton(i_id));
        Send(message);
    } else if (i_id == c_clearCommand) {
        ClearAll();
    } else if (i_id == c_saveCommand) {
        SendNamed(M::c_export);
    } else if (i_id == c_saveAsCommand) {
        SendNamed(M::c_exportAs);
    } else if (i_id == c_loadCommand) {
        SendNamed(M::c_import);
    }
}

void CKbxSamplePanel::HandleMessage(const EpMessage<4096>& i_message)
{
    // The handlers need a message they may modify, as FlagEntry's non-const parameter shows, so
    // they work on a copy.
    EpMessage<4096> message(i_message);
    if (message.IsNamed(M::c_draw)) {
        const std::string view = message.GetString(M::c_viewKey, M::c_nullText);
        // A crossfade redraw concerns the sample view alone; an interval redraw also moves the
        // zone borders, so it refreshes the zones too.
        if (view == M::c_crossfadeView || view == M::c_intervalView)
            RefreshSampleView(m_openSet, true);
        if (view == M::c_intervalView)
            RefreshZones(m_blend);
    } else if (message.IsNamed(M::c_samplePlayMode)) {
        // A message without the blend entry turns blending off; any number but 0 turns it on.
        m_blend = message.Find(M::c_blendKey) && message.GetFoundInt32(0) != 0;
        RefreshZones(m_blend);
    } else if (message.IsNamed(M::c_sampleAdded)) {
        // Has to be set before the refresh: RefreshSetPane reads it to redraw the current set even
        // when another pane is being refreshed, and RefreshAllPanes clears it at the end.
        m_setsChanged = true;
        RefreshAllPanes();
    } else if (message.IsNamed(M::c_packageImported)) {
        SetPackagePath(message.GetString(M::c_packageKey, M::c_nullText));
        m_setsChanged = true;
        RefreshAllPanes();
    } else if (message.IsNamed(M::c_packageExported)) {
        // Exporting leaves the sets as they are, so the path and the buttons are enough and the
        // panes need no rebuild.
        SetPackagePath(message.GetString(M::c_packageKey, M::c_nullText));
        UpdatePackageButtons();
    } else if (message.IsNamed(M::c_playSample)) {
        if (CKBXSampleView* view = m_openSet >= 0 ? GetSampleView(m_openSet) : nullptr)
            view->Audition();
    } else if (message.IsNamed(M::c_clearAllSamples)) {
        ClearAll();
    } else if (message.IsNamed(M::c_packageState)) {
        // The flags are just stored. UpdatePackageButtons asks for this very message, so calling
        // it from here would start an endless round of request and reply.
        m_packageLoaded = FlagEntry(message, M::c_loadedKey);
        m_packageUnchanged = FlagEntry(message, M::c_sameKey);
    } else if (message.IsNamed(M::c_sampleControlChanged)) {
        UpdatePackageButtons();
    }
}

// ---- IKBXSampleViewClient --------------------------------------------------

int32_t CKbxSamplePanel::NudgeOffset(int32_t i_delta, int32_t, bool i_all)
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return 0;
    // Both refreshes below take this lock again while it is held, so it has to remain one that the
    // same thread can enter more than once.
    CKbxSetsLockScope lock(samples->GetLock());
    samples->NudgeOffset(i_delta, i_all);
    // -1 stands for the open set.
    RefreshSampleView(-1, false);
    UpdatePackageButtons();
    return 0;
}

int32_t CKbxSamplePanel::SetZoomToHit(bool i_on)
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return 0;
    CKbxSetsLockScope lock(samples->GetLock());
    // Stored before the view is looked up, so the choice holds even with no pane open;
    // RefreshSampleView reads it later.
    m_zoomToHit = i_on;
    if (m_openSet == -1)
        return 0;
    CKBXSampleView* view = GetSampleView(m_openSet);
    if (view == nullptr)
        return 0;
    const double maxLength = samples->GetMaxLength();
    const double preRoll = samples->GetPreRoll();
    double zoom = 1.0;
    // The zoom is the share of the whole length that 8 ms makes up. At 44100 Hz that is 352.8
    // samples, so a length of 43100 plus a pre-roll of 1000 gives 352.8 / 44100 = 0.008. When both
    // lengths are under 1 the zoom stays 1.0, which also keeps the divisor from being 0.
    if (m_zoomToHit && (maxLength >= 1.0 || preRoll >= 1.0))
        zoom = samples->GetSampleRate() * c_hitZoomSeconds / (maxLength + preRoll);
    view->ZoomTo(0.0, zoom);
    return 0;
}

int32_t CKbxSamplePanel::ResetOffset(bool i_all)
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return 0;
    CKbxSetsLockScope lock(samples->GetLock());
    samples->ResetOffset(i_all);
    RefreshSampleView(-1, false);
    return 0;
}

// Answers 0 when there are no samples to ask.
int32_t CKbxSamplePanel::GetPreRoll()
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return 0;
    CKbxSetsLockScope lock(samples->GetLock());
    return samples->GetPreRoll();
}

int32_t CKbxSamplePanel::GetMaxLength()
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return 0;
    CKbxSetsLockScope lock(samples->GetLock());
    return samples->GetMaxLength();
}

// ---- The window's calls -----------------------------------------------------

void CKbxSamplePanel::SetEnabled(bool i_enabled)
{
    // Set first, because UpdatePackageButtons and UpdatePaneStates both read it. The buttons are
    // optional and are skipped while they don't exist.
    m_enabled = i_enabled;
    if (m_loadButton != nullptr)
        m_loadButton->SetEnabled(i_enabled, c_dimmedAlpha);
    if (m_clearButton != nullptr)
        m_clearButton->SetEnabled(i_enabled, c_dimmedAlpha);
    UpdatePackageButtons();
    UpdatePaneStates();
}

void CKbxSamplePanel::SetRange(const ZebDataBounds& i_range)
{
    m_visibleRange = i_range;
    RefreshHistogram();
}

// Rebuilds the spread of trigger velocities in the visible range. It is drawn in set 0's slider
// whichever pane is open, and old values are cleared first so that repeated calls don't add up.
void CKbxSamplePanel::RefreshHistogram()
{
    if (m_events == nullptr || m_accordion == nullptr)
        return;
    QGfxHistogramSlider* slider = GetHistogramSlider(0);
    if (slider == nullptr)
        return;
    slider->ClearData();
    // Loud hits get low values, the same direction RefreshZones uses for its zones: velocity 32767
    // gives about 0, 8192 about 0.75 and 0 gives 1.
    for (const SKbxEvent& event : m_events->GetEventsInRange(m_visibleRange))
        slider->AddValue(float(1.0 - double(event.velocity) * c_velocityScale), false);
    slider->Update();
}

// Disabled stacks don't count as hit. If no enabled stack is under the mouse, the answer is the
// stored m_pointerSet.
int32_t CKbxSamplePanel::GetSetUnderMouse()
{
    for (int32_t set = 0; set < c_sets; ++set) {
        CKbxSampleStack* stack = GetSampleStack(set);
        if (stack != nullptr && stack->IsEnabled() && stack->IsMouseInside())
            return set;
    }
    return m_pointerSet;
}

bool CKbxSamplePanel::SetDropTargetsEnabled(bool i_on)
{
    // Kept as well as passed on, since the loop reaches just the stacks that exist at this moment.
    m_dropTargetsEnabled = i_on;
    for (int32_t set = 0; set < c_sets; ++set)
        if (CKbxSampleStack* stack = GetSampleStack(set))
            stack->SetDropEnabled(i_on);
    return true;
}

// ---- Panes -----------------------------------------------------------------

void CKbxSamplePanel::TogglePane(QGfxAccordionPane* i_pane)
{
    if (m_accordion == nullptr || i_pane == nullptr)
        return;
    // Laying out with null closes everything, so a second toggle of the open pane shuts it.
    // m_openSet is not touched here; OnPaneOpened and OnPaneClosed keep it for panes that open and
    // close.
    m_accordion->LayoutPanes(m_accordion->GetOpenPane() == i_pane ? nullptr : i_pane);
}

void CKbxSamplePanel::CloseAllPanes()
{
    if (m_accordion != nullptr)
        m_accordion->LayoutPanes(nullptr);
    // Reset at once rather than left to OnPaneClosed, so that code running right after this call
    // already sees no open set.
    m_openSet = -1;
}

// Refuses the drag of a pane whose stack is empty. Otherwise it starts the drag state, in which
// panes with an empty stack are dimmed; OnPaneDragEnd has to follow to end that state.
bool CKbxSamplePanel::CanDragPane(int i_index)
{
    CKbxSampleStack* dragged = GetSampleStack(i_index);
    if (dragged != nullptr && dragged->GetCount() == 0)
        return false;
    // While this is set, RefreshSampleView and RefreshZones return without doing anything.
    m_dragging = true;
    for (int32_t set = 0; set < c_sets; ++set)
        if (CKbxSampleStack* stack = GetSampleStack(set))
            if (QGfxAccordionPane* pane = m_accordion->GetPane(set))
                pane->SetEnabled(stack->GetCount() != 0, c_dimmedAlpha);
    return true;
}

void CKbxSamplePanel::OnPaneDragEnd(bool i_moved, int i_from, int i_to)
{
    // Cleared before anything else, as the refreshes below would do nothing while it is set.
    m_dragging = false;
    if (!i_moved) {
        // Nothing moved, but CanDragPane changed which panes are enabled, so the normal states are
        // put back.
        UpdatePaneStates();
        return;
    }
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    samples->MoveSet(i_from, i_to);
    if (m_openSet == i_from)
        m_openSet = i_to;
    else if (m_openSet == i_to)
        m_openSet = i_from;
    RefreshAllPanes();
}

// Collects a pane's views when the caller has the pane but not its set index. The first view of
// each type wins, and a pane without a frame gives the empty result.
CKbxSamplePanel::SPaneViews CKbxSamplePanel::ViewsOfPane(QGfxAccordionPane* i_pane)
{
    SPaneViews views;
    if (i_pane == nullptr || i_pane->GetChildren().empty())
        return views;
    int buttons = 0;
    for (QGfxView* child : i_pane->GetChildren().front()->GetChildren()) {
        if (!views.sample)
            views.sample = dynamic_cast<CKBXSampleView*>(child);
        if (!views.zones)
            views.zones = dynamic_cast<QGfxZoneSlider*>(child);
        if (!views.histogram)
            views.histogram = dynamic_cast<QGfxHistogramSlider*>(child);
        if (!views.stack)
            views.stack = dynamic_cast<CKbxSampleStack*>(child);
        if (auto* button = dynamic_cast<QGfxButton*>(child))
            if (++buttons == 3)
                views.name = button;
    }
    return views;
}

void CKbxSamplePanel::OnPaneOpened(QGfxAccordionPane* i_pane, bool i_open, void*& io_toggle)
{
    if (!i_open)
        return;
    const SPaneViews views = ViewsOfPane(i_pane);
    CKBXSamples* samples = Samples();
    // The histogram is not required here: it may be null, and Fade ignores null.
    if (views.sample != nullptr && views.name != nullptr && views.zones != nullptr && samples != nullptr) {
        for (QGfxView* view : {static_cast<QGfxView*>(views.sample), static_cast<QGfxView*>(views.zones),
                               static_cast<QGfxView*>(views.name), static_cast<QGfxView*>(views.histogram)})
            Fade(view, true);
        CKbxSetsLockScope lock(samples->GetLock());
        for (int32_t set = 0; set < c_sets; ++set) {
            // The callback brings a pane, not an index, so the set is identified by the sample
            // view both lookups share. m_openSet has to be set before RefreshCurrentSet, which
            // draws whatever set it names.
            if (GetSampleView(set) == views.sample) {
                m_openSet = set;
                samples->SelectSet(set);
                RefreshCurrentSet();
                break;
            }
        }
    }
    // The pointer arrives untyped and the cast is unchecked, so the caller has to pass a
    // QGfxButton or null.
    auto* toggle = static_cast<QGfxButton*>(io_toggle);
    // i_open is true by now, so the opened pane's toggle ends up disabled whatever its stack
    // holds.
    if (toggle != nullptr && views.stack != nullptr)
        toggle->SetEnabled(!i_open && views.stack->GetCount() != 0, c_dimmedAlpha);
}

void CKbxSamplePanel::OnPaneClosed(QGfxAccordionPane* i_pane, bool i_open, void*&)
{
    if (i_open || Samples() == nullptr)
        return;
    const SPaneViews views = ViewsOfPane(i_pane);
    if (views.sample == nullptr || views.zones == nullptr || views.name == nullptr)
        return;
    for (QGfxView* view : {static_cast<QGfxView*>(views.sample), static_cast<QGfxView*>(views.zones),
                           static_cast<QGfxView*>(views.name), static_cast<QGfxView*>(views.histogram)})
        Fade(view, false);
    // Cleared whichever pane closed. When one pane replaces another, the closing call therefore
    // has to come before OnPaneOpened, or the newly opened set would be lost.
    m_openSet = -1;
}

// Moves a pane and its set together so that pane index and set index keep matching. It redraws
// nothing itself: it sets m_setsChanged, and the callers follow with RefreshAllPanes.
void CKbxSamplePanel::MovePane(int32_t i_from, int32_t i_to)
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    // Runs before the test for equal indexes, so an open set that has become empty is closed even
    // when it has nowhere to move.
    if (i_from == m_openSet && samples->GetLayerCount(i_from) == 0)
        CloseAllPanes();
    if (i_from == i_to || m_accordion == nullptr)
        return;
    QGfxAccordionPane* pane = m_accordion->GetPane(i_from);
    if (pane == nullptr)
        return;
    m_accordion->MovePane(pane, i_to);
    samples->MoveSet(i_from, i_to);
    m_setsChanged = true;
}

// ---- Package -------------------------------------------------------------------

void CKbxSamplePanel::UpdatePackageButtons()
{
    // Both buttons stay off when there are no samples, no sets or the panel is disabled; in those
    // cases the plug-in is not asked either.
    bool save = false;
    bool saveAs = false;
    CKBXSamples* samples = Samples();
    if (samples != nullptr) {
        CKbxSetsLockScope lock(samples->GetLock());
        if (samples->GetSetCount() > 0 && m_enabled) {
            // The reply arrives before the send returns.
            SendNamed(M::c_sendPackageState);
            save = !m_packageUnchanged;
            saveAs = m_packageLoaded;
        }
    }
    if (m_saveButton != nullptr)
        m_saveButton->SetEnabled(save, c_dimmedAlpha);
    if (m_saveAsButton != nullptr)
        m_saveAsButton->SetEnabled(saveAs, c_dimmedAlpha);
}

void CKbxSamplePanel::SetPackagePath(const std::string& i_path)
{
    // An empty path shows the placeholder text, while the message below still carries the empty
    // path itself.
    if (m_packagePath != nullptr)
        m_packagePath->SetText(i_path.empty() ? std::string(c_noPackageText) : i_path, true);
    EpMessage<4096> message;
    message.SetName(M::c_setPackagePath);
    message.AddString(M::c_packageKey, i_path);
    Send(message);
}

void CKbxSamplePanel::ClearAll()
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return;
    // The rows go before the sets are emptied: RemoveAllSampleRows counts rows by the sets' layer
    // counts, and each row lets go of its sample first.
    RemoveAllSampleRows();
    SetPackagePath(std::string());
    CKbxSetsLockScope lock(samples->GetLock());
    samples->ClearAll();
    RefreshAllPanes();
}

// ---- Refreshes --------------------------------------------------------------------

void CKbxSamplePanel::RefreshSetPane(int32_t i_set)
{
    CKBXSamples* samples = Samples();
    // Also catches the -1 that IndexOfStack gives for an unknown stack.
    if (samples == nullptr || i_set < 0 || i_set >= c_sets)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    int32_t layers = samples->GetLayerCount(i_set);
    if (layers == 0 && i_set == m_openSet)
        CloseAllPanes();
    if (CKbxSampleStack* stack = GetSampleStack(i_set)) {
        for (int32_t j = 0; j < layers; ++j) {
            // Row j shows sample j. A missing row is appended at the end of the stack, so j has to
            // rise from 0 for the positions to agree.
            auto* row = dynamic_cast<CKBXSampleView*>(stack->GetView(size_t(j)));
            if (row == nullptr)
                row = CreateSampleRow(i_set, j);
            if (row != nullptr)
                row->SetSample(samples->GetSampleAt(i_set, j));
        }
        layers = samples->GetLayerCount(i_set);
        for (int32_t j = 0; j < layers; ++j)
            if (auto* row = dynamic_cast<CKBXSampleView*>(stack->GetView(size_t(j))))
                row->SetColor(RampColor(layers > 1 ? double(j) / double(layers - 1) : 0.0));
    }
    // With no pane open, the first set opens by itself once it has a sample. m_openSet is written
    // here as well, so the refresh below draws set 0 without depending on when OnPaneOpened runs.
    if (i_set == 0 && m_openSet == -1 && layers > 0 && m_accordion != nullptr) {
        TogglePane(m_accordion->GetPane(0));
        m_openSet = 0;
    }
    // RefreshCurrentSet draws the open set, not i_set, so after a change to the sets it also runs
    // for panes that are closed.
    if (i_set == m_openSet || m_setsChanged)
        RefreshCurrentSet();
}

void CKbxSamplePanel::RefreshAllPanes()
{
    for (int32_t set = 0; set < c_sets; ++set)
        RefreshSetPane(set);
    // Cleared after the loop so that each pane's refresh still sees it. The pane states come next
    // because they depend on the row counts the loop has just brought up to date.
    m_setsChanged = false;
    UpdatePaneStates();
    UpdatePackageButtons();
}

void CKbxSamplePanel::RefreshCurrentSet()
{
    RefreshSampleView(-1, false);
    RefreshZones(m_blend);
    RefreshHistogram();
}

// Makes the sets fill in order: a pane after the first is usable only when the one before it has
// rows. With samples in set 0 alone, panes 0 and 1 are enabled, while later ones are dimmed and
// their import and toggle buttons hidden.
void CKbxSamplePanel::UpdatePaneStates()
{
    if (m_accordion == nullptr)
        return;
    if (QGfxAccordionPane* first = m_accordion->GetPane(0))
        first->SetEnabled(m_enabled, c_dimmedAlpha);
    RelayoutSampleRows(0);
    for (int32_t k = 1; k < c_sets; ++k) {
        QGfxAccordionPane* pane = m_accordion->GetPane(k);
        QGfxButton* previousToggle = GetToggleButton(k - 1);
        CKbxSampleStack* previousStack = GetSampleStack(k - 1);
        QGfxButton* toggle = GetToggleButton(k);
        QGfxButton* import = GetImportButton(k);
        if (pane != nullptr && previousToggle != nullptr && previousStack != nullptr && toggle != nullptr &&
            import != nullptr) {
            const bool filled = m_enabled && previousStack->GetCount() != 0;
            pane->SetEnabled(filled, c_dimmedAlpha);
            // The open set's toggle is disabled, as in OnPaneOpened.
            previousToggle->SetEnabled(filled && k - 1 != m_openSet, c_dimmedAlpha);
            toggle->SetShown(filled);
            import->SetShown(filled);
        }
        RelayoutSampleRows(k);
    }
    // The loop handles the toggle of the set before k, so the last set's toggle is left over and
    // is set here.
    CKbxSampleStack* lastStack = GetSampleStack(c_sets - 1);
    QGfxButton* lastToggle = GetToggleButton(c_sets - 1);
    if (lastStack != nullptr && lastToggle != nullptr)
        lastToggle->SetEnabled(m_enabled && lastStack->GetCount() != 0, c_dimmedAlpha);
}

// Visits as many rows as the set has layers; a place in the stack without a row is skipped.
void CKbxSamplePanel::RelayoutSampleRows(int32_t i_set)
{
    CKBXSamples* samples = Samples();
    CKbxSampleStack* stack = GetSampleStack(i_set);
    if (samples == nullptr || stack == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    const int32_t layers = samples->GetLayerCount(i_set);
    for (int32_t j = 0; j < layers; ++j)
        if (auto* row = dynamic_cast<CKBXSampleView*>(stack->GetView(size_t(j))))
            row->UpdateControlRow();
}

// Updates the large view and name of one set, with -1 for the open one. It does nothing while no
// pane is open or a pane is being dragged. i_animate has an effect only when the hit zoom is off.
void CKbxSamplePanel::RefreshSampleView(int32_t i_set, bool i_animate)
{
    const int32_t set = i_set == -1 ? m_openSet : i_set;
    if (set == -1 || m_dragging)
        return;
    CKBXSampleView* view = GetSampleView(set);
    QGfxButton* name = GetNameButton(set);
    CKBXSamples* samples = Samples();
    if (view == nullptr || name == nullptr || samples == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    EpMessage<4096> info;
    // The sample is used only while the lock is held. Without a selected sample, the name and the
    // info texts are emptied so that they don't keep the previous sample's details.
    if (SSample* sample = samples->GetSelectedSample(set)) {
        name->SetText(sample->GetKey(), true);
        info.SetName("Channels");
        info.AddBool("isStereo", sample->m_stereo);
        view->UpdateInfoText(info);
        EpMessage<4096> offset;
        offset.SetName("Offset");
        offset.AddInt32("offset", sample->GetOffset());
        view->UpdateInfoText(offset);
    } else {
        name->SetText(std::string(), true);
        info.SetName("ClearAll");
        view->UpdateInfoText(info);
    }
    // Showing the whole source would undo the hit zoom, so the zoomed case keeps its region and
    // just drops the cached drawing.
    if (!m_zoomToHit) {
        if (i_animate)
            samples->NotifyClients(samples->GetRange());
        view->ShowWholeSource();
    } else {
        view->ClearCache();
        view->SnapRegionToTarget();
        view->Invalidate();
    }
    view->Invalidate();
}

void CKbxSamplePanel::RefreshZones(bool i_blend)
{
    CKBXSamples* samples = Samples();
    if (m_dragging || samples == nullptr || m_openSet == -1)
        return;
    QGfxZoneSlider* slider = GetZoneSlider(m_openSet);
    if (slider == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    const std::vector<float> table = samples->GetLevelTable(m_openSet);
    const size_t n = table.size();
    slider->ClearZones();
    slider->SetCrossfade(i_blend);
    for (size_t j = 0; j < n; ++j) {
        // Zones run opposite to levels: a level of 0.75 becomes 0.25. The clamp keeps a level
        // outside 0..1 on the slider.
        const float value = std::clamp(1.0f - table[j], 0.0f, 1.0f);
        // The ramp runs backwards over the layers because the rows list them in reverse order.
        // With three layers, layer 2 is row 0 and both get ramp value 0, so a zone has the same
        // colour as its row.
        slider->AddZone(value, RampColor(n > 1 ? double(n - 1 - j) / double(n - 1) : 0.0));
    }
    slider->Invalidate();
}

// ---- Stacks and rows --------------------------------------------------------------

void CKbxSamplePanel::OnStackRowsChanged(CKbxSampleStack* i_stack)
{
    // A stack that belongs to no set gives -1, which RefreshSetPane ignores.
    RefreshSetPane(IndexOfStack(i_stack));
}

// Selects the clicked layer by sending the plug-in the control value that belongs to its level.
// Clicks in a stack other than the open set's are ignored.
void CKbxSamplePanel::OnStackRowClicked(CKbxSampleStack* i_stack, CKBXSampleView* i_row)
{
    if (i_stack == nullptr || i_row == nullptr)
        return;
    const int32_t set = IndexOfStack(i_stack);
    if (set == -1 || set != m_openSet)
        return;
    const int32_t rows = int32_t(i_stack->GetCount());
    int32_t row = -1;
    for (int32_t j = 0; j < rows; ++j)
        if (i_stack->GetView(size_t(j)) == i_row)
            row = j;
    CKBXSamples* samples = Samples();
    if (row == -1 || samples == nullptr)
        return;
    CKbxSetsLockScope lock(samples->GetLock());
    const std::vector<float> table = samples->GetLevelTable(m_openSet);
    // Rows list the layers in reverse: of three rows, row 0 is layer 2 and row 2 is layer 0. The
    // range test below covers a stack and level table of different lengths.
    const int32_t layer = rows - 1 - row;
    if (layer < 0 || size_t(layer) >= table.size())
        return;
    EpMessage<4096> message;
    message.SetName(M::c_setLayerControl);
    // The control runs opposite to the level, as the zones do, so a level of 0.75 is sent as 0.25.
    message.AddFloat(M::c_valueKey, 1.0f - table[size_t(layer)]);
    Send(message);
    RefreshSampleView(m_openSet, true);
}

void CKbxSamplePanel::OnSampleDropped(CKbxSampleStack* i_source, CKbxSampleStack* i_target, CKBXSampleView* i_row)
{
    const int32_t from = IndexOfStack(i_source);
    const int32_t to = IndexOfStack(i_target);
    CKBXSamples* samples = Samples();
    if (from < 0 || to < 0 || i_row == nullptr || samples == nullptr || i_row->GetSample() == nullptr)
        return;
    // Samples are named to the sets by the path of their first channel, here and in
    // OnSampleRemoved.
    const std::string path = i_row->GetSample()->GetChannelPath(0);
    CKbxSetsLockScope lock(samples->GetLock());
    samples->MoveSample(path, from, to);
    // A set emptied by the move is taken out of the row of filled ones, since UpdatePaneStates
    // disables the pane that follows an empty stack.
    if (samples->GetLayerCount(from) == 0)
        MovePane(from, int32_t(samples->GetSetCount()));
    RefreshAllPanes();
}

void CKbxSamplePanel::OnSampleRemoved(CKbxSampleStack* i_stack, CKBXSampleView* i_row)
{
    const int32_t set = IndexOfStack(i_stack);
    CKBXSamples* samples = Samples();
    IConnectorHack* connector = Connector();
    if (set < 0 || i_row == nullptr || samples == nullptr || connector == nullptr)
        return;
    // Before the sets' lock: stopping takes the process's playback lock.
    if (connector->IsPreviewing())
        connector->StopPreview(true);
    SSample* sample = i_row->GetSample();
    // A row without a sample has nothing in the sets, so removing the row is enough and no refresh
    // is needed.
    if (sample == nullptr) {
        RemoveSampleRow(i_stack, i_row);
        return;
    }
    // Copied before the row goes: RemoveSampleRow clears the row's sample and can delete the row,
    // so neither sample nor i_row may be used after it.
    const std::string path = sample->GetChannelPath(0);
    RemoveSampleRow(i_stack, i_row);
    CKbxSetsLockScope lock(samples->GetLock());
    m_setsChanged = samples->RemoveSample(path, set, true);
    if (samples->GetLayerCount(set) == 0) {
        // An emptied set with an index below the set count is moved back to that count: with a
        // count of 2, set 0 moves to 2. At or beyond the count it stays in place and is merely
        // closed if open.
        if (int32_t(samples->GetSetCount()) > set)
            MovePane(set, int32_t(samples->GetSetCount()));
        else if (set == m_openSet)
            CloseAllPanes();
    }
    RefreshAllPanes();
}

// i_row only rejects negative values; the new row goes to the end of the stack, so callers have to
// create rows in rising order. The row stays in the stack until RemoveSampleRow frees it.
CKBXSampleView* CKbxSamplePanel::CreateSampleRow(int32_t i_set, int32_t i_row)
{
    CKbxSampleStack* stack = i_row >= 0 ? GetSampleStack(i_set) : nullptr;
    if (stack == nullptr)
        return nullptr;
    auto* row = new CKBXSampleView(QGfxRectF(0, 0, 90, 54),
                                   QAttributes(QAttributes(a_backgroundColor.WithColour(QGfxColor("00.00.00:88")),
                                                           a_cornerRadius.WithInteger(4)),
                                               a_leftBindMargin.WithInteger(1)));
    row->SetClient(this);
    stack->Append(row);
    return row;
}

// Takes the row out of the stack and disposes of it, so callers must not use i_row afterwards. The
// result is false only for a null stack; a null row counts as done.
bool CKbxSamplePanel::RemoveSampleRow(CKbxSampleStack* i_stack, CKBXSampleView* i_row)
{
    if (i_stack == nullptr || i_row == nullptr)
        return i_stack != nullptr;
    // The row gives up its sample first, because its deletion can come later than the removal of
    // that sample from the sets.
    i_row->ClearSample();
    i_stack->Remove(i_row);
    // A row dragged out of every stack has no parent left; one still in the
    // tree leaves it at the canvas's next idle. Either way it is freed.
    if (QGfxCanvas* canvas = i_row->GetParent() != nullptr ? QGfxCanvas::Of(i_row) : nullptr)
        canvas->RemoveAndDelete(i_row);
    else if (i_row->GetParent() == nullptr)
        delete i_row;
    return true;
}

void CKbxSamplePanel::RemoveAllSampleRows()
{
    CKBXSamples* samples = Samples();
    if (samples == nullptr)
        return;
    for (int32_t set = 0; set < c_sets; ++set) {
        CKbxSampleStack* stack = GetSampleStack(set);
        if (stack == nullptr)
            continue;
        CKbxSetsLockScope lock(samples->GetLock());
        // Goes from the last row to the first, so a removal doesn't shift the rows still to be
        // visited. Counting up, removing row 0 would turn row 1 into row 0 and the loop would skip
        // it.
        for (int32_t j = samples->GetLayerCount(set) - 1; j >= 0; --j)
            if (auto* row = dynamic_cast<CKBXSampleView*>(stack->GetView(size_t(j))))
                RemoveSampleRow(stack, row);
    }
}
