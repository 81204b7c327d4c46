/*
 * Ties the window to its context and the global pointer while it lives, and keeps a bounded queue
 * of the messages it receives.
 */
#include "PQM/Source/CKBXUI.h"

#include "PQM/Source/SKbxContext.h"

CKBXUI::CKBXUI(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->ui = this;
    g_kbxUI = this;
}

CKBXUI::~CKBXUI()
{
    // A newer window may have taken over the pointer, which must then stay.
    if (g_kbxUI == this)
        g_kbxUI = nullptr;
    if (m_context->ui == this)
        m_context->ui = nullptr;
}

void CKBXUI::HandleMessage(const IEpMessage& i_message)
{
    CKelvoyPlugInUI::HandleMessage(i_message);
    if (m_heard.size() >= c_keptMessages)
        m_heard.pop_front();
    m_heard.emplace_back(i_message);
}
