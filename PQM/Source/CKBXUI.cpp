#include "PQM/Source/CKBXUI.h"

#include "PQM/Source/SKbxContext.h"

CKBXUI::CKBXUI(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->ui = this;
    g_kbxUI = this;
}

CKBXUI::~CKBXUI()
{
    if (g_kbxUI == this)
        g_kbxUI = nullptr;
    if (m_context->ui == this)
        m_context->ui = nullptr;
}
