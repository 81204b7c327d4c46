#include "PQM/Source/CKBX.h"

#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/CKbxEventManagerDataSource.h"
#include "PQM/Source/SKbxContext.h"

CKBX::CKBX(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context))
{
    m_context->plugIn = this;
    m_context->eventManager = &m_events;
    m_context->eventSource = m_events.GetIncludedSource();
}

CKBX::~CKBX()
{
    SKbxContext gone;
    gone.plugIn = this;
    gone.eventManager = &m_events;
    gone.eventSource = m_events.GetIncludedSource();
    WithdrawKbxContext(gone);
    if (m_context->plugIn == this) {
        m_context->plugIn = nullptr;
        m_context->eventManager = nullptr;
        m_context->eventSource = nullptr;
    }
}

void CKBX::SetShell(IQPlugInShellInterface* i_shell)
{
    CKelvoyPlugIn::SetShell(i_shell);
    if (!i_shell)
        return;
    i_shell->SetIdentity("Kelvoy", "Kelvoy HPX", c_productCode, 1);
    PublishKbxModel(*m_context);
}

void CKBX::EraseEventsInRange(int64_t i_start, int64_t i_end)
{
    m_events.EraseEventsInRange(ZebDataBounds{i_start, i_end}, false);
}

void CKBX::SendBounds(const ZebDataBounds& i_bounds)
{
    m_sentBounds = i_bounds;
}

void CKBX::OnAnalysisFinished()
{
    ++m_analysesFinished;
    if (m_context->algorithm)
        m_events.AddEvents(m_context->algorithm->TakeNewTriggers());
}

void CKBX::OnLearnFinished()
{
    ++m_learnsFinished;
}

void CKBX::ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet)
{
    m_imports.push_back(SImport{i_paths, i_set, i_quiet});
}
