#include "HostLibrary/CPlugInView.h"

#include "Platform/HostServices.h"

int32_t CPlugInView::KeyDown(const ZvEventRecord&, bool* o_handled)
{
    if (o_handled)
        *o_handled = false;
    return 0;
}

int32_t CPlugInView::MouseDown(const ZvEventRecord&)
{
    return 0;
}

void CPlugInView::Idle(const ZvEventRecord&) {}

void CPlugInView::Draw(const zovud::QDRect&) {}

void CPlugInView::Invalidate(const zovud::QDRect& i_area)
{
    if (auto service = zovud::FindHostService<ZvEditorInvalidateFn>(ZV_SERVICE_EDITOR_INVALIDATE))
        service(zovud::HostContext(), m_hostHandle, i_area.top, i_area.left, i_area.bottom, i_area.right);
}
