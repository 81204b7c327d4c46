/*
 * Builds the test product's editor when a shell arrives and counts control updates. SetUIShell
 * gets the root view from the shell's canvas, adds the background, slider and meter to it, then
 * binds slider and meter by index.
 */
#include "Quanbury/TestProduct/CTestProductUI.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxRect.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"
#include "Quanbury/TestProduct/CTestProductMeterView.h"
#include "Quanbury/TestProduct/CTestProductPlugIn.h"
#include "Quanbury/TestProduct/CTestProductValueView.h"

namespace {
QGfxRectF FrameOf(const float (&i_frame)[4])
{
    // The order is left, top, right, bottom, so the slider frame is 160 by 20 units.
    return QGfxRectF(i_frame[0], i_frame[1], i_frame[2], i_frame[3]);
}
} // namespace

void CTestProductUI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    CKelvoyPlugInUI::SetUIShell(i_shell);
    if (!i_shell)
        return;
    QGfxView* root = i_shell->SetCanvasSize(c_width, c_height);
    // Without a root view nothing is built or bound, so GetSlider and GetMeter can return null.
    if (!root)
        return;
    root->AddChild(QGfxRectF(0.0f, 0.0f, float(c_width), float(c_height)),
                   new QGfxRect(a_backgroundColor.WithColour(QGfxColor(0.2, 0.25, 0.3, 1.0))));
    m_slider = new CTestProductValueView();
    root->AddChild(FrameOf(c_sliderFrame), m_slider);
    i_shell->BindView(CTestProductPlugIn::c_gainIndex, m_slider);
    m_meter = new CTestProductMeterView();
    root->AddChild(FrameOf(c_meterFrame), m_meter);
    i_shell->BindMeterView(0, m_meter);
}

void CTestProductUI::OnControlUpdated(int32_t i_controlIndex, float i_value, int32_t i_step)
{
    ++m_updates;
    CKelvoyPlugInUI::OnControlUpdated(i_controlIndex, i_value, i_step);
}
