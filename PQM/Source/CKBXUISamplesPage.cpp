// The drum tool window's side of its Samples page: what it hands the page
// and asks of it. Until the page has its own panel, the window keeps the
// range, the set under the pointer and the drop highlighting itself.
#include "PQM/Source/CKBXUI.h"

void CKBXUI::BuildSamplesPage(QGfxView*) {}

void CKBXUI::SamplesSetRange(const ZebDataBounds& i_range)
{
    m_samplesRange = i_range;
}

void CKBXUI::SamplesRefreshHistogram() {}

void CKBXUI::SamplesSetEnabled(bool) {}

int32_t CKBXUI::SamplesSetUnderMouse()
{
    return m_activeLayer;
}

bool CKBXUI::SamplesSetDropTargets(bool i_enabled)
{
    m_layersEnabled = i_enabled;
    return i_enabled;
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
