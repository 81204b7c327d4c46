#include "Common/QPlugIn/CQPlugInUIShell.h"

#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QPlugIn/CQPlugInUI.h"

CQPlugInUIShell::CQPlugInUIShell(CQPlugInUI* i_ui) : m_ui(i_ui) {}

CQPlugInUIShell::~CQPlugInUIShell()
{
    delete m_ui;
    m_ui = nullptr;
}

void CQPlugInUIShell::Idle()
{
    if (!m_ui)
        return;
    QGfxCanvasEvent event;
    m_ui->Idle(event);
}

void CQPlugInUIShell::DeliverMessageToUI(const IEpMessage& i_message)
{
    if (m_ui)
        m_ui->HandleMessage(i_message);
}

void CQPlugInUIShell::ShowMeterValue(int32_t, float) {}

void CQPlugInUIShell::ShowControlValue(int32_t i_controlIndex, float i_value, int32_t i_step)
{
    if (m_ui)
        m_ui->OnControlUpdated(i_controlIndex, i_value, i_step);
}

int32_t CQPlugInUIShell::FindControlIndexAt(float, float)
{
    return -1;
}
