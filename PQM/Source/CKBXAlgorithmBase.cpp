/*
 * Steps an analysis through numbered passes over a window made of the selection plus a margin on
 * either side. SetAnalysisPass(1) starts a run, Reset reads the margins again and rewinds, Analyze
 * tallies frames and their sum for the current pass, and AdvancePass moves on until the closing
 * pass.
 */
#include "PQM/Source/CKBXAlgorithmBase.h"

#include <algorithm>

#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/SKbxContext.h"

CKBXAlgorithmBase::CKBXAlgorithmBase(std::shared_ptr<SKbxContext> i_context) : m_context(std::move(i_context)) {}

CKBXAlgorithmBase::~CKBXAlgorithmBase() = default;

void CKBXAlgorithmBase::SetAnalysisPass(int32_t i_pass)
{
    m_pass = i_pass;
    switch (i_pass) {
    case 1: {
        // Fixed for the whole run: a later SetGate only counts from the next pass 1.
        m_gateInUse = m_gate;
        std::fill(std::begin(m_framesRead), std::end(m_framesRead), 0);
        std::fill(std::begin(m_sumRead), std::end(m_sumRead), 0.0);
        int64_t before = 0;
        int64_t after = 0;
        if (m_context->connector)
            m_context->connector->GetSelection("SetAnalysisPass() ", &m_reference, &before, &after);
        // Always applied, as m_reference was just overwritten and would compare equal to itself.
        SetRange(m_reference, before, after, false);
        break;
    }
    case 2:
    case 4:
        // Without a gate these passes are skipped, so advancing from 1 lands on 3.
        if (m_gateInUse <= 0.0f)
            AdvancePass();
        break;
    case c_closingPass:
        m_learning = false;
        break;
    default:
        break;
    }
}

bool CKBXAlgorithmBase::AdvancePass()
{
    SetAnalysisPass(m_pass + 1);
    // Reads m_pass afterwards, because a skip may have moved it twice.
    return m_pass < c_closingPass;
}

void CKBXAlgorithmBase::SetRange(int64_t i_reference, int64_t i_before, int64_t i_after, bool i_onlyIfChanged)
{
    if (i_onlyIfChanged && i_reference == m_reference && i_before == m_before && i_after == m_after)
        return;
    m_reference = i_reference;
    m_before = i_before;
    m_after = i_after;
    // A selection of 1000 to 5000 with margins 2000 and 300 gives 0 to 5300.
    m_window.m_start = std::max<int64_t>(m_selection.m_start - i_before, 0);
    m_window.m_end = m_selection.m_end + i_after;
}

bool CKBXAlgorithmBase::SetGate(float i_value)
{
    // Negative values and NaN both become 0.
    const float gate = i_value > 0.0f ? i_value : 0.0f;
    const bool changed = gate != m_gate;
    m_gate = gate;
    return changed;
}

void CKBXAlgorithmBase::Reset()
{
    // Each pass reads the window again: the host's answers may have changed
    // since the run started.
    if (m_context->connector) {
        int64_t reference = 0;
        int64_t before = 0;
        int64_t after = 0;
        m_context->connector->GetSelection("Reset() ", &reference, &before, &after);
        SetRange(reference, before, after, false);
    }
    const int64_t lead = m_selection.m_start - m_before;
    // Negative when the margin reaches before 0: a start of 1000 with 1500 before gives -500.
    m_position = lead <= 0 ? lead : 0;
}

void CKBXAlgorithmBase::Analyze(float** i_in, float**, int32_t i_frames, int32_t i_channels)
{
    if (m_pass != 1 && m_pass != 3 && m_pass != 4)
        return;
    if (!i_in || !i_in[0])
        return;
    const int64_t length = m_window.m_end - m_window.m_start;
    const bool stereo = i_channels == 2 && i_in[1];
    for (int32_t i = 0; i < i_frames && m_position < length; ++i, ++m_position) {
        const double x = stereo ? (double(i_in[0][i]) + double(i_in[1][i])) * 0.5 : double(i_in[0][i]);
        m_framesRead[m_pass - 1] += 1;
        m_sumRead[m_pass - 1] += x;
    }
}

int64_t CKBXAlgorithmBase::GetFramesRead(int32_t i_pass) const
{
    // Keeps the index inside the array.
    return i_pass >= 1 && i_pass < c_closingPass ? m_framesRead[i_pass - 1] : 0;
}

double CKBXAlgorithmBase::GetSumRead(int32_t i_pass) const
{
    return i_pass >= 1 && i_pass < c_closingPass ? m_sumRead[i_pass - 1] : 0.0;
}
