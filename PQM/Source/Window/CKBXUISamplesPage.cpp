// The drum tool window's side of its Samples page and of the MIDI drag: what
// it hands the page's panel and asks of it, and the drag button's press and
// release. The page's panel is the one keeper of the page's state (the
// range, the set under the pointer, the drop highlighting).
#include "PQM/Source/Window/CKBXUI.h"

#include "Common/QGfxViews/QGfxButton.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/SKbxContext.h"

void CKBXUI::BuildSamplesPage(QGfxView* i_page)
{
    m_samplesPanel.CreateViews(m_shell, i_page, m_context->eventManager);
}

void CKBXUI::SamplesSetRange(const ZebDataBounds& i_range)
{
    m_samplesPanel.SetRange(i_range);
}

void CKBXUI::SamplesRefreshHistogram()
{
    m_samplesPanel.RefreshHistogram();
}

void CKBXUI::SamplesSetEnabled(bool i_enabled)
{
    m_samplesPanel.SetEnabled(i_enabled);
}

int32_t CKBXUI::SamplesSetUnderMouse()
{
    return m_samplesPanel.GetSetUnderMouse();
}

bool CKBXUI::SamplesSetDropTargets(bool i_enabled)
{
    return m_samplesPanel.SetDropTargetsEnabled(i_enabled);
}

int32_t CKBXUI::GetActiveLayer()
{
    if (m_pageIndex != e_samplesPage)
        return -1;
    const int32_t set = SamplesSetUnderMouse();
    return set >= 0 ? set : -1;
}

bool CKBXUI::SetLayersEnabled(bool i_enabled)
{
    return m_pageIndex == e_samplesPage ? SamplesSetDropTargets(i_enabled) : i_enabled;
}

namespace {
// The included triggers of the range the render engine analysed.
int32_t IncludedInAnalysedRange(const SKbxContext& i_context)
{
    if (!i_context.algorithm || !i_context.eventManager)
        return 0;
    return i_context.eventManager->CountIncludedInRange(i_context.algorithm->GetAnalysedRange());
}
} // namespace

void CKBXUI::BeginMidiDrag(int32_t i_id, const QGfxCanvasEvent& i_event)
{
    // The drag runs the host's modal loop: nothing of this window is used
    // after it, as the host may close the window meanwhile.
    m_midiDrag.Begin(i_id, IncludedInAnalysedRange(*m_context), i_event);
}

void CKBXUI::EndMidiDrag(int32_t i_id, const QGfxCanvasEvent&)
{
    const bool inside = m_midiDragButton && m_midiDragButton->IsMouseInside();
    m_midiDrag.End(i_id, inside, IncludedInAnalysedRange(*m_context));
}
